#pragma once
// Records the window's event procedures in the order the pump runs them.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"

namespace test {

class WindowEventLog final : public platform::WindowEvents {
public:
    std::vector<std::string> events;
    std::function<void()> onUnload;  // runs inside Form_Unload, after it is logged

    void Form_KeyDown(std::int16_t KeyCode, std::int16_t Shift) override { log("down", KeyCode, Shift); }
    void Form_KeyUp(std::int16_t KeyCode, std::int16_t Shift) override { log("up", KeyCode, Shift); }
    void Form_Unload(std::int16_t&) override {
        events.push_back("unload");
        if (onUnload) onUnload();
    }

private:
    void log(const char* what, std::int16_t code, std::int16_t shift) {
        std::string entry = std::string(what) + " ";
        entry += (code >= 'A' && code <= 'Z') ? std::string(1, static_cast<char>(code)) : std::to_string(code);
        if (shift) entry += " shift " + std::to_string(shift);
        events.push_back(entry);
    }
};

}  // namespace test
