// Runs the actions of every node, in order of addition per node; ticked once per frame by the
// scheduler before the timers. Stopping or adding actions from inside an action is safe.
#pragma once

#include <map>
#include <vector>

namespace eng {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);  // retains the action
    void removeAllActionsFor(Node* target);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    size_t runningActionCount(const Node* target) const;
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);
    void update(float dt);

private:
    struct Entry {
        std::vector<Action*> actions;  // retained; null marks removal
        bool paused = false;
    };
    std::map<const Node*, Entry> targets_;
    std::vector<const Node*> order_;
    bool updating_ = false;
public:
    ActionManager() = default;
    ~ActionManager();
};

}  // namespace eng
