// One playing card of the gamble's deck.
#pragma once

#include "engine/base/Ref.h"
#include "engine/base/Text.h"

class card : public eng::Ref {
public:
    int value = 0;                 // 1 (the two) to 13 (the ace); the only field that decides a game
    int index = 0;                 // 0 to 51, position in the freshly built deck
    eng::Text* rank = nullptr;     // owned: "2" to "14" (value + 1)
    eng::Text* suit = nullptr;     // owned: "Spades", "Hearts", "Clubs" or "Diamonds"
    eng::Text* image = nullptr;    // owned: picture file of the face

    // The card at position `index` (0 to 51) of a freshly built deck; auto-released.
    static card* create(int index);
    ~card() override;

protected:
    card() = default;
};
