// Pay table data.
#include "slotmath/PayTable.h"

#include <array>

namespace slotmath {
namespace {

// Entries per symbol, highest count first; symbol 11 pays nothing.
constexpr std::array<PayEntry, 4> kSym0{{{5, 40}, {4, 8}, {3, 4}}};
// The fourth slot is filler here; the size 3 in kRows keeps it out of the returned list.
constexpr std::array<PayEntry, 4> kSym1{{{5, 100}, {4, 50}, {3, 10}}};
constexpr std::array<PayEntry, 4> kSym2{{{5, 125}, {4, 75}, {3, 12}}};
constexpr std::array<PayEntry, 4> kSym3{{{5, 250}, {4, 100}, {3, 15}}};
constexpr std::array<PayEntry, 4> kSym4{{{5, 500}, {4, 150}, {3, 30}}};
constexpr std::array<PayEntry, 4> kSym5{{{5, 1000}, {4, 200}, {3, 20}}};
// Fills all four slots because a pair pays too, so its size in kRows is 4.
constexpr std::array<PayEntry, 4> kSym6{{{5, 2500}, {4, 350}, {3, 50}, {2, 12}}};
constexpr std::array<PayEntry, 4> kSym7{{{5, 3000}, {4, 400}, {3, 100}, {2, 15}}};
constexpr std::array<PayEntry, 4> kSym8{{{5, 5000}, {4, 1000}, {3, 200}, {2, 20}}};
constexpr std::array<PayEntry, 4> kSym9{{{5, 2000}, {4, 300}, {3, 30}, {2, 10}}};
constexpr std::array<PayEntry, 4> kSym10{{{5, 70}, {4, 25}, {3, 8}}};

struct Row {
  const PayEntry* entries;
  int size;
};
// The position is the symbol id, so the order must not change, and each size must equal the number
// of entries filled in above.
constexpr std::array<Row, kSymbolCount> kRows{{{kSym0.data(), 3},
                                               {kSym1.data(), 3},
                                               {kSym2.data(), 3},
                                               {kSym3.data(), 3},
                                               {kSym4.data(), 3},
                                               {kSym5.data(), 3},
                                               {kSym6.data(), 4},
                                               {kSym7.data(), 4},
                                               {kSym8.data(), 4},
                                               {kSym9.data(), 4},
                                               {kSym10.data(), 3},
                                               {nullptr, 0}}};

}  // namespace

// The span points into constant tables, so it stays valid for the whole run and the caller frees
// nothing.
std::span<const PayEntry> payEntries(int symbol) {
  // The id is checked first, so an id out of range never indexes kRows.
  if (!isSymbolId(symbol) || kRows[symbol].size == 0) return {};
  return {kRows[symbol].entries, static_cast<std::size_t>(kRows[symbol].size)};
}

// The by-count table in the header must say the same as the entry lists.
constexpr bool byCountMatchesEntries() {
  for (int s = 0; s < kSymbolCount; ++s) {
    int listed = 0;
    for (int i = 0; i < kRows[s].size; ++i) {
      // First direction: each listed entry must have the same pay in the by-count table.
      if (kPayByCount[s][kRows[s].entries[i].count] != kRows[s].entries[i].pay) return false;
    }
    // Other direction: a pay present only in the by-count table raises the tally above the list's
    // size. Symbol 6 lists four, so a fifth non-zero pay fails.
    for (int c = 0; c <= 5; ++c) listed += kPayByCount[s][c] != 0;
    if (listed != kRows[s].size) return false;
  }
  return true;
}
// A mismatch stops the build, so a pay has to be changed in both tables together.
static_assert(byCountMatchesEntries());

}  // namespace slotmath
