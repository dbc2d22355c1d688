// The recorded-times tab on a database of 20,000 records and 500 accounts: one load of the tab (reading
// the two months and building every day and row), with the read alone as its floor.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_body.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "bench_app.h"

namespace {

// Account ids run from 1 to 499, as fill stops below this number.
constexpr int kAccounts = 500;
constexpr int kRecords = 20000;

// Sorts a copy, so the caller's order stays. Five values give index 2, the third smallest; an even
// count gives the upper of the two middle values. The list must not be empty.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// A signed-in user with the records spread over 200 days back from 1 March 2026 (today is 2 March
// 2026), so that the two months hold about 2,900 of them, and the main window open.
class DataTabBench : public BenchApp {
public:
    // The base constructor calls fill before any part of this class is built, which works because
    // fill is static. The window opens afterwards, on the filled database.
    DataTabBench() : BenchApp(fill) {
        gui->open_main_window();
        gui->root->resize(1250, 700);
        QCoreApplication::processEvents();
    }
    DataTab& data_tab() { return *gui->main_window->case_frame->notebook_frame->tab_manager->data_tab; }

private:
    static void fill(SqlUserDataManager& db) {
        for (int id = 1; id < kAccounts; ++id) {
            AccountRecord account;
            account.account_id = id;
            // Each fifth id is a sub-account of the id before it: 5 belongs to main account 4, 10
            // to 9. The id before is never a multiple of five, so it is a main account itself.
            account.account_kind = id % 5 == 0 ? 0 : 1;
            account.main_id = id % 5 == 0 ? id - 1 : id;
            account.name = QString("Account %1 for the project of customer %2").arg(id).arg(id * 37 % 101);
            account.project_label = QString("P-%1").arg(10000 + id);
            account.group = QString("Group %1").arg(id % 17);
            account.bookable = id % 3 == 0 ? 0 : 1;
            account.response_texts = "Meeting;Development;Review";
            db.add_account(account);
        }
        for (int id = 0; id < kRecords; ++id) {
            int day = id % 600;
            // Integer division drops the fraction, so three neighbouring day values share a date:
            // 0, 1 and 2 give 1 March, 3 gives 28 February, and 599 lies 199 days back.
            QDate date = QDate(2026, 3, 1).addDays(-day / 3);
            // The account comes from a product taken modulo 499: id 100 gives 700 % 499 = 201,
            // plus 1 is account 202. The result stays within 1 to 499, so each record belongs to
            // an account added above.
            PassedTimeRecord record{id,
                                    1 + id * 7 % (kAccounts - 1),
                                    date.year(),
                                    date.month(),
                                    date.day(),
                                    (1 + id % 29) * 0.2583333333333333,
                                    id % 4 == 0,
                                    QString("Response text %1, step %2").arg(id % 300).arg(id % 7)};
            db.add_passed_times(record);
        }
    }
};

void BM_DataTabLoad20000(benchmark::State& state) {
    application();
    DataTabBench bench;
    TabManager& tabs = *bench.gui->main_window->case_frame->notebook_frame->tab_manager;
    // Switching to the tab before the loop keeps its first showing out of the timed loads.
    tabs.change_to_tab(2);
    QCoreApplication::processEvents();
    std::vector<double> loads;
    std::vector<double> reads;
    size_t rows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bench.data_tab().reload();
        // The rows are laid out before the window can show them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        loads.push_back(ms_since(start));
        state.PauseTiming();
        // Counted anew after each load, so the printed number is that of the last one; it stays 0
        // when there is no DataByDate frame.
        rows = 0;
        if (DataByDate* view = bench.data_tab().data_body->case_frame->get_frame<DataByDate>()) {
            for (const auto& day : view->day_frame_list) {
                rows += day->record_frame_list.size();
            }
        }
        // The discarded views go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The read is timed after the deferred deletes have run, so neither figure contains them.
        auto read_start = std::chrono::steady_clock::now();
        DayList days = bench.app->get_data_manager()->get_passed_record_dict_list_date_list();
        reads.push_back(ms_since(read_start));
        state.ResumeTiming();
    }
    double load = median(loads);
    double floor = median(reads);
    std::printf("data_tab_load_%d_records_%zu_rows: %.1f ms (floor %.1f ms, ratio %.2f)\n", kRecords, rows, load,
                floor, load / floor);
}
BENCHMARK(BM_DataTabLoad20000)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
