// Entries of one game. An entry's text is one allocation:
//   [key length][name length][city length][country length]  one byte each
//   [packed device key][name][city][country]
#include "EntryTable.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace quenvar {
namespace {

// Stores the entries of a game and finds them by device key. The key is packed and hashed; the top
// 8 bits of the hash choose a part of the index, the low bits the slot where linear probing
// starts. A slot holds the entry's number plus one, and that number leads to the block with the
// entry. Growing a part moves its slots only: entries stay where they are, since blocks are added
// and not resized.
constexpr size_t kHeader = 4;
constexpr size_t kMaxPart = 255;

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// At most kMaxPart bytes of s, not ending inside a UTF-8 sequence.
std::string_view clipped(std::string_view s) {
    if (s.size() <= kMaxPart) return s;
    // A two-byte character at bytes 254 and 255 makes n step back to 254, so it is dropped whole.
    size_t n = kMaxPart;
    while (n > 0 && (static_cast<unsigned char>(s[n]) & 0xC0) == 0x80) --n;
    return s.substr(0, n);
}

// With lengths 17, 3 and 6, the city (index 2) starts at 4 + 17 + 3 = 24. The view points into
// text and ends with it.
std::string_view part(const char* text, size_t index) {
    size_t offset = kHeader;
    for (size_t i = 0; i < index; ++i) offset += static_cast<unsigned char>(text[i]);
    return {text + offset, static_cast<unsigned char>(text[index])};
}

// The key is not clipped: findOrAdd turns away longer ones, so its length fits in one byte.
std::unique_ptr<char[]> makeText(std::string_view key, std::string_view name, std::string_view city,
                                 std::string_view cont) {
    const std::string_view parts[] = {key, clipped(name), clipped(city), clipped(cont)};
    size_t bytes = kHeader;
    for (auto p : parts) bytes += p.size();
    auto text = std::make_unique<char[]>(bytes);
    char* out = text.get() + kHeader;
    for (size_t i = 0; i < 4; ++i) {
        text[i] = static_cast<char>(static_cast<unsigned char>(parts[i].size()));
        if (!parts[i].empty()) std::memcpy(out, parts[i].data(), parts[i].size());
        out += parts[i].size();
    }
    return text;
}

} // namespace

EntryTable::PackedKey::PackedKey(std::string_view device) {
    bool hex = device.size() == 32;
    for (size_t i = 0; hex && i < device.size(); ++i) hex = hexDigit(device[i]) >= 0;
    if (!hex) {
        // The marker keeps a raw 16-byte key apart from a packed one with the same bytes.
        bytes[0] = '\0';
        size = 1 + std::min(device.size(), sizeof bytes - 1);
        std::memcpy(bytes + 1, device.data(), size - 1);
        return;
    }
    bytes[0] = '\1';
    for (size_t i = 0; i < 16; ++i)
        bytes[1 + i] = static_cast<char>(static_cast<unsigned char>(hexDigit(device[2 * i]) * 16 + hexDigit(device[2 * i + 1])));
    size = 17;
}

std::string_view EntryTable::packedKeyOf(const Entry& e) { return part(e.text.get(), 0); }
std::string_view EntryTable::name(const Entry& e) { return part(e.text.get(), 1); }
std::string_view EntryTable::city(const Entry& e) { return part(e.text.get(), 2); }
std::string_view EntryTable::cont(const Entry& e) { return part(e.text.get(), 3); }

uint32_t EntryTable::hashOf(std::string_view packed) {
    const size_t h = std::hash<std::string_view>()(packed);
    return static_cast<uint32_t>(h ^ (h >> 32));
}

// The part must have a free slot, or the probe for an unknown key would not end, and must not be
// empty, or the mask would wrap round; find checks for that and findOrAdd grows first.
size_t EntryTable::slotOf(const Part& part, std::string_view packed, uint32_t hash) const {
    const size_t mask = part.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = part[i];
        if (s.idPlusOne == 0) return i;
        if (s.hash == hash && packedKeyOf((*this)[s.idPlusOne - 1]) == packed) return i;
    }
}

EntryTable::Id EntryTable::find(std::string_view device) const {
    if (device.size() + 1 > kMaxPart) return kNone;
    const PackedKey key(device);
    const uint32_t hash = hashOf(key.view());
    const Part& part = partOf(hash);
    if (part.empty()) return kNone;
    const Slot& s = part[slotOf(part, key.view(), hash)];
    return s.idPlusOne ? s.idPlusOne - 1 : kNone;
}

EntryTable::Id EntryTable::findOrAdd(std::string_view device, bool& added) {
    added = false;
    if (device.size() + 1 > kMaxPart) return kNone;
    const PackedKey key(device);
    const uint32_t hash = hashOf(key.view());
    Part& part = partOf(hash);
    uint32_t& used = partUsed_[hash >> (32 - kPartBits)];
    // This comes before slotOf because growing moves slots. With 2 of 4 used, 3 * 10 > 4 * 7
    // doubles the part to 8; an empty part gets its first 4 slots here.
    if ((size_t(used) + 1) * 10 > part.size() * 7) grow(part);
    Slot& s = part[slotOf(part, key.view(), hash)];
    if (s.idPlusOne) return s.idPlusOne - 1;
    if (count_ >= kNone - 1) throw std::length_error("EntryTable is full");
    const Id id = static_cast<Id>(count_);
    if ((id >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique<Entry[]>(kBlock));
    (*this)[id].text = makeText(key.view(), {}, {}, {});
    // Counted only after the allocations, so that one that throws leaves no half-added entry.
    ++count_;
    ++used;
    s = Slot{id + 1, hash};
    added = true;
    return id;
}

void EntryTable::setText(Id id, std::string_view name, std::string_view city, std::string_view cont) {
    Entry& e = (*this)[id];
    // A player posting again mostly keeps the name and place: the text stays as it is.
    if (EntryTable::name(e) == clipped(name) && EntryTable::city(e) == clipped(city) &&
        EntryTable::cont(e) == clipped(cont))
        return;
    // makeText copies the key out of the old text before the assignment frees it.
    e.text = makeText(packedKeyOf(e), name, city, cont);
}

void EntryTable::grow(Part& part) {
    Part old(part.empty() ? 4 : part.size() * 2);
    old.swap(part);
    const size_t mask = part.size() - 1;
    for (const Slot& s : old) {
        if (!s.idPlusOne) continue;
        // The stored hash is enough to place a slot again; no entry is read.
        size_t i = s.hash & mask;
        while (part[i].idPlusOne) i = (i + 1) & mask;
        part[i] = s;
    }
}

} // namespace quenvar
