/*
 * Builds the merge library from the real data files and checks its layout, its discovery colours,
 * its completeness figures and the switching of its pages. The fixture loads the evolution lines
 * and the layout content, builds the panel from both and initializes it before a test body runs.
 * Tests then feed it a record of reached levels or tap its buttons, and read the result from the
 * page and row components. Two tests stand apart from the fixture: one drives a bare page with
 * chosen counts, the other loads damaged copies of the content file.
 */
#include <gtest/gtest.h>

#include <string>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Panels/ItemLine.h"
#include "Game/Panels/ItemPage.h"
#include "Game/Panels/MergeLibraryPanel.h"
#include "Scene/BlockTemplates.h"
#include "Scene/ContentError.h"
#include "Scene/MergeLibraryScene.h"
#include "engine/UI/Button.h"
#include "game/UI/UiWorld.h"
#include "support/BrokenData.h"
#include "support/TestFiles.h"

using namespace Engine;

namespace {

class MergeLibraryTest : public UiWorld {
protected:
    // The initializers run in the order the members are declared, so the lines and the content are
    // ready when the panel is built from them.
    MergeLibraryTest()
        : lines(LoadEvolutionLines("data/evolution_lines.json")),
          content(LoadMergeLibraryContent("data/merge_library.json")),
          library(BuildMergeLibrary(scene(), canvas->transform(), lines, content)) {
        library.InitializeMergeLibrary();
        world.StepFrames(1);
    }

    // Lookups go through at(), so a material without a page throws instead of quietly adding an
    // empty entry.
    ItemPage& Page(BlockType t) { return *library.m_ItemPages.at(t).Get(); }
    ItemLine& Row(BlockType t, int k) { return *library.m_ItemLines.at(t).at(static_cast<std::size_t>(k)).Get(); }
    // Exact comparison works here because 0, 0.5 and 1 have exact float values.
    static bool Silhouette(const Image& image) { return image.color == Color(0, 0, 0, 0.5f); }
    static bool InColour(const Image& image) { return image.color == Color(1, 1, 1, 1); }

    // Keep this order: the library is built from the two members above it and must stay last.
    EvolutionLinesSO lines;
    MergeLibraryContent content;
    MergeLibraryPanel& library;
};

TEST_F(MergeLibraryTest, BuildsATabPerLineWithARowPerLevelZigZagging) {
    ASSERT_EQ(library.m_ItemPages.size(), lines.Lines.size());
    for (std::size_t i = 0; i < lines.Lines.size(); ++i) {
        const EvolutionLine& line = lines.Lines[i];
        ItemPage& page = Page(line.Type);
        EXPECT_FLOAT_EQ(page.m_ButtonRectTransform->anchoredPosition().x, 260.0f * static_cast<float>(i));
        EXPECT_EQ(page.m_ButtonIcon->sprite, std::string(BlockTypeName(line.Type)) + "0");
        // The scrolled area is one row taller than the line has levels: six levels give (6 + 1) *
        // 300 = 2100.
        EXPECT_FLOAT_EQ(page.m_LinesParent->sizeDelta().y, static_cast<float>(line.Line.size() + 1) * 300.0f);
        const auto& rows = library.m_ItemLines.at(line.Type);
        ASSERT_EQ(rows.size(), line.Line.size());
        const int n = static_cast<int>(rows.size());
        for (int k = 0; k < n; ++k) {
            ItemLine& row = Row(line.Type, k);
            EXPECT_EQ(row.m_MaterialIcon->sprite, std::string(BlockTypeName(line.Type)) + std::to_string(k));
            // An arrow leads to the next level, so the last row has none.
            EXPECT_EQ(row.m_Arrow->gameObject().activeSelf(), k != n - 1);
            // Odd rows are mirrored: icon on the other side, arrow slanting the other way.
            const float iconX = row.m_MaterialIcon->gameObject().GetComponent<RectTransform>()->anchoredPosition().x;
            EXPECT_EQ(iconX > 0.0f, k % 2 == 1) << k;
            EXPECT_EQ(row.m_Arrow->transform().localScale().x < 0.0f, k % 2 == 1) << k;
        }
    }
}

TEST_F(MergeLibraryTest, UpdateShowsReachedLevelsInColourAndTheRestAsSilhouettes) {
    // Each entry gives the highest level reached, counted from zero: Wood 0 means one level found,
    // Stone 2 means three. Metal is left out of the record and must count as nothing found.
    library.UpdateMergeLibrary({{BlockType::Wood, 0}, {BlockType::Stone, 2}});
    // The loop also reads Stone and Metal rows by this count, so those lines need at least as many
    // levels as Wood.
    const int woodCount = static_cast<int>(library.m_ItemLines.at(BlockType::Wood).size());
    for (int k = 0; k < woodCount; ++k) {
        EXPECT_EQ(Row(BlockType::Wood, k).IsDiscovered(), k == 0) << k;
        EXPECT_EQ(InColour(*Row(BlockType::Wood, k).m_MaterialIcon), k == 0) << k;
        EXPECT_EQ(InColour(*Row(BlockType::Stone, k).m_MaterialIcon), k <= 2) << k;
        EXPECT_TRUE(Silhouette(*Row(BlockType::Metal, k).m_MaterialIcon)) << k;
    }
    // One of six is 16.67 percent and is rounded up, not to the level below.
    EXPECT_EQ(Page(BlockType::Wood).m_CompletenessRatioText->text, "17%");  // 1 of 6
    EXPECT_EQ(Page(BlockType::Stone).m_CompletenessRatioText->text, "50%");
    EXPECT_FLOAT_EQ(Page(BlockType::Stone).m_CompletenessBarFill->fillAmount(), 0.5f);
    EXPECT_EQ(Page(BlockType::Metal).m_CompletenessRatioText->text, "0%");
    EXPECT_TRUE(InColour(*Page(BlockType::Stone).m_ButtonIcon));
    EXPECT_TRUE(Silhouette(*Page(BlockType::Metal).m_ButtonIcon));

    // A later record only ever adds levels, but the view follows whatever it is given.
    library.UpdateMergeLibrary({{BlockType::Stone, 1}});
    // Stone falls back from level 2 to 1, and Wood, absent from this record, loses the level it
    // had. An update replaces the view rather than merging into it.
    EXPECT_FALSE(Row(BlockType::Stone, 2).IsDiscovered());
    EXPECT_FALSE(Row(BlockType::Wood, 0).IsDiscovered());
    EXPECT_EQ(Page(BlockType::Wood).m_CompletenessRatioText->text, "0%");
}

// The share is worked out in float and then rounded up, which makes some results look odd. 3 / 10
// is stored slightly above 0.3, so times 100 it lands just over 30 and shows 31%. 1 / 5 is also
// stored slightly high, but its product rounds to exactly 20 in float and shows 20%. Doing this in
// double would change such figures.
TEST(ItemPageCompleteness, CeilingOfTheSinglePrecisionShare) {
    struct Case {
        int max, unlocked;
        const char* text;
    };
    // The last case has no levels at all: it must give 0% and an empty bar, not the result of a
    // division by zero.
    const Case cases[] = {{5, 1, "20%"}, {7, 3, "43%"}, {10, 3, "31%"}, {6, 6, "100%"}, {6, 0, "0%"}, {0, 0, "0%"}};
    World world;
    GameObject& go = world.scene().CreateGameObject("Page");
    auto& page = go.AddComponent<ItemPage>();
    auto& fill = world.scene().CreateGameObject("Fill", &go.transform()).AddComponent<Image>();
    fill.type = Image::Type::Filled;
    auto& text = world.scene().CreateGameObject("Text", &go.transform()).AddComponent<Text>();
    page.m_CompletenessBarFill = &fill;
    page.m_CompletenessRatioText = &text;
    for (const Case& c : cases) {
        page.UpdateCompleteness(c.max, c.unlocked);
        EXPECT_EQ(text.text, c.text) << c.unlocked << " of " << c.max;
        // The bar takes the plain share without the rounding up, so 3 of 10 fills 0.3 although the
        // text says 31%.
        EXPECT_FLOAT_EQ(fill.fillAmount(), c.max ? static_cast<float>(c.unlocked) / static_cast<float>(c.max) : 0.0f);
    }
}

TEST_F(MergeLibraryTest, OpensOnWoodTabsSwitchAndTheButtonsAlternate) {
    library.ActivateMergeLibraryPanel(true);
    // The waits of 0.4 s in this test let an opening or closing finish before the next tap or
    // check.
    world.Step(0.4f);
    Quillmoor::UI::UIButton& open = *library.m_OpenButton.Get();
    Quillmoor::UI::UIButton& close = *library.m_CloseButton.Get();
    ASSERT_TRUE(open.gameObject().activeSelf());
    Tap(open.gameObject());
    world.Step(0.4f);
    GameObject& catalogue = library.m_CataloguePanel->gameObject();
    EXPECT_TRUE(catalogue.activeSelf());
    EXPECT_FALSE(open.gameObject().activeSelf());
    EXPECT_TRUE(close.m_Button->interactable);
    EXPECT_TRUE(Page(BlockType::Wood).m_IsOpen);
    EXPECT_TRUE(Page(BlockType::Wood).m_ParentPanel->gameObject().activeSelf());

    Tap(Page(BlockType::Metal).m_PanelOpenButton->gameObject());
    // Checked with no step after the tap, so the pages must switch within the click itself.
    EXPECT_TRUE(Page(BlockType::Metal).m_IsOpen);
    EXPECT_FALSE(Page(BlockType::Wood).m_IsOpen);
    EXPECT_FALSE(Page(BlockType::Wood).m_ParentPanel->gameObject().activeSelf());
    // Counting over all pages also catches a third page left open, which the checks on Wood and
    // Metal would miss.
    int open_ = 0;
    for (const auto& [type, page] : library.m_ItemPages) open_ += page->m_IsOpen ? 1 : 0;
    EXPECT_EQ(open_, 1);

    Tap(close.gameObject());
    world.Step(0.4f);
    EXPECT_FALSE(catalogue.activeSelf());
    EXPECT_FALSE(close.m_Button->interactable);
    EXPECT_TRUE(open.m_Button->interactable);
    EXPECT_TRUE(open.gameObject().activeSelf());

    // Reopening selects Wood again, whatever was open before.
    library.OpenButton();
    // Metal was the last page open, so this fails if the panel merely brings back the previous
    // page.
    EXPECT_TRUE(Page(BlockType::Wood).m_IsOpen);
    EXPECT_FALSE(Page(BlockType::Metal).m_IsOpen);

    // Leaving play takes the catalogue and the button away.
    world.Step(0.4f);
    // The catalogue is open at this point, so the one call has to close it and also keep the open
    // button from coming back.
    library.ActivateMergeLibraryPanel(false);
    world.Step(0.4f);
    EXPECT_FALSE(catalogue.activeSelf());
    EXPECT_FALSE(open.gameObject().activeSelf());
}

TEST(MergeLibraryContentFile, BadDataNamesFileAndField) {
    struct Case {
        const char* find;
        const char* replace;
        const char* message;
    };
    // Each case damages one spot of the valid file: a negative number, a missing field, an unknown
    // name and a wrong type. The last word is what the error has to mention; for the bad size that
    // is the enclosing tabButton.
    const Case cases[] = {{"\"contentScale\": 0.76", "\"contentScale\": -1", "contentScale"},
                          {"\"iconSize\": 160,", "", "iconSize"},
                          {"\"arrowHead\"", "\"arrowTip\"", "arrowTip"},
                          {"\"size\": [240, 210]", "\"size\": \"wide\"", "tabButton"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        testing_files::ExpectBrokenFile(
            "merge_library.json", testing_files::Replaced("data/merge_library.json", c.find, c.replace),
            [](const std::string& path) { LoadMergeLibraryContent(path); }, c.message);
    }
}

}  // namespace
