#include "objects/object_scenes.h"

// Not built yet: the timeline goes straight on.
void ObjectOverPicture() {}
void ObjectParade() {}
