#pragma once
// The web toolchain's library still keeps coroutines in std::experimental; this picks whichever
// the compiler has and names them ts::coro.
#if __has_include(<coroutine>) && !defined(TS_FORCE_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace ts::coro {
using std::coroutine_handle;
using std::noop_coroutine;
using std::suspend_always;
using std::suspend_never;
}  // namespace ts::coro
#else
#include <experimental/coroutine>
namespace ts::coro {
using std::experimental::coroutine_handle;
using std::experimental::noop_coroutine;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace ts::coro
#if !defined(__EMSCRIPTEN__)
// GCC finds the traits only in std; clang (the web's compiler) takes std::experimental's and
// refuses a mix of both.
namespace std {
template <class R, class... Args>
struct coroutine_traits : std::experimental::coroutine_traits<R, Args...> {};
}  // namespace std
#endif
#endif
