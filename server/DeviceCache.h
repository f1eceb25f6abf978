// The device keys a server knows, each with its game, held in 16 bytes and a game
// number (a key is 32 hex digits) instead of two strings: at millions of devices the
// cache is a large part of the server's memory. The keys read at start-up come in key
// order and are kept in a sorted array (18 bytes a key, found by binary search); the
// keys handed out or looked up later go to a hash map. Safe to use from several threads.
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
    // Keys read from the database in ascending order, (device, game) pairs; a key out of
    // order is added as by add.
    void addInOrder(const std::vector<std::pair<std::string, std::string>>& devices);
    // The last keys in order have been added: the sorted array gives back its spare room.
    void inOrderDone();
    size_t size() const;

private:
    using Id = std::array<uint64_t, 2>;
    struct IdHash {
        size_t operator()(const Id& id) const { return size_t(id[0] ^ (id[1] * 0x9E3779B97F4A7C15ull)); }
    };
    static std::optional<Id> idOf(const std::string& device);
    // The game's index in names_, added if new; nullopt when there are too many games.
    std::optional<uint16_t> gameIndex(const std::string& game);
    mutable std::shared_mutex mutex_;
    std::unordered_map<Id, uint16_t, IdHash> games_;  // device -> index in names_
    std::vector<Id> sorted_;                         // ascending
    std::vector<uint16_t> sortedGames_;              // index in names_, beside sorted_
    std::vector<std::string> names_;
};

} // namespace quenvar
