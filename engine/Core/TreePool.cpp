#include "engine/Core/TreePool.h"

#include <algorithm>
#include <cassert>

#include "engine/Core/GameObject.h"
#include "engine/Core/Prefab.h"
#include "engine/Core/Scene.h"
#include "engine/Core/Transform.h"
#include "engine/Tween/Tweens.h"

namespace Engine {

namespace {
constexpr std::uint8_t kEnabled = 1, kAwoken = 2;
}

struct TreePool::Tree {
    std::uint64_t kind = 0;
    std::size_t maxKept = 0;
    std::uint32_t variant = 0;
    std::vector<GameObject*> members;               // creation order, the root first
    std::vector<std::unique_ptr<GameObject>> kept;  // by member, while kept
    std::size_t keptCount = 0;
    std::uint64_t stamp = 0;
};

TreePool::TreePool(Scene& scene) : m_Scene(scene) {}

TreePool::~TreePool() {
    for (auto& t : m_Trees) Discard(*t);
}

std::size_t TreePool::KeptOf(std::uint64_t kind) const {
    return static_cast<std::size_t>(std::count_if(m_Trees.begin(), m_Trees.end(), [kind](const auto& t) {
        return t->kind == kind && t->keptCount == t->members.size();
    }));
}

std::size_t TreePool::keptCount(const Kind& kind) const { return KeptOf(kind.m_Id); }

std::size_t TreePool::keptCount() const {
    return static_cast<std::size_t>(
        std::count_if(m_Trees.begin(), m_Trees.end(), [](const auto& t) { return t->keptCount == t->members.size(); }));
}

void TreePool::Clear() {
    std::erase_if(m_Trees, [this](const std::unique_ptr<Tree>& t) {
        if (t->keptCount != t->members.size()) return false;
        Discard(*t);
        return true;
    });
}

void TreePool::Discard(Tree& tree) {
    if (tree.keptCount == tree.members.size() && !tree.members.empty()) --m_KeptTotal;
    // Children before their parents, as the scene frees them.
    for (auto it = tree.kept.rbegin(); it != tree.kept.rend(); ++it) it->reset();
    tree.keptCount = 0;
}

GameObject& TreePool::Instantiate(Kind& kind, const Prefab& prefab, Transform* parent) {
    return Make(kind, prefab, parent, nullptr, nullptr);
}

GameObject& TreePool::Instantiate(Kind& kind, const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                                  Transform* parent) {
    return Make(kind, prefab, parent, &position, &rotation);
}

GameObject& TreePool::Make(Kind& kind, const Prefab& prefab, Transform* parent, const Vector3* position,
                           const Quaternion* rotation) {
    const std::uint32_t variant = kind.Variant();
    // The newest kept tree of the kind; trees made under another variant are freed on the way.
    for (std::size_t i = m_Trees.size(); i-- > 0 && !m_Scene.isBuilding();) {
        Tree& t = *m_Trees[i];
        if (t.kind != kind.m_Id || t.keptCount != t.members.size()) continue;
        if (t.variant == variant && kind.m_Captured && kind.m_Variant == variant)
            return Reuse(t, kind, parent, position, rotation);
        Discard(t);
        m_Trees.erase(m_Trees.begin() + static_cast<std::ptrdiff_t>(i));
    }

    const std::size_t first = m_Scene.m_Objects.size();
    GameObject& root =
        position ? Engine::Instantiate(prefab, *position, *rotation, parent) : Engine::Instantiate(prefab, parent);
    // A tree made inside another template's build wakes with that build: not one to pool.
    if (kind.m_Refused || m_Scene.isBuilding()) return root;
    const std::size_t count = m_Scene.m_Objects.size() - first;
    assert(count > 0 && m_Scene.m_Objects[first].get() == &root);
    auto tree = std::make_unique<Tree>();
    tree->kind = kind.m_Id;
    tree->maxKept = kind.MaxKept();
    tree->variant = variant;
    tree->members.reserve(count);
    for (std::size_t i = first; i < m_Scene.m_Objects.size(); ++i) tree->members.push_back(m_Scene.m_Objects[i].get());

    if (!kind.m_Captured || kind.m_Variant != variant) {
        kind.m_Members.assign(count, {});
        kind.m_Flags.clear();
        for (std::size_t i = 0; i < count; ++i) {
            const GameObject& go = *tree->members[i];
            Kind::Member& m = kind.m_Members[i];
            if (i > 0) {
                const auto p =
                    std::find(tree->members.begin(), tree->members.end(), &go.transform().parent()->gameObject());
                // Hooks that made objects outside the tree while it woke: not a tree to pool.
                if (p == tree->members.end()) return root;
                m.parent = static_cast<int>(p - tree->members.begin());
            }
            m.localPosition = go.transform().localPosition();
            m.localRotation = go.transform().localRotation();
            m.localScale = go.transform().localScale();
            m.activeSelf = go.activeSelf();
            m.components = go.components().size();
            for (const auto& c : go.components())
                kind.m_Flags.push_back(
                    static_cast<std::uint8_t>((c->m_Enabled ? kEnabled : 0) | (c->m_Awoken ? kAwoken : 0)));
        }
        if (!kind.Capture(tree->members)) {
            kind.m_Refused = true;
            return root;
        }
        kind.m_Captured = true;
        kind.m_Variant = variant;
    } else if (count != kind.m_Members.size()) {
        return root;  // a tree of another shape than the kind's: left to the scene
    }

    tree->kept.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        tree->members[i]->m_PoolTree = tree.get();
        tree->members[i]->m_PoolIndex = static_cast<std::uint32_t>(i);
    }
    m_Trees.push_back(std::move(tree));
    return root;
}

GameObject& TreePool::Reuse(Tree& tree, Kind& kind, Transform* parent, const Vector3* position,
                            const Quaternion* rotation) {
    std::size_t flag = 0;
    for (std::size_t i = 0; i < tree.members.size(); ++i) {
        const Kind::Member& m = kind.m_Members[i];
        Transform* p = i == 0 ? parent : &tree.members[static_cast<std::size_t>(m.parent)]->transform();
        GameObject& go = m_Scene.Readmit(std::move(tree.kept[i]), p, m.activeSelf);
        Transform& t = go.transform();
        t.SetLocalPosition(m.localPosition);
        t.SetLocalRotation(m.localRotation);
        t.SetLocalScale(m.localScale);
        assert(go.components().size() == m.components);
        for (const auto& c : go.components()) {
            c->m_Enabled = (kind.m_Flags[flag] & kEnabled) != 0;
            c->m_Awoken = (kind.m_Flags[flag] & kAwoken) != 0;
            ++flag;
        }
    }
    tree.keptCount = 0;
    --m_KeptTotal;
    GameObject& root = *tree.members.front();
    if (position) {
        root.transform().SetPosition(*position);
        root.transform().SetRotation(*rotation);
    }
    kind.Reset(tree.members);
    m_Scene.WakeTree(root);
    return root;
}

void TreePool::Keep(std::unique_ptr<GameObject> go) {
    Tree& tree = *static_cast<Tree*>(go->m_PoolTree);
    // Handles go empty now, as they would for a freed object; tweens of the tree end silently
    // (a freed object's tweens end at their next step without a call), so none is left that a
    // reused tree would seem to have.
    go->Retire();
    for (const auto& c : go->components()) c->Retire();
    Tweens::Kill(go.get());
    for (const auto& c : go->components()) Tweens::Kill(c.get());
    const std::size_t i = go->m_PoolIndex;
    assert(!tree.kept[i]);
    tree.kept[i] = std::move(go);
    if (++tree.keptCount < tree.members.size()) return;
    // Complete. A kept tree holds memory that the scene's other objects would otherwise take
    // (objects come from shared size-class lists): beyond a few trees of a kind, and beyond the
    // newest few overall, a tree is freed instead.
    ++m_KeptTotal;
    tree.stamp = ++m_Stamp;
    if (KeptOf(tree.kind) > tree.maxKept) {
        Discard(tree);
        std::erase_if(m_Trees, [&tree](const std::unique_ptr<Tree>& t) { return t.get() == &tree; });
        return;
    }
    if (m_KeptTotal > kMaxKept) {
        Tree* oldest = nullptr;
        for (auto& t : m_Trees)
            if (t->keptCount == t->members.size() && (!oldest || t->stamp < oldest->stamp)) oldest = t.get();
        Discard(*oldest);
        std::erase_if(m_Trees, [oldest](const std::unique_ptr<Tree>& t) { return t.get() == oldest; });
    }
}

}  // namespace Engine
