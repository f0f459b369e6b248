#pragma once
// Where an encoder hands its bytes, in order: a file being written, a buffer. False
// from the sink stops the encoder, which then reports failure.

#include <cstddef>
#include <functional>

using TByteSink = std::function<bool(const void* Data, std::size_t Count)>;
