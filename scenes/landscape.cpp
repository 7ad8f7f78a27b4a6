#include "scenes/landscape.h"

// Not built yet: the timeline goes straight on.
void LandscapeScene() {}
