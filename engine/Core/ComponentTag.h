#pragma once
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

namespace Engine {

// Kinds of component that the walks over whole UI trees look for every frame (the draw list, the
// pointer's hit test, the groups over an element, the event handlers). A class is of a kind by
// deriving from Tagged<kind>, an empty base; AddComponent records the kinds of the class it makes
// on the component (a clone copies them), so a walk tests a bit where it would otherwise ask every
// component its type with dynamic_cast. Only the class a kind is named after (and its own
// subclasses) derives from its Tagged<>, so a component with the bit can be cast statically.
enum class ComponentTag : std::uint8_t {
    RectTransform,
    Canvas,
    CanvasGroup,
    Graphic,
    Image,
    RawImage,
    Text,
    PointerDownHandler,
    PointerUpHandler,
    PointerClickHandler,
    BeginDragHandler,
    DragHandler,
    EndDragHandler,
    Count
};
using ComponentTags = std::uint16_t;
static_assert(static_cast<std::size_t>(ComponentTag::Count) <= 16, "ComponentTags has 16 bits");

template <ComponentTag Tag>
struct Tagged {};

constexpr ComponentTags TagBit(ComponentTag t) { return static_cast<ComponentTags>(1u << static_cast<unsigned>(t)); }

namespace Detail {
template <class T, std::size_t... I>
constexpr ComponentTags TagsOf(std::index_sequence<I...>) {
    return static_cast<ComponentTags>(
        ((std::is_base_of_v<Tagged<static_cast<ComponentTag>(I)>, T> ? TagBit(static_cast<ComponentTag>(I)) : 0u) |
         ... | 0u));
}
}  // namespace Detail

// The kinds of class T: a bit for each Tagged<> base it has.
template <class T>
constexpr ComponentTags TagsOf() {
    return Detail::TagsOf<T>(std::make_index_sequence<static_cast<std::size_t>(ComponentTag::Count)>{});
}

}  // namespace Engine
