// How fast the core runs: ticks of a four-seat computer game, whole games
// played by the simulation on one core, and the simulation spread over
// more and more threads. Run the release build:
//   masu_core_bench --benchmark_counters_tabular=true
// (and filling a text of many braces, which must take time in proportion to it).
#include "engine/Wording.h"
#include "sim/Simulation.h"

#include <benchmark/benchmark.h>

#include <thread>

namespace masu::sim {
namespace {

const GameSetup kFourComputers{4, 30, 1, true};

// Ticks of a game that runs, a new game starting whenever one is won; no
// observer, as in the window.
void BM_TickOfRunningGame(benchmark::State& state) {
    SeededRandom random(1);
    SimulatedDialogs shell(kFourComputers);
    Silence silence;
    Game game(random, shell, silence);
    game.Load();
    game.ChooseGameMenu(GameMenu::New);
    for (auto _ : state) {
        game.Tick();
        if (!game.Playing()) {
            state.PauseTiming();
            game.ChooseGameMenu(GameMenu::New);
            state.ResumeTiming();
        }
    }
    state.counters["ticks_per_second"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TickOfRunningGame);

// Whole games from the setup to the winner, counted as the simulation
// counts them, one after another on one core.
void BM_SimulatedGame(benchmark::State& state) {
    Counts counts;
    std::uint64_t game = 0;
    long long ticks = 0;
    for (auto _ : state) {
        CountingObserver counter(counts);
        SeededRandom random(GameSeed(7, game++));
        ticks += PlayGame(kFourComputers, random, &counter).ticks;
    }
    benchmark::DoNotOptimize(counts);
    state.counters["games_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["ticks_per_game"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SimulatedGame);

// A run of the simulation on `jobs` threads, 200 games per thread. The
// scaling is the games per second against `jobs` times those of one job.
double gamesPerSecondOnOneJob = 0;

void BM_SimulationOnJobs(benchmark::State& state) {
    const int jobs = static_cast<int>(state.range(0));
    RunOptions options;
    options.setup = kFourComputers;
    options.games = 200LL * jobs;
    options.jobs = jobs;
    for (auto _ : state) {
        options.seed = static_cast<std::uint64_t>(state.iterations());
        benchmark::DoNotOptimize(RunSimulation(options));
    }
    state.counters["games_per_second"] = benchmark::Counter(static_cast<double>(state.iterations() * options.games),
                                                            benchmark::Counter::kIsRate);
}

// The console's table, plain, with the scaling after each run of the simulation.
class ScalingReporter : public benchmark::ConsoleReporter {
public:
    ScalingReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_name.function_name != "BM_SimulationOnJobs" || run.run_type != Run::RT_Iteration) continue;
            const auto found = run.counters.find("games_per_second");
            if (found == run.counters.end()) continue;
            const double rate = found->second.value;
            const int jobs = std::stoi(run.run_name.args);
            if (jobs == 1) gamesPerSecondOnOneJob = rate;
            if (gamesPerSecondOnOneJob > 0) {
                GetOutputStream() << "  scaling on " << jobs << " jobs: " << rate << " games/s = "
                                  << 100.0 * rate / (jobs * gamesPerSecondOnOneJob) << " % of linear\n";
            }
        }
    }
};

void JobCounts(benchmark::internal::Benchmark* benchmark) {
    // One job, then doubling up to every core (all cores at the end).
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    for (int jobs = 1; jobs < cores; jobs *= 2) benchmark->Arg(jobs);
    benchmark->Arg(cores);
}
BENCHMARK(BM_SimulationOnJobs)->Apply(JobCounts)->UseRealTime()->Unit(benchmark::kMillisecond);

// Filling a translated text of `n` braces that are no placeholder before
// one that is, as a catalogue may hold: the time grows with the text.
void BM_FillManyBraces(benchmark::State& state) {
    const std::string pattern = std::string(static_cast<std::size_t>(state.range(0)), '{') + "{name}";
    for (auto _ : state) benchmark::DoNotOptimize(Fill(pattern, {{"name", "X"}}));
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pattern.size()));
}
BENCHMARK(BM_FillManyBraces)->RangeMultiplier(10)->Range(10'000, 1'000'000)->Complexity(benchmark::oN);

}  // namespace
}  // namespace masu::sim

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    masu::sim::ScalingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
