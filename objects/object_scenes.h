// The two scenes that show polygon objects.
#pragma once

void ObjectOverPicture();
void ObjectParade();
