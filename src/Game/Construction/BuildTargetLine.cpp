/*
 * Writes the amount still missing and the icon into one line, and swaps the number for the tick
 * once the current amount reaches the target.
 */
#include "Game/Construction/BuildTargetLine.h"

void BuildTargetLine::Initialize(int _TargetAmount, int _CurrentAmount, const std::string& _TargetIcon) {
    if (Engine::Text* text = m_TargetText.Get()) text->text = std::to_string(_TargetAmount - _CurrentAmount);
    if (Engine::Image* image = m_TargetImage.Get()) image->sprite = _TargetIcon;
    if (_CurrentAmount >= _TargetAmount) {
        if (Engine::Text* text = m_TargetText.Get()) text->gameObject().SetActive(false);
        if (Engine::GameObject* tick = m_TickImage.Get()) tick->SetActive(true);
    }
}
