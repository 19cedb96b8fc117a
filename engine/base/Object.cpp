#include "base/Object.h"

#include <cassert>
#include <utility>

namespace yard {

void Object::release() {
    assert(refs_ > 0);
    if (--refs_ == 0) delete this;
}

Object* Object::autorelease() {
    ReleasePool::shared().add(this);
    return this;
}

ReleasePool& ReleasePool::shared() {
    // Never destroyed: the director drains it from its own destructor, which may run
    // after this function's statics at process exit.
    static ReleasePool* pool = new ReleasePool;
    return *pool;
}

void ReleasePool::drain() {
    // Releasing may free objects whose destructors autorelease others: loop until dry.
    while (!pending_.empty()) {
        std::vector<Object*> batch;
        batch.swap(pending_);
        for (Object* o : batch) o->release();
    }
}

}  // namespace yard
