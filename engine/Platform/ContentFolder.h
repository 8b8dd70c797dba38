#pragma once
#include <string>

namespace Engine {

// The folder holding the game's authored files (data/, config/). An installed game keeps them
// beside its executable, in ../share/brickwise (so an unpacked package runs from any folder);
// a game run from its build tree uses the checkout it was built from.
std::string ContentFolder();

}  // namespace Engine
