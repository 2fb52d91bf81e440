/*
 * Reads process CPU time through clock_gettime and takes medians of samples. The median of
 * {3,1,4,2} sorts to 1,2,3,4 and gives 2.5; an empty vector gives 0.
 */
#include "bench/support/timing.h"

#include <algorithm>
#include <ctime>

double cpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}
