// Device key cache.
#include "DeviceCache.h"

#include <algorithm>
#include <mutex>

namespace quenvar {

// Packs a device key into two 64-bit halves and maps it to the index of its game in names_, so
// that a game's name is stored once however many devices it has. Lookups share the lock; an add
// takes it alone.
std::optional<DeviceCache::Id> DeviceCache::idOf(const std::string& device) {
    if (device.size() != 32) return std::nullopt;
    Id id{0, 0};
    for (size_t i = 0; i < 32; ++i) {
        const char c = device[i];
        uint64_t digit;
        if (c >= '0' && c <= '9') digit = uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f') digit = uint64_t(c - 'a') + 10;
        else return std::nullopt;
        // Digits 0 to 15 fill id[0], the rest id[1], high digit first: "1f" gives 1 * 16 + 15 =
        // 31.
        id[i / 16] = (id[i / 16] << 4) | digit;
    }
    return id;
}

std::optional<bool> DeviceCache::isOf(const std::string& device, const std::string& game) const {
    auto id = idOf(device);
    if (!id) return std::nullopt;
    std::shared_lock lock(mutex_);
    auto it = games_.find(*id);
    if (it == games_.end()) return std::nullopt;
    return names_[it->second] == game;
}

void DeviceCache::add(const std::string& device, const std::string& game) {
    auto id = idOf(device);
    if (!id) return;
    std::unique_lock lock(mutex_);
    auto name = std::find(names_.begin(), names_.end(), game);
    if (name == names_.end()) {
        if (names_.size() == UINT16_MAX) return;  // more games than a server serves: ask the database
        name = names_.insert(names_.end(), game);
    }
    // A key already present keeps its first game, as emplace does not overwrite.
    games_.emplace(*id, uint16_t(name - names_.begin()));
}

size_t DeviceCache::size() const {
    std::shared_lock lock(mutex_);
    return games_.size();
}

} // namespace quenvar
