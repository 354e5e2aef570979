#pragma once
// How the Windows side tells the player about sound trouble. A windowed
// program has no console, so every notice also goes to the debugger's output
// (OutputDebugStringA, seen in a debugger or DebugView); a failed media
// command is shown in a modal message box as well.

#include <string_view>

namespace sound {

class WinNotices {
public:
    static constexpr const wchar_t* BoxCaption = L"\u30da\u30bf\u30ea\u30b3\u30f3\u30ba";  // ペタリコンズ

    virtual ~WinNotices() = default;

    // "petaricons: <line>" on stderr (when there is one) and to the
    // debugger's output.
    virtual void tell(std::string_view line);

    // A modal message box with this text; returns once it is dismissed.
    virtual void showBox(std::string_view text);
};

}  // namespace sound
