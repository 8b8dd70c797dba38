#pragma once
#include <deque>
#include <string>

#include "Utilities/SingletonComponent.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Transform.h"

class InGameMessageItem;

// Short toast messages on the screen, started one interval apart so that messages posted
// together do not overlap. Finished toasts are kept and reused. Main thread only.
class InGameMessageManager : public SingletonComponent<InGameMessageManager> {
public:
    // Builds one toast (an InGameMessageItem with its label and group).
    Engine::Prefab m_InGameMessageTemplate;
    Engine::Ref<Engine::Transform> m_MessageParent;
    // Seconds between the starts of two toasts.
    float m_MessageTimeInterval = 0.5f;
    // Seconds a toast is animated.
    float m_MessageDuration = 1.0f;
    // Rise in pixels on a 2400-pixel-high screen; rescaled to the real screen at start.
    int m_YMove = 120;

    // Posts a message; dropped when there is no manager in the scene.
    static void ShowMessage(const std::string& message);

    void Start() override;
    void OnDisable() override;

    // Messages still waiting for their turn.
    std::size_t PendingCount() const { return m_MessageQueue.size(); }
    // Finished toasts ready for reuse.
    std::size_t SpareItemCount() const { return m_MessageItemQueue.size(); }

private:
    void EnqueueMessage(const std::string& message);
    InGameMessageItem* GetMessageItem();
    void MessageItemComplete(InGameMessageItem& messageItem);
    Engine::Coroutine ShowMessagesSequence();

    std::deque<std::string> m_MessageQueue;
    std::deque<Engine::Ref<InGameMessageItem>> m_MessageItemQueue;
    Engine::CoroutineHandle m_ShowMessagesSequence;
};
