// The entries of one game: found again by device key across the index's growth and many
// blocks of entries, hex keys kept packed yet distinct from every other key, and the
// texts kept whole up to 255 bytes, longer ones cut at a character boundary.
#include "EntryTable.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>

namespace quenvar::test {
namespace {

std::string hexKey(int i) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%08x%08x%08x%08x", i * 2654435761u, i, ~i, 7 * i);
    return buf;
}

TEST(EntryTableTest, FindsEveryDeviceWithItsTexts) {
    EntryTable table;
    std::map<std::string, EntryTable::Id> ids;
    for (int i = 0; i < 10'000; ++i) {
        // Hex keys as the server hands them out, and short keys of any form (older rows).
        const std::string key = i % 3 ? hexKey(i) : "device-" + std::to_string(i);
        bool added = false;
        const EntryTable::Id id = table.findOrAdd(key, added);
        ASSERT_TRUE(added) << key;
        table.setText(id, "Player " + std::to_string(i), "City " + std::to_string(i % 41), i % 2 ? "DE" : "");
        ids[key] = id;
    }
    EXPECT_EQ(table.size(), ids.size());
    for (const auto& [key, id] : ids) {
        ASSERT_EQ(table.find(key), id) << key;
        bool added = true;
        ASSERT_EQ(table.findOrAdd(key, added), id);
        EXPECT_FALSE(added);
        const int i = std::stoi(std::string(EntryTable::name(table[id]).substr(7)));
        EXPECT_EQ(EntryTable::city(table[id]), "City " + std::to_string(i % 41));
        EXPECT_EQ(EntryTable::cont(table[id]), i % 2 ? "DE" : "");
    }
    // A key in capitals, or one digit longer, is another device than the packed hex key.
    std::string upper = hexKey(1);
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(table.find(upper), EntryTable::kNone);
    EXPECT_EQ(table.find(hexKey(1) + "0"), EntryTable::kNone);
    EXPECT_EQ(table.find(hexKey(1).substr(1)), EntryTable::kNone);
    EXPECT_EQ(table.find(""), EntryTable::kNone);
    bool added = false;
    EXPECT_EQ(table.findOrAdd(std::string(255, 'k'), added), EntryTable::kNone);
    EXPECT_NE(table.findOrAdd(std::string(254, 'k'), added), EntryTable::kNone);
    EXPECT_TRUE(added);
}

TEST(EntryTableTest, TextsAreKeptWholeOrCutAtACharacterBoundary) {
    EntryTable table;
    bool added = false;
    const EntryTable::Id id = table.findOrAdd(hexKey(9), added);
    const std::string full(255, 'n');
    table.setText(id, full, "Zürich", "");
    EXPECT_EQ(EntryTable::name(table[id]), full);
    EXPECT_EQ(EntryTable::city(table[id]), "Zürich");
    // 127 two-byte letters and one more: 256 bytes, cut to 254, not into the last letter.
    std::string longName;
    for (int i = 0; i < 128; ++i) longName += "é";
    table.setText(id, longName, "Zürich", "CH");
    EXPECT_EQ(EntryTable::name(table[id]), longName.substr(0, 254));
    EXPECT_EQ(EntryTable::cont(table[id]), "CH");
    // The key stays with the entry whatever its texts become.
    table.setText(id, "", "", "");
    EXPECT_EQ(EntryTable::name(table[id]), "");
    EXPECT_EQ(table.find(hexKey(9)), id);
}

} // namespace
} // namespace quenvar::test
