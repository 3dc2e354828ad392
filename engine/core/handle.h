/*
 * Pairs a raw pointer with a weak reference to the owning object and gives the pointer out while
 * that object lives; a handle keeps nothing alive.
 */
#pragma once
// Weak handles: references between objects and components read null once the object is removed.
#include <memory>

namespace engine {

class GameObject;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(std::weak_ptr<GameObject> owner, T* ptr) : owner_(std::move(owner)), ptr_(ptr) {}

    T* get() const { return ptr_ && !owner_.expired() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Compares what get() yields now, so two handles whose objects are gone are equal.
    bool operator==(const Ref& o) const { return get() == o.get(); }
    void reset() {
        owner_.reset();
        ptr_ = nullptr;
    }
    const std::weak_ptr<GameObject>& owner() const { return owner_; }

private:
    std::weak_ptr<GameObject> owner_;
    T* ptr_ = nullptr;
};

using ObjRef = Ref<GameObject>;

}  // namespace engine
