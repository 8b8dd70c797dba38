#pragma once
// The game's content files are read through the engine's data reader, under its plain name.
#include "engine/Data/JsonReader.h"

using Engine::JsonReader;
