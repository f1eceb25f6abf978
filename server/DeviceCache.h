// The device keys a server handed out or looked up since it started, each with its game,
// held in 16 bytes and a game number (a key is 32 hex digits) instead of two strings.
// Keys with an entry on the boards are known from the boards and are not kept here.
// Safe to use from several threads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace quenvar {

class DeviceCache {
public:
    // Whether device is a key of game: nullopt when the cache does not know the key.
    std::optional<bool> isOf(const std::string& device, const std::string& game) const;
    // Keys that are not 32 lowercase hex digits are not kept (the database is asked).
    void add(const std::string& device, const std::string& game);
    size_t size() const;

private:
    using Id = std::array<uint64_t, 2>;
    struct IdHash {
        size_t operator()(const Id& id) const { return size_t(id[0] ^ (id[1] * 0x9E3779B97F4A7C15ull)); }
    };
    static std::optional<Id> idOf(const std::string& device);
    mutable std::shared_mutex mutex_;
    std::unordered_map<Id, uint16_t, IdHash> games_;  // device -> index in names_
    std::vector<std::string> names_;
};

} // namespace quenvar
