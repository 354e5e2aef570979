#pragma once
// One-line messages to the user on stderr. A sound problem must never stop a
// duel: a message that would come up on every pass is given once.

#include <set>
#include <string>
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

// Each distinct message at most once per process: a failure that repeats on
// every pass of a busy loop is said the first time only, while a different
// failure is still heard.
class DistinctNotices {
public:
    // Returns whether the line was new (and so was said).
    bool tell(std::string_view line) {
        if (!said_.emplace(line).second) return false;
        tellUser(line);
        return true;
    }

private:
    std::set<std::string, std::less<>> said_;
};

}  // namespace sound
