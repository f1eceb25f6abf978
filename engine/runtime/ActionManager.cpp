// The action manager: per-target lists of running actions, stepped once per frame.
//
// Invariant: while `updating_` is set nothing is erased; removed actions leave a null slot and
// empty entries stay until the sweep at the end of the update, so indices and entry pointers
// held by the update loop stay valid. Each stepped action is retained for the duration of its
// step, so an action that stops itself (or its target) is not deleted under its own feet.
#include "engine/runtime/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"

namespace eng {

ActionManager::~ActionManager() {
    for (Entry* e : entries_) {
        for (Action* a : e->actions) {
            if (a) a->release();
        }
        delete e;
    }
}

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) return;
    Entry* e = find(target);
    if (!e) {
        e = new Entry;
        e->target = target;
        entries_.push_back(e);
        index_.emplace(target, e);
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

// Takes the action out of its slot: stopped, released, and the slot erased or marked.
void ActionManager::removeAt(Entry& entry, size_t index) {
    Action* a = entry.actions[index];
    if (!a) return;
    if (updating_) {
        entry.actions[index] = nullptr;
        needsSweep_ = true;
    } else {
        entry.actions.erase(entry.actions.begin() + static_cast<long>(index));
    }
    a->stop();
    a->release();
}

void ActionManager::removeAllActionsFor(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Back to front so that erasing (outside an update) keeps the remaining indices valid.
    for (size_t i = e->actions.size(); i-- > 0;) removeAt(*e, i);
    if (updating_) {
        needsSweep_ = true;
    } else {
        sweep();
    }
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : entries_) {
        auto it = std::find(e->actions.begin(), e->actions.end(), action);
        if (it != e->actions.end()) {
            removeAt(*e, static_cast<size_t>(it - e->actions.begin()));
            if (!updating_) sweep();
            return;
        }
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (size_t i = 0; i < e->actions.size(); ++i) {
        if (e->actions[i] && e->actions[i]->tag() == tag) {
            removeAt(*e, i);
            if (!updating_) sweep();
            return;
        }
    }
}

size_t ActionManager::runningActionCount(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return static_cast<size_t>(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    if (updating_) return;  // no re-entrant ticks
    updating_ = true;
    // Entries and actions added during the loop are left for the next frame.
    const size_t entryCount = entries_.size();
    for (size_t i = 0; i < entryCount; ++i) {
        Entry* e = entries_[i];
        if (e->paused) continue;
        const size_t actionCount = e->actions.size();
        for (size_t j = 0; j < actionCount; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();
            a->step(dt);
            if (e->actions[j] == a && a->isDone()) removeAt(*e, j);
            a->release();
            if (e->paused) break;
        }
    }
    updating_ = false;
    if (needsSweep_) sweep();
}

// Drops null slots and entries without actions (outside an update only).
void ActionManager::sweep() {
    needsSweep_ = false;
    std::erase_if(entries_, [this](Entry* e) {
        std::erase(e->actions, nullptr);
        if (!e->actions.empty()) return false;
        index_.erase(e->target);
        delete e;
        return true;
    });
}

}  // namespace eng
