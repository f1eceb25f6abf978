// One parsed script command: what the runner executes, with the script line it came from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/storage/SettingsStore.h"

namespace qvscript {

enum class Op {
    Settings, Time, Random, Host, NoHost, Throw, NoJvm, Launch, Advance, Tap, Down, Up, Move, Cancel, KeyBack, Type,
    Background, Foreground, Answer, Call, PrintState, PrintLabels, PrintNodes,
};

// A text argument that may also be a null Java string (the bare word null).
struct Arg {
    bool isNull = false;
    std::string text;
};

struct Command {
    int line = 0;
    Op op = Op::Launch;
    std::string name;                   // settings key, host method, entry point, answer command word
    std::vector<Arg> args;              // host answers, nohost / throw methods, call arguments, answer data, typed text
    eng::SettingsStore::Value value;    // settings
    int64_t number = 0;                 // time: seconds; advance: frames of 1/60 s
    double x = 0, y = 0;                // tap / down / up / move / cancel: design point, top-left origin
    std::vector<uint32_t> randoms;      // random, with V*N expanded
};

}  // namespace qvscript
