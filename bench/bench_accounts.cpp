// The accounts tab with 500 accounts (100 main accounts with four sub-accounts each, in 20 groups), and
// with 3,335 (667 main accounts) as a long-used installation holds them: a search and the full list,
// each with every row built anew.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QKeyEvent>

#include "bench_app.h"
#include "bench_timing.h"
#include "gui/dialogs.h"
#include "gui/page_keys.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts_body.h"

namespace {

class AccountsBench : public BenchApp {
public:
    explicit AccountsBench(int main_accounts = 100)
        : BenchApp([main_accounts](SqlUserDataManager& db) {
              int id = 1;
              for (int main = 0; main < main_accounts; ++main) {
                  AccountRecord record;
                  record.account_id = id;
                  record.main_id = id;
                  record.name = QString("Account %1").arg(main, 3, 10, QChar('0'));
                  record.group = QString("Group %1").arg(main % 20, 2, 10, QChar('0'));
                  record.project_label = QString("P-%1").arg(main);
                  record.description_text = "Work for the customer";
                  record.response_texts = "meeting;review;travel";
                  record.bookable = 1;
                  record.available_hours = 120;
                  record.status = main % 10 == 0 ? "closed" : "open";
                  db.add_account(record);
                  int main_id = id++;
                  for (int sub = 0; sub < 4; ++sub) {
                      AccountRecord child = record;
                      child.account_id = id++;
                      child.account_kind = 0;
                      child.main_id = main_id;
                      child.name = QString("Part %1").arg(sub);
                      db.add_account(child);
                  }
              }
          }) {
        gui->open_main_window();
        tab = gui->main_window->case_frame->notebook_frame->tab_manager->accounts_tab.get();
        gui->main_window->case_frame->notebook_frame->tab_manager->change_to_tab(3);
    }
    AccountsTab* tab = nullptr;
};

double cpu_ms() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void run(benchmark::State& state, const char* figure, const QString& key, const QString& input,
         int main_accounts = 100) {
    application();
    AccountsBench bench(main_accounts);
    double total = 0;
    double total_cpu = 0;
    double freed = 0;
    double freed_cpu = 0;
    int runs = 0;
    std::size_t rows = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        double start_cpu = cpu_ms();
        bench.tab->load_data_by_search(key, input);
        // Everything the event loop does next: layout, polish and painting the visible part. Deferred
        // deletes stay queued here (no event loop runs).
        QCoreApplication::sendPostedEvents();
        total += ms_since(start);
        total_cpu += cpu_ms() - start_cpu;
        rows = bench.tab->result_list()->account_frame_list.size();
        ++runs;
        // The former list is freed from the event loop; its own figure.
        state.PauseTiming();
        start = std::chrono::steady_clock::now();
        start_cpu = cpu_ms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        freed += ms_since(start);
        freed_cpu += cpu_ms() - start_cpu;
        state.ResumeTiming();
    }
    std::printf("%s: %.1f ms wall, %.1f ms CPU (%zu rows, bar 300 ms); freeing the former list %.1f ms wall, "
                "%.1f ms CPU\n",
                figure, total / runs, total_cpu / runs, rows, freed / runs, freed_cpu / runs);
}

void BM_AccountsTabAll500(benchmark::State& state) { run(state, "accounts_tab_all_500_accounts", "all", {}); }
BENCHMARK(BM_AccountsTabAll500)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AccountsTabNameSearch500(benchmark::State& state) {
    // Every main account's name holds "Account": the widening to whole families lists all 500.
    run(state, "accounts_tab_name_search_500_accounts", "name", "account");
}
BENCHMARK(BM_AccountsTabNameSearch500)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_AccountsTabNameSearch3335(benchmark::State& state) {
    run(state, "accounts_tab_name_search_3335_accounts", "name", "account", 667);
}
BENCHMARK(BM_AccountsTabNameSearch3335)->Iterations(3)->Unit(benchmark::kMillisecond);

// Tab held down on the full list: each press moves the keyboard one stop on; the stops are gathered
// at the first press only.
void BM_AccountsTabTabPress500(benchmark::State& state) {
    application();
    AccountsBench bench;
    bench.tab->load_data_by_search("all", {});
    QCoreApplication::sendPostedEvents();
    QWidget* window = bench.gui->main_window->case_frame->notebook_frame->tab_manager->notebook->window();
    // The welcome note of the fresh sign-up holds the window: it is closed as the user closes it.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* info = qobject_cast<InfoWindow*>(widget); info != nullptr && info->isVisible()) {
            info->close_window();
        }
    }
    window->show();
    window->activateWindow();
    QCoreApplication::processEvents();
    bench.gui->main_window->case_frame->notebook_frame->tab_manager->notebook->setFocus();
    auto press_tab = [window] {
        QWidget* focused = QApplication::focusWidget();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(focused != nullptr ? focused : window, &press);
        QCoreApplication::sendPostedEvents();
    };
    const Lap first = lap_of(press_tab);
    Laps laps;
    for (auto _ : state) {
        laps.add(lap_of(press_tab));
    }
    PageKeys& keys = *bench.gui->main_window->case_frame->notebook_frame->tab_manager->page_keys;
    std::printf("accounts_tab_tab_press_500_accounts: first press %.1f ms CPU, then %.2f ms CPU a press (median, "
                "%.2f ms wall; %lld stops, gathered %d times)\n",
                first.cpu_ms, laps.cpu_median(), laps.wall_median(), static_cast<long long>(keys.stops().size()),
                keys.gatherings());
}
BENCHMARK(BM_AccountsTabTabPress500)->Iterations(50)->Unit(benchmark::kMillisecond);

}  // namespace
