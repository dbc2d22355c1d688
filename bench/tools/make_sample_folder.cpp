// Fills a program folder with a large plain-configuration recording for measuring the program as a
// user runs it: `tidrello_sample_folder FOLDER [MAIN_ACCOUNTS SUB_ACCOUNTS RECORDS]` (default 500,
// 334 and 20,000). The folder must hold the staged data files (json/) already; the login file and
// the database are written beside them.
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <cstdio>
#include <memory>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/json_util.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "support/fake_time_source.h"
#include "support/fakes.h"
#include "support/manual_scheduler.h"

// The App is never started and gets no window: it only gives the DataManager its services and
// folder, and the rows go straight to the database object. Returns 2 for bad arguments, 1 when the
// database or login file fails.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2 && argc != 5) {
        std::fprintf(stderr, "usage: %s FOLDER [MAIN_ACCOUNTS SUB_ACCOUNTS RECORDS]\n", argv[0]);
        return 2;
    }
    const QString folder = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    const int mains = argc == 5 ? std::atoi(argv[2]) : 500;
    const int subs = argc == 5 ? std::atoi(argv[3]) : 334;
    const int records = argc == 5 ? std::atoi(argv[4]) : 20000;
    // atoi gives 0 for text that is no number, so a mistyped main count ends here. At least one
    // main account is needed, since mains and mains + subs are divisors below.
    if (mains < 1 || subs < 0 || records < 0) {
        std::fprintf(stderr, "counts must be positive\n");
        return 2;
    }
    QDir().mkpath(folder + "/database");

    FakeTimeSource time;
    ManualScheduler scheduler{time};
    CountingRandom random;
    FakePlatform platform;
    RecordingMessageBox message_box;
    FakeDesktopServices desktop;
    AppServices services{time,      scheduler, random,   platform, message_box, nullptr, &desktop,
                         [](App&) -> std::unique_ptr<Gui> { return nullptr; },
                         folder,    folder};
    App app(std::move(services));
    DataManager data_manager(app);
    SqlUserDataManager& db = data_manager.get_user_db();
    const QString config = "database_unencrypted";
    // Starting is tried only once creating succeeded; if either fails, no login.json is written.
    if (!db.create_db(config, "database", "Tidrello_Database_User", ".db", {}) ||
        !db.start_db(config, "database", "Tidrello_Database_User", ".db", {})) {
        std::fprintf(stderr, "cannot create the database in %s\n", qPrintable(folder));
        return 1;
    }
    // One transaction around all rows spares SQLite a commit for each insert.
    db.run_in_transaction([&] {
        // Main accounts first, then sub-accounts spread over the first main accounts.
        for (int id = 1; id <= mains + subs; ++id) {
            AccountRecord account;
            account.account_id = id;
            bool sub = id > mains;
            account.account_kind = sub ? 0 : 1;
            // Wraps around the main ids: with 500 mains, id 501 belongs to main 1, id 834 to main
            // 334, and id 1001 would be back at main 1. That main has the lower id, so it is added
            // first.
            account.main_id = sub ? 1 + (id - mains - 1) % mains : id;
            account.name = sub ? QString("Task %1 of account %2").arg(id).arg(account.main_id)
                               : QString("Account %1 for customer %2").arg(id).arg(id * 37 % 101);
            // Project label and group come from the main id, so a sub-account shares its main's: 7
            // gives P-10007 and Group 07.
            account.project_label = QString("P-%1").arg(10000 + account.main_id);
            account.order_label = QString("O-%1").arg(id);
            account.group = QString("Group %1").arg(account.main_id % 25, 2, 10, QChar('0'));
            account.bookable = id % 3 == 0 ? 0 : 1;
            account.response_texts = "Meeting;Development;Review";
            if (!sub && id % 4 == 0) {
                account.available_hours = 40 + id % 100;
            }
            db.add_account(account);
        }
        const int accounts = mains + subs;
        for (int id = 1; id <= records; ++id) {
            // Covers 400 days up to 15 December 2026: id 400 falls on that day, id 399 on 11
            // November 2025.
            QDate date = QDate(2026, 12, 15).addDays(-(id % 400));
            // The product is taken modulo before 1 is added, so the account stays within 1 to
            // accounts: of 834, record 1 gets account 8 and record 834 account 1. Hours run from
            // 0.25 to 7.25.
            PassedTimeRecord record{id,           1 + id * 7 % accounts,
                                    date.year(),  date.month(),
                                    date.day(),   (1 + id % 29) * 0.25,
                                    id % 4 == 0 ? 1 : 0,
                                    QString("Response text %1").arg(id % 300)};
            db.add_passed_times(record);
        }
    });
    nlohmann::ordered_json login = nlohmann::ordered_json::object();
    login["user_db_config"] = config.toStdString();
    login["user_str_format"] = "l";
    if (!json_util::write_file(folder + "/login.json", login)) {
        std::fprintf(stderr, "cannot write the login file\n");
        return 1;
    }
    std::printf("%s: %d main accounts, %d sub-accounts, %d records\n", qPrintable(folder), mains, subs,
                records);
    return 0;
}
