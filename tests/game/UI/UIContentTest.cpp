#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Scene/ContentError.h"
#include "Scene/UIScene.h"

namespace {

const std::string kUiFile = std::string(BRICKWISE_SOURCE_DIR) + "/data/ui.json";

nlohmann::json Shipped() {
    std::ifstream in(kUiFile);
    return nlohmann::json::parse(in);
}

std::string WriteTemp(const nlohmann::json& doc) {
    const char* base = std::getenv("BRICKWISE_DATA_DIR");
    const std::filesystem::path dir =
        (base && *base ? std::filesystem::path(base) : std::filesystem::temp_directory_path() / "brickwise-tests") /
        "ui";
    std::filesystem::create_directories(dir);
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::filesystem::path file = dir / (std::string(info->name()) + ".json");
    std::ofstream(file) << doc.dump(2);
    return file.string();
}

TEST(UIContentTest, TheShippedFileLoads) {
    const UIContent c = LoadUIContent(kUiFile);
    EXPECT_EQ(c.element("levelPanel").text, "Level 1");
    EXPECT_EQ(c.value("m_LevelStartDialogDuration"), 5.0f);
    EXPECT_FALSE(c.confetti.colours.empty());
}

// Each broken file names the entry at fault.
TEST(UIContentTest, BrokenFilesNameTheFieldAtFault) {
    struct Case {
        const char* what;
        void (*breakIt)(nlohmann::json&);
        const char* entry;
        const char* rule;
    };
    const Case cases[] = {
        {"missing element", [](nlohmann::json& d) { d["elements"].erase("failPanel"); }, "root.elements", "failPanel"},
        {"unknown element", [](nlohmann::json& d) { d["elements"]["lavelPanel"] = d["elements"]["levelPanel"]; },
         "root.elements", "lavelPanel"},
        {"colour out of range",
         [](nlohmann::json& d) {
             d["elements"]["winPanel"]["color"] = {2, 0, 0, 1};
         },
         "root.elements.winPanel", "color"},
        {"no size", [](nlohmann::json& d) { d["elements"]["playButton"].erase("size"); }, "root.elements.playButton",
         "size"},
        {"zero pop duration", [](nlohmann::json& d) { d["values"]["m_ActivateDuration"] = 0; }, "root.values",
         "m_ActivateDuration"},
        {"no confetti colours", [](nlohmann::json& d) { d["confetti"]["colours"] = nlohmann::json::array(); },
         "root.confetti", "colours"},
        {"malformed pop curve",
         [](nlohmann::json& d) {
             d["combo"]["m_ScaleCurve"] = {{{"value", 1}}};
         },
         "root.combo", "m_ScaleCurve"},
        {"cheer word not a string",
         [](nlohmann::json& d) {
             d["combo"]["m_CheerTexts"] = {"Nice!", 3};
         },
         "root.combo", "m_CheerTexts"},
        {"value range upside down", [](nlohmann::json& d) { d["risingText"]["m_ValueMax"] = 1; }, "root.risingText",
         "m_ValueMax"},
        {"malformed gradient",
         [](nlohmann::json& d) {
             d["risingText"]["m_TextColor"] = {{"colorKeys", {{{"color", {1, 1, 1}}, {"time", 3}}}}};
         },
         "root.risingText", "m_TextColor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        nlohmann::json doc = Shipped();
        c.breakIt(doc);
        const std::string path = WriteTemp(doc);
        try {
            LoadUIContent(path);
            ADD_FAILURE() << "accepted";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.file(), path);
            EXPECT_EQ(e.entry(), c.entry);
            EXPECT_NE(std::string(e.what()).find(c.rule), std::string::npos) << e.what();
        }
    }
    EXPECT_THROW(LoadUIContent(kUiFile + ".missing"), ContentError);
}

}  // namespace
