// The booking tab with 500 accounts and 20,000 records over twelve months (two months' share of
// them unbooked): loading each view, switching between them and reloading.
#include <benchmark/benchmark.h>

#include <QScrollArea>
#include <algorithm>
#include <cstdio>

#include "bench_app.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

namespace {

// 100 main accounts with four sub-accounts each; records spread evenly over the twelve months up to
// today (2 March 2026), a few response texts per account; those of the two months unbooked.
class BookingBench : public BenchApp {
public:
    BookingBench()
        : BenchApp([](SqlUserDataManager& db) {
              // The fake time's today.
              const QDate today(2026, 3, 2);
              for (int id = 1; id <= 500; ++id) {
                  AccountRecord record;
                  record.account_id = id;
                  int main_id = (id - 1) / 5 * 5 + 1;
                  record.main_id = main_id;
                  record.account_kind = id == main_id ? 1 : 0;
                  record.name = QString("Account %1").arg(id, 3, 10, QChar('0'));
                  record.group = QString("Group %1").arg(main_id % 20, 2, 10, QChar('0'));
                  record.response_code = QString("RC-%1").arg(main_id);
                  record.bookable = 1;
                  db.add_account(record);
              }
              for (int i = 0; i < 20000; ++i) {
                  QDate day = today.addDays(-(i % 365));
                  bool in_window = day.month() == today.month() || day.month() == today.addMonths(-1).month();
                  db.add_passed_times({i, 1 + i % 500, day.year(), day.month(), day.day(), 0.25 + (i % 8) * 0.5,
                                       in_window ? 0 : 1, QString("Task %1").arg(i % 3)});
              }
          }) {
        gui->open_main_window();
        gui->root->resize(1250, 700);
    }
    BookingTab& tab() { return *gui->main_window->case_frame->notebook_frame->tab_manager->booking_tab; }
};

// One load as the user waits for it: the view built, the previous one freed, laid out and drawn.
double timed_load(BookingTab& tab, const QString& kind) {
    auto start = std::chrono::steady_clock::now();
    tab.change_booking_kind(kind);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    tab.get_scroll_area()->viewport()->repaint();
    return ms_since(start);
}

void BM_BookingViews(benchmark::State& state) {
    application();
    BookingBench bench;
    bench.gui->change_to_booking_tab();
    BookingTab& tab = bench.tab();
    std::printf("booking rows: sum %d, sum_subaccounts %d, date %d\n",
                int(bench.app->get_data_manager()->get_unbooked_record_dict_list_sum_list().size()),
                int(bench.app->get_data_manager()->get_unbooked_record_dict_list_sum_subaccounts_list().size()),
                [&] {
                    int n = 0;
                    for (const auto& day : bench.app->get_data_manager()->get_unbooked_record_dict_list_date_list()) {
                        n += int(day.size());
                    }
                    return n;
                }());
    double worst = 0;
    double sums[3] = {0, 0, 0};
    double reload = 0;
    int runs = 0;
    const char* kinds[3] = {"sum", "sum_subaccounts", "date"};
    for (auto _ : state) {
        for (int k = 0; k < 3; ++k) {
            double ms = timed_load(tab, kinds[k]);
            sums[k] += ms;
            worst = std::max(worst, ms);
        }
        double ms = timed_load(tab, "date");
        reload += ms;
        worst = std::max(worst, ms);
        ++runs;
    }
    for (int k = 0; k < 3; ++k) {
        std::printf("booking_switch_to_%s_500_accounts_20000_records: %.1f ms\n", kinds[k], sums[k] / runs);
    }
    std::printf("booking_reload_date_500_accounts_20000_records: %.1f ms\n", reload / runs);
    std::printf("booking_worst_load_500_accounts_20000_records: %.1f ms (bar 300 ms)\n", worst);
}
BENCHMARK(BM_BookingViews)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
