#include "scenes/wireframe.h"

// Not built yet: the timeline goes straight on.
void WireframeScene() {}
