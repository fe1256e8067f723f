#pragma once

#include <memory>
#include <utility>

/// Lets an ad controller hand callbacks to the ad network without outliving them: a wrapped callback
/// that arrives after its controller has gone does nothing. A copy guards its own controller.
class AdCallbackGuard {
  public:
    AdCallbackGuard() = default;
    AdCallbackGuard(const AdCallbackGuard&) {}
    AdCallbackGuard& operator=(const AdCallbackGuard&) { return *this; }

    /// `callback`, run only while the owner of this guard is alive.
    template <class F> auto wrap(F callback) const {
        return [alive = std::weak_ptr<const char>(_token), callback = std::move(callback)](auto&&... args) {
            if (alive.expired()) return;
            callback(std::forward<decltype(args)>(args)...);
        };
    }

  private:
    std::shared_ptr<const char> _token = std::make_shared<const char>('\0');
};
