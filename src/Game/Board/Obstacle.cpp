/*
 * Snaps an obstacle to the half-unit grid, then compares each known cell's centre with its
 * footprint to lock or unlock the cell. The list of assigned cells remembers between calls which
 * locks are its own.
 */
#include "Game/Board/Obstacle.h"

#include <algorithm>
#include <cmath>

#include "Game/Board/GridCell.h"
#include "engine/Core/Transform.h"

namespace {
// The multiple of 0.5 nearest to v; ties go to the even multiple, as cell indexes round.
float SnapHalf(float v) { return std::nearbyint(v * 2.0f) / 2.0f; }
}  // namespace

void Obstacle::UpdateFootprint() {
    Engine::Vector3 p = transform().position();
    // Snapping comes first because the tests below measure from p: 1.3 becomes 1.5, while the tie
    // 0.25 becomes 0.
    p.x = SnapHalf(p.x);
    p.z = SnapHalf(p.z);
    transform().SetPosition(p);

    Engine::GameObject* parent = m_CellParent.Get();
    if (!parent) {
        // The grid sits below the obstacle's grandparent.
        Engine::Transform* t = transform().parent();
        if (t) t = t->parent();
        if (t) parent = &t->gameObject();
    }
    if (parent) {
        // Rebuilt only when a parent is found; otherwise the existing list is used.
        m_GridCells.clear();
        for (GridCell* c : parent->GetComponentsInChildren<GridCell>(true)) m_GridCells.emplace_back(c);
    }
    for (auto& ref : m_GridCells) {
        GridCell* cell = ref.Get();
        if (!cell) continue;
        const Engine::Vector3 c = cell->transform().position();
        // The size's y runs along world z. With width 2 at x = 0.5, centres at 0 and 1 are inside,
        // but one at 1.5 is not.
        const bool inside = std::fabs(c.x - p.x) < m_CellSize.x / 2.0f && std::fabs(c.z - p.z) < m_CellSize.y / 2.0f;
        auto it = std::find_if(m_AssignedGridCells.begin(), m_AssignedGridCells.end(),
                               [cell](const Engine::Ref<GridCell>& r) { return r.Get() == cell; });
        if (inside) {
            cell->SetLocked(true);
            if (it == m_AssignedGridCells.end()) m_AssignedGridCells.emplace_back(cell);
        } else if (it != m_AssignedGridCells.end()) {
            // Only cells this obstacle assigned are unlocked, so locks set by others stay.
            cell->SetLocked(false);
            m_AssignedGridCells.erase(it);
        }
    }
}
