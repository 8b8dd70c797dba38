/*
 * Runs one combo popup from placement to its own destruction. Initialize fills the texts, hides
 * the parts and starts a coroutine that pops combo, reward and cheer in turn by scaling them. The
 * sequence ends by destroying the object, and Retire does the same early.
 */
#include "VFX/ComboUI.h"

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Camera.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"

namespace {

void ScaleTo(Engine::RectTransform* tr, float scale) {
    if (tr) tr->transform().SetLocalScale(scale);
}

}  // namespace

void ComboUI::Initialize(const Engine::Vector3& position, int combo, int reward, const std::string& cheer) {
    if (const Engine::Camera* camera = Engine::Camera::main())
        transform().SetPosition(camera->WorldToScreenPoint(position));
    const bool hasCheer = !cheer.empty();
    if (Engine::Text* t = m_ComboText.Get()) t->text = std::to_string(combo);
    if (Engine::Text* t = m_RewardText.Get()) t->text = "+" + std::to_string(reward);
    if (Engine::Text* t = m_CheerText.Get()) t->text = cheer;
    // The reward sits higher when a cheer word shares the space.
    if (Engine::RectTransform* r = m_RewardTransform.Get())
        r->SetPivot(hasCheer ? Engine::Vector2{0.5f, 0.3f} : Engine::Vector2{0.5f, 0.5f});
    // Parts start at scale zero, so one whose turn has not come, or that is skipped because combo
    // is 0, stays invisible and is left out of ShownParts.
    for (Engine::RectTransform* tr :
         {m_ComboTransform.Get(), m_ComboAmountTransform.Get(), m_RewardTransform.Get(), m_CheerTransform.Get()})
        ScaleTo(tr, 0.0f);
    // A zero duration would never finish a pop; treat it as the shortest pop, one frame.
    const float speed = m_Duration > 0.0f ? 1.0f / m_Duration : 1.0f / Engine::Time::kFixedFrame;
    StartCoroutine(PopupSequence(combo > 0, hasCheer, speed));
}

Engine::Coroutine ComboUI::PopupSequence(bool comboShown, bool hasCheer, float speed) {
    m_RewardDone = false;
    if (comboShown) {
        if (Engine::ParticleSystem* p = m_ComboParticles.Get()) p->Play();
        // Not awaited, so the amount starts m_Lag seconds later while this part is still moving;
        // the reward then waits for the amount to finish.
        StartCoroutine(ElementAnimation(m_ComboTransform, speed));
        co_await Engine::WaitForSeconds{m_Lag};
        co_await ElementAnimation(m_ComboAmountTransform, speed);
    }
    // The reward runs alongside what follows. With a cheer, only the cheer is awaited: it starts
    // later at the same speed, so it ends last. Without one, the flag tells when the reward is
    // done; it is a member, so the pointer stays valid as long as the popup.
    StartCoroutine(ElementAnimation(m_RewardTransform, speed, &m_RewardDone));
    if (hasCheer) {
        co_await Engine::WaitForSeconds{m_Lag};
        if (Engine::ParticleSystem* p = m_CheerParticles.Get()) p->Play();
        co_await ElementAnimation(m_CheerTransform, speed);
    } else {
        co_await Engine::WaitUntil{[this] { return m_RewardDone; }};
    }
    co_await Engine::NextFrame{};
    if (Engine::ParticleSystem* p = m_ComboParticles.Get()) p->Stop();
    if (Engine::ParticleSystem* p = m_CheerParticles.Get()) p->Stop();
    gameObject().SetActive(false);
    // Nothing refers to a finished popup: free it rather than keep one object per merge.
    gameObject().scene().Destroy(&gameObject());
}

void ComboUI::Retire() {
    // Stopped first, so the sequence cannot resume and go on scaling parts or reach its own
    // Destroy.
    StopAllCoroutines();
    if (Engine::ParticleSystem* p = m_ComboParticles.Get()) p->Stop();
    if (Engine::ParticleSystem* p = m_CheerParticles.Get()) p->Stop();
    gameObject().SetActive(false);
    gameObject().scene().Destroy(&gameObject());
}

void ComboUI::ShownParts(std::vector<Engine::Rect>& out) const {
    for (const Engine::RectTransform* tr :
         {m_ComboTransform.Get(), m_ComboAmountTransform.Get(), m_RewardTransform.Get(), m_CheerTransform.Get()})
        if (tr && tr->gameObject().activeInHierarchy() && tr->transform().localScale().x > 0.0f)
            out.push_back(tr->GetScreenRect());
}

// Plays one whole pop, in and out: the scale follows the curve and is forced to zero at the end,
// whatever the curve's last value. A null part still takes its full time, which keeps the
// sequence's timing.
Engine::Coroutine ComboUI::ElementAnimation(Engine::Ref<Engine::RectTransform> tr, float speed, bool* done) {
    float t = 0.0f;
    while (t < 1.0f) {
        // A duration of 0.5 gives speed 2, so a frame of 0.125 seconds adds 0.25 and the pop takes
        // four frames. The last step may carry t past 1.
        t += Engine::Time::deltaTime * speed;
        ScaleTo(tr.Get(), m_ScaleCurve.Evaluate(t));
        co_await Engine::NextFrame{};
    }
    ScaleTo(tr.Get(), 0.0f);
    if (done) *done = true;
}
