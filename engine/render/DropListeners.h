// Who is told when a picture or a surface goes: a GPU copy is let go with what it
// copies. One list for each kind of object; an owner has one function on a list.
#pragma once
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace yard {

using DropListener = void (*)(void* owner, uint64_t id);

class DropListeners {
public:
    // `owner`'s function, replacing the one it had.
    void add(void* owner, DropListener listener) {
        remove(owner);
        list_.push_back({owner, listener});
    }
    void remove(void* owner) {
        list_.erase(std::remove_if(list_.begin(), list_.end(), [&](const auto& e) { return e.first == owner; }),
                    list_.end());
    }
    // Every owner told that the object `id` is gone.
    void dropped(uint64_t id) const {
        for (const auto& [owner, listener] : list_) listener(owner, id);
    }

private:
    std::vector<std::pair<void*, DropListener>> list_;
};

}  // namespace yard
