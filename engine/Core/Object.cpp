#include "engine/Core/Object.h"

#include "engine/Core/PoolAllocator.h"

namespace Engine {

namespace {
// Never destroyed: objects still alive when the program ends give their memory back to it.
SizeClassPool& Objects() {
    static SizeClassPool* pool = new SizeClassPool("scene objects");
    return *pool;
}
}  // namespace

SizeClassPool& SceneListPool() {
    static SizeClassPool* pool = new SizeClassPool("scene lists");
    return *pool;
}

void* Object::operator new(std::size_t size) { return Objects().Allocate(size); }
void Object::operator delete(void* p, std::size_t size) noexcept { Objects().Free(p, size); }
const SizeClassPool::Stats& Object::poolStats() { return Objects().stats(); }

Object::Object() { Register(); }
Object::Object(const Object&) { Register(); }

Object::~Object() {
    // Even generations mark free slots; bumping it empties every Ref to this object (a retired
    // object's handles are empty already).
    if (!retired()) ++s_Generations[m_SlotIndex];
    s_FreeSlots.push_back(m_SlotIndex);
}

void Object::Retire() {
    if (!retired()) ++s_Generations[m_SlotIndex];
}

void Object::Renew() {
    if (!retired()) ++s_Generations[m_SlotIndex];  // a live object renewed: its handles go empty too
    m_SlotGeneration = ++s_Generations[m_SlotIndex];
    m_CreationSerial = ++s_Serial;
}

void Object::Register() {
    if (!s_FreeSlots.empty()) {
        m_SlotIndex = s_FreeSlots.back();
        s_FreeSlots.pop_back();
    } else {
        m_SlotIndex = static_cast<std::uint32_t>(s_Generations.size());
        s_Generations.push_back(0);
    }
    m_SlotGeneration = ++s_Generations[m_SlotIndex];
    m_CreationSerial = ++s_Serial;
}

}  // namespace Engine
