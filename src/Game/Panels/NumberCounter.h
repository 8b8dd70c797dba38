#pragma once
#include <string>

#include "engine/Core/Component.h"
#include "engine/Core/Ref.h"
#include "engine/UI/Text.h"

// A number that counts up to a new, higher value and is shown in a short form (1.2k, 16k, 2.5m).
class NumberCounter : public Engine::Component {
public:
    // Taken from the counter's own object when not wired.
    Engine::Ref<Engine::Text> Text;
    // Count steps per second.
    int CountFPS = 30;
    // Seconds a count-up takes.
    float Duration = 1.0f;

    // The short form: thousands steps with a suffix ("k", "m", "b", "t", "aa" … "bz"), one
    // decimal below 10 when there is one, none from 10 up.
    static std::string ScoreShow(float Score);

    // The value last set.
    int Value() const { return m_Value; }
    // Setting the value: counts to it at once while the object is active (a lower value is
    // shown at once by the count itself), otherwise shows it at once.
    void SetValue(int value);
    // Counts up to a higher value after `_Delay` seconds while the object is active; otherwise
    // stops any count and shows the value at once.
    void SetValue(int _Value, float _Delay);
    // Stops any count and shows the value.
    void SetValueInstantly(int _Value);

protected:
    void Awake() override;

private:
    Engine::Coroutine CountText(int newValue, float _Delay);
    void StartCount(int newValue, float _Delay);
    void StopCount();
    void Show(long long value);

    int m_Value = 0;
    Engine::CoroutineHandle m_Count;
};
