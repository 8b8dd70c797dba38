#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"

namespace Engine {

class GameObject;
class Scene;
class Transform;
struct Prefab;

// Whole object trees made from one template, kept when they are destroyed and handed out again
// instead of being built anew (a merge's spray pieces: a dozen at a time, each with its own
// names and looks to set up).
//
// Objects already take their memory from size-class free lists, so a kept tree only pays where
// building it still reaches the heap; it also holds memory that other objects would otherwise
// reuse. The board's blocks, measured with bench_frame, came out better built anew.
//
// A kept tree goes through its destruction as any other: hooks (OnDisable, OnDestroy), sequences
// stopped, and at the end of the frame every handle to it reads empty (its objects are retired).
// Its tweens are killed silently. When it is handed out again each object is renewed (a new
// generation, so old handles stay empty, and a new place in the creation order, so the scene and
// the renderer hold it where a fresh build would be), its hierarchy, placement, active states and
// its components' hook flags are put back as the first fresh build of its kind left them, the
// kind resets its components' own fields, and then its components are enabled as a fresh build's
// would be. A tree is only handed out once every one of its objects has come back.
//
// One pool per scene (Scene::pool()); the scene frees what it keeps when it ends.
class TreePool {
public:
    // One template's trees. The game tells what its components need beyond what the pool resets.
    class Kind {
    public:
        Kind() : m_Id(++s_Ids) {}
        Kind(const Kind&) = delete;
        Kind& operator=(const Kind&) = delete;
        virtual ~Kind() = default;
        // How many trees of the kind the pool keeps at most.
        virtual std::size_t MaxKept() const { return 8; }
        // Anything outside the template that a fresh build depends on (for example the colour
        // palette in use): kept trees made under another value are freed, not handed out.
        virtual std::uint32_t Variant() const { return 0; }
        // Called with the objects of a fresh tree (in creation order, the root first) once for
        // each variant: remember what Reset needs. False: a tree the kind cannot reset (a
        // component it does not know), so its trees are not pooled.
        virtual bool Capture(std::span<GameObject* const> members) = 0;
        // Puts the components' fields of a kept tree back as Capture saw them (transforms,
        // active states and hook flags are the pool's). No hook runs here.
        virtual void Reset(std::span<GameObject* const> members) = 0;

    private:
        friend class TreePool;
        struct Member {
            int parent = -1;
            Vector3 localPosition, localScale;
            Quaternion localRotation;
            bool activeSelf = true;
            std::size_t components = 0;
        };
        static inline std::uint64_t s_Ids = 0;
        std::uint64_t m_Id;  // trees know their kind by it: a kind may end before the pool does
        bool m_Captured = false;
        bool m_Refused = false;
        std::uint32_t m_Variant = 0;
        std::vector<Member> m_Members;
        std::vector<std::uint8_t> m_Flags;  // per component of every member: enabled, awoken
    };

    explicit TreePool(Scene& scene);
    TreePool(const TreePool&) = delete;
    TreePool& operator=(const TreePool&) = delete;
    ~TreePool();

    // A tree of `kind` under `parent` (nullptr: the scene root), kept or built from `prefab`.
    GameObject& Instantiate(Kind& kind, const Prefab& prefab, Transform* parent = nullptr);
    // The same placed at `position` and `rotation` (world), as Engine::Instantiate places it.
    GameObject& Instantiate(Kind& kind, const Prefab& prefab, const Vector3& position, const Quaternion& rotation,
                            Transform* parent = nullptr);

    // Trees of a kind waiting to be handed out.
    std::size_t keptCount(const Kind& kind) const;
    std::size_t keptCount() const;
    // Frees every kept tree (trees still in the scene stay pooled).
    void Clear();

private:
    friend class Scene;
    struct Tree;

    // From the scene's flush: one object of a pooled tree whose destruction is done.
    void Keep(std::unique_ptr<GameObject> go);
    GameObject& Make(Kind& kind, const Prefab& prefab, Transform* parent, const Vector3* position,
                     const Quaternion* rotation);
    GameObject& Reuse(Tree& tree, Kind& kind, Transform* parent, const Vector3* position, const Quaternion* rotation);
    std::size_t KeptOf(std::uint64_t kind) const;
    void Discard(Tree& tree);

    Scene& m_Scene;
    // Measured with bench_frame: more kept trees keep memory that other objects then take from
    // the heap, fewer build more blocks anew. A kind may keep fewer (Kind::MaxKept).
    static constexpr std::size_t kMaxKept = 64;
    std::size_t m_KeptTotal = 0;
    std::uint64_t m_Stamp = 0;                   // completion order, to free the oldest kept tree first
    std::vector<std::unique_ptr<Tree>> m_Trees;  // every pooled tree, in the scene or kept
};

}  // namespace Engine
