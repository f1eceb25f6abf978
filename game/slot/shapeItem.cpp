// Symbol record: owns its list of pay entries.
#include "slot/shapeItem.h"

// Starts each record with an empty pay list holding one reference that the destructor gives back;
// filling that list and the animation frames is left to the caller.
shapeItem::shapeItem() {
    winCounts = eng::Array::create();
    winCounts->retain();
}

shapeItem::~shapeItem() { winCounts->release(); }

shapeItem* shapeItem::create(int symbolId, std::string imageName, std::string altImageName) {
    auto* item = new shapeItem();
    item->symbolId = symbolId;
    item->imageName = std::move(imageName);
    item->altImageName = std::move(altImageName);
    item->autorelease();
    return item;
}
