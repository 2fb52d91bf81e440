// How the benchmarks time their work and sum up repeated runs.
#pragma once

#include <vector>

// Process CPU time in seconds: the machine is shared, and wall time would
// measure the neighbours as much as the work.
double cpuSeconds();

double median(std::vector<double> values);
