/*
 * Network threads queue lines and the end under the mutex, then notify waiters and call wake.
 * awaitFirstWord blocks on the same condition. deliver, on the game's thread, swaps the queue out
 * and hands its lines and the end to the events.
 */
#include "net/DuelInbox.h"

#include <utility>

namespace net {

DuelInbox::DuelInbox(std::function<void()> wake) : wake_(std::move(wake)) {}

void DuelInbox::arrived(std::string line) {
    {
        std::lock_guard lock(mutex_);
        lines_.push_back(std::move(line));
        // anyLine_ stays true after deliver empties lines_, so awaitFirstWord still reports a
        // message that was already handed over.
        anyLine_ = true;
    }
    news_.notify_all();
    wake_();
}

void DuelInbox::ended(LinkClose how) {
    {
        std::lock_guard lock(mutex_);
        if (closing_) return;
        closing_ = std::move(how);
    }
    news_.notify_all();
    wake_();
}

DuelInbox::FirstWord DuelInbox::awaitFirstWord(std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    news_.wait_for(lock, timeout, [this] { return anyLine_ || closing_; });
    if (anyLine_) return FirstWord::Message;
    return closing_ ? FirstWord::Closed : FirstWord::Silence;
}

std::optional<LinkClose> DuelInbox::closing() const {
    std::lock_guard lock(mutex_);
    return closing_;
}

void DuelInbox::deliver() {
    std::deque<std::string> lines;
    std::optional<LinkClose> closing;
    {
        std::lock_guard lock(mutex_);
        // Events are called after the lock is released, so handlers never run while the network
        // threads are held off.
        lines.swap(lines_);
        closing = closing_;
    }
    for (const std::string& line : lines) {
        if (events_) events_->duelLineReceived(line);
    }
    if (closing && !endDelivered_ && events_) {
        endDelivered_ = true;
        events_->duelLinkClosed(*closing);
    }
}

}  // namespace net
