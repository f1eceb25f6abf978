// Device key cache.
#include "DeviceCache.h"

#include <algorithm>
#include <mutex>

namespace quenvar {

std::optional<DeviceCache::Id> DeviceCache::idOf(const std::string& device) {
    if (device.size() != 32) return std::nullopt;
    Id id{0, 0};
    for (size_t i = 0; i < 32; ++i) {
        const char c = device[i];
        uint64_t digit;
        if (c >= '0' && c <= '9') digit = uint64_t(c - '0');
        else if (c >= 'a' && c <= 'f') digit = uint64_t(c - 'a') + 10;
        else return std::nullopt;
        id[i / 16] = (id[i / 16] << 4) | digit;
    }
    return id;
}

std::optional<bool> DeviceCache::isOf(const std::string& device, const std::string& game) const {
    auto id = idOf(device);
    if (!id) return std::nullopt;
    std::shared_lock lock(mutex_);
    auto it = games_.find(*id);
    if (it != games_.end()) return names_[it->second] == game;
    auto sorted = std::lower_bound(sorted_.begin(), sorted_.end(), *id);
    if (sorted == sorted_.end() || *sorted != *id) return std::nullopt;
    return names_[sortedGames_[size_t(sorted - sorted_.begin())]] == game;
}

std::optional<uint16_t> DeviceCache::gameIndex(const std::string& game) {
    auto name = std::find(names_.begin(), names_.end(), game);
    if (name == names_.end()) {
        if (names_.size() == UINT16_MAX) return std::nullopt;  // more games than a server serves: ask the database
        name = names_.insert(names_.end(), game);
    }
    return uint16_t(name - names_.begin());
}

void DeviceCache::add(const std::string& device, const std::string& game) {
    auto id = idOf(device);
    if (!id) return;
    std::unique_lock lock(mutex_);
    if (auto index = gameIndex(game)) games_.emplace(*id, *index);
}

void DeviceCache::addInOrder(const std::vector<std::pair<std::string, std::string>>& devices) {
    std::unique_lock lock(mutex_);
    for (const auto& [device, game] : devices) {
        auto id = idOf(device);
        auto index = gameIndex(game);
        if (!id || !index) continue;
        if (sorted_.empty() || sorted_.back() < *id) {
            sorted_.push_back(*id);
            sortedGames_.push_back(*index);
        } else {
            games_.emplace(*id, *index);
        }
    }
}

void DeviceCache::inOrderDone() {
    std::unique_lock lock(mutex_);
    sorted_.shrink_to_fit();
    sortedGames_.shrink_to_fit();
}

size_t DeviceCache::size() const {
    std::shared_lock lock(mutex_);
    return games_.size() + sorted_.size();
}

} // namespace quenvar
