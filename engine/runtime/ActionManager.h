// Runs the actions of every node, in order of addition per node; ticked once per frame by the
// scheduler before the timers. Stopping or adding actions from inside an action is safe.
//
// `addAction` starts the action on the target (startWithTarget) and retains it until it is
// done or removed. An action added during an update gets its first step in the next frame.
// Targets are stepped in the order in which they first received an action.
#pragma once

#include <cstddef>
#include <unordered_map>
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
        const Node* target = nullptr;
        std::vector<Action*> actions;  // retained; null marks removal during an update
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void removeAt(Entry& entry, size_t index);
    void sweep();
    std::vector<Entry*> entries_;  // owned, in order of first addition
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
    bool needsSweep_ = false;
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;
};

}  // namespace eng
