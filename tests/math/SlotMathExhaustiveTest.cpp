// Every stop combination and every line tuple against a literal transcription of the rules.
#include <gtest/gtest.h>

#include <cstdint>

#include <map>
#include <vector>

#include "Enumeration.h"
#include "ReferenceEvaluation.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/SlotMath.h"
#include "slotmath/VectorPath.h"
#include "Random.h"
#include "TextbookSpin.h"

using namespace slotmath;

namespace {

// Compares several evaluations of the same spin over the full input space of 12^5 = 248,832 line
// tuples or stop combinations. The literal reference is the yardstick for the line and spin
// evaluation, the award table and the report's enumeration; the line-by-line evaluation, once
// checked that way, serves as the yardstick for the spin table. Strips come from a small xorshift
// generator, so a failure repeats with the same seed. The seed must not be 0, because xorshift
// would then return 0 on each draw.
Strips seededStrips(std::uint32_t seed) {
  std::uint32_t x = seed;
  return shuffledStrips([&] {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
  });
}

}  // namespace

// Takes one tuple at a time through the reference, evaluateLine and the award table. The counter t
// advances with the innermost loop and at the end proves that the full tuple space was visited.
TEST(SlotMathExhaustive, EveryLineTupleMatchesTheRules) {
  const LineAwardTable table;
  int t = 0;
  int mismatches = 0;
  for (int a = 0; a < 12; ++a)
    for (int b = 0; b < 12; ++b)
      for (int c = 0; c < 12; ++c)
        for (int d = 0; d < 12; ++d)
          for (int e = 0; e < 12; ++e, ++t) {
            const reference::Line ref = reference::determineLineWin(a, b, c, d, e);
            const LineWin w = evaluateLine(a, b, c, d, e);
            const int code = table.code(tupleIndex(a, b, c, d, e));
            // Code 0 stands for a line that pays nothing, so it has no symbol or count to decode;
            // for other codes both must match the reference.
            const bool same = w.pay == ref.pay && w.symbol == ref.symbol && w.count == ref.count &&
                              w.positions == ref.winPositions &&
                              table.pays()[code] == ref.pay &&
                              (code == 0 ? ref.pay == 0
                                         : awardSymbol(code) == ref.symbol && awardCount(code) == ref.count);
            // Details are printed for the first four mismatches only, but counting goes on, so one
            // broken rule does not flood the log and the final check still gives the full number.
            if (!same && ++mismatches < 5) ADD_FAILURE() << a << b << c << d << e << " pays " << ref.pay;
          }
  EXPECT_EQ(t, kTupleCount);
  EXPECT_EQ(mismatches, 0);
}

// The screen's evaluation against the transcription on every stop combination; the same pass
// tallies the transcription's figures, which the report's table-driven enumeration must match.
TEST(SlotMathExhaustive, EveryStopCombinationMatchesTheRulesAndTheReport) {
  const Strips strips = seededStrips(2024);
  int mismatches = 0;
  int combos = 0;
  // The index is the spin's total pay: twenty lines at no more than 5000 each reach 100,000, hence
  // the one extra element.
  std::vector<std::uint64_t> histogram(20 * 5000 + 1, 0);
  std::uint64_t reach[12][6] = {};  // (symbol, count) paid on some line of the spin
  // The window has 3 * 5 = 15 cells, so 16 entries cover any scatter count from 0 to 15.
  std::uint64_t scatterCounts[16] = {};
  std::uint64_t bigWins = 0, bigWithFree = 0, sumSq = 0;
  const LineAwardTable awards;
  const mathreport::SpinTables tables(strips, awards);  // the Monte Carlo's evaluation
  Stops st{};
  // The last reel turns fastest, so combos is the stops read as a base-12 number: stops 0, 0, 0,
  // 1, 2 give 1 * 12 + 2 = 14. The check of combination() below depends on this loop order.
  for (st[0] = 0; st[0] < 12; ++st[0])
    for (st[1] = 0; st[1] < 12; ++st[1])
      for (st[2] = 0; st[2] < 12; ++st[2])
        for (st[3] = 0; st[3] < 12; ++st[3])
          for (st[4] = 0; st[4] < 12; ++st[4], ++combos) {
            const SpinResult spin = evaluateSpin(strips, st);
            const reference::Spin ref = reference::determinWin(strips, st);
            const mathreport::FastSpin fast = tables.evaluate(st);
            bool same = spin.linePays == ref.total && spin.bigWin == ref.bigWin && spin.scatters == ref.scatters &&
                        spin.award.spins == ref.awardSpins && spin.award.multiplier == ref.awardMultiplier &&
                        fast.linePays == ref.total && fast.scatters == ref.scatters && fast.bigWin == ref.bigWin &&
                        mathreport::SpinTables::combination(st) == static_cast<std::uint32_t>(combos);
            // Flags rather than counters, cleared for each spin: three lines that pay the same
            // award add one to reach, because it counts spins and not lines.
            bool paid[12][6] = {};
            for (int l = 0; l < kLineCount; ++l) {
              same = same && spin.lines[l].pay == ref.lines[l].pay && spin.lines[l].symbol == ref.lines[l].symbol &&
                     spin.lines[l].positions == ref.lines[l].winPositions;
              if (ref.lines[l].pay > 0) paid[ref.lines[l].symbol][ref.lines[l].count] = true;
            }
            if (!same && ++mismatches < 5) ADD_FAILURE() << "stops " << st[0] << st[1] << st[2] << st[3] << st[4];
            ++histogram[static_cast<std::size_t>(ref.total)];
            // Counting starts at 2, the shortest run with a pay entry.
            for (int sym = 0; sym < 12; ++sym)
              for (int n = 2; n <= 5; ++n) reach[sym][n] += paid[sym][n];
            ++scatterCounts[ref.scatters];
            // Widen before multiplying: a total of 100,000 squared is 10^10, too large for a
            // 32-bit int.
            sumSq += static_cast<std::uint64_t>(ref.total) * ref.total;
            bigWins += ref.bigWin;
            bigWithFree += ref.bigWin && ref.awardSpins > 0;
          }
  EXPECT_EQ(combos, 248832);
  EXPECT_EQ(mismatches, 0);

  const mathreport::ExactFigures f = mathreport::enumerate(tables);
  EXPECT_EQ(f.combinations, 248832u);
  std::map<int, std::uint64_t> distribution;
  // Totals that did not occur are left out, so the map comparison fails on a surplus entry in the
  // enumeration as well as on a wrong count.
  for (std::size_t v = 0; v < histogram.size(); ++v)
    if (histogram[v]) distribution[static_cast<int>(v)] = histogram[v];
  const std::map<int, std::uint64_t> enumerated(f.distribution.begin(), f.distribution.end());
  EXPECT_EQ(enumerated, distribution);
  EXPECT_EQ(f.sumLinePaysSq, sumSq);
  EXPECT_EQ(f.bigWins, bigWins);
  EXPECT_EQ(f.bigWinsWithFreeSpins, bigWithFree);
  for (int c = 0; c <= mathreport::kMaxScatters; ++c) EXPECT_EQ(f.scatterCounts[c], scatterCounts[c]) << c;
  // Starts at 1 because code 0 is the absence of an award.
  for (int code = 1; code < kAwardCodeCount; ++code) {
    EXPECT_EQ(f.awardReach[code], reach[awardSymbol(code)][awardCount(code)]) << "award " << code;
  }
}

// The game's spin table on every instruction-set path this processor runs, for strips with
// and without scatters on the rows, against the line-by-line evaluation on every combination.
TEST(SlotMathExhaustive, SpinTableMatchesLineByLineEvaluationOnEveryCombination) {
  Strips unshuffled;
  for (Strip& s : unshuffled)
    for (int i = 0; i < kStripLength; ++i) s[i] = i;
  // The plain path is the baseline, and the processor's best path joins it when it is a different
  // one, so no path is tested twice.
  std::vector<VectorPath> paths = {VectorPath::Plain};
  if (bestVectorPath() != VectorPath::Plain) paths.push_back(bestVectorPath());
  for (const Strips& strips : {unshuffled, seededStrips(7)}) {
    std::vector<SpinTable> tables;
    for (VectorPath path : paths) {
      // The path is a process-wide setting and must be chosen before the table is constructed.
      // Tables and paths share their index, which lets a mismatch name its path.
      setVectorPath(path);
      tables.emplace_back(strips);
    }
    int mismatches = 0;
    Stops st{};
    std::uint32_t combination = 0;
    for (st[0] = 0; st[0] < 12; ++st[0])
      for (st[1] = 0; st[1] < 12; ++st[1])
        for (st[2] = 0; st[2] < 12; ++st[2])
          for (st[3] = 0; st[3] < 12; ++st[3])
            for (st[4] = 0; st[4] < 12; ++st[4], ++combination) {
              const SpinResult spin = evaluateSpin(strips, st);
              for (std::size_t p = 0; p < paths.size(); ++p) {
                const SpinSummary fast = tables[p].evaluate(combination);
                if ((fast.linePays != spin.linePays || fast.bigWin != spin.bigWin || fast.scatters != spin.scatters ||
                     stopCombination(st) != combination) &&
                    ++mismatches < 5)
                  ADD_FAILURE() << vectorPathName(paths[p]) << " stops " << st[0] << st[1] << st[2] << st[3] << st[4]
                                << ": table " << fast.linePays << " lines " << spin.linePays;
              }
            }
    EXPECT_EQ(mismatches, 0);
  }
  // Put the best path back, as the loop may have left another one in force for the tests that
  // follow.
  setVectorPath(bestVectorPath());
}

// Stops the reels report outside 0 to 11 read the strip wrapped, as the window shows it.
TEST(SlotMathExhaustive, SpinTableWrapsStopsOntoTheStrip) {
  const Strips strips = seededStrips(11);
  const SpinTable table(strips);
  // Wrapped onto twelve entries, the first set reads as 0, 1, 11, 1, 0 and the second as 11, 0,
  // 11, 11, 0. Negative stops matter most here, since % keeps the sign in C++.
  for (const Stops& st : {Stops{12, 13, -1, 25, -12}, Stops{-13, 24, 35, 11, 0}}) {
    const SpinResult spin = evaluateSpin(strips, st);
    const SpinSummary fast = table.evaluate(st);
    EXPECT_EQ(fast.linePays, spin.linePays);
    EXPECT_EQ(fast.scatters, spin.scatters);
    EXPECT_EQ(fast.bigWin, spin.bigWin);
  }
}

// The benchmark's yardstick (five draws, the window, twenty lines) is a real evaluation: on
// the same draws it gives what the table gives.
TEST(SlotMathExhaustive, TextbookEvaluationAgreesWithTheSpinTable) {
  const SpinTable table(seededStrips(5));
  // Two generators with one seed yield the same sequence. Both evaluations must therefore take the
  // same number of draws per spin, in the same order, or the rest of the run falls out of step.
  mathreport::Random32 a(99), b(99);
  int mismatches = 0, paying = 0, scattered = 0;
  for (int i = 0; i < 200000; ++i) {
    const mathbench::TextbookSpin t = mathbench::textbookSpin(table.strips(), a);
    const SpinSummary s = mathbench::tableSpin(table, b);
    paying += t.linePays > 0;
    scattered += t.scatters >= 4;
    if ((t.linePays != s.linePays || t.scatters != s.scatters || t.bigWin != s.bigWin) && ++mismatches < 5)
      ADD_FAILURE() << "spin " << i << ": textbook " << t.linePays << " table " << s.linePays;
  }
  EXPECT_EQ(mismatches, 0);
  // Agreement would mean little if no spin paid or reached the four scatters of an award, so both
  // must have occurred.
  EXPECT_GT(paying, 0);
  EXPECT_GT(scattered, 0);
}

TEST(SlotMathExhaustive, DrawsCoverEveryCombination) {
  using mathreport::SpinTables;
  EXPECT_EQ(SpinTables::combinationFromDraw(0), 0u);
  // The largest draw must land on 248,831, the last valid index, and not one past it.
  EXPECT_EQ(SpinTables::combinationFromDraw(~0ull), 248831u);
  // Equal slices of the 64-bit range map to each combination.
  const std::uint64_t slice = ~0ull / 248832;
  // Each probe sits in the middle of its slice. The division rounds slice down by less than one,
  // so even at 248,830 the drift stays far below half a slice, about 3.7 * 10^13.
  for (std::uint32_t c : {1u, 12u, 20736u, 124416u, 248830u}) {
    EXPECT_EQ(SpinTables::combinationFromDraw(slice * c + slice / 2), c);
  }
}
