#pragma once
// The coroutine library types, from whichever header the standard library ships: GCC's and
// current libc++ have <coroutine>; older libc++ (the one emscripten builds with) still has only
// <experimental/coroutine>, with the same types in std::experimental.
#if __has_include(<coroutine>)
#include <coroutine>
namespace Engine::CoroutineStd {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace Engine::CoroutineStd
#else
#include <experimental/coroutine>
namespace Engine::CoroutineStd {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace Engine::CoroutineStd
#endif

// Whether an awaiter hands control straight to another sequence (symmetric transfer, no stack
// growth). Clang makes that a WebAssembly tail call, which browsers before Chrome 112, Firefox
// 121 and Safari 18.2 cannot run, so the browser build instead resumes the next sequence from
// inside the awaiter: a nested call, harmless as sequences nest only a few levels deep.
// BRICKWISE_NO_SYMMETRIC_TRANSFER picks the nested form in any build (to test it).
#if defined(__EMSCRIPTEN__) || defined(BRICKWISE_NO_SYMMETRIC_TRANSFER)
#define BRICKWISE_SYMMETRIC_TRANSFER 0
#else
#define BRICKWISE_SYMMETRIC_TRANSFER 1
#endif

namespace Engine::CoroutineStd {
#if BRICKWISE_SYMMETRIC_TRANSFER
using TransferResult = coroutine_handle<>;
#else
using TransferResult = void;
#endif
}  // namespace Engine::CoroutineStd
