#include "Game/Panels/NumberCounter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/Core/GameObject.h"
#include "engine/Time/Coroutine.h"

namespace {

constexpr int kSuffixCount = 57;

// "", k, m, b, t, then aa … az and ba … bz.
const std::array<std::string, kSuffixCount>& Suffixes() {
    static const std::array<std::string, kSuffixCount> table = [] {
        std::array<std::string, kSuffixCount> t{"", "k", "m", "b", "t"};
        int i = 5;
        for (char first : {'a', 'b'})
            for (char second = 'a'; second <= 'z'; ++second) t[i++] = std::string{first, second};
        return t;
    }();
    return table;
}

}  // namespace

void NumberCounter::Awake() {
    if (!Text) Text = gameObject().GetComponent<Engine::Text>();
}

std::string NumberCounter::ScoreShow(float Score) {
    float s = Score;
    int i = 0;
    if (Score >= 1000.0f) {
        // Each step divides by a thousand and keeps one decimal, truncated.
        do {
            ++i;
            s = std::floor(s / 100.0f) / 10.0f;
        } while (i < kSuffixCount - 1 && s >= 1000.0f);
    }
    char buffer[64];
    if (s >= 10.0f || s == std::floor(s))
        // Halves round away from zero, as number formatting does (15.6 shows as 16).
        std::snprintf(buffer, sizeof buffer, "%.0f", static_cast<double>(std::round(s)));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(s));
    return buffer + Suffixes()[static_cast<std::size_t>(i)];
}

void NumberCounter::Show(long long value) {
    if (Engine::Text* t = Text.Get()) t->text = ScoreShow(static_cast<float>(value));
}

void NumberCounter::StopCount() {
    if (m_Count) StopCoroutine(m_Count);
    m_Count = {};
}

void NumberCounter::StartCount(int newValue, float _Delay) {
    StopCount();
    m_Count = StartCoroutine(CountText(newValue, _Delay));
}

void NumberCounter::SetValue(int value) {
    if (gameObject().activeInHierarchy())
        StartCount(value, 0.0f);
    else
        SetValueInstantly(value);
    m_Value = value;
}

void NumberCounter::SetValue(int _Value, float _Delay) {
    if (gameObject().activeInHierarchy() && _Value > m_Value)
        StartCount(_Value, _Delay);
    else
        SetValueInstantly(_Value);
    m_Value = _Value;
}

void NumberCounter::SetValueInstantly(int _Value) {
    StopCount();
    Show(_Value);
}

Engine::Coroutine NumberCounter::CountText(int newValue, float _Delay) {
    const float wait = 1.0f / static_cast<float>(std::max(1, CountFPS));
    // 64-bit, so a step past the end of the int range cannot overflow.
    long long p = m_Value;
    if (newValue < p) {
        Show(newValue);
        co_return;
    }
    const float steps = Duration * static_cast<float>(CountFPS);
    const float a = static_cast<float>(newValue - p) / steps;
    // No time to count in: one step to the end.
    const long long step = steps > 0.0f ? static_cast<long long>(std::ceil(a)) : newValue - p;
    co_await Engine::WaitForSeconds{_Delay};
    do {
        p = std::min(p + step, static_cast<long long>(newValue));
        Show(p);
        co_await Engine::WaitForSeconds{wait};
    } while (p < newValue);
}
