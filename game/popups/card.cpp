// The gamble's playing card: the deck order fixes value, rank, suit and face picture.
#include "popups/card.h"

namespace {
// Turns a deck index into a card whose three texts it holds from keep() until the destructor.
constexpr const char* kSuits[4] = {"Spades", "Hearts", "Clubs", "Diamonds"};

eng::Text* keep(eng::Text* text) {
    text->retain();
    return text;
}
}  // namespace

card* card::create(int index) {
    auto* c = new card();
    // Index 51 gives suit 3 and face 12: value 13, rank "14", "Diamonds" and picture c414.png.
    const int suit = index / 13;
    const int face = index % 13;
    c->index = index;
    c->value = face + 1;
    c->rank = keep(eng::Text::create("%d", face + 2));
    c->suit = keep(eng::Text::createWithString(kSuits[suit % 4]));
    c->image = keep(eng::Text::create("videopoker/c%d%d.png", suit + 1, face + 2));
    c->autorelease();
    return c;
}

card::~card() {
    if (rank != nullptr) rank->release();
    if (suit != nullptr) suit->release();
    if (image != nullptr) image->release();
}
