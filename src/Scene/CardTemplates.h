#pragma once
#include <string>
#include <vector>

#include "Game/Board/BlockData.h"
#include "engine/Core/Prefab.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Math/Color.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine
class CardGridInputManager;
class CardsManager;
class CardsPile;
class Chest;
class EvolutionLinesSO;

// The cards as authored in data/cards.json: the card's looks and quarter turn, the hand's row
// layout, the chest's curves and initial blocks, and the placement input's finger gap.
struct CardsContent {
    struct Slab {
        Engine::Vector3 size;
        Engine::Color color;
    };
    struct BoxModel {
        Slab tile;  // the face the blocks stand on
        Slab rim;   // a darker border under it
    };

    float rotateDuration = 0.2f;
    Engine::AnimationCurve rotateCurve;
    BoxModel singleBox, doubleBox;
    Engine::Vector2 touchSize{1, 1};
    float touchHeight = 0.2f;
    Engine::Vector2 hintSize{0.3f, 0.3f};
    Engine::Vector3 hintPosition;
    Engine::Color hintColor, hintIconColor;

    // The row. A negative height hangs the hand below the board's plane: further from the camera,
    // it looks smaller than the board, and a picked-up card rises to full size under the finger.
    float height = 0.5f, width = 1.0f, startX = -1.0f, yPerCard = -0.005f, zDistance = 0.0f;
    float moveDuration = 0.5f;
    float selectionGap = 0.5f, selectionOut = 0.1f, selectionOffset = 1.5f;

    Engine::AnimationCurve itemProbabilityCurve, typeProbabilityCurve;
    bool isDoubleBlockEnabled = true;
    std::vector<BlockData> initialBlocks;
    Engine::Vector3 cardsRootOffset;  // where new cards appear, from the hand

    Engine::Vector3 inputGap{0, 0, 1};
};

// Reads and checks data/cards.json; initial blocks must be of a level their line has. Throws
// ContentError naming the file, the entry and the rule.
CardsContent LoadCardsContent(const std::string& path, const EvolutionLinesSO& lines);

// The card template: a tile under its blocks with a rim, a flat touch area that starts a drag or,
// on a two-block card, turns it with a tap, and a turn hint at the front edge.
Engine::Prefab MakeCardPrefab(const CardsContent& content);
// The holder each card of the hand hangs under.
Engine::Prefab MakeCardHolderPrefab();

// The cards' part of the scene, made by BuildCardsScene.
struct CardsScene {
    CardsManager* manager = nullptr;
    CardsPile* pile = nullptr;
    Chest* chest = nullptr;
    CardGridInputManager* input = nullptr;
    Engine::Vector3 cardsRootOffset;
};

// Builds under `root`: "Hand" (CardsManager and its CardsPile), "Chest" with its "CardsRoot",
// and "CardInput" (the placement input). `lines` must outlive the chest.
CardsScene BuildCardsScene(Engine::GameObject& root, const CardsContent& content, const EvolutionLinesSO* lines);
// Puts the hand on the level's hand anchor and the chest's card root just below it.
void PlaceHand(const CardsScene& cards, const Engine::Transform& handAnchor);
