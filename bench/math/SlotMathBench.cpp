// Enumeration time and spin evaluations per second (20 lines each) of the math report.
#include <benchmark/benchmark.h>

#include <thread>

#include "Enumeration.h"
#include "MonteCarlo.h"
#include "Random.h"
#include "SpinTables.h"
#include "StripArgs.h"
#include "slotmath/LineAwardTable.h"
#include "slotmath/SpinEvaluation.h"
#include "slotmath/Strip.h"

namespace {

const slotmath::LineAwardTable& awards() {
  static const slotmath::LineAwardTable table;
  return table;
}

const mathreport::SpinTables& tables() {
  static const mathreport::SpinTables t(mathreport::gameStrips(1), awards());
  return t;
}

void BM_AwardTableBuild(benchmark::State& state) {
  for (auto _ : state) {
    slotmath::LineAwardTable t;
    benchmark::DoNotOptimize(t.codes());
  }
}
BENCHMARK(BM_AwardTableBuild)->Unit(benchmark::kMillisecond);

void BM_ExactEnumeration(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  for (auto _ : state) {
    mathreport::ExactFigures f = mathreport::enumerate(t);
    benchmark::DoNotOptimize(f.sumLinePays);
  }
  state.SetItemsProcessed(state.iterations() * mathreport::kCombinations);
}
BENCHMARK(BM_ExactEnumeration)->Unit(benchmark::kMillisecond);

// One spin as the Monte Carlo plays it: the stops drawn, twenty lines, the scatter count.
void BM_SpinEvaluation(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  mathreport::Random64 random(42, static_cast<std::uint64_t>(state.thread_index()));
  long long sum = 0;
  for (auto _ : state) {
    const mathreport::FastSpin spin = t.evaluate(mathreport::SpinTables::combinationFromDraw(random()));
    sum += spin.linePays + spin.scatters;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SpinEvaluation)->ThreadRange(1, 8)->UseRealTime();

// The screen's own evaluation (no tables), for comparison.
void BM_ScreenSpinEvaluation(benchmark::State& state) {
  const slotmath::Strips strips = mathreport::gameStrips(1);
  mathreport::Random32 random(43);
  slotmath::Stops stops;
  long long sum = 0;
  for (auto _ : state) {
    for (int& s : stops) s = slotmath::stopFromDraw(random());
    sum += slotmath::evaluateSpin(strips, stops).linePays;
  }
  benchmark::DoNotOptimize(sum);
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ScreenSpinEvaluation);

// Whole game-loop rounds on every core; items are spin evaluations (paid and free).
void BM_MonteCarlo(benchmark::State& state) {
  const mathreport::SpinTables& t = tables();
  mathreport::MonteCarloOptions o;
  o.threads = static_cast<int>(state.range(0));
  o.rounds = 20'000'000ull * static_cast<std::uint64_t>(o.threads);  // about a second per run
  std::uint64_t evals = 0;
  for (auto _ : state) {
    const mathreport::MonteCarloResult r = mathreport::runMonteCarlo(t, o);
    evals += r.evaluations();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(evals));
  state.counters["per_thread"] =
      benchmark::Counter(static_cast<double>(evals) / static_cast<double>(state.range(0)), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MonteCarlo)->Arg(1)->Arg(static_cast<int>(std::thread::hardware_concurrency()))->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
