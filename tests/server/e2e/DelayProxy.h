#pragma once
// A TCP proxy on 127.0.0.1 that holds every chunk of bytes for a delay of
// its own in each direction (the set delay plus or minus the jitter,
// uniformly) before passing it on, as a slow network would. A TCP stream
// cannot reorder, so a chunk never leaves before the one read ahead of it.
// It runs on a thread of its own; every connection made to it gets one of
// its own to the target port.

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

namespace e2e {

class DelayProxy {
public:
    struct Leg {
        int delayMs = 0;
        int jitterMs = 0;
    };
    DelayProxy(std::uint16_t target, Leg leg, std::uint32_t seed = 1);
    ~DelayProxy();
    DelayProxy(const DelayProxy&) = delete;
    DelayProxy& operator=(const DelayProxy&) = delete;

    std::uint16_t port() const;
    // How long each chunk was held, from its read to its write, both ways.
    std::vector<std::chrono::microseconds> heldFor() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace e2e
