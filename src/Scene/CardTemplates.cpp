/*
 * Loads the settings of the cards, hand and chest, and builds their scene objects from them.
 * LoadCardsContent fills a CardsContent, BuildCardsScene turns it into the Hand, Chest and
 * CardInput objects and returns pointers to their components, and PlaceHand then moves the result
 * to an anchor. The evolution lines must be loaded first, because starting blocks are checked
 * against them and later looked up in them. Cards are not built here directly: the manager and the
 * chest receive the same template, which runs BuildCard for each new card.
 */
#include "Scene/CardTemplates.h"

#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/CardGridInputManager.h"
#include "Game/Cards/CardInput.h"
#include "Game/Cards/CardsManager.h"
#include "Game/Cards/CardsPile.h"
#include "Game/Cards/Chest.h"
#include "Scene/JsonReader.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Ref.h"
#include "engine/Core/Scene.h"
#include "engine/Physics/BoxCollider.h"
#include "engine/Render/Material.h"
#include "engine/Render/Mesh.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

using Engine::GameObject;
using Engine::Vector3;

namespace {

CardsContent::Slab ReadSlab(const JsonReader& r) {
    CardsContent::Slab s;
    s.size = r.Vec3("size");
    // Slab uses this as the scale of a unit box, so a zero would flatten the box and a negative
    // value would turn it inside out.
    if (s.size.x <= 0 || s.size.y <= 0 || s.size.z <= 0) r.Fail("'size' components must be above 0");
    s.color = r.Colour("color");
    return s;
}

// The order must match the fields of BoxModel: tile first, then rim.
CardsContent::BoxModel ReadBox(const JsonReader& r) { return {ReadSlab(r.Child("tile")), ReadSlab(r.Child("rim"))}; }

Engine::Vector2 PositiveSize(const JsonReader& r) {
    const Engine::Vector2 s = r.Vec2("size");
    if (s.x <= 0 || s.y <= 0) r.Fail("'size' components must be above 0");
    return s;
}

}  // namespace

// Gives back a complete CardsContent or fails with the entry at fault. Pass the same lines here
// and to BuildCardsScene, which relies on the level check made below.
CardsContent LoadCardsContent(const std::string& path, const EvolutionLinesSO& lines) {
    const nlohmann::json doc = JsonReader::LoadFile(path);
    const JsonReader root(doc, path, "root");
    CardsContent c;

    const JsonReader card = root.Child("Card");
    c.rotateDuration = card.Float("m_RotateDuration");
    if (c.rotateDuration < 0) card.Fail("'m_RotateDuration' must not be negative");
    c.rotateCurve = card.Curve("m_RotateCurve");
    c.singleBox = ReadBox(card.Child("m_SingleBoxModel"));
    c.doubleBox = ReadBox(card.Child("m_DoubleBoxModel"));
    const JsonReader touch = card.Child("m_InputImage");
    c.touchSize = PositiveSize(touch);
    c.touchHeight = touch.Float("height");
    const JsonReader hint = card.Child("m_RotateImage");
    c.hintSize = PositiveSize(hint);
    c.hintPosition = hint.Vec3("position");
    c.hintColor = hint.Colour("color");
    c.hintIconColor = hint.Colour("iconColor");

    // The row falls back to the pile's own defaults field by field.
    const JsonReader pile = root.Child("CardsPile");
    c.height = pile.Float("height", c.height);
    // Width and selectionGap are distances and may not be negative; the plain Float values around
    // them are positions or offsets, which may go either way.
    c.width = pile.NonNegative("width", c.width);
    c.startX = pile.Float("startX", c.startX);
    c.yPerCard = pile.Float("yPerCard", c.yPerCard);
    c.zDistance = pile.Float("zDistance", c.zDistance);
    c.moveDuration = pile.Float("moveDuration", c.moveDuration);
    if (c.moveDuration < 0) pile.Fail("'moveDuration' must not be negative");
    c.selectionGap = pile.NonNegative("selectionGap", c.selectionGap);
    c.selectionOut = pile.Float("selectionOut", c.selectionOut);
    c.selectionOffset = pile.Float("selectionOffset", c.selectionOffset);

    const JsonReader chest = root.Child("Chest");
    // Both pick by position along what is reached: values outside 0..1 would pick past the ends.
    c.itemProbabilityCurve = chest.Curve("m_ItemProbabilityCurve", 0.0f, 1.0f);
    c.typeProbabilityCurve = chest.Curve("m_TypeProbabilityCurve", 0.0f, 1.0f);
    c.isDoubleBlockEnabled = chest.Bool("m_IsDoubleBlockEnabled", c.isDoubleBlockEnabled);
    int i = 0;
    // The list may be empty, in which case the chest gets no starting blocks.
    for (const auto& bj : chest.Array("m_InitialBlockList")) {
        const JsonReader b = chest.At(bj, chest.entry() + ".m_InitialBlockList[" + std::to_string(i++) + "]");
        BlockData d;
        const std::string type = b.String("type");
        // An obstacle has a valid type name but no merge line to take a template from.
        if (!BlockTypeFromName(type, d.blockType) || d.blockType == BlockType::Obstacle)
            b.Fail("unknown material '" + type + "'");
        d.mergeLevel = b.Int("level");
        // Levels count from 0 and the highest one is included, so a line of three levels accepts
        // 0, 1 and 2. BuildCardsScene indexes the line with this number.
        if (d.mergeLevel < 0 || d.mergeLevel > lines.GetMaxLevelInMergeLine(d.blockType))
            b.Fail("level " + std::to_string(d.mergeLevel) + " is not in the " + type + " line");
        c.initialBlocks.push_back(d);
    }
    c.cardsRootOffset = chest.Vec3("cardsRootOffset");

    c.inputGap = root.Child("CardGridInputManager").Vec3("m_InputGap");
    // Comes after the last read, so that only keys nobody asked for are reported.
    root.RejectUnread();
    return c;
}

namespace {

// Adds a box whose upper face lies at `top` in the parent's space. The box is centred on its
// position, so it is lowered by half its height: a top of -0.04 and a height of 0.1 give a centre
// of -0.09.
GameObject& Slab(Engine::Scene& scene, const char* name, Engine::Transform& parent, const CardsContent::Slab& s,
                 float top) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    go.transform().SetLocalPosition({0, top - s.size.y / 2.0f, 0});
    go.transform().SetLocalScale(s.size);
    go.AddComponent<Engine::MeshRenderer>(Engine::Mesh::Box(), Engine::Material(name, s.color));
    return go;
}

// The tile's face is the card's origin, where its blocks stand; the rim shows just below it.
GameObject& BoxModel(Engine::Scene& scene, const char* name, Engine::Transform& parent,
                     const CardsContent::BoxModel& b) {
    GameObject& go = scene.CreateGameObject(name, &parent);
    // The face sits 0.005 below the origin, which keeps it from coinciding with the undersides of
    // blocks standing at height 0. The rim's top is another 0.035 lower.
    Slab(scene, "Tile", go.transform(), b.tile, -0.005f);
    Slab(scene, "Rim", go.transform(), b.rim, -0.04f);
    return go;
}

// A flat UI rectangle on its own world-space canvas, lying face up on the card.
Engine::Image& FlatImage(GameObject& go, const Engine::Vector2& size) {
    // A UI rectangle lies in its local x-y plane, so the quarter turn about x lays it flat. The
    // size's y then runs along the card's depth, and local z becomes the vertical.
    go.transform().SetLocalEulerAngles({90, 0, 0});
    go.AddComponent<Engine::RectTransform>().SetSizeDelta(size);
    go.AddComponent<Engine::Canvas>().renderMode = Engine::Canvas::RenderMode::WorldSpace;
    return go.AddComponent<Engine::Image>();
}

// Builds the card as two branches under the root. Visual holds Box, which carries both box models
// and the turn hint, so hiding Box hides them together. The touch area hangs directly on the root
// and therefore stays when Box is hidden.
void BuildCard(GameObject& root, const CardsContent& c) {
    Engine::Scene& scene = root.scene();
    Card& card = root.AddComponent<Card>();
    card.m_RotateCurve = c.rotateCurve;
    card.m_RotateDuration = c.rotateDuration;

    GameObject& visual = scene.CreateGameObject("Visual", &root.transform());
    card.m_Card = &visual;
    GameObject& box = scene.CreateGameObject("Box", &visual.transform());
    card.m_BoxParent = &box;
    card.m_SingleBoxModel = &BoxModel(scene, "SingleBox", box.transform(), c.singleBox);
    card.m_DoubleBoxModel = &BoxModel(scene, "DoubleBox", box.transform(), c.doubleBox);

    // The turn hint: a round tab at the card's front edge, so it hides with the box during a drag.
    GameObject& hint = scene.CreateGameObject("TurnHint", &box.transform());
    hint.transform().SetLocalPosition(c.hintPosition);
    Engine::Image& hintImage = FlatImage(hint, c.hintSize);
    hintImage.color = c.hintColor;
    // Half the width, which makes a square hint a full circle.
    hintImage.cornerRadius = c.hintSize.x / 2.0f;
    hintImage.raycastTarget = false;  // a tap on it is a tap on the card
    // A child of the hint, so it shares the hint's flat turn and canvas and needs neither of its
    // own.
    GameObject& dot = scene.CreateGameObject("Icon", &hint.transform());
    Engine::RectTransform& dotRect = dot.AddComponent<Engine::RectTransform>();
    dotRect.SetSizeDelta(c.hintSize * 0.45f);
    Engine::Image& dotImage = dot.AddComponent<Engine::Image>();
    dotImage.color = c.hintIconColor;
    // The dot is 0.45 of the hint's size, so half of that rounds it fully: a hint 0.4 wide has a
    // dot 0.18 wide with a radius of 0.09.
    dotImage.cornerRadius = c.hintSize.x * 0.225f;
    dotImage.raycastTarget = false;
    card.m_RotateImage = &hintImage;

    // The touch area: invisible, above the blocks' feet; its collider gives the touch point at
    // pick-up. A tap turns the card when it shows the turn hint.
    GameObject& touch = scene.CreateGameObject("TouchArea", &root.transform());
    touch.transform().SetLocalPosition({0, c.touchHeight, 0});
    Engine::Image& touchImage = FlatImage(touch, c.touchSize);
    // Transparent but still hit by touches, because raycastTarget is left alone here, unlike on
    // the hint and its dot.
    touchImage.color = Engine::Color::Clear();
    // Covers the same area as the image. The 0.05 is the thickness along local z, which points
    // vertically after the turn in FlatImage.
    touch.AddComponent<Engine::BoxCollider>().SetSize({c.touchSize.x, c.touchSize.y, 0.05f});
    card.m_CardInput = &touch.AddComponent<CardInput>();
    Engine::Button& tap = touch.AddComponent<Engine::Button>();
    // A Ref, so a tap that arrives after the card is destroyed does nothing.
    const Engine::Ref<Card> self(&card);
    tap.onClick.AddListener([self] {
        // activeSelf looks at the hint's own switch and ignores its parents, so it tells whether
        // this card offers a turn even while Box is hidden.
        if (self && self->m_RotateImage && self->m_RotateImage->gameObject().activeSelf()) self->Rotate();
    });
    card.m_InputImage = &touchImage;
}

}  // namespace

Engine::Prefab MakeCardPrefab(const CardsContent& content) {
    // Captures a copy of the content, so the template can outlive the object it was made from.
    return {"Card", [content](GameObject& root) { BuildCard(root, content); }};
}

Engine::Prefab MakeCardHolderPrefab() {
    // The builder adds nothing: a holder is a bare object that the pile places and a card can be
    // put under.
    return {"CardHolder", [](GameObject&) {}};
}

// Creates everything under `root`. `lines` may be null, which leaves the chest without starting
// blocks; otherwise it must outlive the chest, which keeps the pointer.
CardsScene BuildCardsScene(GameObject& root, const CardsContent& c, const EvolutionLinesSO* lines) {
    Engine::Scene& scene = root.scene();
    CardsScene out;
    out.cardsRootOffset = c.cardsRootOffset;
    const Engine::Prefab cardTemplate = MakeCardPrefab(c);

    GameObject& hand = scene.CreateGameObject("Hand", &root.transform());
    CardsPile& pile = hand.AddComponent<CardsPile>();
    pile.height = c.height;
    pile.width = c.width;
    pile.startX = c.startX;
    pile.yPerCard = c.yPerCard;
    pile.zDistance = c.zDistance;
    pile.moveDuration = c.moveDuration;
    pile.cardHolderTemplate = MakeCardHolderPrefab();
    pile.selectionGap = c.selectionGap;
    pile.selectionOut = c.selectionOut;
    pile.selectionOffset = c.selectionOffset;
    // Shares the Hand object with the pile, so PlaceHand moves both when it moves the pile.
    CardsManager& manager = hand.AddComponent<CardsManager>();
    manager.m_CardTemplate = cardTemplate;
    manager.m_Cards = &pile;

    GameObject& chestGo = scene.CreateGameObject("Chest", &root.transform());
    Chest& chest = chestGo.AddComponent<Chest>();
    chest.m_CardTemplate = cardTemplate;
    // The cards get a root of their own below the chest, so PlaceHand can move them without moving
    // the chest.
    chest.m_CardsRoot = &scene.CreateGameObject("CardsRoot", &chestGo.transform());
    chest.m_EvolutionLinesSO = lines;
    chest.m_ItemProbabilityCurve = c.itemProbabilityCurve;
    chest.m_TypeProbabilityCurve = c.typeProbabilityCurve;
    chest.m_IsDoubleBlockEnabled = c.isDoubleBlockEnabled;
    // A starting block whose material has no line is skipped. A level beyond the end of its line
    // would make at() throw, which the check in LoadCardsContent rules out when both were given
    // the same lines.
    if (lines)
        for (const BlockData& d : c.initialBlocks)
            if (const EvolutionLine* line = lines->Find(d.blockType))
                chest.m_InitialBlockList.push_back(line->Line.at(static_cast<std::size_t>(d.mergeLevel)));

    GameObject& inputGo = scene.CreateGameObject("CardInput", &root.transform());
    CardGridInputManager& input = inputGo.AddComponent<CardGridInputManager>();
    input.m_InputGap = c.inputGap;

    // These pointers belong to components owned by the scene, and hold only while the objects
    // under `root` exist.
    out.manager = &manager;
    out.pile = &pile;
    out.chest = &chest;
    out.input = &input;
    return out;
}

// Either part may be null and is then skipped on its own. The pile takes both the position and the
// rotation of the anchor.
void PlaceHand(const CardsScene& cards, const Engine::Transform& handAnchor) {
    if (cards.pile) {
        cards.pile->transform().SetPosition(handAnchor.position());
        cards.pile->transform().SetRotation(handAnchor.rotation());
    }
    // The offset is added in world axes and is not turned with the anchor: an anchor at (0, 1, -4)
    // and an offset of (3, 0, 0) give (3, 1, -4) whichever way the anchor faces. The cards root
    // keeps its own rotation.
    if (cards.chest && cards.chest->m_CardsRoot)
        cards.chest->m_CardsRoot->transform().SetPosition(handAnchor.position() + cards.cardsRootOffset);
}
