#pragma once
#include "UI/UIPanel.h"

// The window of the merge library that shows what has been discovered of each material.
class MaterialDiscoveryPanel : public Quillmoor::UI::UIPanel {};
