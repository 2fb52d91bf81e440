// How the benchmarks time their work and sum up repeated runs.
#pragma once

#include <vector>

// Process CPU time in seconds: the machine is shared, and wall time would
// measure the neighbours as much as the work.
double cpuSeconds();

double median(std::vector<double> values);

// Runs of every timed operation: with a handful, one run slowed by the
// machine's other work decides the median and the ratio swings from run to
// run.
constexpr int TimedRuns = 15;
