#pragma once
#include <functional>
#include <string>
#include <vector>

#include "UI/CheckpointController.h"
#include "UI/UIBase.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RawImage.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/Text.h"

namespace Quillmoor::UI {

// The material bar of the gameplay view: the share of the current level's span of material
// score, with the level numbers at both ends and optional markers along it.
class ProgressionBarController : public UIBase {
public:
    // The fill being shown; tweens drive it.
    float m_FillAmount = 0.0f;
    std::vector<Engine::Ref<CheckpointController>> m_Checkpoints;
    Engine::Ref<Engine::Image> m_FillImage;
    Engine::Ref<Engine::Image> m_RewardImage;
    Engine::Ref<Engine::RawImage> m_RewardRawImage;
    // The part of the widget that pops in and out.
    Engine::Ref<Engine::RectTransform> m_ProgressionBarGroup;
    Engine::Ref<Engine::Text> m_PlayerLevelText;
    Engine::Ref<Engine::Text> m_NextLevelText;
    // Each copy must carry a CheckpointController.
    Engine::Prefab m_CheckpointControllerTemplate;
    Engine::Ref<Engine::Transform> m_CheckpointsParent;
    float m_BarWidth = 600.0f;

    // Pops the bar group in over m_ActivateDuration (OutBack).
    void OpenPanel(std::function<void()> _OnOpened = nullptr) override;
    // Pops the bar group out over half of m_ActivateDuration (InBack), then hides it.
    void ClosePanel(std::function<void()> _OnClosed = nullptr) override;

    // Shows the level's numbers and tweens the fill, after `_Delay`, to the share of the span
    // from `_PreviousLevelScore` to `_TargetScore` that `_CurrentScore` has covered; at the end
    // the markers are updated and `_OnBarSet` runs. A reward object shows the raw-image icon; a
    // reward sprite (an image key) the sprite icon; neither hides both.
    void SetBar(int _CurrentScore, int _TargetScore, int _PreviousLevelScore, int _PlayerLevel,
                std::function<void()> _OnBarSet, float _Delay, const std::string& _rewardSprite,
                const Engine::GameObject* _RewardObject);
    // Replaces the markers with one per ratio and marks those that `_Ratio` has reached.
    void SetupCheckPoints(const std::vector<float>& _CheckpointRatios, float _Ratio);
    // The numbers at both ends: `_PlayerLevel` + 1 and + 2.
    void SetPlayerLevel(int _PlayerLevel);

private:
    void UpdateCheckpoints(float ratio);
};

}  // namespace Quillmoor::UI
