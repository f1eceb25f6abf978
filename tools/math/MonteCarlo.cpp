// Parallel Monte Carlo over fixed chunks of rounds.
#include "MonteCarlo.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

#include "CombinationDraws.h"
#include "GameDraws.h"
#include "slotmath/FreeSpins.h"

namespace mathreport {
namespace {

constexpr std::uint64_t kChunk = 1 << 16;

// The free spins one award leads to, retriggers included; returns their win.
template <class Draws>
__attribute__((noinline)) std::uint64_t playFreeSpins(const SpinTables& t, Draws& draws,
                                                      const slotmath::ScatterAward* awardFor,
                                                      slotmath::ScatterAward award, MonteCarloResult& sums) {
  slotmath::FreeSpinQueue queue;
  queue.add(award);
  std::uint64_t win = 0;
  while (!queue.empty()) {
    // The multiplier is fixed when the free spin starts, before its own evaluation.
    const slotmath::SpentFreeSpin spent = queue.spend();
    const FastSpin free = t.evaluate(draws.nextCombination());
    ++sums.freeSpins;
    win += static_cast<std::uint64_t>(free.linePays) * static_cast<std::uint64_t>(spent.multiplier);
    sums.bigWins += free.bigWin;
    const slotmath::ScatterAward again = awardFor[free.scatters];
    if (again.awarded()) {
      ++sums.retriggers;
      queue.add(again);
    }
  }
  sums.freeSpinWin += win;
  return win;
}

// One chunk's rounds. kPairPaidSpins: paid spins are drawn two at a time so that their
// evaluations overlap, each pair's free spins following on the same stream (the default
// draws); otherwise every round is played as the game plays it, its free spins before the
// next paid spin.
template <bool kPairPaidSpins, class Draws>
void runRounds(const SpinTables& t, Draws& draws, std::uint64_t rounds, MonteCarloResult& acc) {
  slotmath::ScatterAward awardFor[kReelCount * 3 + 1];
  for (int c = 0; c <= kReelCount * 3; ++c) awardFor[c] = slotmath::scatterAward(c);
  MonteCarloResult s;
  auto settle = [&](const FastSpin& paid) __attribute__((always_inline)) {
    std::uint64_t roundWin = static_cast<std::uint64_t>(paid.linePays);
    s.baseWin += roundWin;
    s.hits += paid.linePays > 0;
    s.bigWins += paid.bigWin;
    const slotmath::ScatterAward award = awardFor[paid.scatters];
    if (__builtin_expect(award.awarded(), 0)) {
      ++s.triggers;
      roundWin += playFreeSpins(t, draws, awardFor, award, s);
    }
    s.sumRoundWinSq += static_cast<unsigned __int128>(roundWin) * roundWin;
  };
  std::uint64_t i = 0;
  if constexpr (kPairPaidSpins) {
    for (; i + 2 <= rounds; i += 2) {
      const std::uint32_t c1 = draws.nextCombination();
      const std::uint32_t c2 = draws.nextCombination();
      const FastSpin a = t.evaluate(c1);
      const FastSpin b = t.evaluate(c2);
      settle(a);
      settle(b);
    }
  }
  if constexpr (requires(std::uint32_t c) { draws.combinationAhead(0, c); }) {
    // Rounds follow one another in the game's order: the next paid spin's draws are made
    // only after this round's free spins. Its record is read ahead all the same, from the
    // draws it takes when no free spins come between (nearly always); when some do, the
    // read is dropped and the spin drawn afresh.
    while (i < rounds) {
      const FastSpin paid = t.evaluate(draws.nextCombination());
      std::uint32_t ahead = 0;
      const bool haveAhead = i + 1 < rounds && draws.combinationAhead(0, ahead);
      const FastSpin next = t.evaluate(haveAhead ? ahead : 0);
      const bool freeSpinsCome = awardFor[paid.scatters].awarded();
      settle(paid);
      ++i;
      if (haveAhead && !freeSpinsCome) {
        draws.skipSpin();
        settle(next);
        ++i;
      }
    }
  }
  for (; i < rounds; ++i) settle(t.evaluate(draws.nextCombination()));
  s.rounds = rounds;
  acc.add(s);
}

void runChunk(const SpinTables& t, const MonteCarloOptions& options, std::uint64_t chunk, std::uint64_t rounds,
              MonteCarloResult& acc) {
  if (options.draws == SpinDraws::Game) {
    GameDraws draws(static_cast<std::uint32_t>(options.seed), chunk);
    runRounds<false>(t, draws, rounds, acc);
  } else {
    CombinationDraws draws(options.seed, chunk);
    runRounds<true>(t, draws, rounds, acc);
  }
}

}  // namespace

void MonteCarloResult::add(const MonteCarloResult& o) {
  rounds += o.rounds;
  freeSpins += o.freeSpins;
  triggers += o.triggers;
  retriggers += o.retriggers;
  hits += o.hits;
  bigWins += o.bigWins;
  baseWin += o.baseWin;
  freeSpinWin += o.freeSpinWin;
  sumRoundWinSq += o.sumRoundWinSq;
}

double MonteCarloResult::totalReturn() const {
  return rounds ? static_cast<double>(baseWin + freeSpinWin) / rounds / kLineCount : 0.0;
}

double MonteCarloResult::baseReturn() const {
  return rounds ? static_cast<double>(baseWin) / rounds / kLineCount : 0.0;
}

double MonteCarloResult::roundStdDev() const {
  if (rounds < 2) return 0.0;
  const long double n = rounds;
  const long double mean = static_cast<long double>(baseWin + freeSpinWin) / n;
  const long double var = (static_cast<long double>(sumRoundWinSq) - n * mean * mean) / (n - 1);
  return static_cast<double>(std::sqrt(var > 0 ? var : 0)) / kLineCount;
}

double MonteCarloResult::ciHalfWidth() const {
  return rounds ? 1.959963984540054 * roundStdDev() / std::sqrt(static_cast<double>(rounds)) : 0.0;
}

MonteCarloResult runMonteCarlo(const SpinTables& tables, const MonteCarloOptions& options) {
  const auto start = std::chrono::steady_clock::now();
  const std::uint64_t chunks = (options.rounds + kChunk - 1) / kChunk;
  int threads = options.threads > 0 ? options.threads : static_cast<int>(std::thread::hardware_concurrency());
  threads = static_cast<int>(std::clamp<std::uint64_t>(static_cast<std::uint64_t>(std::max(threads, 1)), 1,
                                                       std::max<std::uint64_t>(chunks, 1)));
  std::atomic<std::uint64_t> nextChunk{0}, roundsDone{0};
  std::atomic<int> running{threads};
  std::vector<MonteCarloResult> partial(static_cast<std::size_t>(threads));
  auto worker = [&](int w) {
    for (std::uint64_t c; (c = nextChunk.fetch_add(1)) < chunks;) {
      const std::uint64_t n = std::min(kChunk, options.rounds - c * kChunk);
      runChunk(tables, options, c, n, partial[static_cast<std::size_t>(w)]);
      roundsDone.fetch_add(n, std::memory_order_relaxed);
    }
    running.fetch_sub(1);
  };
  std::vector<std::thread> pool;
  for (int w = 0; w < threads; ++w) pool.emplace_back(worker, w);
  if (options.progress) {
    while (running.load() > 0) {
      options.progress(roundsDone.load(std::memory_order_relaxed), options.rounds);
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    options.progress(options.rounds, options.rounds);
  }
  for (std::thread& th : pool) th.join();

  MonteCarloResult total;
  for (const MonteCarloResult& p : partial) total.add(p);
  total.threads = threads;
  total.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return total;
}

}  // namespace mathreport
