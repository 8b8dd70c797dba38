#include "VFX/InGameMessageManager.h"

#include "VFX/InGameMessageItem.h"
#include "engine/Core/GameObject.h"
#include "engine/Render/Screen.h"
#include "engine/Time/Coroutine.h"

void InGameMessageManager::ShowMessage(const std::string& message) {
    if (InGameMessageManager* manager = Instance()) manager->EnqueueMessage(message);
}

void InGameMessageManager::Start() {
    // The rise stays the same share of the screen on every device.
    m_YMove = static_cast<int>(static_cast<double>(m_YMove) * Engine::Screen::height() / 2400.0);
}

void InGameMessageManager::OnDisable() {
    // Deactivation stopped the sequence; the next message starts a fresh one.
    m_ShowMessagesSequence = {};
}

void InGameMessageManager::EnqueueMessage(const std::string& message) {
    m_MessageQueue.push_back(message);
    // The sequence runs at once up to its first wait; with a message queued it always reaches
    // one, so the handle is still current when it is stored.
    if (!m_ShowMessagesSequence && isActiveAndEnabled())
        m_ShowMessagesSequence = StartCoroutine(ShowMessagesSequence());
}

InGameMessageItem* InGameMessageManager::GetMessageItem() {
    while (!m_MessageItemQueue.empty()) {
        InGameMessageItem* item = m_MessageItemQueue.front().Get();
        m_MessageItemQueue.pop_front();
        // A toast destroyed while it waited is skipped.
        if (item) return item;
    }
    if (!m_InGameMessageTemplate) return nullptr;
    return Engine::Instantiate(m_InGameMessageTemplate, m_MessageParent.Get()).GetComponent<InGameMessageItem>();
}

void InGameMessageManager::MessageItemComplete(InGameMessageItem& messageItem) {
    m_MessageItemQueue.emplace_back(&messageItem);
}

Engine::Coroutine InGameMessageManager::ShowMessagesSequence() {
    while (!m_MessageQueue.empty()) {
        const std::string message = m_MessageQueue.front();
        m_MessageQueue.pop_front();
        if (InGameMessageItem* item = GetMessageItem()) {
            const Engine::Ref<InGameMessageManager> self(this);
            const Engine::Ref<InGameMessageItem> itemRef(item);
            item->Initialize(message, m_YMove, m_MessageDuration, [self, itemRef] {
                if (self && itemRef) self->MessageItemComplete(*itemRef.Get());
            });
        }
        co_await Engine::WaitForSeconds{m_MessageTimeInterval};
    }
    m_ShowMessagesSequence = {};
}
