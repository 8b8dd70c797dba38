#pragma once
#include <string_view>

namespace Engine {

// The second analytics service: custom events made of a name and a parameter string of
// "key=value;" pairs.
class ISecondAnalytics {
public:
    virtual ~ISecondAnalytics() = default;

    // Starts the service (it reads its own settings).
    virtual void Start() = 0;
    virtual bool IsStarted() const = 0;
    virtual void CustomEvent(std::string_view name, std::string_view parameters) = 0;
};

}  // namespace Engine
