#pragma once
// The services side of the scene as the game assembles it (local services, SDK start-up, event
// reporter, ads controller, review prompt, debug panel, the test network's screen) with the
// toasts, on a headless 1080 x 2400 screen, and the event log's lines as records to compare.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Core/AdManager.h"
#include "Core/LocalAdScreen.h"
#include "Core/SDKEventManager.h"
#include "Core/SDKManager.h"
#include "Core/ServicesHost.h"
#include "Scene/OverlayScene.h"
#include "Scene/ServicesScene.h"
#include "VFX/InGameMessageItem.h"
#include "VFX/InGameMessageManager.h"
#include "engine/Platform/Application.h"
#include "engine/Platform/LocalServices.h"
#include "engine/Platform/Services.h"
#include "engine/UI/Text.h"
#include "support/TestFiles.h"
#include "tests/game/UI/UiWorld.h"

namespace services_test {

// "service/event {fields}" of one event line; the fields as JSON with sorted keys.
inline std::string Brief(const std::string& line) {
    const nlohmann::json r = nlohmann::json::parse(line);
    return r["service"].get<std::string>() + "/" + r["event"].get<std::string>() + " " + r["fields"].dump();
}

// "service/event" only.
inline std::string Name(const std::string& line) {
    const nlohmann::json r = nlohmann::json::parse(line);
    return r["service"].get<std::string>() + "/" + r["event"].get<std::string>();
}

class ServicesWorld : public UiWorld {
protected:
    ServicesWorld() {
        folder = testing_files::TestFolder("services");
        Engine::Application::SetPersistentDataPath(folder.string());
        content = LoadServicesContent(std::string(BRICKWISE_SOURCE_DIR) + "/data/services_ui.json",
                                      Engine::ServiceConfig::DefaultPath());
        messages = BuildOverlays(scene(), canvas->transform(),
                                 LoadOverlayContent(std::string(BRICKWISE_SOURCE_DIR) + "/data/overlays.json"))
                       .messages.Get();
        objects = BuildServices(scene(), canvas->transform(), content, true);
        local().log().SetKeepLines(true);
    }
    ~ServicesWorld() override { Engine::Application::Reset(); }

    Engine::LocalServices& local() { return *objects.host->services(); }
    Engine::LocalAdNetwork& network() { return local().ads(); }
    Quillmoor::Core::SDKManager& sdk() { return *objects.sdkManager; }
    Quillmoor::Core::SDKEventManager& events() { return *objects.sdkEventManager; }
    Quillmoor::Core::AdManager& ads() { return *objects.adManager; }

    // Starts the services as the game manager does, and lets the mediation service come up.
    void StartServices() {
        sdk().Initialize();
        world.StepFrames(2);
    }

    const std::vector<std::string>& Lines() { return local().log().Lines(); }
    // The lines written since `from`, briefly.
    std::vector<std::string> BriefSince(std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < Lines().size(); ++i) out.push_back(Brief(Lines()[i]));
        return out;
    }
    std::vector<std::string> NamesSince(std::size_t from) {
        std::vector<std::string> out;
        for (std::size_t i = from; i < Lines().size(); ++i) out.push_back(Name(Lines()[i]));
        return out;
    }
    int Count(const std::string& name, std::size_t from = 0) {
        int n = 0;
        for (const std::string& s : NamesSince(from)) n += s == name;
        return n;
    }

    // The toasts shown so far, oldest first.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        const Engine::Transform& parent = *messages->m_MessageParent;
        for (int i = 0; i < parent.childCount(); ++i)
            if (auto* item = parent.GetChild(i).gameObject().GetComponent<InGameMessageItem>())
                out.push_back(item->m_Text->text);
        return out;
    }

    std::filesystem::path folder;
    ServicesContent content;
    InGameMessageManager* messages = nullptr;
    ServicesSceneObjects objects;
    testing_files::LogCapture log;
};

}  // namespace services_test
