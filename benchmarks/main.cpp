// Each figure but the memory is the ratio of two medians of the CPU time of the whole process, so
// that it says much the same on any machine, however busy. The repetitions of the two sides
// alternate. Rows whose sides come close are measured in a few processes of their own, as each has
// its own luck with the processors that its threads land on, and give the median of their ratios.

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "fixtures.h"
#include "workloads.h"

namespace tramoui::bench {
namespace {

struct Side {
  void (*workload)(State&);
  int64_t size = 1;
  // Of the file, for the workloads that probe one.
  int64_t kind = 0;
};

struct Row {
  const char* name;
  double goal;
  Side measured;
  Side baseline;
  int repetitions = 11;
  int iterations = 1;
  int processes = 1;
};

constexpr Row kRows[] = {
    // A small H.264 movie with AAC sound, a 1080p ProRes movie, a WAVE file and an MXF file, with
    // more samples than the other rows, since the two sides of some come close to each other. A
    // sample makes as many jobs one after another as a folder of new files would; of the quick
    // kinds, a hundred, so that the caches that the other side's sample took are not what it
    // measures.
    {"probe-cold/h264", 1, {makeJobFromNewFile, 1, 0}, {probeWithFFmpeg, 1, 0}, 21, 20, 5},
    {"probe-cold/prores", 1, {makeJobFromNewFile, 1, 1}, {probeWithFFmpeg, 1, 1}, 21, 20, 5},
    {"probe-cold/wav", 1, {makeJobFromNewFile, 1, 2}, {probeWithFFmpeg, 1, 2}, 21, 100, 5},
    {"probe-cold/mxf", 1, {makeJobFromNewFile, 1, 3}, {probeWithFFmpeg, 1, 3}, 21, 100, 5},
    {"bulk", 12, {insertJobsAtOnce, 10'000}, {insertJobsAtOnce, 1'000}, 7},
    {"single", 15, {addJobsOneByOne, 2'000}, {addJobsOneByOne, 200}},
    {"collide", 15, {insertCollidingJobs, 2'000}, {insertCollidingJobs, 200}},
    {"edit", 3, {editOneEncoder, 1'000}, {editOneEncoder, 1}, 7, 200},
    {"open", 50, {openBatchFile, 1'000}, {parseBatchXML, 1'000}},
    {"scc-read", 1, {importCaptions, 2'000}, {decodeCaptionsWithFFmpeg, 2'000}},
    {"scc-check", 5, {importAndValidateCaptions, 2'000}, {decodeCaptionsWithFFmpeg, 2'000}},
    {"captions", 12, {importAndValidateCaptions, 20'000}, {importAndValidateCaptions, 2'000}, 7},
};

struct MemoryRow {
  const char* name;
  double goal;
  double (*peakMegabytes)(int64_t jobs);
};

constexpr MemoryRow kMemoryRows[] = {
    {"memory", 250, peakMegabytesWithJobs},
    {"save-memory", 350, peakMegabytesSavingJobs},
    {"reopen-memory", 350, peakMegabytesReopeningJobs},
};
constexpr int64_t kMemoryJobs = 10'000;
constexpr int kMemoryRuns = 3;
// Runs one measurement of a memory row in this process, which the row starts anew for each.
constexpr char kMemoryRunOption[] = "--memory-run";
// Runs one measurement of a row, in the home of the process that started this one.
constexpr char kRowRunOption[] = "--row-run";

// A name before a slash names the rows that share it.
bool names(std::string_view word, std::string_view row) {
  return row == word || (row.starts_with(word) && row.substr(word.size()).starts_with('/'));
}

struct Options {
  bool includes(std::string_view row) const {
    return rows.empty() ||
           std::ranges::any_of(rows, [&](const std::string& word) { return names(word, row); });
  }
  int64_t scaled(int64_t size) const { return isQuick ? std::max<int64_t>(size / 100, 1) : size; }

  bool isQuick = false;
  Strings rows;
};

Options parseOptions(const Strings& arguments) {
  Options options;
  for (const std::string& word : arguments) {
    if (word == "--quick") {
      options.isQuick = true;
      continue;
    }
    check(std::ranges::count(kMemoryRows, word, &MemoryRow::name) > 0 ||
              std::ranges::any_of(kRows, [&](const Row& row) { return names(word, row.name); }),
          "there is no row " + word);
    options.rows.push_back(word);
  }
  return options;
}

/// Runs one side of a row, time after time.
class Sampler : benchmark::BenchmarkReporter {
 public:
  Sampler(const Side& side, int iterations) : side_(side), iterations_(iterations) {}

  void sample() {
    benchmark::RegisterBenchmark("side", side_.workload)
        ->Args({side_.size, side_.kind})
        ->Iterations(iterations_)
        ->MeasureProcessCPUTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks(this);
    benchmark::ClearRegisteredBenchmarks();
  }

  double medianMilliseconds() {
    std::ranges::sort(samples_);
    return samples_[samples_.size() / 2];
  }

 private:
  bool ReportContext(const Context&) override { return true; }
  void ReportRuns(const std::vector<Run>& runs) override {
    samples_.push_back(runs.front().GetAdjustedCPUTime());
  }

  Side side_;
  int iterations_;
  std::vector<double> samples_;
};

void report(const char* name, double figure, double goal, const std::string& remark,
            const Options& options) {
  // The goals are not meant for the small sizes.
  const char* verdict = options.isQuick ? "ran" : figure <= goal ? "met" : "MISSED";
  std::printf("%-17s %8.3g   at most %-5g %-7s %s\n", name, figure, goal, verdict, remark.c_str());
  std::fflush(stdout);
}

struct Medians {
  double ours = 0;
  double theirs = 0;
};

Medians sampleSides(const Row& row, const Options& options) {
  Sampler measured({row.measured.workload, options.scaled(row.measured.size), row.measured.kind},
                   row.iterations);
  Sampler baseline({row.baseline.workload, options.scaled(row.baseline.size), row.baseline.kind},
                   row.iterations);
  for (int round = 0; round < (options.isQuick ? 1 : row.repetitions); ++round) {
    measured.sample();
    baseline.sample();
  }
  return {measured.medianMilliseconds(), baseline.medianMilliseconds()};
}

/// What a copy of this program, started with `arguments`, writes on its last line.
std::string lastLineOfRun(const Strings& arguments, const std::string& what) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe");
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  std::fflush(nullptr);
  int answer[2];
  check(pipe(answer) == 0, "cannot start a run of " + what);
  const pid_t child = fork();
  check(child >= 0, "cannot start a run of " + what);
  if (child == 0) {
    close(answer[0]);
    if (dup2(answer[1], STDOUT_FILENO) < 0) _exit(127);
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  close(answer[1]);
  std::string said;
  char buffer[64];
  for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) != 0;) {
    if (got > 0)
      said.append(buffer, static_cast<size_t>(got));
    else if (errno != EINTR)
      break;
  }
  close(answer[0]);
  int status = 0;
  check(waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0,
        "a run of " + what + " failed");
  // The last line, whatever else the run wrote.
  const size_t line = said.find_last_of('\n', said.size() < 2 ? 0 : said.size() - 2);
  return said.substr(line == std::string::npos ? 0 : line + 1);
}

void measure(const Row& row, const Options& options) {
  if (options.isQuick || row.processes == 1) {
    const Medians medians = sampleSides(row, options);
    report(row.name, medians.ours / medians.theirs, row.goal,
           formatString("%.4g ms against %.4g ms", medians.ours, medians.theirs), options);
    return;
  }
  std::vector<Medians> runs;
  for (int run = 0; run < row.processes; ++run) {
    const std::string line = lastLineOfRun({kRowRunOption, row.name}, row.name);
    Medians medians;
    check(std::sscanf(line.c_str(), "%lf %lf", &medians.ours, &medians.theirs) == 2,
          "a run of " + std::string(row.name) + " told no times");
    runs.push_back(medians);
  }
  std::ranges::sort(runs, {}, [](const Medians& run) { return run.ours / run.theirs; });
  const Medians& median = runs[runs.size() / 2];
  report(row.name, median.ours / median.theirs, row.goal,
         formatString("%.4g ms against %.4g ms, the median of %d runs", median.ours, median.theirs,
                      row.processes),
         options);
}

// A peak stays for the life of a process, and each process has its own luck with the heap: the row
// takes the largest peak of a few processes. Each tells its own, which leaves out the ffmpeg that
// makes its media.
double largestPeakMegabytes(const MemoryRow& row, int64_t jobs) {
  double largest = 0;
  for (int round = 0; round < kMemoryRuns; ++round) {
    const std::string line =
        lastLineOfRun({kMemoryRunOption, row.name, std::to_string(jobs)}, row.name);
    char* end = nullptr;
    const double peak = std::strtod(line.c_str(), &end);
    check(end != line.c_str(), "a run of " + std::string(row.name) + " told no peak");
    largest = std::max(largest, peak);
  }
  return largest;
}

void run(const Options& options) {
  for (const MemoryRow& row : kMemoryRows) {
    if (!options.includes(row.name)) continue;
    const int64_t jobs = options.scaled(kMemoryJobs);
    report(row.name, largestPeakMegabytes(row, jobs), row.goal,
           formatString("MB with %d jobs, the largest of %d runs", jobs, kMemoryRuns), options);
  }
  const TemporaryHome home;
  for (const Row& row : kRows) {
    if (options.includes(row.name)) measure(row, options);
  }
}

}  // namespace
}  // namespace tramoui::bench

int main(int argc, char** argv) {
  using namespace tramoui::bench;
  try {
    if (argc == 4 && std::string_view(argv[1]) == kMemoryRunOption) {
      const auto row = std::ranges::find(kMemoryRows, std::string_view(argv[2]), &MemoryRow::name);
      check(row != std::end(kMemoryRows), "there is no row " + std::string(argv[2]));
      const TemporaryHome home;
      std::printf("%.1f\n", row->peakMegabytes(std::atoll(argv[3])));
      return 0;
    }
    if (argc == 3 && std::string_view(argv[1]) == kRowRunOption) {
      const auto row = std::ranges::find(kRows, std::string_view(argv[2]), &Row::name);
      check(row != std::end(kRows), "there is no row " + std::string(argv[2]));
      const Medians medians = sampleSides(*row, {});
      std::printf("%.17g %.17g\n", medians.ours, medians.theirs);
      return 0;
    }
    run(parseOptions({argv + 1, argv + argc}));
    return 0;
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "bench: %s\n", failure.what());
    return 1;
  }
}
