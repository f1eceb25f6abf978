// The two key strings of the account field cipher come from configuration, never from the
// code: the environment variables QUENVAR_KEY_MODULUS and QUENVAR_KEY_EXPONENT, else the lines
// of those names in keys.env of the user's configuration folder ($XDG_CONFIG_HOME/quenvar, or
// ~/.config/quenvar), which the start script writes on first run for the game and the local
// server alike. A key that is found nowhere reads as "" (the account requests then carry
// empty protected fields, which the service refuses).
#pragma once

#include <string>

class KeyConfig {
public:
    static constexpr const char* kModulusName = "QUENVAR_KEY_MODULUS";
    static constexpr const char* kExponentName = "QUENVAR_KEY_EXPONENT";

    // The value of `name`: the environment first, then keys.env in the configuration folder.
    static std::string read(const char* name);
    // The value of `name` in a keys.env file ("NAME=value" lines, "export " and quotes
    // allowed, "#" comments); "" when the file or the line is missing.
    static std::string readFile(const std::string& path, const char* name);
    // $XDG_CONFIG_HOME/quenvar/keys.env, or $HOME/.config/quenvar/keys.env; "" without either.
    static std::string keysFilePath();
};
