// Short sound effects by name, and the game's three sound switches.
#pragma once

#include <string>

class gameSound {
public:
    static bool bSound;   // master switch
    static bool bEffect;  // effects switch
    static bool bMusic;   // music switch
    static std::string pref;  // "sfx/"

    // Plays the effect for `name` once (nothing for unknown names or when switched off).
    static void playEffect(const char* name);
    // Plays the effect for `name` over and over until stopLoop; the id to stop it by, or 0 when
    // nothing plays (an unknown name, the switches off).
    static unsigned startLoop(const char* name);
    static void stopLoop(unsigned id);
    // The file (after the prefix) for an effect name, or null when the name is unknown.
    static const char* fileFor(const char* name);
};
