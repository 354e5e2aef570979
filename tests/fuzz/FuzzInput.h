#pragma once
// Draws small choices from a fuzzer's input bytes, front to back; once the
// bytes run out every draw is 0, so any input is a complete run.

#include <cstddef>
#include <cstdint>
#include <span>

namespace fuzz {

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : bytes_(data, size) {}

    bool empty() const { return pos_ >= bytes_.size(); }
    std::uint8_t byte() { return empty() ? 0 : bytes_[pos_++]; }
    // A number in [0, count).
    std::size_t below(std::size_t count) { return count == 0 ? 0 : byte() % count; }
    std::uint16_t word() { return static_cast<std::uint16_t>(byte() | byte() << 8); }
    std::span<const std::uint8_t> rest() {
        const auto tail = bytes_.subspan(pos_ < bytes_.size() ? pos_ : bytes_.size());
        pos_ = bytes_.size();
        return tail;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

}  // namespace fuzz
