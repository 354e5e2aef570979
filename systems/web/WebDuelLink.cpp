#include "systems/web/WebDuelLink.h"

#include <emscripten.h>

#include <cstdint>
#include <vector>

namespace {

// clang-format off
// The page's room code into `code` (room for 12 characters and the end),
// or nothing when the page is in no room.
EM_JS(int, petari_duel_code, (char* code, int size), {
  var text = Module.petari.duel && Module.petari.duel.code;
  if (!text) return 0;
  stringToUTF8(text, code, size);
  return 1;
});

EM_JS(void, petari_duel_send, (const char* line, int size), {
  Module.petari.duel.send(UTF8ToString(line, size));
});

EM_JS(void, petari_duel_close, (), { Module.petari.duel.close(); });

// The size in bytes of the oldest line received, or -1 when none waits.
EM_JS(int, petari_duel_line_size, (), {
  var lines = Module.petari.duel.lines;
  return lines.length ? lengthBytesUTF8(lines[0]) : -1;
});

// Takes the oldest line into `line`, which has room for it and its end.
EM_JS(void, petari_duel_take_line, (char* line, int size), {
  stringToUTF8(Module.petari.duel.lines.shift(), line, size);
});

// Whether the connection ended since the last call.
EM_JS(int, petari_duel_take_closed, (), {
  var duel = Module.petari.duel;
  var closed = duel.closed;
  duel.closed = false;
  return closed ? 1 : 0;
});
// The server's own close code of the connection's end, 0 for any other end.
EM_JS(int, petari_duel_close_code, (), { return Module.petari.duel.closeCode; });

// The size in bytes of the server's reason for that end.
EM_JS(int, petari_duel_close_reason_size, (), { return lengthBytesUTF8(Module.petari.duel.closeReason); });

// That reason into `reason`, which has room for it and its end.
EM_JS(void, petari_duel_close_reason, (char* reason, int size), {
  stringToUTF8(Module.petari.duel.closeReason, reason, size);
});
// clang-format on

}  // namespace

namespace platform {

void WebDuelLink::send(std::string_view line) {
    if (closed_) return;
    petari_duel_send(line.data(), static_cast<int>(line.size()));
}

void WebDuelLink::close() {
    if (closed_) return;
    closed_ = true;
    petari_duel_close();
}

void WebDuelLink::deliver() {
    std::vector<char> line;
    while (!closed_) {
        const int size = petari_duel_line_size();
        if (size < 0) break;
        line.resize(static_cast<std::size_t>(size) + 1);
        petari_duel_take_line(line.data(), size + 1);
        if (events_) events_->duelLineReceived(std::string_view(line.data(), static_cast<std::size_t>(size)));
    }
    if (petari_duel_take_closed() && !closed_) {
        closed_ = true;
        net::LinkClose how;
        how.code = static_cast<std::uint16_t>(petari_duel_close_code());
        std::vector<char> reason(static_cast<std::size_t>(petari_duel_close_reason_size()) + 1);
        petari_duel_close_reason(reason.data(), static_cast<int>(reason.size()));
        how.reason = reason.data();
        if (events_) events_->duelLinkClosed(how);
    }
}

std::optional<std::string> pageRoomCode() {
    char code[16] = {};
    if (!petari_duel_code(code, sizeof code)) return std::nullopt;
    return std::string(code);
}

}  // namespace platform
