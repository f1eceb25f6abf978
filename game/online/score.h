// One row of a leaderboard list: a player's display name, city, country, player id and points,
// as a "topscores" answer lists them. Held in the leaderboard's shared row list.
#pragma once

#include <string>

#include "engine/base/Ref.h"

class score : public eng::Ref {
public:
    // Auto-released, every text empty and `points` 0.
    static score* create();

    std::string name;
    std::string city;
    std::string country;
    std::string pid;
    float points = 0;

private:
    score() = default;
};
