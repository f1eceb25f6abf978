// An order-statistic tree of 32-bit entry numbers, kept in the order a comparison of the
// entries gives: a board. A member costs 16 bytes (its number, two children and the size
// of its subtree, all 32-bit, in blocks of nodes) instead of a node of pointers of its
// own; at a million players on three boards that is most of what the boards weigh.
// It is a treap whose priorities are a keyed hash of the entry number (the key drawn at
// start-up), so neither the order of the posts nor scores chosen by players can make it
// deep. Not safe for concurrent writers (the boards' lock).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace quenvar {

class RankTree {
public:
    using Id = uint32_t;

    size_t size() const { return root_ ? node(root_).size : 0; }

    // Adds id; before(a, b) says whether entry a comes before entry b, and no two
    // entries compare equal.
    template <class Before> void insert(Id id, const Before& before) { root_ = insertAt(root_, make(id), before); }
    // Removes id, which compares with before as it did when it was added.
    template <class Before> void erase(Id id, const Before& before) { root_ = eraseAt(root_, id, before); }

    // The number of members m for which ahead(m) holds, where ahead holds for a leading
    // run of the members in order and for no member after it.
    template <class Ahead> size_t countAhead(const Ahead& ahead) const {
        size_t count = 0;
        for (uint32_t t = root_; t;) {
            if (ahead(node(t).id)) {
                count += sizeOf(node(t).left) + 1;
                t = node(t).right;
            } else {
                t = node(t).left;
            }
        }
        return count;
    }
    // The member at 0-based place k (k < size()).
    Id at(size_t k) const;
    // Replaces the members with sorted, which is in order already (what insert would
    // give member by member, in linear time).
    void assignSorted(const std::vector<Id>& sorted);
    // Every member in order.
    template <class Visit> void forEach(const Visit& visit) const { forEachAt(root_, visit); }

    void swap(RankTree& other) noexcept {
        blocks_.swap(other.blocks_);
        std::swap(used_, other.used_);
        std::swap(free_, other.free_);
        std::swap(root_, other.root_);
    }

private:
    struct Node {
        Id id;
        uint32_t left, right, size;
    };
    static constexpr unsigned kBlockBits = 14;  // 16,384 nodes, 256 KiB a block
    static constexpr uint32_t kBlock = 1u << kBlockBits;

    Node& node(uint32_t n) { return blocks_[n >> kBlockBits][n & (kBlock - 1)]; }
    const Node& node(uint32_t n) const { return blocks_[n >> kBlockBits][n & (kBlock - 1)]; }
    uint32_t sizeOf(uint32_t n) const { return n ? node(n).size : 0; }
    static const uint32_t kPrioritySeed;
    static uint32_t priority(Id id) {
        uint32_t x = (id ^ kPrioritySeed) * 0x9E3779B9u;
        x ^= x >> 16;
        x *= 0x85EBCA6Bu;
        return x ^ (x >> 13);
    }
    void pull(uint32_t n) { node(n).size = sizeOf(node(n).left) + sizeOf(node(n).right) + 1; }
    uint32_t make(Id id);
    void release(uint32_t n);
    uint32_t merge(uint32_t a, uint32_t b);
    uint32_t countSizes(uint32_t t);

    // Splits tree t into the members before entry id (less) and the rest (more).
    template <class Before> void split(uint32_t t, Id id, const Before& before, uint32_t& less, uint32_t& more) {
        if (!t) {
            less = more = 0;
            return;
        }
        if (before(node(t).id, id)) {
            split(node(t).right, id, before, node(t).right, more);
            less = t;
        } else {
            split(node(t).left, id, before, less, node(t).left);
            more = t;
        }
        pull(t);
    }
    template <class Before> uint32_t insertAt(uint32_t t, uint32_t n, const Before& before) {
        if (!t) return n;
        const Id id = node(n).id;
        if (priority(id) > priority(node(t).id)) {
            split(t, id, before, node(n).left, node(n).right);
            pull(n);
            return n;
        }
        if (before(id, node(t).id)) node(t).left = insertAt(node(t).left, n, before);
        else node(t).right = insertAt(node(t).right, n, before);
        pull(t);
        return t;
    }
    template <class Before> uint32_t eraseAt(uint32_t t, Id id, const Before& before) {
        if (!t) return 0;
        if (node(t).id == id) {
            const uint32_t joined = merge(node(t).left, node(t).right);
            release(t);
            return joined;
        }
        if (before(id, node(t).id)) node(t).left = eraseAt(node(t).left, id, before);
        else node(t).right = eraseAt(node(t).right, id, before);
        pull(t);
        return t;
    }
    template <class Visit> void forEachAt(uint32_t t, const Visit& visit) const {
        if (!t) return;
        forEachAt(node(t).left, visit);
        visit(node(t).id);
        forEachAt(node(t).right, visit);
    }

    std::vector<std::unique_ptr<Node[]>> blocks_;
    uint32_t used_ = 1;  // node 0 stands for "none"
    uint32_t free_ = 0;  // released nodes, linked through left
    uint32_t root_ = 0;
};

} // namespace quenvar
