#pragma once
#include <string>
#include <vector>

#include "InGameVFX/Structs.h"
#include "engine/Core/Component.h"
#include "engine/Core/Event.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector3.h"
#include "engine/UI/RectTransform.h"

class PoolScript;

namespace Quillmoor::InGameVFX {

class GameLogMessageBase;

// The in-game effects service on the screen canvas: coins that spring out of a world point and
// jump into the coin counter, the hit burst, and the text banners. Every UI position it handles
// is in screen pixels.
class InGameVFXManager : public Engine::Component {
public:
    // The hub of the current scene: the stored one while it lives, else the first one found.
    static InGameVFXManager* Instance();

    // Raised once for every floating coin that lands in m_MoneyUIPos.
    static Engine::Event<>& OnObjectGotTarget();

    std::vector<Structs::SpriteWithName> spriteWithNames;
    // Handed to the pool, 15 copies each, every time the hub is enabled.
    std::vector<Engine::Prefab> m_ObjectsToAddPool;
    // Where floating coins land.
    Engine::Ref<Engine::RectTransform> m_MoneyUIPos;
    // What the text banners keep clear of while they show (the character's speech bubbles): a
    // banner that would start on or rise into one stays just below it, and so does a banner
    // shown while an earlier one still shows, below that one.
    std::vector<Engine::Ref<Engine::RectTransform>> m_KeepClearOf;

    PoolScript* m_Pool() const;

    // `ObjectCount` coins rise from the world point `SpawnPos`, rest `DelaySeconds`, then jump
    // one after the other into m_MoneyUIPos.
    void CallFloatingVFX(int ObjectCount, float DelaySeconds, const Engine::Vector3& SpawnPos);
    // A burst at the world point `Pos`, back in the pool a second later.
    void PlayHitBurstParticle(const Engine::Vector3& Pos);
    void ShowSimpleGameLog(const std::string& text, float showTime, bool isFail);
    // Throws std::runtime_error "The name of sprite is not found" for an unregistered name;
    // nothing is shown then.
    // With `safeMark` (an image key) the icon shows that mark in the entry's colour-blind-safe
    // colour instead, for players who tell materials apart by shape.
    void ShowGameLogWithIcon(const std::string& text, const std::string& spriteName, float showTime,
                             const std::string& safeMark = {});

protected:
    void OnEnable() override;
    void Update() override;
    // After the tweens have moved the banners for this frame.
    void LateUpdate() override;

private:
    void Show(GameLogMessageBase& gameLogMessage, float showTime);
    void KeepBannersClear();

    std::vector<Engine::Ref<GameLogMessageBase>> m_ShownBanners;  // oldest first
    std::vector<Engine::Rect> m_Taken;                            // kept so a frame allocates nothing
};

}  // namespace Quillmoor::InGameVFX
