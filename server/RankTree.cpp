// Order-statistic tree of entry numbers.
#include "RankTree.h"

#include <random>
#include <stdexcept>

namespace quenvar {

// Looks up, bulk-builds and joins treaps whose nodes are block indexes, with 0 for none. No child
// has a higher priority than its parent. make() reuses released nodes before it grows the blocks.
// The seed stays fixed for the process, since changed priorities would break the order of trees
// already built.
const uint32_t RankTree::kPrioritySeed = std::random_device()();

RankTree::Id RankTree::at(size_t k) const {
    uint32_t t = root_;
    while (t) {
        const size_t left = sizeOf(node(t).left);
        if (k < left) {
            t = node(t).left;
        } else if (k == left) {
            return node(t).id;
        } else {
            // With 3 members on the left, k = 5 skips those and this node and becomes place 1 on
            // the right.
            k -= left + 1;
            t = node(t).right;
        }
    }
    throw std::out_of_range("RankTree::at");
}

void RankTree::assignSorted(const std::vector<Id>& sorted) {
    RankTree fresh;
    // The treap of a sorted run: each member goes on the right spine, below the last
    // member of a higher priority, and takes the lower ones it passes as its left.
    std::vector<uint32_t> spine;
    for (Id id : sorted) {
        const uint32_t n = fresh.make(id);
        uint32_t passed = 0;
        // Priorities 5, 3, 4: the third member pops 3, takes it as left child and replaces it as
        // right child of 5.
        while (!spine.empty() && priority(fresh.node(spine.back()).id) < priority(id)) {
            passed = spine.back();
            spine.pop_back();
        }
        fresh.node(n).left = passed;
        if (!spine.empty()) fresh.node(spine.back()).right = n;
        spine.push_back(n);
    }
    fresh.root_ = spine.empty() ? 0 : spine.front();
    fresh.countSizes(fresh.root_);
    // Swapping last leaves the old members intact if an allocation throws.
    swap(fresh);
}

uint32_t RankTree::countSizes(uint32_t t) {
    if (!t) return 0;
    node(t).size = countSizes(node(t).left) + countSizes(node(t).right) + 1;
    return node(t).size;
}

uint32_t RankTree::make(Id id) {
    uint32_t n = free_;
    if (n) {
        free_ = node(n).left;
    } else {
        if (used_ == UINT32_MAX) throw std::length_error("RankTree is full");
        if ((used_ >> kBlockBits) == blocks_.size()) blocks_.push_back(std::make_unique<Node[]>(kBlock));
        n = used_++;
    }
    node(n) = Node{id, 0, 0, 1};
    return n;
}

void RankTree::release(uint32_t n) {
    node(n).left = free_;
    free_ = n;
}

// Every member of a must come before every member of b.
uint32_t RankTree::merge(uint32_t a, uint32_t b) {
    if (!a) return b;
    if (!b) return a;
    if (priority(node(a).id) > priority(node(b).id)) {
        node(a).right = merge(node(a).right, b);
        pull(a);
        return a;
    }
    node(b).left = merge(a, node(b).left);
    pull(b);
    return b;
}

} // namespace quenvar
