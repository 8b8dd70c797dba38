/*
 * Keeps the board's cells and blocks: it places blocks, merges groups of three or more equal
 * neighbours, plays each merge and answers questions about the free cells. A drop runs from
 * InsertBlocks through InsertBlock to Merge, which changes the cells at once. BlocksMergedSequence
 * then plays the flight and growth, and ChainTest looks for a follow-up merge, so the cells run
 * ahead of the picture. m_PendingReports holds the merges not yet announced through
 * OnNewBlockMerged. The searches write into shared member lists, whose contents last until the
 * next search that uses them.
 */
#include "Game/Board/GridManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "Game/Board/GridBlock.h"
#include "Game/Board/MergeIndication.h"
#include "Game/Board/MergeItem.h"
#include "Game/Board/PreGridBlocksController.h"
#include "Game/Cards/Card.h"
#include "Game/Level/ProgressionSO.h"
#include "engine/Core/Scene.h"
#include "engine/Core/SmallVector.h"
#include "engine/Core/Transform.h"
#include "engine/Math/Mathf.h"
#include "engine/Random/Random.h"
#include "engine/Time/Coroutine.h"
#include "engine/Tween/Tweens.h"

using Engine::Vector3;

namespace {
// Marks kept lists taken for the length of a call; a call nested inside it (a listener starting
// another drop or merge) finds them taken and uses lists of its own.
struct InUse {
    // The old value of the flag is read before it is set, which is how a nested call learns that
    // the lists are taken.
    explicit InUse(bool& flag) : flag(flag), nested(flag) { flag = true; }
    // Puts back the value found on entry: a nested call leaves the flag set for the outer call
    // that still uses the lists, and the outermost clears it.
    ~InUse() { flag = nested; }
    InUse(const InUse&) = delete;
    InUse& operator=(const InUse&) = delete;
    bool& flag;
    const bool nested;
};

template <class T>
bool Contains(const std::vector<T>& v, const T& x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

// ---- model ------------------------------------------------------------------------------------

void GridManager::Initialize() {
    // Passing null hides the cell and removes its glow but leaves a block it already holds in
    // place.
    for (int y = 0; y < m_Size.y; ++y)
        for (int x = 0; x < m_Size.x; ++x)
            if (GridCell* c = (*this)(x, y)) c->Initialize(nullptr);
    // A search never lists more than every cell (and the cell it started from), so the scratch
    // lists take that room once here instead of growing in the frames of the first drags.
    const auto cells = static_cast<std::size_t>(std::max(m_Size.x * m_Size.y, 0)) + 1;
    for (std::vector<Index>* list : {&m_ComboVisited, &m_ComboCells, &m_ChainList, &m_DoubleList, &m_MergeVisited,
                                     &m_MergeGroup, &m_PreviewVisited, &m_PreviewGroup})
        list->reserve(cells);
    m_InsertBlocks.reserve(kDropRoom);
    m_InsertCells.reserve(kDropRoom);
}

// Fills the board from saved entries if there are any, otherwise from the blocks of a starting
// layout. Level 0 takes the first layout, other levels the drawn one. Each block goes through
// InsertBlock, so three equal neighbours merge as soon as the third is placed.
void GridManager::InitializeBlocksOnGrid(const std::vector<GridData>& _GridData, int _Level) {
    const int n = static_cast<int>(_GridData.size());
    const int layouts = static_cast<int>(m_PreGridBlocksControllers.size());
    assert(layouts > 0 && "the grid needs at least one starting layout");
    // The random number is drawn at every level, so the sequence of draws does not depend on it.
    const int r = Engine::Random::Range(0, layouts);
    PreGridBlocksController* layout =
        (_Level != 0 ? m_PreGridBlocksControllers[static_cast<std::size_t>(r)] : m_PreGridBlocksControllers[0]).Get();
    if (!layout) return;
    layout->Initialize(n <= 0);
    if (n > 0) {
        for (const GridData& e : _GridData)
            if (GridBlock* block = OnGetBlock(e.blockType, e.mergeLevel)) InsertBlock(block, e.gridIndex);
    } else {
        // The layout's blocks carry no index; their cell is read from where they stand in the
        // world.
        for (GridBlock* block : layout->GetPreBlocks())
            InsertBlock(block, WorldPointToIndex(block->transform().position()));
    }
}

// Cells are one world unit apart, with x as the column and z as the row: a point at x 2.4 and z
// 0.6 gives (2, 1). The result may lie outside the board, so test it with IsIndexValid.
GridManager::Index GridManager::WorldPointToIndex(const Vector3& point) {
    return {Engine::Mathf::RoundToInt(point.x), Engine::Mathf::RoundToInt(point.z)};
}

bool GridManager::IsIndexValid(const Index& i) const {
    return i.x >= 0 && i.x < m_Size.x && i.y >= 0 && i.y < m_Size.y;
}

// Reads the cell without a range check, so the index must be valid.
bool GridManager::IsIndexObstacle(const Index& i) const { return (*this)[i]->m_IsLocked; }

std::vector<GridData> GridManager::GetCurrentGridData() const {
    std::vector<GridData> out;
    FillCurrentGridData(out);
    return out;
}

// Clears and refills the caller's list, so one kept between calls can reuse its memory. Obstacles
// are left out.
void GridManager::FillCurrentGridData(std::vector<GridData>& out) const {
    out.clear();
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y) {
            const GridBlock* b = (*this)(x, y)->m_Block.Get();
            if (b && b->m_Type != BlockType::Obstacle) out.emplace_back(Index{x, y}, b->m_Type, b->m_MergeLevel);
        }
}

std::vector<std::pair<BlockType, int>> GridManager::GetMaxLevelsFromGrid() const {
    std::vector<std::pair<BlockType, int>> out;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y) {
            const GridBlock* b = (*this)(x, y)->m_Block.Get();
            if (!b || b->m_Type == BlockType::Obstacle) continue;
            // One entry per material, in the order the scan first meets them. Blocks of levels 1,
            // 4 and 2 of one material leave a single entry with 4.
            auto it = std::find_if(out.begin(), out.end(), [b](const auto& p) { return p.first == b->m_Type; });
            if (it == out.end())
                out.emplace_back(b->m_Type, b->m_MergeLevel);
            else
                it->second = std::max(it->second, b->m_MergeLevel);
        }
    return out;
}

// Unlike the saved data, this includes cells that hold obstacles.
std::vector<GridCell*> GridManager::GetFullGridCells() const {
    std::vector<GridCell*> out;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if (GridCell* c = (*this)(x, y); c->m_Block) out.push_back(c);
    return out;
}

// The first free cell in column order wins. A board without one gives the zero vector, which
// WorldPointToIndex reads as cell (0, 0), so a caller must know beforehand that a cell is free.
Vector3 GridManager::GetAvailableGridPosition() const {
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if (const GridCell* c = (*this)(x, y); c->IsFree()) return c->transform().position();
    return Vector3::zero();
}

void GridManager::ActivateMergeAreaGrids(bool _IsActivated) {
    // Cells appear or vanish one after another, 0.05 seconds apart: the eleventh starts after 0.5
    // seconds. Locked cells ignore the call but still take their turn in the count.
    int k = 0;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            (*this)(x, y)->ActivateGridVisual(_IsActivated, false, static_cast<float>(k++) * 0.05f);
}

void GridManager::ActivateMergeAreaLimit(bool _IsActivated) {
    if (m_MergeAreaLimit) m_MergeAreaLimit->SetActive(_IsActivated);
}

void GridManager::SetGroupLocked(int groupID, bool isLocked) {
    // Group 0, the group a cell has by default, is refused here, so its cells cannot be locked
    // through this method.
    if (groupID <= 0 || groupID >= static_cast<int>(m_CellGroups.size())) return;
    CellGroup& g = m_CellGroups[static_cast<std::size_t>(groupID)];
    g.m_IsLocked = isLocked;
    for (int i = 0; i < g.Count(); ++i)
        if (GridCell* c = g[i]) c->SetLocked(isLocked);
}

void GridManager::DisableAllGlow() {
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y) (*this)(x, y)->SetGlow(false);
}

void GridManager::SinkAllBlocks() {
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if (GridBlock* b = (*this)(x, y)->m_Block.Get()) b->SinkAnimation();
}

void GridManager::RaiseAllBlocks() {
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if (GridBlock* b = (*this)(x, y)->m_Block.Get()) b->RaiseAnimation();
}

// Takes the lowest block off the board, one per pass, until count blocks are gone or no unlocked
// cell holds one. The result lists the emptied cells in the order they were cleared and can be
// shorter than count.
std::vector<GridManager::Index> GridManager::ClearLowestBlocks(int count) {
    std::vector<Index> cleared;
    while (static_cast<int>(cleared.size()) < count) {
        Index lowest{-1, -1};
        int level = std::numeric_limits<int>::max();
        for (int x = 0; x < m_Size.x; ++x)
            for (int y = 0; y < m_Size.y; ++y) {
                const GridCell* cell = (*this)(x, y);
                const GridBlock* b = cell->m_Block.Get();
                // An equal level is skipped too, so among blocks of the same level the first one
                // in column order goes.
                if (!b || cell->m_IsLocked || b->m_MergeLevel >= level) continue;
                level = b->m_MergeLevel;
                lowest = {x, y};
            }
        if (lowest.x < 0) break;
        GridCell* cell = (*this)[lowest];
        GridBlock* block = cell->m_Block.Get();
        // Emptied now and not when the shrinking ends, or the next pass would find the same block
        // again.
        cell->SetBlockOnCell(nullptr);
        // Counted as leaving the board while it shrinks away, as a completed line does.
        block->m_Departure = GridBlock::Departure::LineCompleted;
        Engine::Tweens::Kill(&block->transform());
        // The block may be destroyed by something else during the 0.4 seconds, so the callback
        // holds a reference it can test.
        const Engine::Ref<GridBlock> ref(block);
        Engine::Tweens::Scale(block->transform(), 0.0f, 0.4f).SetEase(Engine::Ease::InBack).OnComplete([ref] {
            if (ref) Engine::Destroy(&ref->gameObject());
        });
        cleared.push_back(lowest);
    }
    return cleared;
}

// ---- rules ------------------------------------------------------------------------------------

GridManager::NeighbourList GridManager::Neighbours(const Index& i) const {
    NeighbourList out;
    // This order, down and up in y before x, decides the order in which the searches list their
    // cells, and with it some ties between targets.
    const Index candidates[4] = {{i.x, i.y - 1}, {i.x, i.y + 1}, {i.x - 1, i.y}, {i.x + 1, i.y}};
    for (Index n : candidates) {
        // Clamping folds a step off the board back onto the cell itself, which the test below
        // drops. From (0, 0) the steps to (0, -1) and (-1, 0) both become (0, 0), leaving (0, 1)
        // and (1, 0).
        n.x = std::clamp(n.x, 0, m_Size.x - 1);
        n.y = std::clamp(n.y, 0, m_Size.y - 1);
        if (n != i) out.cells[out.count++] = n;
    }
    return out;
}

// The caller seeds visited with the start cell, as for CollectMergeCells.
std::vector<GridManager::Index> GridManager::GetMergeCells(const GridBlock* block, const Index& start,
                                                           std::vector<Index>& visited) const {
    std::vector<Index> result;
    CollectMergeCells(block, start, visited, result);
    return result;
}

// Walks outward from start through neighbours equal to the block in material and level, depth
// first. The start cell is not listed, provided the caller has put it in visited: the check
// against start covers one step only, and a deeper step could come back to it. The start cell need
// not hold the block, which lets a hovering block be tried there.
void GridManager::CollectMergeCells(const GridBlock* block, const Index& start, std::vector<Index>& visited,
                                    std::vector<Index>& out) const {
    // Each cell is visited once, so appending a match and then everything found beyond it gives
    // exactly the order of the search that merges sub-results "when not yet listed".
    for (const Index& n : Neighbours(start)) {
        if (n == start || Contains(visited, n)) continue;
        // Marked before the comparison, so a cell that does not match is not looked at again from
        // another side.
        visited.push_back(n);
        if (!(*this)[n]->IsEqual(block)) continue;
        out.push_back(n);
        CollectMergeCells(block, n, visited, out);
    }
}

bool GridManager::HoldsMaterialAtLevel(const Index& i, BlockType T, int M) const {
    const GridBlock* b = (*this)[i]->m_Block.Get();
    return b && b->m_Type == T && b->m_MergeLevel == M;
}

// Tells whether a block of material T and level M at this index would have a group to merge with
// (first value), and whether a neighbour one level higher waits for the result (second value). The
// index may be empty or hold something else; what stands there is not checked.
std::pair<bool, bool> GridManager::IsConnectedToCombo(const Index& index, BlockType T, int M) const {
    bool chain = false, dbl = false;
    const GridBlock* remembered = nullptr;
    for (const Index& n : Neighbours(index)) {
        const GridBlock* b = (*this)[n]->m_Block.Get();
        if (!b || b->m_Type != T) continue;
        // For M = 2 this is a neighbour of level 3, the level that merging three blocks of level 2
        // produces.
        if (b->m_MergeLevel == M + 1) dbl = true;
        if (b->m_MergeLevel == M) {
            remembered = b;
            // The search starts at the neighbour with just that neighbour marked, so it can come
            // back to index. If index itself holds an equal block, the pair alone counts as a
            // chain: one more block would complete three.
            m_ComboVisited.assign(1, n);
            m_ComboCells.clear();
            CollectMergeCells(b, n, m_ComboVisited, m_ComboCells);
            if (!m_ComboCells.empty()) chain = true;
        }
    }
    // Catches equal neighbours on different sides of the index. With one on the left and one on
    // the right, neither has an equal beyond it, but a block between them makes three.
    if (remembered) {
        m_ComboVisited.assign(1, index);
        m_ComboCells.clear();
        CollectMergeCells(remembered, index, m_ComboVisited, m_ComboCells);
        if (m_ComboCells.size() >= 2) chain = true;
    }
    return {chain, dbl};
}

bool GridManager::IsConnectedToBlockTypeAndLevel(const Index& index, BlockType T, int M) const {
    for (const Index& n : Neighbours(index))
        if (HoldsMaterialAtLevel(n, T, M)) return true;
    return false;
}

// Finds the block of material T above level L that is nearest to the group's centre, then the
// group's cell nearest to that block. The answer is a position in cells, or -1 if the list is
// empty or the board has no such block.
int GridManager::GetClosestToHigherLevel(const std::vector<Index>& cells, BlockType T, int L) const {
    if (cells.empty()) return -1;
    int sx = 0, sy = 0;
    for (const Index& c : cells) {
        sx += c.x;
        sy += c.y;
    }
    const int count = static_cast<int>(cells.size());
    // Whole-number division rounds the centre down: (0, 0), (1, 0) and (1, 1) sum to (2, 1) and
    // give (0, 0).
    const Index centre{sx / count, sy / count};
    auto sq = [](const Index& a, const Index& b) {
        const float dx = static_cast<float>(a.x - b.x), dy = static_cast<float>(a.y - b.y);
        return dx * dx + dy * dy;
    };
    bool found = false;
    Index best;
    float bestD = std::numeric_limits<float>::infinity();
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y) {
            const GridBlock* b = (*this)(x, y)->m_Block.Get();
            if (!b || b->m_Type != T || b->m_MergeLevel <= L) continue;
            const float d = sq({x, y}, centre);
            // Strictly nearer, so the first block met keeps a tie; the choice among the cells
            // below works the same way.
            if (d < bestD) {
                bestD = d;
                best = {x, y};
                found = true;
            }
        }
    if (!found) return -1;
    int answer = -1;
    float answerD = std::numeric_limits<float>::infinity();
    for (int i = 0; i < count; ++i) {
        const float d = sq(cells[static_cast<std::size_t>(i)], best);
        if (d < answerD) {
            answerD = d;
            answer = i;
        }
    }
    return answer;
}

// Returns a position in cells, and -1 only for an empty list. Squared distances suffice for
// comparing, and the earlier cell wins a tie.
int GridManager::GetClosestToCenter(const std::vector<Index>& cells) const {
    int answer = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const float dx = static_cast<float>(cells[static_cast<std::size_t>(i)].x - m_Center.x);
        const float dy = static_cast<float>(cells[static_cast<std::size_t>(i)].y - m_Center.y);
        const float d = dx * dx + dy * dy;
        if (d < best) {
            best = d;
            answer = i;
        }
    }
    return answer;
}

// Picks the cell of a group where the merged block would best go on merging. First come cells
// where it would join a chain with a higher neighbour, then those with a chain, then a cell beside
// one equal block, and last the cell nearest to a higher block of the material. The answer is a
// position in cells, or -1 if none of these applies.
int GridManager::GetClosestToCombo(const std::vector<Index>& cells, const GridBlock* _DraggedBlock) const {
    const BlockType T = _DraggedBlock->m_Type;
    const int L = _DraggedBlock->m_MergeLevel;
    // Positions are kept as x of an Index, so the lists can reuse the grid's scratch buffers.
    std::vector<Index>& chainList = m_ChainList;
    std::vector<Index>& doubleList = m_DoubleList;
    // These two lists are apart from the ones IsConnectedToCombo overwrites on each round of the
    // loop.
    chainList.clear();
    doubleList.clear();
    int provisional = -1;
    for (int i = 0; i < static_cast<int>(cells.size()); ++i) {
        const Index& c = cells[static_cast<std::size_t>(i)];
        const GridBlock* k = (*this)[c]->m_Block.Get();
        // An empty cell in the group is the one the dragged block would take, so that block stands
        // in for it.
        if (!k) k = _DraggedBlock;
        // Asked one level up, because the question is about the block the merge makes: a group of
        // level 1 looks for partners of level 2.
        const auto [chain, dbl] = IsConnectedToCombo(c, k->m_Type, k->m_MergeLevel + 1);
        if (chain) {
            chainList.push_back({i, 0});
            if (dbl) doubleList.push_back({i, 0});
        } else if (chainList.empty() && IsConnectedToBlockTypeAndLevel(c, T, L + 1)) {
            // A later cell replaces an earlier one, so the last match stays. It no longer matters
            // once a chain is found.
            provisional = i;
        }
    }
    if (provisional == -1 && chainList.empty()) provisional = GetClosestToHigherLevel(cells, T, L);
    auto pick = [&](const std::vector<Index>& list) {
        // A cell without a block is preferred, which during a preview is the hovered one.
        // Otherwise the last entry wins; Merge adds the entered cell at the end of the group, so
        // that cell wins if it qualifies.
        for (const Index& i : list)
            if (!(*this)[cells[static_cast<std::size_t>(i.x)]]->m_Block) return i.x;
        return list.back().x;
    };
    if (!doubleList.empty()) return pick(doubleList);
    if (!chainList.empty()) return pick(chainList);
    return provisional;
}

bool GridManager::IsCellAvaliable(const std::vector<Index>& cells) const {
    for (std::size_t k = 0; k < cells.size(); ++k) {
        const Index& i = cells[k];
        // The range test comes first because the cell is read right after it. An empty list passes
        // as available.
        if (!IsIndexValid(i) || !(*this)[i]->IsFree()) return false;
        // Two blocks can never share a cell.
        for (std::size_t j = 0; j < k; ++j)
            if (cells[j] == i) return false;
    }
    return true;
}

bool GridManager::InsertBlock(GridBlock* block, const Index& cell) {
    GridCell* c = (*this)[cell];
    // A block is the cell's size: whatever scale it had on its card (still scaling in) or the cell
    // has (still popping in) must not carry over into its size in the cell.
    Engine::Transform& t = block->transform();
    // SetParent keeps the local values here, so the world rotation is saved before the move and
    // set again after it. The block keeps its facing whatever the cell's rotation.
    const Engine::Quaternion rotation = t.rotation();
    t.SetParent(&c->transform(), false);
    t.SetLocalPosition(Vector3::zero());
    t.SetLocalScale(1.0f);
    t.SetRotation(rotation);
    c->SetBlockOnCell(block);
    // Runs once the cell holds the block, since the choice of target reads the cells. Combo 0
    // starts a new chain. On return the block may already have merged and left its cell.
    Merge(block, cell, false, 0);
    return true;
}

void GridManager::InsertBlocks(const std::vector<GridBlock*>& _Blocks, const std::vector<Index>& _Cells) {
    assert(!_Blocks.empty() && _Blocks.size() == _Cells.size() && "a drop needs one free cell per block");
    std::vector<GridBlock*> ownBlocks;
    std::vector<Index> ownCells;
    const InUse inUse(m_Inserting);
    std::vector<GridBlock*>& blocks = inUse.nested ? ownBlocks : m_InsertBlocks;
    std::vector<Index>& cells = inUse.nested ? ownCells : m_InsertCells;
    // Copied in before anything moves: the caller's lists may be the very ones a listener refills.
    blocks.assign(_Blocks.begin(), _Blocks.end());
    cells.assign(_Cells.begin(), _Cells.end());
    // Looked up before the inserts, which move the blocks from the card into cells and so cut this
    // link.
    Card* card = blocks[0]->gameObject().GetComponentInParent<Card>();
    // Lower blocks enter first, so a block made by the first entry can merge with its partner.
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        std::size_t min = i;
        for (std::size_t j = i + 1; j < blocks.size(); ++j)
            if (blocks[j]->m_MergeLevel < blocks[min]->m_MergeLevel) min = j;
        // Blocks and cells are swapped in step so each block keeps its own cell: levels 3 and 1
        // for cells A and B become 1 and 3 for B and A.
        std::swap(blocks[i], blocks[min]);
        std::swap(cells[i], cells[min]);
    }
    // Each entry may merge and destroy blocks of this list later, never in this loop.
    for (std::size_t i = 0; i < blocks.size(); ++i) InsertBlock(blocks[i], cells[i]);
    // Destroyed last, when its blocks hang under cells and no longer go down with it.
    if (card) Engine::Destroy(&card->gameObject());
}

// Chooses the group's cell whose block becomes the merge target, so the answer must be a cell that
// holds one. The entered cell can be empty when a block that completed its line goes on with its
// chain.
int GridManager::ChooseTarget(const std::vector<Index>& group, const GridBlock* block) const {
    int t = GetClosestToCombo(group, block);
    if (t == -1) t = GetClosestToCenter(group);
    if ((*this)[group[static_cast<std::size_t>(t)]]->m_Block) return t;
    // The choice is repeated among the cells that hold a block, and at translates the answer back
    // to a position in the whole group. The list is not empty, because the search lists cells by
    // the block they hold.
    std::vector<Index> held;
    std::vector<int> at;
    for (int i = 0; i < static_cast<int>(group.size()); ++i)
        if ((*this)[group[static_cast<std::size_t>(i)]]->m_Block) {
            held.push_back(group[static_cast<std::size_t>(i)]);
            at.push_back(i);
        }
    int u = GetClosestToCombo(held, block);
    if (u == -1) u = GetClosestToCenter(held);
    return at[static_cast<std::size_t>(u)];
}

// Merges the block with its equal neighbours if there are enough. The cells are settled before
// this returns; animation, announcement and follow-up merge come later.
void GridManager::Merge(GridBlock* block, Index cell, bool /*_IsInitialInsert*/, int combo) {
    std::vector<Index> ownVisited, ownGroup;
    const InUse inUse(m_Merging);
    std::vector<Index>& visited = inUse.nested ? ownVisited : m_MergeVisited;
    std::vector<Index>& group = inUse.nested ? ownGroup : m_MergeGroup;
    visited.assign(1, cell);
    group.clear();
    CollectMergeCells(block, cell, visited, group);
    // The search leaves out the entered cell, so two matches mean three blocks.
    if (group.size() < 2) return;
    group.push_back(cell);
    const int t = ChooseTarget(group, block);
    GridCell* targetCell = (*this)[group[static_cast<std::size_t>(t)]];
    GridBlock* mergeTargetBlock = targetCell->m_Block.Get();
    const int amount = static_cast<int>(group.size());
    // Asked for while the old blocks are still in their cells, with the combo counted from 1.
    GridBlock* emergedBlock = OnBlockMerge(mergeTargetBlock, amount, combo + 1);
    // The block goes in by itself first, because a block that completed its line is no longer in
    // its cell. The check in the loop keeps it from being added twice when it is.
    std::vector<GridBlock*> mergeBlocks{block};
    for (const Index& i : group) {
        GridCell* c = (*this)[i];
        if (GridBlock* b = c->m_Block.Get(); b && !Contains(mergeBlocks, b)) mergeBlocks.push_back(b);
        c->SetBlockOnCell(nullptr);
    }
    // This mark stops a chain test still waiting for one of these blocks, and tells the ownership
    // check that they are on their way out.
    for (GridBlock* b : mergeBlocks) b->m_Departure = GridBlock::Departure::Merged;
    // Follows the emptying loop because the target is one of the group's cells and would be
    // cleared again.
    targetCell->SetBlockOnCell(emergedBlock);
    // A block merged on before it finished growing (a card's higher block taking the block its
    // lower block just made) has its own merge reported first: every merge is reported once, in
    // the order the board made them.
    for (GridBlock* b : mergeBlocks) ReportMerge(b);
    if (emergedBlock)
        BlocksMergedSequence(emergedBlock, group[static_cast<std::size_t>(t)], std::move(mergeBlocks), mergeTargetBlock,
                             combo + 1);
}

// Announces a block's merge if it is still waiting, and does nothing otherwise. Both the end of
// the growth and an early merge call this, and whichever comes first takes the entry.
void GridManager::ReportMerge(GridBlock* block) {
    const auto it = std::find_if(m_PendingReports.begin(), m_PendingReports.end(),
                                 [block](const PendingReport& r) { return r.block.Get() == block; });
    if (it == m_PendingReports.end()) return;
    // Copied and erased before the listeners run: they may start merges that change the list, and
    // a second call for this block then finds nothing to report.
    const PendingReport r = *it;
    m_PendingReports.erase(it);
    block->StopBuildAnimation();
    OnNewBlockMerged(block, r.cell.Get(), r.amount, r.combo);
}

void GridManager::BlocksMergedSequence(GridBlock* emergedBlock, Index cell, std::vector<GridBlock*> mergeBlocks,
                                       GridBlock* mergeTargetBlock, int combo) {
    // The target's block goes to the front, so its own pieces take the lowest slots of the stack
    // and the others land after them.
    if (mergeBlocks[0] != mergeTargetBlock) {
        const auto it = std::find(mergeBlocks.begin(), mergeBlocks.end(), mergeTargetBlock);
        Swap(mergeBlocks, 0, it == mergeBlocks.end() ? 0 : static_cast<int>(it - mergeBlocks.begin()));
    }
    // The pieces of every block, in order, on the stack for the merges a board makes.
    Engine::SmallVector<MergeItem*, 64> pieces;
    for (GridBlock* b : mergeBlocks)
        for (const auto& m : b->m_MergeItems)
            if (m) pieces.push_back(m.Get());
    const int n = static_cast<int>(pieces.size());
    const float F = mergeTargetBlock->m_FlyDelay;
    const float D = m_FlyDurationTotal;
    const float S = mergeTargetBlock->m_InitialMergeDuration;
    // Blocks without pieces have nothing to fly: their merge plays at once instead of never.
    const float flight = n > 0 ? D / static_cast<float>(n) : 0.0f;
    // Slots are counted from 1, since slot 0 lies beneath the stack's lowest layer. Each piece
    // starts F seconds after the one before it.
    for (int i = 0; i < n; ++i)
        pieces[static_cast<std::size_t>(i)]->FlyToStack(mergeTargetBlock->GetStackItemPosition(i + 1),
                                                        F * static_cast<float>(i), flight);
    // The moment the last piece lands. With five pieces, D = 0.5 and F = 0.075, a flight takes 0.1
    // and the last one starts at 0.3, so t1 is 0.4.
    const float t1 = n > 0 ? flight + F * static_cast<float>(n - 1) : 0.0f;
    StartCoroutine(BuildLater(Engine::Ref<GridBlock>(emergedBlock), t1));
    // All pieces are given the height of slot 0, half a layer gap below the target block's
    // position.
    const float slot0Y = mergeTargetBlock->GetStackItemPosition(0).y;
    for (int i = n - 1; i >= 0; --i)
        pieces[static_cast<std::size_t>(i)]->MergeAtStack(slot0Y, t1, S * static_cast<float>(i));
    // With S = 0.025 the fifth piece has an offset of 0.1, so t2 is 0.5 in the example above: the
    // new block grows from 0.35 to 0.5, the old ones go at 0.51, and the chain is tested at 0.65.
    const float t2 = n > 0 ? t1 + S * static_cast<float>(n - 1) : 0.0f;

    // References, because a block can be destroyed in another way before the wait ends.
    std::vector<Engine::Ref<GridBlock>> doomed(mergeBlocks.begin(), mergeBlocks.end());
    StartCoroutine(DestroyLater(std::move(doomed), t2 + 0.01f));

    // The new block already owns its cell, but stays invisible until the pieces have nearly
    // finished.
    emergedBlock->transform().SetLocalScale(0.0f);
    Engine::Ref<GridBlock> emerged(emergedBlock);
    // Drops entries whose block was destroyed before it could be reported.
    std::erase_if(m_PendingReports, [](const PendingReport& r) { return !r.block; });
    m_PendingReports.push_back(
        {emerged, Engine::Ref<GridCell>((*this)[cell]), static_cast<int>(mergeBlocks.size()), combo});
    Engine::Tweens::Scale(emergedBlock->transform(), Vector3::one(), 0.15f)
        .SetDelay(std::max(0.0f, t2 - 0.15f))
        .SetEase(Engine::Ease::InOutSine)
        .OnComplete([grid = Engine::Ref<GridManager>(this), emerged] {
            if (grid && emerged) grid->ReportMerge(emerged.Get());
        });
    // The wait runs past the growth, so the new block is seen at full size before it merges on.
    StartCoroutine(ChainTest(emerged, cell, t2 + 0.15f, combo));
}

Engine::Coroutine GridManager::BuildLater(Engine::Ref<GridBlock> block, float wait) {
    co_await Engine::WaitForSeconds{wait};
    if (block) block->PlayBuildEffect();
}

Engine::Coroutine GridManager::DestroyLater(std::vector<Engine::Ref<GridBlock>> blocks, float wait) {
    co_await Engine::WaitForSeconds{wait};
    for (auto& b : blocks)
        if (b) Engine::Destroy(&b->gameObject());
}

// Lets a merged block go on merging from its cell with the combo reached so far. An insert that
// merges has combo 1, the merge of its result combo 2, and so on until Merge finds fewer than
// three.
Engine::Coroutine GridManager::ChainTest(Engine::Ref<GridBlock> emergedBlock, Index cell, float wait, int combo) {
    co_await Engine::WaitForSeconds{wait};
    GridBlock* block = emergedBlock.Get();
    if (!block) co_return;
    const GridBlock* held = (*this)[cell]->m_Block.Get();
    // A block that completed its line left its cell when it was reported: the chain still looks
    // for its equals around that cell. A cell that holds another block by now (a later group put
    // one there), or a block that another group merged on, ends the chain: merging would take a
    // block that is not this chain's.
    if (held == block || (!held && block->m_Departure == GridBlock::Departure::LineCompleted))
        Merge(block, cell, false, combo);
}

// Shows what a drop here would do without changing the board: the cell glows, and if a merge would
// follow, its blocks glow and the target is marked. The blocks' glow runs out by itself, so this
// is called again while the card hovers; the cell's glow stays until DisableAllGlow.
void GridManager::BlockOverCell(GridBlock* block, const Index& cell) {
    if (!IsIndexValid(cell)) return;
    std::vector<Index>& group = m_PreviewGroup;
    m_PreviewVisited.assign(1, cell);
    group.clear();
    CollectMergeCells(block, cell, m_PreviewVisited, group);
    (*this)[cell]->SetGlow(true);
    if (group.size() < 2) return;
    group.push_back(cell);
    // Unlike ChooseTarget, this may settle on the empty hovered cell, and the mark then stands at
    // the dragged block.
    int t = GetClosestToCombo(group, block);
    if (t == -1) t = GetClosestToCenter(group);
    GridBlock* targetBlock = nullptr;
    for (int i = 0; i < static_cast<int>(group.size()); ++i) {
        GridBlock* member = (*this)[group[static_cast<std::size_t>(i)]]->m_Block.Get();
        if (!member) member = block;
        member->SetGlowEnabled(true, false, false);
        if (i == t) targetBlock = member;
    }
    if (MergeIndication* mi = MergeIndication::Instance(); mi && targetBlock)
        mi->SetMergeIndication(true, targetBlock->transform().position());
}

void GridManager::BlockReleased() {
    DisableAllGlow();
    if (MergeIndication* mi = MergeIndication::Instance()) mi->SetMergeIndication(false, transform().position());
}

int GridManager::GetCurrentEmptyCellAmount() const {
    int n = 0;
    for (const auto& c : m_GridCells)
        if (c && c->IsFree()) ++n;
    return n;
}

// True if a card of none of the given sizes fits; one that fits is enough for false. Size 2 needs
// two free neighbours, so free cells at (0, 0) and (1, 1) alone do not serve it. Sizes above 2 are
// not searched for and count as not fitting, and an empty list gives true.
bool GridManager::IsGridFull(const std::vector<int>& sizes) const {
    for (int size : sizes) {
        for (int x = 0; x < m_Size.x; ++x)
            for (int y = 0; y < m_Size.y; ++y) {
                const Index i{x, y};
                if (!(*this)[i]->IsFree()) continue;
                if (size == 1) return false;
                if (size == 2)
                    for (const Index& n : Neighbours(i))
                        if ((*this)[n]->IsFree()) return false;
            }
    }
    return true;
}

// An empty text means a card of this size fits.
std::string GridManager::NoFitReason(int size) const {
    if (!IsGridFull({size})) return {};
    int free = 0;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if ((*this)(x, y)->IsFree()) ++free;
    if (size <= 1) return "needs one free cell; none is left";
    if (size > 2) return "needs " + std::to_string(size) + " free cells in a row";
    const std::string need = "needs two free cells side by side";
    if (free == 0) return need + "; none is left";
    if (free == 1) return need + "; the one free cell is alone";
    // IsGridFull has already ruled out free neighbours, so two or more free cells must all be
    // apart.
    return need + "; the " + std::to_string(free) + " free cells are all apart";
}

std::vector<GridManager::Index> GridManager::GetFreeCells() const {
    std::vector<Index> out;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if ((*this)(x, y)->IsFree()) out.push_back({x, y});
    return out;
}

std::vector<GridManager::Index> GridManager::GetLockedCells() const {
    std::vector<Index> out;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y)
            if ((*this)(x, y)->m_IsLocked) out.push_back({x, y});
    return out;
}

// Proposes blocks for the next cards that would help a crowded board, one list per search. For
// each free cell it looks at the blocks around it and copies the material and level of the most
// promising one.
std::vector<std::vector<BlockData>> GridManager::GetAssistedBlocks(int _GameLevel) const {
    // Drawn before any condition is checked, so each call uses up one random number whatever comes
    // of it.
    const float v = Engine::Random::value();
    std::vector<std::vector<BlockData>> result;
    const AssistParameter param = m_ProgressionSO ? m_ProgressionSO->GetAssistParameter(_GameLevel) : AssistParameter{};
    // No help means an empty result, which differs from a search that found nothing: that one
    // still adds an empty list. With a probability of 0.3, a draw of 0.31 ends here.
    if (v > param.assistProbability || GetCurrentEmptyCellAmount() > param.emptyGridAmountToKickIn) return result;
    // A second search skips the blocks that served as models before, so two assisted cards
    // propose two different blocks rather than the same one twice.
    std::vector<Index> models;
    const int searches = param.isDoubleAssist ? 2 : 1;
    for (int s = 0; s < searches; ++s) {
        bool found = false, hasChain = false, done = false;
        BlockData candidate;
        Index model;
        for (int x = 0; x < m_Size.x && !done; ++x)
            for (int y = 0; y < m_Size.y && !done; ++y) {
                if (!(*this)(x, y)->IsFree()) continue;
                for (const Index& n : Neighbours({x, y})) {
                    const GridCell* nc = (*this)[n];
                    const GridBlock* b = nc->m_Block.Get();
                    if (nc->m_IsLocked || !b || Contains(models, n)) continue;
                    // Asked about the neighbour itself at its own level, so a chain here means it
                    // already has an equal beside it and a third block would merge them.
                    const auto [chain, dbl] = IsConnectedToCombo(n, b->m_Type, b->m_MergeLevel);
                    if (chain) {
                        // The first pair found is kept, and only one with a higher neighbour
                        // replaces it and ends the search. Until a pair turns up, each single
                        // block replaces the one before.
                        if (!hasChain) {
                            candidate = {b->m_Type, b->m_MergeLevel};
                            model = n;
                            found = hasChain = true;
                        }
                        if (dbl) {
                            candidate = {b->m_Type, b->m_MergeLevel};
                            model = n;
                            found = done = true;
                            break;
                        }
                    } else if (!hasChain) {
                        candidate = {b->m_Type, b->m_MergeLevel};
                        model = n;
                        found = true;
                    }
                }
            }
        if (found) {
            result.push_back({candidate});
            models.push_back(model);
        } else {
            result.emplace_back();
        }
    }
    return result;
}

std::vector<std::pair<BlockType, std::map<int, int>>> GridManager::GetGridBlockCounts(
    const std::vector<BlockType>& unlockedTypes) const {
    std::vector<std::pair<BlockType, std::map<int, int>>> out;
    // The given materials come first, in their order, and stay in the result with an empty map if
    // the board has none. Other materials found on the board are added behind them.
    for (BlockType t : unlockedTypes) out.emplace_back(t, std::map<int, int>{});
    for (const auto& c : m_GridCells) {
        const GridBlock* b = c ? c->m_Block.Get() : nullptr;
        if (!b) continue;
        auto it = std::find_if(out.begin(), out.end(), [b](const auto& p) { return p.first == b->m_Type; });
        // Inserting can move the list's memory, so the iterator is taken anew from insert.
        if (it == out.end()) it = out.insert(out.end(), {b->m_Type, {}});
        ++it->second[b->m_MergeLevel];
    }
    return out;
}

// Checks that each block on the board belongs to exactly one cell, and describes what does not
// match, separated by semicolons. An empty text means nothing was found. The cells are gone
// through first, and the blocks they hold are collected so that the pass over the scene can spot
// the rest.
std::string GridManager::CheckBlockOwnership() const {
    std::string problems;
    const auto note = [&problems](const std::string& what) {
        if (!problems.empty()) problems += "; ";
        problems += what;
    };
    const auto at = [](const Index& i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; };
    const auto what = [](const GridBlock& b) {
        return std::string(BlockTypeName(b.m_Type)) + std::to_string(b.m_MergeLevel);
    };
    std::vector<const GridBlock*> held;
    for (int x = 0; x < m_Size.x; ++x)
        for (int y = 0; y < m_Size.y; ++y) {
            const GridCell* c = (*this)(x, y);
            if (!c) continue;
            const GridBlock* b = c->m_Block.Get();
            if (b) {
                // Looked up before the block is added, or it would match itself.
                if (Contains(held, b)) note(what(*b) + " in " + at({x, y}) + " is held by another cell too");
                held.push_back(b);
                // Obstacles stand in their cells from outside; every other block is its cell's child.
                if (b->m_Type != BlockType::Obstacle) {
                    // A block smaller than its cell is normal, since a merged one grows from zero;
                    // a local scale above 1.001 is reported, with the margin there for rounding.
                    if (b->transform().parent() != &c->transform())
                        note(what(*b) + " held by " + at({x, y}) + " is not in that cell");
                    else if (b->transform().localScale().x > 1.001f)
                        note(what(*b) + " in " + at({x, y}) + " is drawn " +
                             std::to_string(b->transform().localScale().x) + " times its cell's size");
                }
            }
            const Engine::Transform& t = c->transform();
            for (int k = 0; k < t.childCount(); ++k) {
                // Children on their way out are passed over, because merged blocks stay under
                // their cells until the animation ends.
                const GridBlock* child = t.GetChild(k).gameObject().GetComponent<GridBlock>();
                if (child && child != b && child->gameObject().activeInHierarchy() &&
                    child->m_Departure == GridBlock::Departure::None)
                    note("two blocks in " + at({x, y}) + ": " + what(*child) + " beside " + (b ? what(*b) : "none"));
            }
        }
    for (const GridBlock* b : scene().FindAll<GridBlock>()) {
        if (b->m_Departure != GridBlock::Departure::None || Contains(held, b)) continue;
        // A block on a card has not been dropped yet and needs no cell.
        if (b->gameObject().GetComponentInParent<Card>()) continue;
        if (b->transform().parent() && !b->transform().IsChildOf(transform())) continue;  // not this board's
        const Vector3 p = b->transform().position();
        note(what(*b) + " at (" + std::to_string(p.x) + ", " + std::to_string(p.z) + ") is owned by no cell");
    }
    return problems;
}
