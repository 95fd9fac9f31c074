#pragma once

#include <benchmark/benchmark.h>

/// What is timed. Each function prepares, times one piece of work on `state.range()` jobs or
/// captions, and then throws unless that work had the right result.
namespace tramoui::bench {

using benchmark::State;

/// From a file of the kind that `state.range(1)` numbers, at a path that is new in each iteration.
void makeJobFromNewFile(State& state);
void probeWithFFmpeg(State& state);

void insertJobsAtOnce(State& state);
void addJobsOneByOne(State& state);
void insertCollidingJobs(State& state);
void editOneEncoder(State& state);
void openBatchFile(State& state);
void parseBatchXML(State& state);

void importCaptions(State& state);
void importAndValidateCaptions(State& state);
void decodeCaptionsWithFFmpeg(State& state);

/// Of the whole process so far, once it holds a validated batch of that many jobs; once it has also
/// saved it; once it has opened and validated such a batch's file, which another process saved.
double peakMegabytesWithJobs(int64_t count);
double peakMegabytesSavingJobs(int64_t count);
double peakMegabytesReopeningJobs(int64_t count);

}  // namespace tramoui::bench
