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
    static ReleasePool pool;
    return pool;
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
