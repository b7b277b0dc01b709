// bench/ratio_reporter.h
// The main of a benchmark that measures our code beside its peer: console output as usual,
// then each named pair as our time over the peer's ("label: 1.03x (+3%)"), taken from the
// median when the run is repeated.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace bench {

struct Ratio {
    std::string label, ours, peer;   // benchmark names with their arguments: "BM_TweenFloat_Ours/10000"
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            if (run.run_type == Run::RT_Iteration && !median_.count(name)) realTime_[name] = run.GetAdjustedRealTime();
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                realTime_[name] = run.GetAdjustedRealTime();
                median_.insert(name);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void printRatios() const {
        for (const Ratio& r : ratios_) {
            auto o = realTime_.find(r.ours), p = realTime_.find(r.peer);
            if (o == realTime_.end() || p == realTime_.end() || p->second <= 0) continue;
            const double x = o->second / p->second;
            std::printf("%s: %.2fx (%+.0f%%)\n", r.label.c_str(), x, 100 * (x - 1));
        }
    }

private:
    std::vector<Ratio> ratios_;
    std::map<std::string, double> realTime_;
    std::set<std::string> median_;
};

inline int runWithRatios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.printRatios();
    return 0;
}

}  // namespace bench
