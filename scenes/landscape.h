// The heightfield landscape under the night sky, and the flight over it.
#pragma once

void LandscapeScene();
