/*
 * Plays card drops out on a small copy of the board and picks the one that leaves the best
 * position. FromGrid makes the copy; Choose gives each drop it tries a duplicate of its own, which
 * Drop changes and Evaluate then values. Drop enters the card's blocks one at a time through
 * Merge, which queues the block it makes, so chains run only after the whole card is in. A block
 * must arrive in a cell through Board::Set, because the fresh id given there is how a queued chain
 * recognises its own block.
 */
#include "Game/Level/CarefulPlanner.h"

#include <algorithm>
#include <limits>

#include "Game/Board/EvolutionLinesSO.h"
#include "Game/Board/GridBlock.h"
#include "Game/Board/GridCell.h"
#include "Game/Board/GridManager.h"

namespace {

using Index = CarefulPlanner::Index;
using Board = CarefulPlanner::Board;
using Cell = CarefulPlanner::Cell;

// How much each thing counts when boards are compared. Score is what wins a level; room is what
// keeps it alive; set-up merges are the score of the next cards.
constexpr float kScore = 0.8f;
constexpr float kFree = 3.0f;
constexpr float kRoomForTwo = 1.0f;
// Equals what a merge of three level 0 blocks earns (5 points times kScore is 4.0), so setting up
// such a merge weighs as much as making it.
constexpr float kPairReady = 4.0f;
constexpr float kChainReady = 1.0f;
constexpr float kBuried = 2.5f;
constexpr float kKind = 0.5f;
constexpr float kCrowded = 12.0f;  // per free cell short of kSafeFree, squared
constexpr int kSafeFree = 6;
constexpr float kTurn = 0.05f;  // a turn costs a tap and a moment
// Subtracted rather than used to rule a drop out, so when every candidate leaves the hand stuck
// the best of them is still chosen.
constexpr float kStuck = 1000.0f;
// Each candidate kept costs a full pass over the other cards' turns and cells, so this number
// bounds the work of Choose.
constexpr std::size_t kLookAheadMoves = 24;

// Cells at the board's edge have fewer than four neighbours (a corner of a larger board has two),
// so only the first count entries may be read.
struct Neighbours {
    Index cells[4];
    int count = 0;
};

// The four side neighbours in the grid's order: below, above, left, right.
Neighbours NeighboursOf(const Board& b, const Index& i) {
    Neighbours out;
    const Index candidates[4] = {{i.x, i.y - 1}, {i.x, i.y + 1}, {i.x - 1, i.y}, {i.x + 1, i.y}};
    for (const Index& n : candidates)
        if (b.Inside(n)) out.cells[out.count++] = n;
    return out;
}

// The type test comes first because an emptied cell keeps its old level and id; only its type of
// -1 says that the block is gone.
bool Holds(const Board& b, const Index& i, int type, int level) {
    const Cell& c = b.at(i);
    return c.type >= 0 && c.type == type && c.level == level;
}

// Push makes no range check. The room suffices because the searches add a cell at most once and a
// board has no more than kMaxCells cells.
struct IndexList {
    Index items[CarefulPlanner::kMaxCells];
    int count = 0;
    bool Contains(const Index& i) const {
        for (int k = 0; k < count; ++k)
            if (items[k] == i) return true;
        return false;
    }
    void Push(const Index& i) { items[count++] = i; }
};

// The grid's group search: depth first, each cell visited once.
void Collect(const Board& b, int type, int level, const Index& start, IndexList& visited, IndexList& out) {
    // A cell is marked visited before its contents are tested, so cells that do not match are not
    // looked at again either.
    const Neighbours ns = NeighboursOf(b, start);
    for (int k = 0; k < ns.count; ++k) {
        const Index n = ns.cells[k];
        if (visited.Contains(n)) continue;
        visited.Push(n);
        if (!Holds(b, n, type, level)) continue;
        out.Push(n);
        Collect(b, type, level, n, visited, out);
    }
}

// The start cell is marked visited but not put into out, so the count covers only the other blocks
// of the group. Start itself need not hold the type and level, which lets callers ask about a
// block that would stand there.
int GroupFrom(const Board& b, int type, int level, const Index& start, IndexList& out) {
    IndexList visited;
    visited.Push(start);
    out.count = 0;
    Collect(b, type, level, start, visited, out);
    return out.count;
}

// Tells what a new block of type T and level M would meet at index. chain means at least two
// connected blocks of level M, enough for a further merge; dbl means a neighbour of level M + 1,
// the level that further merge would make.
void ConnectedToCombo(const Board& b, const Index& index, int T, int M, bool& chain, bool& dbl) {
    chain = dbl = false;
    bool remembered = false;
    IndexList group;
    const Neighbours ns = NeighboursOf(b, index);
    for (int k = 0; k < ns.count; ++k) {
        const Cell& c = b.at(ns.cells[k]);
        if (c.type < 0 || c.type != T) continue;
        if (c.level == M + 1) dbl = true;
        if (c.level == M) {
            remembered = true;
            if (GroupFrom(b, T, M, ns.cells[k], group) > 0) chain = true;
        }
    }
    // Two neighbours that do not touch each other also make three with the new block. For example,
    // single level M blocks to the left and right of index give a count of 2 here, though each had
    // a group of 0 above.
    if (remembered && GroupFrom(b, T, M, index, group) >= 2) chain = true;
}

bool NextToTypeAndLevel(const Board& b, const Index& index, int T, int M) {
    const Neighbours ns = NeighboursOf(b, index);
    for (int k = 0; k < ns.count; ++k)
        if (Holds(b, ns.cells[k], T, M)) return true;
    return false;
}

float SquaredDistance(const Index& a, const Index& c) {
    const float dx = static_cast<float>(a.x - c.x), dy = static_cast<float>(a.y - c.y);
    return dx * dx + dy * dy;
}

// Finds the block of type T above level L that is nearest the group's centre, then returns the
// position in cells of the group member nearest that block. Gives -1 when there is no such block,
// and Merge then falls back to the board's centre.
int ClosestToHigherLevel(const Board& b, const IndexList& cells, int T, int L) {
    if (cells.count == 0) return -1;
    int sx = 0, sy = 0;
    for (int k = 0; k < cells.count; ++k) {
        sx += cells.items[k].x;
        sy += cells.items[k].y;
    }
    // Integer division rounds the centre: cells (0,0), (1,0) and (1,1) sum to (2,1) and give
    // (0,0).
    const Index centre{sx / cells.count, sy / cells.count};
    bool found = false;
    Index best;
    float bestD = std::numeric_limits<float>::infinity();
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y) {
            const Cell& c = b.at({x, y});
            if (c.type < 0 || c.type != T || c.level <= L) continue;
            const float d = SquaredDistance({x, y}, centre);
            if (d < bestD) {
                bestD = d;
                best = {x, y};
                found = true;
            }
        }
    if (!found) return -1;
    int answer = -1;
    float answerD = std::numeric_limits<float>::infinity();
    for (int k = 0; k < cells.count; ++k) {
        const float d = SquaredDistance(cells.items[k], best);
        if (d < answerD) {
            answerD = d;
            answer = k;
        }
    }
    return answer;
}

int ClosestToCenter(const Board& b, const IndexList& cells) {
    int answer = -1;
    float best = std::numeric_limits<float>::infinity();
    for (int k = 0; k < cells.count; ++k) {
        const float d = SquaredDistance(cells.items[k], b.centre);
        if (d < best) {
            best = d;
            answer = k;
        }
    }
    return answer;
}

// The grid's target choice for a real merge (every cell of the group holds a block).
int ClosestToCombo(const Board& b, const IndexList& cells, int T, int L) {
    // Later cells overwrite earlier ones here. Merge puts the cell that started the merge last in
    // the list, so that cell wins whenever it is among equally good chain cells.
    int chainLast = -1, doubleLast = -1, provisional = -1;
    for (int k = 0; k < cells.count; ++k) {
        const Cell& c = b.at(cells.items[k]);
        bool chain = false, dbl = false;
        ConnectedToCombo(b, cells.items[k], c.type, c.level + 1, chain, dbl);
        if (chain) {
            chainLast = k;
            if (dbl) doubleLast = k;
        } else if (chainLast < 0 && NextToTypeAndLevel(b, cells.items[k], T, L + 1)) {
            provisional = k;
        }
    }
    if (doubleLast >= 0) return doubleLast;
    if (chainLast >= 0) return chainLast;
    if (provisional < 0) provisional = ClosestToHigherLevel(b, cells, T, L);
    return provisional;
}

struct Pending {
    Index cell;
    std::uint16_t id;
    int combo;
};

// Slots are not reused after Pop, so the array has to hold all the chains of one drop; a push
// beyond its end is dropped.
struct PendingQueue {
    Pending items[CarefulPlanner::kMaxCells * 2];
    int head = 0, tail = 0;
    bool empty() const { return head == tail; }
    void Push(const Pending& p) {
        if (tail < static_cast<int>(std::size(items))) items[tail++] = p;
    }
    Pending Pop() { return items[head++]; }
};

// One merge of the block in `cell`, as the grid makes it; returns its score.
int Merge(Board& b, const Index& cell, int combo, PendingQueue& chains) {
    // Taken by value, because the cell is emptied below while the type and level are still needed.
    const Cell block = b.at(cell);
    IndexList group;
    // The count leaves out the cell itself, so fewer than 2 means fewer than three blocks in all,
    // and nothing merges.
    if (GroupFrom(b, block.type, block.level, cell, group) < 2) return 0;
    group.Push(cell);
    int t = ClosestToCombo(b, group, block.type, block.level);
    if (t < 0) t = ClosestToCenter(b, group);
    const Index target = group.items[t];
    const int n = group.count;
    const int level = std::min<int>(block.level + 1, b.lastLevel[static_cast<std::size_t>(block.type)]);
    for (int k = 0; k < n; ++k) b.at(group.items[k]).type = -1;
    // Three blocks pay once and each further block adds the same again. Three level 0 blocks at
    // combo 0 give 1 * 5 * 1 * 1 = 5; four level 1 blocks at combo 1 give 2 * 5 * 2 * 2 = 40.
    const int score = (combo + 1) * 5 * level * (n - 2);
    if (level >= b.lastLevel[static_cast<std::size_t>(block.type)]) return score;  // a finished line leaves
    b.Set(target, block.type, level);
    // The id is read after Set, so it belongs to the new block and not to the one that stood there
    // before.
    chains.Push({target, b.at(target).id, combo + 1});
    return score;
}

Index SecondCell(const CarefulPlanner::Card& card, int turns, const Index& first) {
    const Index d = card.second[static_cast<std::size_t>(turns)];
    return {first.x + d.x, first.y + d.y};
}

struct Candidate {
    CarefulPlanner::Move move;
    Board after;
    float score;  // the drop's own score and turns, without the board's value
};

}  // namespace

CarefulPlanner::Board CarefulPlanner::FromGrid(const GridManager& grid, const EvolutionLinesSO* lines) {
    Board b;
    b.width = std::min(grid.m_Size.x, kMaxCells);
    // Keeps width times height within kMaxCells: a width of 10 allows 64 / 10 = 6 rows. The inner
    // max avoids a division by zero for an empty grid.
    b.height = std::min(grid.m_Size.y, kMaxCells / std::max(b.width, 1));
    b.centre = grid.m_Center;
    if (lines)
        for (BlockType t : kMaterials)
            b.lastLevel[static_cast<std::size_t>(t)] = static_cast<std::int8_t>(lines->GetMaxLevelInMergeLine(t));
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y) {
            const GridCell* cell = grid(x, y);
            Cell& c = b.at({x, y});
            // A place without a grid cell counts as locked, so Free refuses it and no card is
            // tried there.
            c.locked = !cell || cell->m_IsLocked;
            if (const GridBlock* block = cell ? cell->m_Block.Get() : nullptr)
                b.Set({x, y}, static_cast<int>(block->m_Type), block->m_MergeLevel);
        }
    return b;
}

bool CarefulPlanner::Fits(const Board& board, const Card& card, int turns, const Index& first) {
    if (!board.Free(first)) return false;
    if (card.count < 2) return true;
    const Index second = SecondCell(card, turns, first);
    // An offset of zero would put both blocks into one cell, so it does not count as a fit.
    return second != first && board.Free(second);
}

// Two turns are enough for a two-block card: a half turn covers the same pair of cells from the
// other end, and the scan starts from every cell.
bool CarefulPlanner::AnyFit(const Board& board, const Card& card) {
    for (int x = 0; x < board.width; ++x)
        for (int y = 0; y < board.height; ++y)
            for (int t = 0; t < (card.count > 1 ? 2 : 1); ++t)
                if (Fits(board, card, t, {x, y})) return true;
    return false;
}

int CarefulPlanner::Drop(Board& board, const Card& card, int turns, const Index& first) {
    Index cells[2] = {first, first};
    // Holds positions within the card, not cells, so swapping it changes who enters first without
    // moving a block. Levels {2, 0} make block 1 enter before block 0.
    int order[2] = {0, 1};
    if (card.count > 1) {
        cells[1] = SecondCell(card, turns, first);
        // Lower blocks enter first.
        if (card.level[1] < card.level[0]) std::swap(order[0], order[1]);
    }
    PendingQueue chains;
    int score = 0;
    for (int k = 0; k < card.count; ++k) {
        const int i = order[k];
        // The second block is set only after the first has merged, so it can join the result: if
        // the first makes a level 1 block, a second block of level 1 may already count it in its
        // group.
        board.Set(cells[i], card.type[static_cast<std::size_t>(i)], card.level[static_cast<std::size_t>(i)]);
        score += Merge(board, cells[i], 0, chains);
    }
    // Chains go on with the block each merge made, if it is still where it was made.
    while (!chains.empty()) {
        // The second block or an earlier chain may have used this block up. An emptied cell keeps
        // its id, so both the type and the id must be tested.
        const Pending p = chains.Pop();
        if (board.at(p.cell).type >= 0 && board.at(p.cell).id == p.id) score += Merge(board, p.cell, p.combo, chains);
    }
    return score;
}

// A 4 by 4 board without blocks or locks has 16 free cells, each with a free neighbour, and is
// worth 16 * 3 + 16 * 1 = 64.
float CarefulPlanner::Evaluate(const Board& b) {
    int freeCells = 0, roomForTwo = 0, pairsReady = 0, chainsReady = 0, buried = 0;
    bool kinds[6][8] = {};
    int kindCount = 0;
    for (int x = 0; x < b.width; ++x)
        for (int y = 0; y < b.height; ++y) {
            const Index i{x, y};
            const Cell& c = b.at(i);
            const Neighbours ns = NeighboursOf(b, i);
            if (c.locked && c.type < 0) continue;
            if (b.Free(i)) {
                ++freeCells;
                for (int k = 0; k < ns.count; ++k)
                    if (b.Free(ns.cells[k])) {
                        ++roomForTwo;
                        break;
                    }
                continue;
            }
            // Cells left at this point hold a block, so the type is not negative and can index
            // kinds below.
            if (c.locked || c.type > 4) continue;
            if (!kinds[c.type][c.level & 7]) {
                kinds[c.type][c.level & 7] = true;
                ++kindCount;
            }
            bool free = false, equal = false, higher = false;
            for (int k = 0; k < ns.count; ++k) {
                const Index n = ns.cells[k];
                if (b.Free(n)) free = true;
                const Cell& o = b.at(n);
                if (o.type == c.type && o.level == c.level) equal = true;
                if (o.type == c.type && o.level == c.level + 1) higher = true;
            }
            // A pair with room beside it waits for one more equal block (counted once per pair:
            // at the member that comes first in the scan).
            if (equal && free) ++pairsReady;
            // Counted at the lower block, which could grow to its neighbour's level by merging.
            if (higher) ++chainsReady;
            // Without a free side or an equal neighbour, a block can only be reached after
            // something beside it changes.
            if (!free && !equal) ++buried;
        }
    // The penalty grows with the square of the shortage: 3 free cells cost 12 * 9 / 6 = 18, and
    // none cost 12 * 36 / 6 = 72.
    const int shortOfSafe = std::max(0, kSafeFree - freeCells);
    return kFree * static_cast<float>(freeCells) + kRoomForTwo * static_cast<float>(roomForTwo) +
           kPairReady * static_cast<float>(pairsReady) + kChainReady * static_cast<float>(chainsReady) -
           kBuried * static_cast<float>(buried) - kKind * static_cast<float>(kindCount) -
           kCrowded * static_cast<float>(shortOfSafe * shortOfSafe) / static_cast<float>(kSafeFree);
}

// Works in two passes: every drop is valued by the board it leaves, then the best few are valued
// again by the best drop of another card after them. A hand of one card keeps the first values.
// When nothing fits, move is left untouched.
bool CarefulPlanner::Choose(const Board& board, const std::vector<Card>& hand, Move& move) {
    std::vector<Candidate> candidates;
    candidates.reserve(256);
    for (int c = 0; c < static_cast<int>(hand.size()); ++c) {
        const Card& card = hand[static_cast<std::size_t>(c)];
        // A half turn of two equal blocks puts the same blocks on the same cells, so two of the
        // four turns cover every case.
        const bool same = card.count > 1 && card.type[0] == card.type[1] && card.level[0] == card.level[1];
        const int turns = card.count < 2 ? 1 : (same ? 2 : kTurns);
        for (int t = 0; t < turns; ++t)
            for (int x = 0; x < board.width; ++x)
                for (int y = 0; y < board.height; ++y) {
                    if (!Fits(board, card, t, {x, y})) continue;
                    Candidate k{{c, t, {x, y}, 0.0f}, board, 0.0f};
                    // The drop's own gain is kept apart from the board's value because the second
                    // pass replaces that value and still needs the gain. A 5 point drop after one
                    // turn gives 0.8 * 5 - 0.05 = 3.95.
                    k.score =
                        kScore * static_cast<float>(Drop(k.after, card, t, {x, y})) - kTurn * static_cast<float>(t);
                    k.move.value = k.score + Evaluate(k.after);
                    candidates.push_back(k);
                }
    }
    if (candidates.empty()) return false;
    // Only the most promising drops are looked at one card further.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.move.value > b.move.value; });
    if (candidates.size() > kLookAheadMoves) candidates.resize(kLookAheadMoves);
    if (hand.size() > 1) {
        Board next;
        for (Candidate& k : candidates) {
            float best = -std::numeric_limits<float>::infinity();
            for (int c = 0; c < static_cast<int>(hand.size()); ++c) {
                // Compared by position in the hand, so a second card with the same blocks still
                // counts as another card.
                if (c == k.move.card) continue;
                const Card& card = hand[static_cast<std::size_t>(c)];
                const bool same = card.count > 1 && card.type[0] == card.type[1] && card.level[0] == card.level[1];
                const int turns = card.count < 2 ? 1 : (same ? 2 : kTurns);
                for (int t = 0; t < turns; ++t)
                    for (int x = 0; x < board.width; ++x)
                        for (int y = 0; y < board.height; ++y) {
                            if (!Fits(k.after, card, t, {x, y})) continue;
                            // Drop changes the board it is given, so each trial starts from a
                            // fresh copy.
                            next = k.after;
                            const float v = kScore * static_cast<float>(Drop(next, card, t, {x, y})) + Evaluate(next);
                            best = std::max(best, v);
                        }
            }
            // Nothing else of the hand fits after this drop: the level would be lost.
            k.move.value = best == -std::numeric_limits<float>::infinity() ? k.move.value - kStuck : k.score + best;
        }
    }
    // Takes the first of equal values; with the stable sort above, the same board and hand give
    // the same move each time.
    const auto it = std::max_element(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
        return a.move.value < b.move.value;
    });
    move = it->move;
    return true;
}
