#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Core/GridData.h"
#include "Game/Board/BlockData.h"
#include "Game/Board/CellGroup.h"
#include "Game/Board/GridCell.h"
#include "Utilities/SingletonComponent.h"
#include "engine/Core/Event.h"
#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Ref.h"
#include "engine/Math/Vector2Int.h"
#include "engine/Math/Vector3.h"

class GridBlock;
class PreGridBlocksController;
class ProgressionSO;

// The merge board: cells, starting layouts, the snapshot for the record, and the merge rules.
class GridManager : public SingletonComponent<GridManager> {
public:
    using Index = Engine::Vector2Int;

    Engine::Prefab m_GridCellTemplate;
    Engine::Ref<Engine::GameObject> m_CellsRoot;
    Index m_Size{5, 6};
    Index m_Center{2, 2};
    std::vector<Engine::Ref<GridCell>> m_GridCells;  // x + y * m_Size.x
    std::vector<CellGroup> m_CellGroups;
    Engine::Ref<Engine::GameObject> m_MergeAreaLimit;
    std::vector<Engine::Ref<PreGridBlocksController>> m_PreGridBlocksControllers;
    const ProgressionSO* m_ProgressionSO = nullptr;
    float m_FlyDurationTotal = 0.5f;

    // (target block, merged amount, combo multiplier) -> the new block; exactly one handler.
    static inline Engine::ResultEvent<GridBlock*(GridBlock*, int, int)> OnBlockMerge;
    // (material, merge level) -> a new unplaced block; exactly one handler.
    static inline Engine::ResultEvent<GridBlock*(BlockType, int)> OnGetBlock;
    // (new block, its cell, merged amount, combo multiplier), once the new block has grown.
    static inline Engine::Event<GridBlock*, GridCell*, int, int> OnNewBlockMerged;

    // ---- model --------------------------------------------------------------------------------
    GridCell* operator()(int x, int y) const { return m_GridCells[static_cast<std::size_t>(x + y * m_Size.x)].Get(); }
    GridCell* operator[](const Index& i) const { return (*this)(i.x, i.y); }
    void SetCell(const Index& i, GridCell* cell) { m_GridCells[static_cast<std::size_t>(i.x + i.y * m_Size.x)] = cell; }

    void Initialize();
    void InitializeBlocksOnGrid(const std::vector<GridData>& _GridData, int _Level);
    static Index WorldPointToIndex(const Engine::Vector3& point);
    bool IsIndexValid(const Index& index) const;
    bool IsIndexObstacle(const Index& index) const;
    std::vector<GridData> GetCurrentGridData() const;
    // The same into `out`, whose storage is kept: the record's snapshot follows every drop.
    void FillCurrentGridData(std::vector<GridData>& out) const;
    std::vector<std::pair<BlockType, int>> GetMaxLevelsFromGrid() const;
    std::vector<GridCell*> GetFullGridCells() const;
    Engine::Vector3 GetAvailableGridPosition() const;
    void ActivateMergeAreaGrids(bool _IsActivated);
    void ActivateMergeAreaLimit(bool _IsActivated);
    void SetGroupLocked(int groupID, bool isLocked);
    void DisableAllGlow();
    void SinkAllBlocks();
    // Brings the blocks SinkAllBlocks sank back up.
    void RaiseAllBlocks();
    // Takes up to `count` blocks of the lowest merge level off the board (lowest first, in scan
    // order) and returns their cells: room to play on after a lost level.
    std::vector<Index> ClearLowestBlocks(int count);
    template <class T>
    static void Swap(std::vector<T>& list, int indexA, int indexB) {
        std::swap(list[static_cast<std::size_t>(indexA)], list[static_cast<std::size_t>(indexB)]);
    }

    // ---- rules --------------------------------------------------------------------------------
    void InsertBlocks(const std::vector<GridBlock*>& _Blocks, const std::vector<Index>& _Cells);
    bool InsertBlock(GridBlock* block, const Index& cell);
    bool IsCellAvaliable(const std::vector<Index>& cells) const;
    void BlockOverCell(GridBlock* block, const Index& cell);
    void BlockReleased();
    int GetClosestToCenter(const std::vector<Index>& cells) const;
    int GetClosestToCombo(const std::vector<Index>& cells, const GridBlock* _DraggedBlock) const;
    bool IsGridFull(const std::vector<int>& _BlockSizesOnHand) const;
    // Why a card of `size` blocks fits nowhere on the board as it stands, in the player's words;
    // empty when it fits somewhere. A card fits wherever IsGridFull would find room for it.
    std::string NoFitReason(int size) const;
    std::vector<Index> GetFreeCells() const;
    std::vector<Index> GetLockedCells() const;
    std::vector<std::vector<BlockData>> GetAssistedBlocks(int _GameLevel) const;
    std::vector<std::pair<BlockType, std::map<int, int>>> GetGridBlockCounts(
        const std::vector<BlockType>& unlockedTypes) const;
    int GetCurrentEmptyCellAmount() const;

    // The group of `block` around `start`, without `start`, in depth-first discovery order.
    std::vector<Index> GetMergeCells(const GridBlock* block, const Index& start, std::vector<Index>& visited) const;
    // (chain, double) for a block of material T and level M placed at index.
    std::pair<bool, bool> IsConnectedToCombo(const Index& index, BlockType T, int M) const;
    bool IsConnectedToBlockTypeAndLevel(const Index& index, BlockType T, int M) const;
    int GetClosestToHigherLevel(const std::vector<Index>& cells, BlockType T, int L) const;
    // Up to four side neighbours in their fixed order, clamped into the grid, never the cell itself.
    struct NeighbourList {
        Index cells[4];
        int count = 0;
        const Index* begin() const { return cells; }
        const Index* end() const { return cells + count; }
        std::size_t size() const { return static_cast<std::size_t>(count); }
    };
    NeighbourList Neighbours(const Index& i) const;

    // Raises the pending report of the merge that made `block`, if it has not been made yet.
    void ReportMerge(GridBlock* block);

    // What is wrong with who holds the blocks, or empty: two blocks in one cell, a block owned by
    // no cell (neither on a card nor leaving the board), a cell whose block is not its own child,
    // a block held by two cells, a block in a cell not at the cell's size. A check for the bot's
    // long runs and tests.
    std::string CheckBlockOwnership() const;

private:
    void Merge(GridBlock* block, Index cell, bool _IsInitialInsert, int combo);
    // The merge target's position in `group`: GetClosestToCombo, else GetClosestToCenter. When
    // that lands on an empty cell (a chain after a completed line left it), the same rules choose
    // among the group's cells that hold blocks.
    int ChooseTarget(const std::vector<Index>& group, const GridBlock* block) const;
    void BlocksMergedSequence(GridBlock* emergedBlock, Index cell, std::vector<GridBlock*> mergeBlocks,
                              GridBlock* mergeTargetBlock, int combo);
    Engine::Coroutine ChainTest(Engine::Ref<GridBlock> emergedBlock, Index cell, float wait, int combo);
    Engine::Coroutine DestroyLater(std::vector<Engine::Ref<GridBlock>> blocks, float wait);
    Engine::Coroutine BuildLater(Engine::Ref<GridBlock> block, float wait);
    bool HoldsMaterialAtLevel(const Index& i, BlockType T, int M) const;
    // GetMergeCells appending into `out`: the same cells in the same (depth-first) order.
    void CollectMergeCells(const GridBlock* block, const Index& start, std::vector<Index>& visited,
                           std::vector<Index>& out) const;

    // Merges played but not yet reported (their new block still growing).
    struct PendingReport {
        Engine::Ref<GridBlock> block;
        Engine::Ref<GridCell> cell;
        int amount = 0;
        int combo = 0;
    };
    std::vector<PendingReport> m_PendingReports;

    // Scratch lists of the preview, which runs every frame a card hovers: they keep their buffers.
    mutable std::vector<Index> m_ComboVisited, m_ComboCells, m_ChainList, m_DoubleList;
    // Merge's search, kept between merges (a merge raised from inside another uses its own).
    std::vector<Index> m_MergeVisited, m_MergeGroup;
    bool m_Merging = false;
    // A drop's blocks and cells in entry order, kept between drops (a drop inside another, which
    // nothing does today, would sort its own copies).
    static constexpr std::size_t kDropRoom = 4;  // a card carries one or two blocks
    std::vector<GridBlock*> m_InsertBlocks;
    std::vector<Index> m_InsertCells;
    bool m_Inserting = false;
    std::vector<Index> m_PreviewVisited, m_PreviewGroup;
};
