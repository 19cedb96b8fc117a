// Runs the actions of every node, one frame at a time. Actions of a paused node do
// not advance. Removing actions (or whole nodes) from inside an action's callback is
// safe: the removed action is stopped at once and swept after the loop.
#pragma once
#include <cstddef>
#include <vector>

namespace yard {

class Action;
class Node;

class ActionManager {
public:
    ~ActionManager();
    void addAction(Action* action, Node* target);  // starts it now
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    int numberOfRunningActions(const Node* target) const;
    size_t totalActions() const;
    void update(float dt);

private:
    struct Entry {
        Action* action;
        Node* target;
        bool dead;
        bool fresh;  // not stepped yet: its first step sets progress 0
    };
    std::vector<Entry> entries_;  // in order of addition; actions retained
    int depth_ = 0;
    void sweep();
};

}  // namespace yard
