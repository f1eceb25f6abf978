// The one instance of T in the process, made on first use and never destroyed (objects that
// outlive static destruction may still reach it). On every process reset it is made afresh at
// the same address, so references callers keep stay valid and no state survives the reset.
//
//     NotificationCenter& NotificationCenter::shared() {
//         static ProcessWide<NotificationCenter> center(ResetStage::Services, "notification centre");
//         return *center;
//     }
#pragma once

#include <new>
#include <string>

#include "engine/base/ProcessReset.h"

namespace eng {

template <class T>
class ProcessWide {
public:
    ProcessWide(ResetStage stage, std::string what) : instance_(new T()) {
        T* instance = instance_;
        registerReset(stage, std::move(what), [instance] {
            instance->~T();
            new (instance) T();
        });
    }
    ProcessWide(const ProcessWide&) = delete;
    ProcessWide& operator=(const ProcessWide&) = delete;

    T& operator*() const { return *instance_; }
    T* operator->() const { return instance_; }

private:
    T* instance_;  // deliberately never deleted
};

}  // namespace eng
