#include "engine/Time/CoroutineFramePool.h"

namespace Engine {

namespace {
// Never destroyed: a sequence still held when the program ends gives its frame back to it.
SizeClassPool& Frames() {
    static SizeClassPool* pool = new SizeClassPool("sequence frames");
    return *pool;
}
}  // namespace

void* CoroutineFramePool::Allocate(std::size_t size) { return Frames().Allocate(size); }
void CoroutineFramePool::Free(void* frame, std::size_t size) noexcept { Frames().Free(frame, size); }
const CoroutineFramePool::Stats& CoroutineFramePool::stats() { return Frames().stats(); }
void CoroutineFramePool::Trim() { Frames().Trim(); }

}  // namespace Engine
