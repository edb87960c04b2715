// A console reporter that also keeps each run's seconds per iteration, by
// the run's name: the median of repetitions where there are some, else the
// single run. Benchmarks print their side-by-side tables from it. And the
// median of a list of figures.
#ifndef ZV_BENCH_MEDIANS_H
#define ZV_BENCH_MEDIANS_H

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace zvbench {

// The median of the values; 0 for none.
inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace zvbench

class zvbench_MedianReporter : public benchmark::ConsoleReporter {
public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred || run.iterations <= 0) continue;
      const std::string name = run.run_name.str();
      const double s = run.real_accumulated_time / static_cast<double>(run.iterations);
      if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        seconds[name] = s;
        m_medians[name] = true;
      } else if (run.run_type == Run::RT_Iteration && !m_medians[name]) {
        seconds[name] = s;
      }
      keepExtra(name, run);
    }
    ConsoleReporter::ReportRuns(runs);
  }

  std::map<std::string, double> seconds;

protected:
  // What a benchmark keeps besides the time (a counter, say).
  virtual void keepExtra(const std::string& /*name*/, const Run& /*run*/) {}

private:
  std::map<std::string, bool> m_medians;
};

#endif
