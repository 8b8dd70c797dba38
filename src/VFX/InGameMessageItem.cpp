/*
 * Plays one toast: Initialize activates the object, sets the label, fits the box to the text and
 * starts a coroutine that moves and fades it by a progress from 0 to 1. The path begins wherever
 * the object stands at that call, so the position reset at the end of the coroutine also decides
 * where the next rise of a reused toast begins.
 */
#include "VFX/InGameMessageItem.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Screen.h"
#include "engine/Time/Coroutine.h"
#include "engine/Time/Time.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

void InGameMessageItem::Initialize(const std::string& message, int yMove, float duration,
                                   std::function<void()> onComplete) {
    // A reused toast was left inactive by the end of its last run.
    gameObject().SetActive(true);
    if (Engine::Text* label = m_Text.Get()) label->text = message;
    const Engine::Vector3 from = transform().position();
    const Engine::Vector3 to = from + Engine::Vector3{0.0f, static_cast<float>(yMove), 0.0f};
    FitToText(message);
    // A zero duration plays the whole toast in one frame.
    const float speed = duration > 0.0f ? 1.0f / duration : 1.0f / Engine::Time::kFixedFrame;
    StartCoroutine(FadeMoveSequence(from, to, speed, std::move(onComplete)));
}

// "a b c d" has 4 words and middle 2, giving "a b", the break, then " c d": the break is added
// beside the space. A single word comes back unchanged, and an empty message still yields one
// empty word, so words[0] exists.
std::string InGameMessageItem::TwoLineForm(const std::string& message) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (true) {
        const std::size_t space = message.find(' ', start);
        // For the last word space is npos, and substr cuts the oversized count at the end of the
        // text.
        words.push_back(message.substr(start, space - start));
        if (space == std::string::npos) break;
        start = space + 1;
    }
    std::string out = words[0];
    const std::size_t middle = words.size() / 2;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (i == middle) out += '\n';
        out += ' ';
        out += words[i];
    }
    return out;
}

void InGameMessageItem::FitToText(const std::string& message) {
    const Engine::Text* label = m_Text.Get();
    auto* rect = gameObject().GetComponent<Engine::RectTransform>();
    if (!label || !rect) return;
    // Measured on one line per break: the box is what wraps, not the measurement. At the size
    // the label wants (larger text included), so the box makes room for it.
    const int fontSize = label->wantedFontSize();
    Engine::Vector2 size = label->MeasureAt(message, fontSize, 0.0f);
    const Engine::Canvas* canvas = label->canvas();
    const float pixelsPerUnit = canvas ? canvas->scaleFactor() : 1.0f;
    // Sizes are in canvas units, so the scale factor turns them into pixels: a width of 300 at
    // scale 2 counts as 900 and breaks on a 900-pixel screen. Testing with 1.5 while the box uses
    // 1.4 leaves some margin.
    if (size.x * 1.5f * pixelsPerUnit >= static_cast<float>(Engine::Screen::width()))
        size = label->MeasureAt(TwoLineForm(message), fontSize, 0.0f);
    rect->SetSizeDelta({size.x * 1.4f, size.y * 1.2f});
}

Engine::Coroutine InGameMessageItem::FadeMoveSequence(Engine::Vector3 from, Engine::Vector3 to, float speed,
                                                      std::function<void()> onComplete) {
    float t = 0.0f;
    while (t < 1.0f) {
        t += Engine::Time::deltaTime * speed;
        transform().SetPosition(from + (to - from) * t);
        // At t = 0.75 alpha is 0.5. The last step can carry t past 1, where min keeps alpha at 0.
        if (Engine::CanvasGroup* group = m_CanvasGroup.Get())
            group->SetAlpha(t <= 0.5f ? 1.0f : 1.0f - std::min((t - 0.5f) * 2.0f, 1.0f));
        co_await Engine::NextFrame{};
    }
    transform().SetLocalPosition(Engine::Vector3{});
    gameObject().SetActive(false);
    // Runs last because it may offer the toast for reuse, which needs it hidden and back at its
    // origin.
    if (onComplete) onComplete();
}
