#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace engine {

/// A multicast event. Raising it with no subscribers does nothing; a subscriber may subscribe or
/// unsubscribe (itself or others) while the event is being raised: removals take effect at once,
/// additions from the next raise.
template <class... Args> class Event {
public:
    using Token = uint64_t;

    /// Adds a handler; `owner` (optional) lets unsubscribeAll(owner) remove every handler of an object.
    Token subscribe(std::function<void(Args...)> handler, const void* owner = nullptr) {
        Token token = ++lastToken_;
        handlers_.push_back({token, owner, std::move(handler)});
        return token;
    }
    void unsubscribe(Token token) {
        for (auto& h : handlers_)
            if (h.token == token) h.removed = true;
        compactIfIdle();
    }
    void unsubscribeAll(const void* owner) {
        for (auto& h : handlers_)
            if (h.owner == owner) h.removed = true;
        compactIfIdle();
    }
    void clear() {
        for (auto& h : handlers_) h.removed = true;
        compactIfIdle();
    }
    size_t subscriberCount() const {
        return static_cast<size_t>(std::count_if(handlers_.begin(), handlers_.end(),
                                                 [](const Entry& e) { return !e.removed; }));
    }

    void raise(Args... args) {
        ++raising_;
        const size_t count = handlers_.size(); // handlers added while raising wait for the next raise
        for (size_t i = 0; i < count; ++i) {
            if (handlers_[i].removed) continue;
            auto handler = handlers_[i].handler; // a copy: the vector may grow inside the call
            handler(args...);
        }
        --raising_;
        compactIfIdle();
    }
    void operator()(Args... args) { raise(args...); }

private:
    struct Entry {
        Token token;
        const void* owner;
        std::function<void(Args...)> handler;
        bool removed = false;
    };
    void compactIfIdle() {
        if (raising_ > 0) return;
        std::erase_if(handlers_, [](const Entry& e) { return e.removed; });
    }

    std::vector<Entry> handlers_;
    Token lastToken_ = 0;
    int raising_ = 0;
};

} // namespace engine
