/*
 * Checks that the UI content loader accepts the shipped ui.json and rejects damaged variants of it
 * with an error that points to the fault. A table pairs a small edit of the parsed JSON with the
 * entry and field the error must name. One loop applies each edit to the shipped file's content
 * and passes the result to the loader through the shared broken-file helper. The edits address
 * entries by name, so renaming one in ui.json means updating the table too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "Scene/ContentError.h"
#include "Scene/UIScene.h"
#include "support/BrokenData.h"

namespace {

const std::string kUiFile = std::string(BRICKWISE_SOURCE_DIR) + "/data/ui.json";

TEST(UIContentTest, TheShippedFileLoads) {
    const UIContent c = LoadUIContent(kUiFile);
    EXPECT_EQ(c.element(ScreenElement::levelPanel).text, "Level 1");
    EXPECT_EQ(c.value(ScreenValue::m_LevelStartDialogDuration), 5.0f);
    EXPECT_FALSE(c.confetti.colours.empty());
}

// Each broken file names the entry at fault.
TEST(UIContentTest, BrokenFilesNameTheFieldAtFault) {
    struct Case {
        const char* what;
        // This is a plain function pointer, so the lambdas in the table must not capture anything.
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
             // nlohmann reads a braced list as an object only if every element is a pair that
             // starts with a string, so this becomes an array of four numbers. The 2 is the value
             // out of range.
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
        // The helper takes the rule before the entry, the reverse of their order in the table.
        // Both are C strings, so the compiler would not notice a swap.
        testing_files::ExpectBrokenFile(
            "ui.json", testing_files::Edited(kUiFile, c.breakIt), [](const std::string& path) { LoadUIContent(path); },
            c.rule, c.entry);
    }
    // A file that cannot be found must raise the same error type as one with bad content.
    EXPECT_THROW(LoadUIContent(kUiFile + ".missing"), ContentError);
}

}  // namespace
