#include "action/ActionManager.h"

#include <algorithm>

#include "action/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

namespace yard {

ActionManager::~ActionManager() {
    // Nothing may touch the nodes here: they may already be gone.
    ++depth_;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead) continue;
        entries_[i].dead = true;
        entries_[i].action->stop();
    }
    --depth_;
    sweep();
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        logWarning("an action without %s was ignored", action ? "a target" : "an action");
        return;
    }
    for (const Entry& e : entries_) {
        if (!e.dead && e.action == action) {
            logWarning("an action that is already running was started again; ignored");
            return;
        }
    }
    action->retain();
    entries_.push_back(Entry{action, target, false, true});
    action->setOriginalTarget(target);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead || entries_[i].action != action) continue;
        entries_[i].dead = true;
        action->stop();
        break;
    }
    sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    // Index loop: a stop may not add entries, but stay safe if it ever does.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead || entries_[i].target != target) continue;
        entries_[i].dead = true;
        entries_[i].action->stop();
    }
    sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead || e.target != target || e.action->getTag() != tag) continue;
        e.dead = true;
        e.action->stop();
        break;
    }
    sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const Entry& e : entries_)
        if (!e.dead && e.target == target && e.action->getTag() == tag) return e.action;
    return nullptr;
}

int ActionManager::numberOfRunningActions(const Node* target) const {
    return int(std::count_if(entries_.begin(), entries_.end(),
                             [target](const Entry& e) { return !e.dead && e.target == target; }));
}

size_t ActionManager::totalActions() const {
    return size_t(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void ActionManager::update(float dt) {
    ++depth_;
    // Actions that callbacks add during this loop get their first step in it too, so
    // they start in the frame they were asked for. Entries are re-read after every
    // step: a callback may add (reallocating the vector) or remove.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].dead || entries_[i].target->isPaused()) continue;
        // The target stays alive until its action has returned, whatever a callback
        // does to it; a node destroyed meanwhile has marked this entry dead.
        Ref<Node> target(entries_[i].target);
        Ref<Action> action(entries_[i].action);
        bool first = entries_[i].fresh;
        entries_[i].fresh = false;
        // The frame an action starts in does not advance it.
        action->step(first ? 0.0f : dt);
        if (!entries_[i].dead && action->isDone()) {
            entries_[i].dead = true;
            action->stop();
        }
    }
    --depth_;
    sweep();
}

void ActionManager::sweep() {
    if (depth_ > 0) return;
    // Releasing an action can free what it captured, nodes included, whose clean-up
    // comes back here: those removals are only marked and picked up by the next round.
    ++depth_;
    for (;;) {
        std::vector<Action*> gone;
        auto keep = std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) { return !e.dead; });
        for (auto it = keep; it != entries_.end(); ++it) gone.push_back(it->action);
        entries_.erase(keep, entries_.end());
        if (gone.empty()) break;
        for (Action* a : gone) a->release();
    }
    --depth_;
}

}  // namespace yard
