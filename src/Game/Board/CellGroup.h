#pragma once
#include <vector>

#include "Game/Board/GridCell.h"
#include "engine/Core/Ref.h"

// A lockable area of cells, addressed by its position in the grid's group list.
class CellGroup {
public:
    bool m_IsLocked = false;
    std::vector<Engine::Ref<GridCell>> m_Cells;

    GridCell* operator[](int i) const { return m_Cells[static_cast<std::size_t>(i)].Get(); }
    void Set(int i, GridCell* cell) { m_Cells[static_cast<std::size_t>(i)] = cell; }
    void Add(GridCell* cell) { m_Cells.emplace_back(cell); }
    bool Contains(const GridCell* cell) const {
        for (const auto& c : m_Cells)
            if (c.Get() == cell) return true;
        return false;
    }
    int Count() const { return static_cast<int>(m_Cells.size()); }
};
