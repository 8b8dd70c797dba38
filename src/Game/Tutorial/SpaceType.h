#pragma once

// How a pointer's target point is given: already in screen pixels, as fractions 0..1 of the main
// camera's view, or as a world position seen by the main camera.
enum class SpaceType { Screen = 0, Viewport = 1, World = 2 };
