#pragma once
// One-line messages to the user on stderr. The game shows no boxes: a sound
// problem must never stop a duel.

#include <string_view>

namespace sound {

// Writes "petaricons: <line>" to stderr.
void tellUser(std::string_view line);

// A message given at most once per process, however often it comes up.
class OnceNotice {
public:
    void tell(std::string_view line) {
        if (told_) return;
        told_ = true;
        tellUser(line);
    }
    bool told() const { return told_; }

private:
    bool told_ = false;
};

}  // namespace sound
