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
