#pragma once

// Wall and CPU time of one step. On a shared machine the wall time carries the other processes' load;
// the thread's CPU time is what the step itself costs.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <vector>

struct Lap {
    double wall_ms = 0;
    double cpu_ms = 0;
};

inline double thread_cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

template <typename Step>
Lap lap_of(Step&& step) {
    double cpu_start = thread_cpu_ms();
    auto start = std::chrono::steady_clock::now();
    step();
    Lap lap;
    lap.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    lap.cpu_ms = thread_cpu_ms() - cpu_start;
    return lap;
}

inline double median_of(std::vector<double> values) {
    if (values.empty()) {
        return 0;
    }
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The medians of a series of laps, wall and CPU apart.
struct Laps {
    std::vector<double> wall;
    std::vector<double> cpu;
    void add(const Lap& lap) {
        wall.push_back(lap.wall_ms);
        cpu.push_back(lap.cpu_ms);
    }
    double wall_median() const { return median_of(wall); }
    double cpu_median() const { return median_of(cpu); }
    double wall_max() const { return wall.empty() ? 0 : *std::max_element(wall.begin(), wall.end()); }
    double cpu_max() const { return cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()); }
};
