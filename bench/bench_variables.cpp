// Variable substitution of the store against the straightforward algorithm, and parameter lookups
// in a small and a large parameter list. After the runs the speed-ups and lookup times are printed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "script/executor/script_model.h"
#include "script/executor/variable_store.h"
#include "tests/support/reference_substitution.h"

namespace {

// Names run from VAR0000 to VAR0999; lookupsPerRun is the number of lookups in one iteration of
// parameterLookups, and printSummary divides by it.
constexpr int variableCount = 1000;
constexpr int lookupsPerRun = 10000;
constexpr int parametersPerCommand = 6;
// These counts are both benchmark arguments and summary keys; each indexes the five targets in
// textWithReferences, so none may exceed 5.
constexpr int referenceCounts[] = {0, 1, 5};
constexpr int commandCounts[] = {500, 5000};

std::string numbered(const char* format, int n) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, n);
    return buffer;
}

std::string variableName(int i) { return numbered("VAR%04d", i); }

// Every tenth variable starts a chain of three nested references (i -> i+1 -> i+2 -> i+3).
struct Variables {
    script::VariableStore store;
    testsupport::ReferenceEntries entries;

    Variables() {
        for (int i = 0; i < variableCount; ++i) {
            std::string value = "value " + std::to_string(i);
            // Positions 0, 1 and 2 of every ten refer to the next name: VAR0000 refers to VAR0001,
            // then VAR0002, then VAR0003, which refers to none.
            if (i % 10 < 3 && i + 1 < variableCount) value += " $" + variableName(i + 1) + "$";
            store.define(variableName(i), value);
            // entries keeps the same pairs in definition order, so the reference algorithm sees
            // exactly the store's definitions.
            entries.emplace_back(variableName(i), value);
        }
    }
};

const Variables& variables() {
    // Built once, on first use, and shared by every benchmark and by substitutionsAgree, so setup
    // is not timed.
    static const Variables instance;
    return instance;
}

std::string textWithReferences(int count) {
    static const int targets[] = {100, 257, 380, 512, 999};
    std::string text = "C:\\Program Files\\Corvanta\\parameter text";
    for (int i = 0; i < count; ++i) {
        std::string name = variableName(targets[i]);
        // Count 2 gives $VAR0100$ and then $vAR0257$; VAR0100 and VAR0380 start three-step chains,
        // VAR0512 has one reference, and VAR0257 and VAR0999 have none.
        if (i % 2) name[0] = 'v';  // references in any letter case
        text += " $" + name + "$\\part";
    }
    return text;
}

void storeSubstitution(benchmark::State& state) {
    const std::string text = textWithReferences(static_cast<int>(state.range(0)));
    // The text is built before the timed loop; DoNotOptimize keeps the result, so the compiler
    // cannot drop the call.
    for (auto _ : state) benchmark::DoNotOptimize(variables().store.substitute(text));
}

void referenceSubstitution(benchmark::State& state) {
    const std::string text = textWithReferences(static_cast<int>(state.range(0)));
    // Same text and the same pass limit as the store, so the two timings compare the same work.
    for (auto _ : state)
        benchmark::DoNotOptimize(testsupport::referenceSubstitute(text, variables().entries,
                                                                  script::VariableStore::maxSubstitutionPasses));
}

// %04X puts k in the last four hex digits, so identifiers stay distinct for up to 65,536 commands.
std::string commandIdentifier(int k) { return numbered("{6F9619FF-8B86-D011-B42D-00C04FC9%04X}", k); }

// A parameter list of the shape the setup database gives: each command's identifier line followed
// by its parameter lines.
script::ParameterStore parameterStoreOf(int commands) {
    std::vector<std::string> lines;
    for (int k = 0; k < commands; ++k) {
        lines.push_back(commandIdentifier(k));
        for (int n = 1; n <= parametersPerCommand; ++n)
            lines.push_back("parameter " + std::to_string(n) + " of command " + std::to_string(k));
    }
    script::ParameterStore store;
    store.addList(std::move(lines));
    return store;
}

void parameterLookups(benchmark::State& state) {
    const int commands = static_cast<int>(state.range(0));
    const script::ParameterStore store = parameterStoreOf(commands);
    // A fixed seed gives the same identifiers and parameter numbers 1 to 6 on each run; they are
    // drawn before the timed loop, so their generation is not measured.
    std::mt19937 random(7);
    std::vector<std::pair<std::string, int>> lookups;
    for (int i = 0; i < lookupsPerRun; ++i)
        lookups.emplace_back(commandIdentifier(static_cast<int>(random() % commands)),
                             1 + static_cast<int>(random() % parametersPerCommand));
    for (auto _ : state)
        for (const auto& [identifier, n] : lookups) benchmark::DoNotOptimize(store.lookup(identifier, n));
    // Items per second then counts lookups rather than iterations.
    state.SetItemsProcessed(state.iterations() * lookupsPerRun);
}

BENCHMARK(storeSubstitution)->Arg(0)->Arg(1)->Arg(5);
BENCHMARK(referenceSubstitution)->Arg(0)->Arg(1)->Arg(5);
BENCHMARK(parameterLookups)->Arg(commandCounts[0])->Arg(commandCounts[1]);

// Keeps the time per iteration (nanoseconds) of every run by name, and prints as usual.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> nanoseconds;  // CPU time: steadier than wall time on a busy machine

    void ReportRuns(const std::vector<Run>& runs) override {
        // Only per-iteration runs are kept, not aggregates; adjusted CPU time is in run.time_unit,
        // so dividing by its multiplier gives seconds, and times 1e9 gives nanoseconds.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                nanoseconds[run.benchmark_name()] =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit) * 1e9;
        ConsoleReporter::ReportRuns(runs);
    }
};

bool substitutionsAgree() {
    bool agree = true;
    // Checked before any timing: a store that is faster but returns different text would make its
    // speed-up meaningless.
    for (int count : referenceCounts) {
        const std::string text = textWithReferences(count);
        if (variables().store.substitute(text) !=
            testsupport::referenceSubstitute(text, variables().entries, script::VariableStore::maxSubstitutionPasses)) {
            std::fprintf(stderr, "store and reference disagree on \"%s\"\n", text.c_str());
            agree = false;
        }
    }
    return agree;
}

void printSummary(const std::map<std::string, double>& nanoseconds) {
    for (int count : referenceCounts) {
        const auto store = nanoseconds.find("storeSubstitution/" + std::to_string(count));
        const auto reference = nanoseconds.find("referenceSubstitution/" + std::to_string(count));
        // Runs left out, for instance by a benchmark filter, and a zero store time are skipped
        // instead of printing a division.
        if (store == nanoseconds.end() || reference == nanoseconds.end() || store->second <= 0) continue;
        std::printf("substitution speed-up (%d refs): %.1fx\n", count, reference->second / store->second);
    }
    for (int commands : commandCounts) {
        const auto lookups = nanoseconds.find("parameterLookups/" + std::to_string(commands));
        if (lookups == nanoseconds.end()) continue;
        // 50,000 ns per iteration over 10,000 lookups prints 5.0 ns per lookup.
        std::printf("parameter lookup (%d commands): %.1f ns per lookup\n", commands, lookups->second / lookupsPerRun);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Short runs unless asked otherwise: the figures settle well within a tenth of a second each.
    std::vector<char*> arguments(argv, argv + argc);
    // quick lives until main returns, so the pointer pushed into arguments stays valid.
    std::string quick = "--benchmark_min_time=0.1";
    bool minTimeGiven = false;
    // Any min-time flag the caller gives wins over the quick default.
    for (int i = 1; i < argc; ++i) minTimeGiven |= std::string(argv[i]).starts_with("--benchmark_min_time");
    if (!minTimeGiven) arguments.push_back(quick.data());
    int count = static_cast<int>(arguments.size());
    // Initialize removes the flags it recognizes and lowers count; anything left over is reported
    // and ends the program with 1.
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return 1;
    if (!substitutionsAgree()) return 1;

    RecordingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    printSummary(reporter.nanoseconds);
    benchmark::Shutdown();
    return 0;
}
