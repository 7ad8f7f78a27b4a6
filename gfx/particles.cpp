#include "gfx/particles.h"

ParticleArrays ParticleTable;
