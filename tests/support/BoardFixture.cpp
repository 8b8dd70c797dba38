/*
 * Builds a live board from text and prints it back in the same notation. The constructor first
 * fills the evolution lines with block prefabs, then creates the grid, hooks the static
 * GridManager events, registers all cells and only then places blocks. Those hooks make the
 * fixture the grid's source of new and merged blocks, and they record what the grid asks for and
 * reports. They capture `this` and the events outlive the fixture, so the destructor has to remove
 * them.
 */
#include "support/BoardFixture.h"

#include <sstream>
#include <stdexcept>

#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/MergeIndication.h"
#include "Game/Board/MergeItem.h"
#include "Game/Board/Obstacle.h"
#include "Game/Board/PreGridBlocksController.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Scene.h"
#include "engine/Render/MeshRenderer.h"
#include "engine/Time/Time.h"

namespace testing_board {

namespace {
// Splits on whitespace, so "/" must stand apart from its neighbours: ". W0 / # ." gives {".",
// "W0"} and {"#", "."}. The list starts with one row, so even empty text yields a row, of width 0.
std::vector<std::vector<std::string>> Rows(const std::string& board) {
    std::vector<std::vector<std::string>> rows(1);
    std::istringstream in(board);
    std::string tok;
    while (in >> tok) {
        if (tok == "/")
            rows.emplace_back();
        else
            rows.back().push_back(tok);
    }
    return rows;
}

// Indexed by the numeric value of BlockType, so the order must follow the enum. Prefab names,
// ParseToken and Dump all depend on it.
const char kLetters[] = {'W', 'S', 'M', 'G', 'P'};

// The arguments are captured by value because the build function runs later, when a block is
// requested and the constructor's loop variables are gone.
Engine::Prefab BlockPrefab(BlockType t, int level, int pieces) {
    std::string name = std::string(1, kLetters[static_cast<int>(t)]) + std::to_string(level);
    return {name, [t, level, pieces](Engine::GameObject& go) {
                GridBlock& b = go.AddComponent<GridBlock>();
                b.m_Type = t;
                b.m_MergeLevel = level;
                b.m_ItemAmountPerLayer = {2, 1};
                b.m_ItemGapPerLayer = {0.4f, 0.2f, 0.4f};
                Engine::GameObject& parent = go.scene().CreateGameObject("Pieces", &go.transform());
                b.m_MergeItemsParent = &parent;
                for (int i = 0; i < pieces; ++i) {
                    Engine::GameObject& piece = go.scene().CreateGameObject("Piece", &parent.transform());
                    piece.AddComponent<MergeItem>().m_StackingSound = "Stack";
                    piece.AddComponent<Engine::MeshRenderer>();
                    // Spaces the pieces 0.2 apart along x, so the default two sit at 0 and 0.2.
                    piece.transform().SetLocalPosition({0.2f * static_cast<float>(i), 0.1f, 0});
                }
            }};
}
}  // namespace

// "S3" gives index 1 as the material and level 3. When `ok` is false the returned pair means
// nothing; that covers ".", "#" and "X" as well as real mistakes, so the caller must tell them
// apart. A known letter without digits after it makes std::stoi throw.
std::pair<BlockType, int> BoardFixture::ParseToken(const std::string& token, bool& ok) {
    ok = false;
    if (token.size() < 2) return {BlockType::Wood, 0};
    for (int i = 0; i < 5; ++i)
        if (token[0] == kLetters[i]) {
            ok = true;
            return {static_cast<BlockType>(i), std::stoi(token.substr(1))};
        }
    return {BlockType::Wood, 0};
}

BoardFixture::BoardFixture(const std::string& board, int levels, int pieces) {
    for (BlockType t : kMaterials) {
        EvolutionLine line;
        line.Type = t;
        for (int l = 0; l < levels; ++l) line.Line.push_back(BlockPrefab(t, l, pieces));
        m_Lines.Lines.push_back(std::move(line));
    }
    m_Progression.m_Levels.push_back({"only", 100, 100, {}, {BlockType::Wood}});

    const auto rows = Rows(board);
    const int h = static_cast<int>(rows.size());
    // The first row sets the width, and every other row needs at least as many tokens.
    const int w = static_cast<int>(rows[0].size());
    Engine::Scene& scene = m_World.scene();
    Engine::GameObject& gridGo = scene.CreateGameObject("Grid");
    m_Grid = &gridGo.AddComponent<GridManager>();
    m_Grid->m_Size = {w, h};
    // Integer division, so an even size takes the lower middle: 5 x 6 gives (2, 2).
    m_Grid->m_Center = {(w - 1) / 2, (h - 1) / 2};
    m_Grid->m_ProgressionSO = &m_Progression;
    m_Grid->m_GridCells.resize(static_cast<std::size_t>(w * h));
    Engine::GameObject& layoutGo = scene.CreateGameObject("Layout", &gridGo.transform());
    m_Grid->m_PreGridBlocksControllers.emplace_back(&layoutGo.AddComponent<PreGridBlocksController>());

    // The returned block is the grid's merge result, so merging here follows the fixture's own
    // lines. The request is noted before the merge is made.
    m_MergeToken = GridManager::OnBlockMerge.Add([this](GridBlock* target, int amount, int combo) {
        mergeRequests.emplace_back(amount, combo);
        return m_Lines.Merge(*target);
    });
    m_GetToken = GridManager::OnGetBlock.Add([this](BlockType t, int l) { return m_Lines.GetBlock(t, l); });
    // Stamped with the simulated time, so a test can check the delays between the links of a chain
    // as well as their order.
    m_ReportToken = GridManager::OnNewBlockMerged.Add([this](GridBlock* b, GridCell* c, int amount, int combo) {
        reports.push_back({b->m_Type, b->m_MergeLevel, c->m_GridIndex, amount, combo, Engine::Time::time});
    });

    // Every cell gets its index and is registered before Initialize, and no lock or block exists
    // until after it. Cells stand one unit apart, with board y running along world z.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Engine::GameObject& cellGo = scene.CreateGameObject("Cell", &gridGo.transform());
            cellGo.transform().SetPosition({static_cast<float>(x), 0, static_cast<float>(y)});
            GridCell& cell = cellGo.AddComponent<GridCell>();
            cell.m_GridIndex = {x, y};
            m_Grid->SetCell({x, y}, &cell);
        }
    m_Grid->Initialize();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The text starts at the top of the screen while y grows upwards, so the rows are
            // flipped: with h = 3, y = 0 reads rows[2]. A row that is too short makes at() throw.
            const std::string& tok = rows[static_cast<std::size_t>(h - 1 - y)].at(static_cast<std::size_t>(x));
            GridCell* cell = (*m_Grid)(x, y);
            if (tok == "#" || tok == "X") cell->SetLocked(true);
            if (tok == "X") {
                Engine::GameObject& o = scene.CreateGameObject("Obstacle", &cell->transform());
                cell->SetBlockOnCell(&o.AddComponent<Obstacle>());
            }
            bool ok = false;
            const auto [t, l] = ParseToken(tok, ok);
            if (ok) {
                // Placed directly, without the merge test, so fixtures can hold "would-merge" shapes.
                GridBlock* b = MakeBlock(t, l);
                b->transform().SetParent(&cell->transform(), false);
                cell->SetBlockOnCell(b);
            } else if (tok != "." && tok != "#" && tok != "X") {
                throw std::invalid_argument("bad board token '" + tok + "'");
            }
        }
    for (auto& c : m_Grid->m_GridCells) c->ActivateGridVisual(true, true, 0);
    Engine::GameObject& indication = scene.CreateGameObject("MergeIndication");
    Engine::GameObject& marker = scene.CreateGameObject("Marker", &indication.transform());
    // Hidden before MergeIndication is given it, so a test that sees it active knows that
    // something switched it on.
    marker.SetActive(false);
    m_Marker = &marker;
    indication.AddComponent<MergeIndication>().m_MergeIndication = &marker;
}

BoardFixture::~BoardFixture() {
    GridManager::OnBlockMerge.Remove(m_MergeToken);
    GridManager::OnGetBlock.Remove(m_GetToken);
    GridManager::OnNewBlockMerged.Remove(m_ReportToken);
}

GridBlock* BoardFixture::MakeBlock(BlockType t, int level) { return m_Lines.GetBlock(t, level); }

// Goes through InsertBlock, so unlike the constructor's placement this can start a merge. Merges
// take time: step the world or call Settle before reading the outcome.
GridBlock* BoardFixture::Drop(int x, int y, BlockType t, int level) {
    GridBlock* b = MakeBlock(t, level);
    m_Grid->InsertBlock(b, {x, y});
    return b;
}

std::string BoardFixture::Dump() const {
    std::string out;
    const auto size = m_Grid->m_Size;
    for (int y = size.y - 1; y >= 0; --y) {
        for (int x = 0; x < size.x; ++x) {
            const GridCell* c = (*m_Grid)(x, y);
            const GridBlock* b = c->m_Block.Get();
            std::string tok = ".";
            // Obstacles come first because they have no entry in kLetters. The lock comes last, so
            // a locked cell that holds a block prints the block and "#" means locked and empty.
            if (b && b->m_Type == BlockType::Obstacle)
                tok = "X";
            else if (b)
                tok = std::string(1, kLetters[static_cast<int>(b->m_Type)]) + std::to_string(b->m_MergeLevel);
            else if (c->m_IsLocked)
                tok = "#";
            // Separators go before each token but the row's first and after each row but the last,
            // so the result can be compared directly with a board string.
            if (x) out += ' ';
            out += tok;
        }
        if (y) out += " / ";
    }
    return out;
}

}  // namespace testing_board
