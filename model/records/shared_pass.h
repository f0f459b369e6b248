#pragma once
// A pass over a large record array that two threads share: the calling thread and one
// helper thread kept for the purpose take the pass's chunks in turn, each the next one
// not yet taken. Passes that wait on memory finish sooner on two cores, each waiting
// for its own.
//
// The caller never waits for work the helper has not begun: on a busy machine a thread
// may wait long for a core, so whatever the helper has not taken when the caller runs
// out the caller does itself, and then it waits only for the chunk the helper is in.

#include <cstddef>
#include <functional>

// Calls Work(K) once for every K in [0, Chunks), on the calling thread or the helper,
// and returns once every call has returned. Work must not throw, and calls for
// different chunks must not disturb each other. With fewer than two chunks, while the
// helper serves another pass, or when no thread can be had, every call is made on the
// calling thread.
void RunSharedPass(std::size_t Chunks, const std::function<void(std::size_t)>& Work);
