#pragma once
#include <functional>

namespace Engine {

// The social SDK the game uses to report app activation.
class ISocialSdk {
public:
    virtual ~ISocialSdk() = default;

    virtual bool IsInitialized() const = 0;
    // Starts the SDK; onInitialized runs (from Update) once it is ready.
    virtual void Initialize(std::function<void()> onInitialized) = 0;
    // Reports that the app was opened. Needs the SDK initialised.
    virtual void ActivateApp() = 0;
    // Advances the SDK to gameTime and delivers its callbacks. Called once per frame.
    virtual void Update(float gameTime) = 0;
};

}  // namespace Engine
