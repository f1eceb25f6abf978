// The one way back to the state of a freshly started process.
//
// Every process-wide instance of the engine and of the game (the director, the caches, the
// stores, the seams, the game's state and switches) registers here, when it is first made, how
// to return to the state it was made in. `resetProcess()` runs them all; the test fixtures call
// it before and after every test, so no list of instances is kept anywhere else and an instance
// added later is reset as soon as it is made through `ProcessWide` or `restoreOnReset`.
//
// Resets run stage by stage, so that what holds others goes before what it holds: the screens
// (which reach into the game's state as they leave) first, the game's state next, then fonts,
// pictures, the services and the seams; within a stage, in the order the instances were made.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace eng {

enum class ResetStage { Screens, State, Fonts, Pictures, Services, Seams, Pool };

// Adds a reset; returns true so that a static's initialiser can make the registration.
bool registerReset(ResetStage stage, std::string what, std::function<void()> reset);

// Runs every registered reset. Instances first made during the run are new and stay as made.
void resetProcess();

// What is registered, in the order `resetProcess` resets it.
std::vector<std::string> registeredResets();

// Puts `variable` back to the value it holds now whenever the process is reset (for plain
// process-wide values such as switches, registered by their definition's file).
template <class T>
bool restoreOnReset(ResetStage stage, std::string what, T& variable) {
    return registerReset(stage, std::move(what), [&variable, start = variable] { variable = start; });
}

}  // namespace eng
