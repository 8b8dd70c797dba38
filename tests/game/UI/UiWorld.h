#pragma once
// A headless world on a 1080 x 2400 screen with an overlay canvas and helpers to add elements.
#include <gtest/gtest.h>

#include <string>

#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Core/World.h"
#include "engine/Input/InputSource.h"
#include "engine/Render/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/RectTransform.h"

class UiWorld : public ::testing::Test {
protected:
    UiWorld() {
        Engine::Screen::SetResolution(1080, 2400);
        canvas = &scene().CreateGameObject("Canvas");
        canvas->AddComponent<Engine::RectTransform>();
        canvas->AddComponent<Engine::Canvas>();
    }
    ~UiWorld() override { Engine::Screen::Reset(); }

    Engine::Scene& scene() { return world.scene(); }

    // An element of `size` at `position` from its parent's centre (the canvas by default).
    Engine::GameObject& Element(const std::string& name, Engine::Vector2 position = {},
                                Engine::Vector2 size = {100, 100}, Engine::GameObject* parent = nullptr) {
        Engine::GameObject& go = scene().CreateGameObject(name, &(parent ? parent : canvas)->transform());
        auto& rt = go.AddComponent<Engine::RectTransform>();
        rt.SetSizeDelta(size);
        rt.SetAnchoredPosition(position);
        return go;
    }

    // A press and release on the centre of an element's screen rectangle.
    void Tap(const Engine::GameObject& go) {
        const Engine::Rect r = go.GetComponent<Engine::RectTransform>()->GetScreenRect();
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        Engine::InputSource::PointerDown(x, y);
        world.StepFrames(1);
        Engine::InputSource::PointerUp(x, y);
        world.StepFrames(1);
    }

    Engine::World world;
    Engine::GameObject* canvas = nullptr;
};
