// Runs a function on a thread with a small stack, so that a test shows a piece of code does
// not recurse into its input: with a recursive parser the thread overflows and the test dies.
#pragma once

#include <pthread.h>

#include <cstddef>
#include <functional>
#include <string>

namespace quenvar::test {

inline bool runOnSmallStack(size_t stackBytes, const std::function<void()>& work) {
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, stackBytes);
    pthread_t thread;
    auto trampoline = [](void* arg) -> void* {
        (*static_cast<const std::function<void()>*>(arg))();
        return nullptr;
    };
    const bool started = pthread_create(&thread, &attr, trampoline, const_cast<std::function<void()>*>(&work)) == 0;
    pthread_attr_destroy(&attr);
    if (started) pthread_join(thread, nullptr);
    return started;
}

// `open` repeated `depth` times around `inner`, closed by `close` as many times.
inline std::string nested(size_t depth, const std::string& open, const std::string& close,
                          const std::string& inner = "") {
    std::string out;
    out.reserve(depth * (open.size() + close.size()) + inner.size());
    for (size_t i = 0; i < depth; ++i) out += open;
    out += inner;
    for (size_t i = 0; i < depth; ++i) out += close;
    return out;
}

}  // namespace quenvar::test
