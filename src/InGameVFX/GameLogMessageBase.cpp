/*
 * Prepares a banner for showing: makes it transparent, sets and measures its text, sizes the box
 * and activates the group; raising the opacity is left to the user of the banner.
 */
#include "InGameVFX/GameLogMessageBase.h"

#include "InGameVFX/GameLogWithIcon.h"
#include "VFX/InGameMessageItem.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Transform.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"

namespace Quillmoor::InGameVFX {

void GameLogMessageBase::Awake() {
    if (Engine::CanvasGroup* group = m_gameLogCanvasGroup.Get()) InitialPosition = group->transform().position();
}

void GameLogMessageBase::Initialize(const std::string& text) {
    Engine::CanvasGroup* group = m_gameLogCanvasGroup.Get();
    if (group) group->SetAlpha(0.0f);
    Engine::Text* label = m_gameLogText.Get();
    // Without a label the banner is not activated here.
    if (!label) return;
    label->SetText(text);
    // At the size the label wants (larger text included), so the box makes room for it.
    const int fontSize = label->wantedFontSize();
    Engine::Vector2 size = label->MeasureAt(text, fontSize, 0.0f);
    // Text is measured in canvas units, so the screen's width is too.
    float screenWidth = static_cast<float>(Engine::Screen::width());
    // A 1080 pixel screen at scale factor 2 is 540 canvas units wide.
    if (const Engine::Canvas* canvas = label->canvas())
        if (canvas->scaleFactor() > 0.0f) screenWidth /= canvas->scaleFactor();
    // The limit is two thirds of the width, 360 of 540. A narrower line gives a box under 1.4 /
    // 1.5 of the screen, about 93%, so it still fits.
    if (size.x * 1.5f >= screenWidth) size = label->MeasureAt(InGameMessageItem::TwoLineForm(text), fontSize, 0.0f);
    if (Engine::RectTransform* box = m_gameLogRectTransform.Get()) box->SetSizeDelta({size.x * 1.4f, size.y * 1.2f});
    if (group) group->gameObject().SetActive(true);
}

// Hides the base method and does not override it: a call through a base pointer leaves the icon as
// it was.
void GameLogWithIcon::Initialize(const std::string& text, const Structs::Icon& sprite) {
    GameLogMessageBase::Initialize(text);
    if (Engine::Image* image = m_gameLogImage.Get()) {
        image->sprite = sprite.sprite;
        image->color = sprite.color;
    }
}

}  // namespace Quillmoor::InGameVFX
