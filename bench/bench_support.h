#pragma once
#include <functional>
#include <string>
#include <vector>

// What the benchmark programs share: medians, the verdict against a goal, and a main that takes
// "--rounds N".
namespace bench {

// The middle value; the mean of the two middle values for an even count.
double median(std::vector<double> values);

// "(goal <= G): within the goal" or "(goal <= G): ABOVE the goal".
std::string goalVerdict(double ratio, double goal);

// Runs benchmark(rounds) with rounds from "--rounds N" (defaultRounds without arguments); bad
// arguments print the usage, an error prints "program: text"; both give exit code 1.
int runWithRounds(int argc, char** argv, const std::string& program, int defaultRounds,
                  const std::function<int(int rounds)>& benchmark);

}  // namespace bench
