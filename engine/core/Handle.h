#pragma once

#include <memory>

namespace engine {

class World;

/// A weak reference to an engine-owned object (a GameObject or a Component). It reads as empty once
/// its target has been destroyed, so game code can keep one across frames and ask "still alive?".
template <class T> class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    /// Builds a handle from a raw pointer to an object that the engine owns (nullptr gives an empty one).
    Handle(T* target) { reset(target); }
    template <class U> Handle(const Handle<U>& other) : ptr_(other.ptr_), alive_(other.alive_) {}

    /// The target, or nullptr once it is gone.
    T* get() const { return alive_.expired() ? nullptr : ptr_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

    void reset(T* target = nullptr) {
        ptr_ = target;
        if (target)
            alive_ = target->lifetimeToken();
        else
            alive_.reset();
    }

    /// True when both handles name the same target (two empty handles are equal).
    template <class U> bool operator==(const Handle<U>& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

    /// Casts to a derived or related type; empty when the target is not of that type.
    template <class U> Handle<U> as() const { return Handle<U>(dynamic_cast<U*>(get())); }

private:
    template <class U> friend class Handle;
    T* ptr_ = nullptr;
    std::weak_ptr<const void> alive_;
};

/// Base of everything a Handle can point at: owns the token whose expiry marks destruction.
class Lifetime {
public:
    Lifetime() : token_(std::make_shared<char>(0)) {}
    Lifetime(const Lifetime&) : Lifetime() {}
    Lifetime& operator=(const Lifetime&) { return *this; }
    virtual ~Lifetime() = default;
    std::weak_ptr<const void> lifetimeToken() const { return token_; }

protected:
    friend class World; // a destroyed object's handles read empty at once, before its memory is freed
    /// Ends every handle to this object now, before the memory itself goes.
    void expireHandles() { token_.reset(); }

private:
    std::shared_ptr<const void> token_;
};

} // namespace engine
