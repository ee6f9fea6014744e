// A console reporter that also keeps each benchmark's seconds per
// iteration by name (without "/real_time"), for the ratio tables the
// viewer's benchmarks print at the end. With --benchmark_repetitions the
// kept figure is the median of the repetitions (also when only the
// aggregates are reported), so that a loaded machine's outliers do not
// decide a ratio.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

class SecondsCollector : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const double value =
                run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            if (run.run_type == Run::RT_Iteration) {
                const std::string name = base_name(run.benchmark_name());
                if (medians_.count(name)) continue;
                auto& all = samples_[name];
                all.push_back(value);
                std::vector<double> sorted = all;
                std::sort(sorted.begin(), sorted.end());
                const std::size_t n = sorted.size();
                seconds[name] = n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
            } else if (run.aggregate_name == "median") {
                const std::string name = base_name(run.run_name.str());
                medians_[name] = true;
                seconds[name] = value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

  private:
    static std::string base_name(std::string name) {
        if (const auto cut = name.find("/real_time"); cut != std::string::npos) name.erase(cut);
        return name;
    }
    std::map<std::string, std::vector<double>> samples_;
    std::map<std::string, bool> medians_;
};
