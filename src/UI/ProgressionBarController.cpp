/*
 * Drives the material bar: popping it in and out, filling it to a share of the level's span, and
 * keeping its markers. SetBar works out the share, tweens the image towards it and stores the
 * running value in m_FillAmount; once the tween ends that value decides which markers are reached.
 * The tweens' callbacks hold Refs and test them, since the widgets may be gone by the time they
 * run.
 */
#include "UI/ProgressionBarController.h"

#include <utility>

#include "engine/Core/Scene.h"
#include "engine/Tween/Tweens.h"

namespace Quillmoor::UI {

void ProgressionBarController::OpenPanel(std::function<void()> _OnOpened) {
    Engine::RectTransform* group = m_ProgressionBarGroup.Get();
    if (!group) {
        // With nothing to animate the callback runs at once, so a caller waiting on it still goes
        // on.
        if (_OnOpened) _OnOpened();
        return;
    }
    group->gameObject().SetActive(true);
    Engine::Transform& t = group->transform();
    t.SetLocalScale(0.0f);
    const Engine::Ref<Engine::RectTransform> target(group);
    Engine::Tweens::Scale(t, 1.0f, m_ActivateDuration)
        .SetEase(Engine::Ease::OutBack)
        .OnComplete([target, done = std::move(_OnOpened)] {
            // Pins the scale to exactly 1 before the callback runs.
            if (target) target->transform().SetLocalScale(1.0f);
            if (done) done();
        });
}

void ProgressionBarController::ClosePanel(std::function<void()> _OnClosed) {
    Engine::RectTransform* group = m_ProgressionBarGroup.Get();
    if (!group) {
        if (_OnClosed) _OnClosed();
        return;
    }
    const Engine::Ref<Engine::RectTransform> target(group);
    Engine::Tweens::Scale(group->transform(), 0.0f, m_ActivateDuration / 2.0f)
        .SetEase(Engine::Ease::InBack)
        .OnComplete([target, done = std::move(_OnClosed)] {
            // The callback runs while the group is still active; the group is hidden right after
            // it.
            if (done) done();
            if (target) target->gameObject().SetActive(false);
        });
}

void ProgressionBarController::SetBar(int _CurrentScore, int _TargetScore, int _PreviousLevelScore, int _PlayerLevel,
                                      std::function<void()> _OnBarSet, float _Delay, const std::string& _rewardSprite,
                                      const Engine::GameObject* _RewardObject) {
    Engine::RawImage* raw = m_RewardRawImage.Get();
    Engine::Image* sprite = m_RewardImage.Get();
    // The reward object only decides which icon shows, and it wins over a sprite key when both are
    // given; its picture is not set here.
    if (_RewardObject) {
        if (raw) raw->gameObject().SetActive(true);
        if (sprite) sprite->gameObject().SetActive(false);
    } else {
        if (raw) raw->gameObject().SetActive(false);
        if (sprite) {
            sprite->gameObject().SetActive(!_rewardSprite.empty());
            if (!_rewardSprite.empty()) sprite->sprite = _rewardSprite;
        }
    }

    SetPlayerLevel(_PlayerLevel);

    // Both figures count from the previous level's score: previous 100, target 300 and current 150
    // give 50 / 200 = 0.25.
    const float span = static_cast<float>(_TargetScore - _PreviousLevelScore);
    const float covered = static_cast<float>(_CurrentScore - _PreviousLevelScore);
    // Past the end of the progression table a level has no span of its own: the bar shows
    // full once the target is met and empty before.
    const float r = span > 0.0f ? covered / span : (_CurrentScore >= _TargetScore ? 1.0f : 0.0f);
    m_FillAmount = r;

    const Engine::Ref<ProgressionBarController> self(this);
    const Engine::Ref<Engine::Image> fill(m_FillImage.Get());
    // Starts from what the image shows now, so a new score moves the bar on from its present fill;
    // without an image it starts from 0.
    Engine::Tweens::To([fill] { return fill ? fill->fillAmount() : 0.0f; },
                       [self, fill](float v) {
                           if (!self) return;
                           self->m_FillAmount = v;
                           if (fill) fill->SetFillAmount(v);
                       },
                       r, 0.5f, this)
        .SetDelay(_Delay)
        .OnComplete([self, fill, done = std::move(_OnBarSet)] {
            // If the bar is gone by now, the caller's callback is dropped too.
            if (!self) return;
            if (fill) fill->SetFillAmount(self->m_FillAmount);
            // Markers are updated only here, so flags rise once the fill has arrived, not while it
            // passes them.
            self->UpdateCheckpoints(self->m_FillAmount);
            if (done) done();
        });
}

void ProgressionBarController::UpdateCheckpoints(float ratio) {
    // A ratio equal to the marker's own counts as reached. A lower ratio later does not take a
    // raised flag down, since the marker latches.
    for (const auto& marker : m_Checkpoints)
        if (CheckpointController* c = marker.Get()) c->SetCheckpointStatus(ratio >= c->m_Ratio);
}

void ProgressionBarController::SetupCheckPoints(const std::vector<float>& _CheckpointRatios, float _Ratio) {
    // The old markers go before the template is checked, so without a template the bar ends up
    // with none.
    for (const auto& marker : m_Checkpoints)
        if (CheckpointController* c = marker.Get()) Engine::Destroy(&c->gameObject());
    m_Checkpoints.clear();
    if (!m_CheckpointControllerTemplate) return;
    for (const float ratio : _CheckpointRatios) {
        Engine::GameObject& copy = Engine::Instantiate(m_CheckpointControllerTemplate, m_CheckpointsParent.Get());
        CheckpointController* c = copy.GetComponent<CheckpointController>();
        // A copy without the controller cannot be placed or updated, so it is destroyed and its
        // ratio gets no marker.
        if (!c) {
            Engine::Destroy(&copy);
            continue;
        }
        c->SetupRatio(ratio, m_BarWidth);
        m_Checkpoints.emplace_back(c);
    }
    // Done for the new markers at once: those already reached pop their flags, the others hide
    // them.
    UpdateCheckpoints(_Ratio);
}

void ProgressionBarController::SetPlayerLevel(int _PlayerLevel) {
    // Levels count from 0, so level 0 shows 1 at the near end and 2 at the far one.
    if (Engine::Text* t = m_PlayerLevelText.Get()) t->text = std::to_string(_PlayerLevel + 1);
    if (Engine::Text* t = m_NextLevelText.Get()) t->text = std::to_string(_PlayerLevel + 2);
}

}  // namespace Quillmoor::UI
