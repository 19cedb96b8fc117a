// Reference-counted base of every engine object, with the end-of-frame release pool.
// A fresh object starts with one reference owned by the pool; adding it to a parent
// takes another, so an object created and never kept is freed when the frame ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace yard {

class Object {
public:
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;

    void retain() { ++refs_; }
    void release();         // deletes the object at zero
    Object* autorelease();  // hands one reference to the release pool
    int referenceCount() const { return refs_; }

private:
    int refs_ = 1;
};

// The pool of references to drop at the end of the current frame.
class ReleasePool {
public:
    static ReleasePool& shared();
    void add(Object* o) { pending_.push_back(o); }
    void drain();  // releases everything added so far (also what drain adds)
    size_t size() const { return pending_.size(); }

private:
    std::vector<Object*> pending_;
};

// Two-phase creation: construct, then run init(); a failed init deletes the object
// and returns nullptr, a good one is returned autoreleased.
template <class T, class... Args>
T* makeObject(Args&&... args) {
    T* obj = new T();
    if (!obj->init(static_cast<Args&&>(args)...)) {
        delete obj;
        return nullptr;
    }
    obj->autorelease();
    return obj;
}

// Keeps one reference to an object for as long as it lives (RAII handle).
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
        return *this;
    }
    ~Ref() {
        if (p_) p_->release();
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { Ref().swap(*this); }
    void swap(Ref& o) noexcept {
        T* t = p_;
        p_ = o.p_;
        o.p_ = t;
    }

private:
    T* p_ = nullptr;
};

}  // namespace yard
