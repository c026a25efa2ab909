// The executor on long scripts: a script of Set Variable / Mathematics / If / Parse String blocks
// with 500 variables, at 500 and 5,000 commands, and a GoTo loop of 100,000 iterations. Every run
// includes its fixed cost (compilation, preparation: predefined variables, registry, installer
// service); that cost is measured once on an empty script and taken out of "walk_ns/command",
// which must stay flat from 500 to 5,000 commands.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench/script_bench.h"
#include "tests/support/script_builder.h"

namespace {

constexpr int variableCount = 500;
constexpr int commandsPerBlock = 5;
constexpr int loopIterations = 100000;
constexpr int commandsPerLoopIteration = 4;

using Clock = std::chrono::steady_clock;

// One prepared script with V0 .. V499 defined from the start, inside a sandbox made once.
class PreparedRun {
public:
    explicit PreparedRun(const testsupport::ScriptBuilder& script)
        : prepared_(script, bench::numberedAssignments(variableCount, "initial ")) {}

    // One run; the seconds it took.
    double run() const {
        script::Session session = prepared_.session();
        const auto start = Clock::now();
        prepared_.run(session);
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

private:
    bench::PreparedScriptRun prepared_;
};

// The sandbox lives for the whole program, below the build tree.
const testsupport::Sandbox& sandbox() { return bench::scriptSandbox(BENCH_SANDBOXES); }

// Blocks of five commands: Set Variable, Mathematics, If, Parse String, End.
testsupport::ScriptBuilder blockScript(int commands) {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"C", "0"});
    for (int k = 0; script.commands().size() + commandsPerBlock <= static_cast<std::size_t>(commands); ++k) {
        const std::string variable = "V" + std::to_string(k % variableCount);
        script.add("Set Variable", {variable, "item $C$ of the list"});
        script.add("Mathematics", {"$C$", "3", "0", "C"});
        script.add("If", {variable, "1", "item", "FALSE"});
        script.add("Parse String", {"$" + variable + "$", " ", "FIRST", "REST", "0", "FALSE", "FALSE"});
        script.add("End");
    }
    return script;
}

testsupport::ScriptBuilder loopScript() {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"N", "0"});
    script.add("Label", {"Loop"});
    script.add("Mathematics", {"$N$", "1", "0", "N"});
    script.add("If", {"N", "2", std::to_string(loopIterations - 1), "TRUE"});
    script.add("GoTo Label", {"loop"});
    script.add("End");
    return script;
}

// The fixed cost of a run: the fastest of a few runs of an empty script.
double fixedCost() {
    static const double seconds = [] {
        sandbox();
        const PreparedRun empty{testsupport::ScriptBuilder()};
        double best = empty.run();
        for (int i = 0; i < 20; ++i) best = std::min(best, empty.run());
        return best;
    }();
    return seconds;
}

void reportPerCommand(benchmark::State& state, double totalSeconds, double commandsPerRun) {
    const double runs = static_cast<double>(state.iterations());
    const double commands = commandsPerRun * runs;
    state.counters["commands/s"] = benchmark::Counter(commands / totalSeconds);
    state.counters["ns/command"] = benchmark::Counter(totalSeconds * 1e9 / commands);
    state.counters["walk_ns/command"] = benchmark::Counter((totalSeconds - fixedCost() * runs) * 1e9 / commands);
    state.counters["fixed_us/run"] = benchmark::Counter(fixedCost() * 1e6);
}

void BM_BlockScript(benchmark::State& state) {
    sandbox();
    const int commands = static_cast<int>(state.range(0));
    const PreparedRun prepared(blockScript(commands));
    double total = 0;
    for (auto _ : state) {
        const double seconds = prepared.run();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    reportPerCommand(state, total, commands);
}
BENCHMARK(BM_BlockScript)->Arg(500)->Arg(5000)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_GoToLoop(benchmark::State& state) {
    sandbox();
    const PreparedRun prepared(loopScript());
    double total = 0;
    for (auto _ : state) {
        const double seconds = prepared.run();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    reportPerCommand(state, total, 1.0 + static_cast<double>(loopIterations) * commandsPerLoopIteration);
}
BENCHMARK(BM_GoToLoop)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
