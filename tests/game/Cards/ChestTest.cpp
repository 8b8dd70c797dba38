/*
 * Checks which blocks a Chest puts on the cards it deals: assisted lists first, then the initial
 * blocks, then random draws limited by the materials and by the merge levels the board allows.
 * ChestDeal fixes the random seed and enables two-block cards, and its Deal helper supplies the
 * usual arguments. Describe turns cards into short text so that a whole deal can be compared at
 * once. Tests that need a pair reseed right before dealing, because any draw in between would
 * shift the sequence.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Game/Board/GridBlock.h"
#include "Game/Cards/Card.h"
#include "Game/Cards/Chest.h"
#include "engine/Math/AnimationCurve.h"
#include "engine/Random/Random.h"
#include "support/CardsFixture.h"

using testing_cards::CardsFixture;

namespace {

const BlockType Wood = BlockType::Wood;
const BlockType Stone = BlockType::Stone;

// "W0", or "W2+S1" for a two-block card.
std::string Describe(const Card& c) {
    std::string out;
    for (const GridBlock* b : c.GetGridBlocks()) {
        if (!out.empty()) out += '+';
        out += std::string(1, BlockTypeName(b->m_Type)[0]) + std::to_string(b->m_MergeLevel);
    }
    return out;
}

std::vector<std::string> Describe(const std::vector<Card*>& cards) {
    std::vector<std::string> out;
    for (const Card* c : cards) out.push_back(Describe(*c));
    return out;
}

// The first seed whose first draw from {0, 1, 2} is 0: the first card of the deal may be a pair.
std::uint32_t SeedForAPairFirst() {
    for (std::uint32_t seed = 1;; ++seed) {
        Engine::Random::InitState(seed);
        // The upper bound is exclusive, so this draws 0, 1 or 2. The trial draw uses up a value,
        // hence the second InitState, which leaves the generator at the start of the sequence for
        // the deal that follows.
        if (Engine::Random::Range(0, 3) == 0) {
            Engine::Random::InitState(seed);
            return seed;
        }
    }
}

class ChestDeal : public ::testing::Test {
protected:
    ChestDeal() {
        // A fixed seed makes the random deals the same in every run.
        Engine::Random::InitState(1234);
        chest().m_IsDoubleBlockEnabled = true;
    }
    Chest& chest() { return f.chest(); }
    std::vector<Card*> Deal(const std::vector<BlockType>& types,
                            const std::vector<std::vector<BlockData>>& assisted = {}, int count = 3) {
        return chest().GetCards(chest().cardRoot(), count, types, 0, assisted);
    }
    CardsFixture f;
};

TEST_F(ChestDeal, OneMaterialReachedToLevelOneDealsSingleLevelZeroBlocks) {
    // Level 1 leaves only level 0 to draw. The two blocks of a pair have to differ, so no pair can
    // be made here even though two-block cards are enabled.
    f.board().lines().SetMaxMergeLevels({{Wood, 1}});
    for (int deal = 0; deal < 20; ++deal)
        EXPECT_EQ(Describe(Deal({Wood})), (std::vector<std::string>{"W0", "W0", "W0"})) << "deal " << deal;
}

TEST_F(ChestDeal, ASecondBlockOfTheFirstMaterialTakesTheOtherOneForTheRestOfTheDeal) {
    // A curve stuck at 0 always draws the first material of the list.
    chest().m_TypeProbabilityCurve = Engine::AnimationCurve::Constant(0, 1, 0);
    SeedForAPairFirst();
    const auto cards = Deal({Wood, Stone});
    ASSERT_EQ(cards.size(), 3u);
    // The curve asks for wood both times, so the second block has to switch to stone. Wood is then
    // out for the rest of the deal, and the later cards hold stone only.
    EXPECT_EQ(Describe(*cards[0]), "W0+S0");
    for (std::size_t i = 1; i < cards.size(); ++i)
        for (const GridBlock* b : cards[i]->GetGridBlocks()) EXPECT_EQ(b->m_Type, Stone) << "card " << i;
}

// With a factor of 3, a curve value of 2/3 draws level 2 for both blocks and the second steps down
// to 1. A value of 0 draws level 0 twice, and as nothing lies below, the second steps up to 1.
struct LevelCase {
    const char* name;
    float curveValue;  // both blocks draw round(curveValue * 3)
    const char* pair;
};

class ChestSecondLevel : public ChestDeal, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ChestSecondLevel, DiffersFromTheFirst) {
    // A maximum of 4 allows levels 0 to 3, which is where the factor 3 comes from.
    f.board().lines().SetMaxMergeLevels({{Wood, 4}});
    chest().m_ItemProbabilityCurve = Engine::AnimationCurve::Constant(0, 1, GetParam().curveValue);
    SeedForAPairFirst();
    EXPECT_EQ(Describe(*Deal({Wood})[0]), GetParam().pair);
}

// The lambda puts the case name into the test name, so names may hold only characters GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(Chest, ChestSecondLevel,
                         ::testing::Values(LevelCase{"TwoBecomesOne", 2.0f / 3.0f, "W2+W1"},
                                           LevelCase{"ZeroBecomesOne", 0.0f, "W0+W1"}),
                         [](const ::testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.name); });

TEST_F(ChestDeal, AssistedListsComeFirstAndAnEmptyOneCountsAsAbsent) {
    f.board().lines().SetMaxMergeLevels({{Wood, 1}});
    // Card 0 gets its list, card 1 has an empty one and card 2 has none, so the last two are both
    // drawn at random.
    const auto cards = Deal({Wood}, {{{Wood, 2}}, {}});
    EXPECT_EQ(Describe(cards), (std::vector<std::string>{"W2", "W0", "W0"}));
    // Assisted blocks pass over the limits for random ones: stone is not among the materials
    // given, and wood 1 is above what the board allows.
    EXPECT_EQ(Describe(Deal({Wood}, {{{Stone, 3}, {Wood, 1}}}, 1)), (std::vector<std::string>{"S3+W1"}));
    EXPECT_TRUE(Deal({Wood}, {}, 0).empty());
}

TEST_F(ChestDeal, InitialBlocksAreDealtOnceBeforeRandomOnes) {
    f.board().lines().SetMaxMergeLevels({{Wood, 1}});
    chest().m_IsDoubleBlockEnabled = false;
    const EvolutionLine* stone = f.board().lines().Find(Stone);
    // The position in the line shows up as the merge level on the card: entries 3 and 1 come out
    // as S3 and S1, in list order.
    chest().m_InitialBlockList = {stone->Line[3], stone->Line[1]};
    // The assisted card does not use them up.
    EXPECT_EQ(Describe(Deal({Wood}, {{{Wood, 2}}})), (std::vector<std::string>{"W2", "S3", "S1"}));
    EXPECT_TRUE(chest().m_InitialBlockList.empty());
    EXPECT_EQ(Describe(Deal({Wood})), (std::vector<std::string>{"W0", "W0", "W0"}));
}

TEST_F(ChestDeal, DoubleCardsOnlyWhenAllowed) {
    f.board().lines().SetMaxMergeLevels({{Wood, 3}, {Stone, 3}});
    chest().m_IsDoubleBlockEnabled = false;
    for (int deal = 0; deal < 10; ++deal)
        for (const Card* c : Deal({Wood, Stone})) EXPECT_EQ(c->GetGridBlocks().size(), 1u);
    chest().m_IsDoubleBlockEnabled = true;
    // 60 deals of 3 make 180 cards, so about 60 pairs are expected. The tolerance of 0.08 accepts
    // 46 to 74.
    int pairs = 0, cards = 0;
    for (int deal = 0; deal < 60; ++deal)
        for (const Card* c : Deal({Wood, Stone})) {
            ++cards;
            pairs += c->GetGridBlocks().size() == 2 ? 1 : 0;
        }
    EXPECT_NEAR(static_cast<float>(pairs) / static_cast<float>(cards), 1.0f / 3.0f, 0.08f) << "about one card in three";
}

TEST_F(ChestDeal, TheShortFormDealsThreeUnderTheCardsRoot) {
    // The empty int vector is written with its type to pick the short overload, which takes
    // neither a count nor a parent.
    const auto cards = chest().GetCards(std::vector<int>{}, {Wood});
    ASSERT_EQ(cards.size(), 3u);
    for (const Card* c : cards) EXPECT_EQ(c->transform().parent(), &chest().cardRoot()->transform());
}

}  // namespace
