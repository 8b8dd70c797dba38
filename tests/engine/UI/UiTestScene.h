/*
 * Shared support for the UI tests: a fixture that sets the screen size, owns a world and builds
 * canvases and elements in its scene, and a component that records pointer events. Gesture feeds
 * pointer input and steps the world between events, and recorders placed on objects note what
 * reaches them. Sharing one log between several recorders shows the order of events across
 * objects.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"

// A headless world on a 1080 x 2400 screen with helpers to build canvases and elements.
class UiTestScene : public ::testing::Test {
protected:
    // The world member is constructed before this body runs, so the resolution applies to canvases
    // made afterwards and not to the world's own construction.
    UiTestScene() { Engine::Screen::SetResolution(1080, 2400); }
    ~UiTestScene() override { Engine::Screen::Reset(); }

    Engine::Scene& scene() { return world.scene(); }

    // Adds the RectTransform before the Canvas and returns a reference to an object created in the
    // test's scene.
    Engine::GameObject& OverlayCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
        Engine::GameObject& go = scene().CreateGameObject(name);
        go.AddComponent<Engine::RectTransform>();
        go.AddComponent<Engine::Canvas>().sortingOrder = sortingOrder;
        return go;
    }

    // An element with an Image, anchored and pivoted at the parent's centre unless told.
    Engine::GameObject& Element(Engine::GameObject& parent, const std::string& name, Engine::Vector2 position,
                                Engine::Vector2 size) {
        Engine::GameObject& go = scene().CreateGameObject(name, &parent.transform());
        auto& rt = go.AddComponent<Engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        go.AddComponent<Engine::Image>();
        return go;
    }

    // A press, moves and a release, one event per frame.
    void Gesture(const std::vector<Engine::Vector2>& points) {
        // The list must hold at least one point, since front and back of an empty vector are
        // undefined. A single point gives a press and a release at the same place over two frames.
        Engine::InputSource::PointerDown(points.front().x, points.front().y);
        world.StepFrames(1);
        // The first and last points belong to the press and the release, so only those between
        // become moves: four points give two moves. Writing i + 1 < size avoids subtracting from
        // an unsigned size.
        for (std::size_t i = 1; i + 1 < points.size(); ++i) {
            Engine::InputSource::PointerMove(points[i].x, points[i].y);
            world.StepFrames(1);
        }
        Engine::InputSource::PointerUp(points.back().x, points.back().y);
        world.StepFrames(1);
    }

    // Belongs to the fixture, and GoogleTest builds a new fixture for each test, so scenes do not
    // leak from one test into the next.
    Engine::World world;
};

// Writes every pointer event it hears as "<tag>:<event>" into a shared log.
struct PointerRecorder : Engine::Component,
                         Engine::IPointerDownHandler,
                         Engine::IPointerUpHandler,
                         Engine::IPointerClickHandler,
                         Engine::IBeginDragHandler,
                         Engine::IDragHandler,
                         Engine::IEndDragHandler {
    // Not owned, so the vector has to outlive the recorder's use of it. With null, events still
    // update last but are not logged.
    std::vector<std::string>* log = nullptr;
    std::string tag;
    Engine::PointerEventData last;

    // Every handler goes through here. The event is copied before the log is checked, and a
    // recorder tagged "A" that hears a press appends "A:Down".
    void Note(const char* what, const Engine::PointerEventData& e) {
        last = e;
        if (log) log->push_back(tag + ":" + what);
    }
    void OnPointerDown(const Engine::PointerEventData& e) override { Note("Down", e); }
    void OnPointerUp(const Engine::PointerEventData& e) override { Note("Up", e); }
    void OnPointerClick(const Engine::PointerEventData& e) override { Note("Click", e); }
    void OnBeginDrag(const Engine::PointerEventData& e) override { Note("BeginDrag", e); }
    void OnDrag(const Engine::PointerEventData& e) override { Note("Drag", e); }
    void OnEndDrag(const Engine::PointerEventData& e) override { Note("EndDrag", e); }
};
