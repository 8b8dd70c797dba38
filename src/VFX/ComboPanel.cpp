#include "VFX/ComboPanel.h"

void ComboPanel::EmitComboUI(const Engine::Vector3& /*position*/, int /*combo*/, int /*reward*/, int /*multi*/) {}
