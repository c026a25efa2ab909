// One plug-in run against one built-in Set Variable, both on a store of 500 variables. A plug-in
// run loads EvalRunner.dll from the work folder, hands it the whole store as text on the script
// thread, makes both calls, unloads it and replaces the store with the result. Scripts of 200
// commands of one kind are run whole; the fixed cost of a run (an empty script) is taken out, so
// "us/command" is the cost of one command. Goal: at most 2 ms per plug-in run; "x_set_variable"
// gives it as a multiple of one Set Variable. "cpu_us/command" is the processor time of all threads
// (the script thread included) per command: on a machine shared with other work the wall time also
// holds the waits for the script thread to be scheduled.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/script_bench.h"
#include "platform/windows_path.h"
#include "pluginhost/plugin_action.h"
#include "script/executor/executor.h"
#include "tests/support/script_builder.h"

namespace {

constexpr int variableCount = 500;
constexpr int commandsPerScript = 200;

using Clock = std::chrono::steady_clock;

struct Cost {
    double wall = 0;  // seconds
    double cpu = 0;   // processor seconds, all threads
};

// One prepared script with the plug-in host as hook and V0 .. V499 defined from the start, run in
// a sandbox made once; the work folder holds EvalRunner.dll.
class PreparedRun {
public:
    explicit PreparedRun(const testsupport::ScriptBuilder& script)
        : prepared_(script, bench::numberedAssignments(variableCount, "initial value "), pluginHooks()) {
        std::filesystem::copy_file(EVAL_RUNNER_LIBRARY,
                                   platform::nativePathOrThrow(prepared_.workFolder()) + "/EvalRunner.dll",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // One run; the seconds it took and the processor seconds of the whole process.
    Cost run() const {
        script::Session session = prepared_.session();
        const auto start = Clock::now();
        const std::clock_t startCpu = std::clock();
        prepared_.run(session);
        const double cpu = static_cast<double>(std::clock() - startCpu) / CLOCKS_PER_SEC;
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        return {seconds, cpu};
    }

private:
    static script::ExecutorHooks pluginHooks() {
        script::ExecutorHooks hooks;
        hooks.runPlugin = pluginhost::pluginRunHandler();
        return hooks;
    }

    bench::PreparedScriptRun prepared_;
};

const testsupport::Sandbox& sandbox() { return bench::scriptSandbox(BENCH_SANDBOXES); }

// The fastest of a few runs.
Cost fastestRun(const PreparedRun& prepared, int runs) {
    Cost best = prepared.run();
    for (int i = 1; i < runs; ++i) {
        const Cost cost = prepared.run();
        best.wall = std::min(best.wall, cost.wall);
        best.cpu = std::min(best.cpu, cost.cpu);
    }
    return best;
}

testsupport::ScriptBuilder evalScript() {
    testsupport::ScriptBuilder script;
    script.pluginActions = {"Eval"};
    script.add("Set Variable", {"RESULT", ""});
    for (int i = 1; i < commandsPerScript; ++i)
        script.add("Eval", {"$V" + std::to_string(i % variableCount) + "$=\"initial value " +
                                std::to_string(i % variableCount) + "\" and \"10\"<\"9\"^|^RESULT",
                            "EvalDesigner.dll\\EvalRunner.dll"});
    return script;
}

testsupport::ScriptBuilder setVariableScript() {
    testsupport::ScriptBuilder script;
    script.add("Set Variable", {"RESULT", ""});
    for (int i = 1; i < commandsPerScript; ++i)
        script.add("Set Variable", {"V" + std::to_string(i % variableCount), "value $RESULT$ " + std::to_string(i)});
    return script;
}

const Cost& fixedCost() {
    static const Cost cost = [] {
        sandbox();
        return fastestRun(PreparedRun{testsupport::ScriptBuilder()}, 20);
    }();
    return cost;
}

// Seconds per command of a script of commandsPerScript commands, fixed cost taken out.
double perCommand(double runSeconds, double fixedSeconds) { return (runSeconds - fixedSeconds) / commandsPerScript; }

double setVariableCost() {
    static const double seconds = [] {
        sandbox();
        return perCommand(fastestRun(PreparedRun{setVariableScript()}, 20).wall, fixedCost().wall);
    }();
    return seconds;
}

void measure(benchmark::State& state, const testsupport::ScriptBuilder& script, bool againstSetVariable) {
    sandbox();
    const PreparedRun prepared(script);
    Cost total;
    for (auto _ : state) {
        const Cost cost = prepared.run();
        state.SetIterationTime(cost.wall);
        total.wall += cost.wall;
        total.cpu += cost.cpu;
    }
    const double runs = static_cast<double>(state.iterations());
    const double command = perCommand(total.wall / runs, fixedCost().wall);
    state.counters["us/command"] = benchmark::Counter(command * 1e6);
    state.counters["cpu_us/command"] = benchmark::Counter(perCommand(total.cpu / runs, fixedCost().cpu) * 1e6);
    state.counters["fixed_us/run"] = benchmark::Counter(fixedCost().wall * 1e6);
    if (againstSetVariable) {
        state.counters["x_set_variable"] = benchmark::Counter(command / setVariableCost());
        state.counters["goal_2ms_met"] = benchmark::Counter(command <= 2e-3 ? 1 : 0);
    }
}

void BM_PluginRun(benchmark::State& state) { measure(state, evalScript(), true); }
BENCHMARK(BM_PluginRun)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SetVariable(benchmark::State& state) { measure(state, setVariableScript(), false); }
BENCHMARK(BM_SetVariable)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
