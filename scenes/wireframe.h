// The rotating wireframe cube with its glowing trail.
#pragma once

void WireframeScene();
