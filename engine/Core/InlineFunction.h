/*
 * Stores a callable in its own buffer, or a heap pointer to it in that same buffer, and reaches it
 * through a static table of four functions chosen at construction. m_Ops points to the table and
 * doubles as the empty test: null means the storage holds nothing. Copying, moving and destroying
 * go through the table, so they need not know the callable's type.
 */
#pragma once
#include <cstddef>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class Signature, std::size_t Capacity = 64>
class InlineFunction;

// A callable held like std::function, but with room for `Capacity` bytes of captures inside the
// object itself. Tween callbacks typically capture two or three handles (16 bytes each), which
// std::function (16 bytes of room) would put on the heap every time a tween is started. A
// callable that does not fit, or that could throw while moving, still goes to the heap.
template <class R, class... Args, std::size_t Capacity>
class InlineFunction<R(Args...), Capacity> {
public:
    InlineFunction() noexcept = default;
    InlineFunction(std::nullptr_t) noexcept {}

    // Leaves InlineFunction itself out, so copies and moves take the constructors below and do not
    // wrap one InlineFunction in another.
    template <class F, class D = std::decay_t<F>,
              class = std::enable_if_t<!std::is_same_v<D, InlineFunction> && std::is_invocable_r_v<R, D&, Args...>>>
    InlineFunction(F&& f) {
        // An empty std::function or a null function pointer makes an empty callable, as it would
        // make an empty std::function.
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D>) {
            if (!f) return;
        } else if constexpr (IsStdFunction<D>::value) {
            if (!f) return;
        }
        if constexpr (kInline<D>) {
            ::new (static_cast<void*>(m_Storage)) D(std::forward<F>(f));
            m_Ops = &InlineOps<D>::ops;
        } else {
            *reinterpret_cast<D**>(m_Storage) = new D(std::forward<F>(f));
            m_Ops = &HeapOps<D>::ops;
        }
    }

    InlineFunction(const InlineFunction& o) {
        if (o.m_Ops) o.m_Ops->copy(m_Storage, o.m_Storage);
        m_Ops = o.m_Ops;
    }
    InlineFunction(InlineFunction&& o) noexcept {
        if (o.m_Ops) o.m_Ops->move(m_Storage, o.m_Storage);
        m_Ops = o.m_Ops;
        // The table's move has already destroyed the source's callable, so the source's destructor
        // must find it empty.
        o.m_Ops = nullptr;
    }
    InlineFunction& operator=(const InlineFunction& o) {
        if (this != &o) {
            // The copy is made first: if it throws, this object keeps its old callable.
            InlineFunction copy(o);
            *this = std::move(copy);
        }
        return *this;
    }
    InlineFunction& operator=(InlineFunction&& o) noexcept {
        if (this != &o) {
            Reset();
            if (o.m_Ops) o.m_Ops->move(m_Storage, o.m_Storage);
            m_Ops = o.m_Ops;
            o.m_Ops = nullptr;
        }
        return *this;
    }
    InlineFunction& operator=(std::nullptr_t) noexcept {
        Reset();
        return *this;
    }
    ~InlineFunction() { Reset(); }

    explicit operator bool() const noexcept { return m_Ops != nullptr; }
    bool operator==(std::nullptr_t) const noexcept { return m_Ops == nullptr; }

    // Const like std::function's call operator: the cast still lets a callable change its own
    // captures.
    R operator()(Args... args) const {
        if (!m_Ops) throw std::bad_function_call();
        return m_Ops->call(const_cast<unsigned char*>(m_Storage), std::forward<Args>(args)...);
    }

private:
    struct Ops {
        // Takes the arguments by reference, so handing them on adds no copy of by-value ones.
        R (*call)(void* self, Args&&... args);
        void (*copy)(void* to, const void* from);
        void (*move)(void* to, void* from) noexcept;  // leaves `from` destroyed
        void (*destroy)(void* self) noexcept;
    };

    template <class T>
    struct IsStdFunction : std::false_type {};
    template <class S>
    struct IsStdFunction<std::function<S>> : std::true_type {};

    // With the default 64 bytes, three 16-byte handles (48) stay inline and five (80) go to the
    // heap. The move must not throw because Move is noexcept, where a throw would end the program.
    template <class D>
    static constexpr bool kInline = sizeof(D) <= Capacity &&
                                    alignof(D) <= alignof(std::max_align_t) && std::is_nothrow_move_constructible_v<D>;

    template <class D>
    struct InlineOps {
        static R Call(void* self, Args&&... args) {
            return std::invoke(*static_cast<D*>(self), std::forward<Args>(args)...);
        }
        static void Copy(void* to, const void* from) { ::new (to) D(*static_cast<const D*>(from)); }
        static void Move(void* to, void* from) noexcept {
            ::new (to) D(std::move(*static_cast<D*>(from)));
            static_cast<D*>(from)->~D();
        }
        static void Destroy(void* self) noexcept { static_cast<D*>(self)->~D(); }
        static constexpr Ops ops{&Call, &Copy, &Move, &Destroy};
    };

    template <class D>
    struct HeapOps {
        static D*& Ptr(void* self) { return *static_cast<D**>(self); }
        static R Call(void* self, Args&&... args) { return std::invoke(*Ptr(self), std::forward<Args>(args)...); }
        static void Copy(void* to, const void* from) { *static_cast<D**>(to) = new D(**static_cast<D* const*>(from)); }
        // Only the pointer changes hands; the callable stays where it is, so the source has
        // nothing left to delete.
        static void Move(void* to, void* from) noexcept { *static_cast<D**>(to) = Ptr(from); }
        static void Destroy(void* self) noexcept { delete Ptr(self); }
        static constexpr Ops ops{&Call, &Copy, &Move, &Destroy};
    };

    void Reset() noexcept {
        if (m_Ops) {
            const Ops* ops = m_Ops;
            // Emptied before the callable is destroyed, so a destructor that reaches back here
            // finds it empty and cannot destroy it twice.
            m_Ops = nullptr;
            ops->destroy(m_Storage);
        }
    }

    // Aligned for the types kInline accepts; stricter alignments go to the heap.
    alignas(std::max_align_t) unsigned char m_Storage[Capacity];
    const Ops* m_Ops = nullptr;
};

}  // namespace Engine
