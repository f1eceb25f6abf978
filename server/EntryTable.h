// The latest entry of every device of one game, numbered from 0 in the order the devices
// first posted, so that a board can hold 32-bit numbers instead of pointers. An entry is
// its score, times and one allocation holding the device key (32 hex digits kept as
// 16 bytes), the name, the city and the country; the table finds an entry by its device
// through an open-addressing index of numbers and hashes (8 bytes a slot), cut in 256
// parts by the hash that each grow on their own: a new player never waits (nor keeps
// the boards' readers waiting) for the whole index to be copied. Entries are never
// removed: a device that posted keeps its number. Not safe for concurrent writers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenvar {

class EntryTable {
public:
    using Id = uint32_t;
    static constexpr Id kNone = UINT32_MAX;

    struct Entry {
        double score = 0;
        int64_t postedMs = 0, seq = 0;
        std::unique_ptr<char[]> text;  // see EntryTable.cpp for the layout
    };

    size_t size() const { return count_; }
    Entry& operator[](Id id) { return blocks_[id >> kBlockBits][id & (kBlock - 1)]; }
    const Entry& operator[](Id id) const { return blocks_[id >> kBlockBits][id & (kBlock - 1)]; }

    // The number of device's entry, or kNone.
    Id find(std::string_view device) const;
    // The number of device's entry, a new empty one if it had none (added); kNone for a
    // key too long to keep (longer than 254 bytes).
    Id findOrAdd(std::string_view device, bool& added);
    // Sets the entry's texts (the device key stays). Each is cut to at most 255 bytes at
    // a character boundary.
    void setText(Id id, std::string_view name, std::string_view city, std::string_view cont);

    static std::string_view name(const Entry& e);
    static std::string_view city(const Entry& e);
    static std::string_view cont(const Entry& e);

private:
    static constexpr unsigned kBlockBits = 12;  // 4,096 entries, 128 KiB a block
    static constexpr uint32_t kBlock = 1u << kBlockBits;
    struct Slot {
        uint32_t idPlusOne = 0;  // 0: empty
        uint32_t hash = 0;
    };
    // The key as kept: a marker byte, then 16 bytes for 32 lowercase hex digits or the
    // key's own bytes for any other.
    struct PackedKey {
        explicit PackedKey(std::string_view device);
        std::string_view view() const { return {bytes, size}; }
        char bytes[256];
        size_t size = 0;
    };
    static std::string_view packedKeyOf(const Entry& e);
    static uint32_t hashOf(std::string_view packed);
    static constexpr unsigned kPartBits = 8;
    using Part = std::vector<Slot>;  // a power of two in size, at most 70 % full
    const Part& partOf(uint32_t hash) const { return parts_[hash >> (32 - kPartBits)]; }
    Part& partOf(uint32_t hash) { return parts_[hash >> (32 - kPartBits)]; }
    size_t slotOf(const Part& part, std::string_view packed, uint32_t hash) const;
    static void grow(Part& part);

    std::vector<std::unique_ptr<Entry[]>> blocks_;
    size_t count_ = 0;
    std::vector<Part> parts_ = std::vector<Part>(size_t(1) << kPartBits);
    std::vector<uint32_t> partUsed_ = std::vector<uint32_t>(size_t(1) << kPartBits);
};

} // namespace quenvar
