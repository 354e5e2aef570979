/*
 * Answers the game's media command texts with a small state machine: one alias that is open or
 * closed, a playing flag, and an end time on the injected clock. sendString and execute each match
 * the exact command text, check through needsOpen that the alias is open, may fail at random
 * through fails, and only then change open_, playing_ or endsAt_. A command that makes no sense in
 * the current state is recorded in faults_ and answered as an error, so the run can report it
 * later. onCommand, when set, sees every command before it is answered.
 */
#include "soak/ModelMedia.h"

#include <algorithm>
#include <cstring>

namespace soak {

namespace {
constexpr std::uint32_t kError = 263;  // any non-zero code will do
}

ModelMedia::ModelMedia(std::function<std::int64_t()> clock, std::uint64_t seed, int failOneIn)
    : clock_(std::move(clock)), random_(seed), failOneIn_(failOneIn) {}

bool ModelMedia::fails() {
    // With failOneIn_ of 4, a draw divisible by 4 fails, about one command in four; 0 or less
    // never fails and takes no draw from the stream.
    const bool failed = failOneIn_ > 0 && random_() % static_cast<std::uint64_t>(failOneIn_) == 0;
    if (failed) ++counts_.failures;
    return failed;
}

// A playing tune stops sounding by itself once the clock reaches endsAt_, with no command sent.
bool ModelMedia::sounding() const { return open_ && playing_ && clock_() < endsAt_; }

void ModelMedia::startPlaying() {
    // Short tunes, so that they run out in every part of a match.
    playing_ = true;
    // The draw gives 0 to 2999, so a tune lasts 50 to 3049 ms.
    endsAt_ = clock_() + 50 + static_cast<std::int64_t>(random_() % 3000);
}

bool ModelMedia::needsOpen(std::string_view command) {
    if (open_) return true;
    faults_.push_back("\"" + std::string(command) + "\" with no tune open");
    return false;
}

std::uint32_t ModelMedia::sendString(std::string_view command, char* reply, std::uint32_t replyLength) {
    if (onCommand) onCommand(command, false);
    // The reply is emptied first, so every error return below leaves an empty string in it.
    if (reply && replyLength > 0) reply[0] = '\0';
    if (command == "open data1.mid alias bgm") {
        if (open_) {
            faults_.push_back("opened while the alias was taken");
            return kError;
        }
        if (fails()) return kError;
        open_ = true;
        playing_ = false;
        ++counts_.opens;
        return 0;
    }
    if (command == "play bgm notify") {
        if (!needsOpen(command) || fails()) return kError;
        startPlaying();
        return 0;
    }
    if (command == "status bgm mode") {
        ++counts_.statusQueries;
        if (!needsOpen(command) || fails()) return kError;
        // Eight bytes fit "playing" with its terminator, the longer of the two answers.
        if (!reply || replyLength < 8) {
            faults_.push_back("status asked with no room for the reply");
            return kError;
        }
        const char* mode = sounding() ? "playing" : "stopped";
        // Copying at most replyLength - 1 bytes leaves room for the terminator written next.
        const std::size_t n = std::min<std::size_t>(std::strlen(mode), replyLength - 1);
        std::memcpy(reply, mode, n);
        reply[n] = '\0';
        return 0;
    }
    faults_.push_back("unknown command through sendString: \"" + std::string(command) + "\"");
    return kError;
}

bool ModelMedia::execute(std::string_view command) {
    if (onCommand) onCommand(command, true);
    if (command == "close bgm") {
        // Closing an open device always succeeds, so the alias is free again.
        if (!needsOpen(command)) return false;
        open_ = false;
        playing_ = false;
        ++counts_.closes;
        return true;
    }
    if (command == "stop bgm") {
        if (!needsOpen(command) || fails()) return false;
        playing_ = false;
        return true;
    }
    if (command == "seek bgm to start") {
        if (!needsOpen(command) || fails()) return false;
        // In this model a rewind leaves the tune not sounding until the next play starts a new
        // length.
        playing_ = false;
        return true;
    }
    if (command == "play bgm notify") {
        if (!needsOpen(command) || fails()) return false;
        ++counts_.restarts;
        startPlaying();
        return true;
    }
    faults_.push_back("unknown command through execute: \"" + std::string(command) + "\"");
    return false;
}

}  // namespace soak
