// The capture tab with 500 open accounts in 50 groups: building it, and one second of ticking with
// one running row.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "bench_app.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace {

// A signed-in user with 500 open main accounts in 50 groups, on the fake time and scheduler.
class CaptureBench : public BenchApp {
public:
    CaptureBench()
        : BenchApp([](SqlUserDataManager& db) {
              for (int id = 1; id < 500; ++id) {
                  AccountRecord record;
                  record.account_id = id;
                  record.main_id = id;
                  record.name = QString("Account %1").arg(id, 3, 10, QChar('0'));
                  record.group = QString("Group %1").arg(id % 50, 2, 10, QChar('0'));
                  record.project_label = QString("P-%1").arg(id);
                  record.bookable = 1;
                  db.add_account(record);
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

}  // namespace
