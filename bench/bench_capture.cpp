// The capture tab with 500 open accounts in 50 groups: building it, and one second of ticking with
// one running row; and a large recording of 500 main accounts with 334 sub-accounts (834 rows): the
// time and heap of building every row, one tick and one switch of the running clock, each with the
// repaint that follows. The large recording has 20,000 records spread over its accounts, as a year or
// two of work leaves them: opening the window reads every account's sum of hours.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <time.h>

#include <cstdio>

#include "bench_app.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace {

// A signed-in user with open main accounts in 50 groups (and sub-accounts spread over the first main
// accounts) and records spread over all of them, on the fake time and scheduler.
class CaptureBench : public BenchApp {
public:
    explicit CaptureBench(int mains = 499, int subs = 0, int records = 0)
        : BenchApp([mains, subs, records](SqlUserDataManager& db) {
              for (int id = 1; id <= mains + subs; ++id) {
                  bool sub = id > mains;
                  int main_id = sub ? 1 + (id - mains - 1) % mains : id;
                  AccountRecord record;
                  record.account_id = id;
                  record.account_kind = sub ? 0 : 1;
                  record.main_id = main_id;
                  record.name = QString(sub ? "Task %1" : "Account %1").arg(id, 3, 10, QChar('0'));
                  record.group = QString("Group %1").arg(main_id % 50, 2, 10, QChar('0'));
                  record.project_label = QString("P-%1").arg(main_id);
                  record.bookable = 1;
                  db.add_account(record);
              }
              for (int id = 1; id <= records; ++id) {
                  PassedTimeRecord record;
                  record.passed_id = id;
                  record.account_id = 1 + id % (mains + subs);
                  record.year = 2025 + id % 2;
                  record.month = 1 + id % 12;
                  record.day = 1 + id % 28;
                  record.hours = 0.25 * (1 + id % 16);
                  db.add_passed_times(record);
              }
          }) {}
};

void BM_CaptureTabBuild500(benchmark::State& state) {
    application();
    double shown = 0;
    double all_rows = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<CaptureBench>();
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        // The main window with its notebook; the capture tab shows its first rows and starts the
        // recording.
        bench->gui->open_main_window();
        shown += ms_since(start);
        // The steps that build the remaining rows from the event loop.
        CaptureTab* tab = bench->gui->capture_tab();
        while (tab != nullptr && tab->body->rows_pending()) {
            bench->scheduler.advance(30);
        }
        all_rows += ms_since(start);
        ++runs;
        state.PauseTiming();
        bench.reset();
        state.ResumeTiming();
    }
    std::printf("capture_tab_shown_500_accounts_50_groups: %.1f ms\n", shown / runs);
    std::printf("capture_tab_all_rows_500_accounts_50_groups: %.1f ms\n", all_rows / runs);
}
BENCHMARK(BM_CaptureTabBuild500)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_CaptureOneSecondTick(benchmark::State& state) {
    application();
    CaptureBench bench;
    bench.gui->open_main_window();
    CaptureTab* tab = bench.gui->capture_tab();
    // One account row runs; every other row is idle and schedules nothing.
    tab->body->activate_clock_by_clock_instance(
        bench.app->get_data_manager()->get_main_account_clock_list().back());
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench.scheduler.advance(1000);
        total += ms_since(start);
        ++runs;
    }
    std::printf("capture_one_second_tick_one_running_row: %.4f ms\n", total / runs);
}
BENCHMARK(BM_CaptureOneSecondTick)->Iterations(200)->Unit(benchmark::kMicrosecond);

// 500 main accounts and 334 sub-accounts, and the one row of the default account.
constexpr int kLargeMains = 500;
constexpr int kLargeSubs = 334;
constexpr int kLargeRecords = 20000;

std::size_t heap_in_use() { return mallinfo2().uordblks; }

// The process's CPU time: the figures of the large recording do not depend on what else the machine runs.
double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

void build_remaining_rows(CaptureBench& bench) {
    CaptureTab* tab = bench.gui->capture_tab();
    while (tab != nullptr && tab->body->rows_pending()) {
        bench.scheduler.advance(30);
    }
    QCoreApplication::processEvents();
}

void build_all_rows(CaptureBench& bench) {
    bench.gui->open_main_window();
    build_remaining_rows(bench);
}

int row_count(CaptureBench& bench) {
    int rows = 0;
    for (capture::GroupFrame* group : bench.gui->capture_tab()->body->get_group_frame_list()) {
        for (capture::MainAccountFrame* frame : group->get_main_account_frame_list()) {
            rows += static_cast<int>(frame->get_clock_frame_list().size());
        }
    }
    return rows;
}

void BM_CaptureTabBuild834(benchmark::State& state) {
    application();
    double shown = 0;
    double ms = 0;
    double bytes_per_row = 0;
    int rows = 0;
    int runs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto bench = std::make_unique<CaptureBench>(kLargeMains, kLargeSubs, kLargeRecords);
        std::size_t heap_before = heap_in_use();
        state.ResumeTiming();
        double start = cpu_ms();
        bench->gui->open_main_window();
        shown += cpu_ms() - start;
        build_remaining_rows(*bench);
        ms += cpu_ms() - start;
        state.PauseTiming();
        rows = row_count(*bench);
        // The whole window is counted against the rows: an upper bound of what one row costs.
        bytes_per_row += static_cast<double>(heap_in_use() - heap_before) / rows;
        ++runs;
        bench.reset();
        state.ResumeTiming();
    }
    std::printf("capture_tab_shown_%d_rows_%d_records_cpu: %.1f ms\n", rows, kLargeRecords, shown / runs);
    std::printf("capture_tab_all_rows_%d_rows_cpu: %.1f ms\n", rows, ms / runs);
    std::printf("capture_tab_heap_per_row_%d_rows: %.0f bytes\n", rows, bytes_per_row / runs);
}
BENCHMARK(BM_CaptureTabBuild834)->Iterations(2)->Unit(benchmark::kMillisecond);

// One second with one running row among 834, and one switch of the running clock to another row; each
// with the repaint that follows.
void BM_CaptureTickAndSwitch834(benchmark::State& state) {
    application();
    CaptureBench bench(kLargeMains, kLargeSubs, kLargeRecords);
    build_all_rows(bench);
    CaptureTab* tab = bench.gui->capture_tab();
    const auto& clocks = bench.app->get_data_manager()->get_main_account_clock_list();
    tab->body->activate_clock_by_clock_instance(clocks.back());
    QCoreApplication::processEvents();
    double tick = 0;
    double switching = 0;
    int runs = 0;
    for (auto _ : state) {
        double start = cpu_ms();
        bench.scheduler.advance(1000);
        QCoreApplication::processEvents();
        tick += cpu_ms() - start;
        start = cpu_ms();
        tab->body->activate_clock_by_clock_instance(clocks[runs % 2 == 0 ? 1 : clocks.size() - 1]);
        QCoreApplication::processEvents();
        switching += cpu_ms() - start;
        ++runs;
    }
    std::printf("capture_one_tick_834_rows_cpu: %.4f ms\n", tick / runs);
    std::printf("capture_clock_switch_834_rows_cpu: %.4f ms\n", switching / runs);
}
BENCHMARK(BM_CaptureTickAndSwitch834)->Iterations(50)->Unit(benchmark::kMicrosecond);

// Every clock re-reads its account, as after each stored change of an account or a record.
void BM_UpdateClocks834(benchmark::State& state) {
    application();
    CaptureBench bench(kLargeMains, kLargeSubs, kLargeRecords);
    build_all_rows(bench);
    double total = 0;
    int runs = 0;
    for (auto _ : state) {
        double start = cpu_ms();
        bench.app->get_data_manager()->update_clocks();
        total += cpu_ms() - start;
        ++runs;
    }
    std::printf("update_clocks_834_rows_%d_records_cpu: %.1f ms\n", kLargeRecords, total / runs);
}
BENCHMARK(BM_UpdateClocks834)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
