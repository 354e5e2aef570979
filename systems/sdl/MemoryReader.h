#pragma once
// An SDL reader over bytes already in memory, closed by its owner. The
// mixer is never handed a reader to close: some of its failure paths for
// damaged files forget to, and leak it.

#include <SDL_rwops.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace sound {

struct CloseReader {
    void operator()(SDL_RWops* reader) const { SDL_RWclose(reader); }
};
using MemoryReader = std::unique_ptr<SDL_RWops, CloseReader>;

// Reads `bytes`, which must outlive the reader and stay unchanged.
inline MemoryReader readerOver(const std::vector<std::uint8_t>& bytes) {
    return MemoryReader(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())));
}

}  // namespace sound
