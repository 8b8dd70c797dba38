#pragma once
// A bad content file is the engine's data error, under its plain name.
#include "engine/Data/ContentError.h"

using Engine::ContentError;
