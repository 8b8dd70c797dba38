#pragma once
#include "engine/Core/Component.h"

// Marks a tutorial pointer (the hand, the circle, the arrow) and hosts its animations, so that
// stopping one pointer leaves the others running.
class TutorialObject : public Engine::Component {};
