/*
 * Helpers the benchmark programs share. median sorts its own copy of the timings, goalVerdict
 * formats a ratio against its goal, and runWithRounds reads the round count and turns any escaping
 * std::exception into exit code 1.
 */
#include "bench/bench_support.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <sstream>

namespace bench {

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    // An odd count takes the middle value; an even one averages the two middle values, e.g. {4, 1,
    // 3, 2} sorts to {1, 2, 3, 4}, middle is 2, giving (2 + 3) / 2 = 2.5.
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

std::string goalVerdict(double ratio, double goal) {
    std::ostringstream text;
    text << "(goal <= " << goal << "): " << (ratio <= goal ? "within the goal" : "ABOVE the goal");
    return text.str();
}

int runWithRounds(int argc, char** argv, const std::string& program, int defaultRounds,
                  const std::function<int(int rounds)>& benchmark) {
    int rounds = defaultRounds;
    if (argc == 3 && std::string(argv[1]) == "--rounds") {
        // atoi gives 0 for text that is not a number, and max raises that or a negative count to
        // one round, so benchmarks always get at least one.
        rounds = std::max(1, std::atoi(argv[2]));
    } else if (argc != 1) {
        std::cerr << "Usage: " << program << " [--rounds N]   (default " << defaultRounds << ")\n";
        return 1;
    }
    try {
        return benchmark(rounds);
    } catch (const std::exception& error) {
        std::cerr << program << ": " << error.what() << "\n";
        return 1;
    }
}

}  // namespace bench
