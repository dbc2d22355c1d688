#include <QFile>
#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <sys/stat.h>

#include "kill_points.h"
#include "support/file_size_limit.h"
#include "support/ordinary_user.h"
#include "support/sqlite_faults.h"
#include "test_clock_fixture.h"

// What the program says of a change of records is what the file holds: done when it is there, failed when
// it is not, and a retry after a failure stores it once. SQLite reports "disk I/O error" for a commit
// whose pages are written and synced when another program takes the journal away before SQLite removes it;
// the day was told "NOT saved", and "Close recording" stored it a second time.

namespace {

// Main accounts 1 and 2, a sub-account 20 of 2; four records of today's month.
class RecordsFixture : public ClockFixture {
  protected:
    void SetUp() override {
        ClockFixture::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        add_main(1, "A");
        add_main(2, "B");
        add_sub(20, 2, "S");
        for (const PassedTimeRecord& record :
             {day_record(10, 1, 2.0, "Review"), day_record(11, 2, 1.0, "Review"), day_record(12, 20, 0.5, " - "),
              day_record(13, 20, 0.25, "Review")}) {
            ASSERT_TRUE(db().add_passed_times(record));
        }
        dm->load_open_clocks();
        first_bytes = read_bytes(db().db_file_path());
    }

    PassedTimeRecord day_record(RecordId id, int account, double hours, const QString& text) const {
        const QDate today = time.now_local().date();
        return {id, account, today.year(), today.month(), 1, hours, 0, text};
    }

    QByteArray first_bytes;
};

// The operations of the table, by name: each runs as a test of its own, so that one slow operation is
// told by name and no single test runs for minutes.
const std::vector<std::string> kOperationNames = {
    "end of work", "crash backup", "record page, new record", "record page, edited record", "moved records",
    "deleted record", "deleted records", "booked record", "booked sum of a main account",
    "booked sum of a sub-account", "account import", "new account", "account edit", "account delete",
    "account closed", "account reopened", "group renamed", "available hours", "template added", "folded groups",
    "default account's name", "records of an account moved to another", "old records simplified",
    "crash backup emptied on quitting", "save the times", "continue with rows of a missing account"};

class ToldAsStored : public RecordsFixture,
                     public ::testing::WithParamInterface<std::tuple<bool, std::string>> {
  protected:
    void SetUp() override {
        encrypted = std::get<0>(GetParam());
        RecordsFixture::SetUp();
    }

    // The file as the set-up left it, read anew in the encrypted configuration; after a new start, by a
    // program started anew on it, with its clocks registered.
    void restore() {
        QFile::remove(db().db_file_path() + "-journal");
        write_bytes(db().db_file_path(), first_bytes);
        if (started_anew) {
            start_anew();
            dm->load_open_clocks();
            started_anew = false;
        } else if (encrypted) {
            ASSERT_TRUE(start_db(db()));
        }
        // No clock runs on from the operation before, whose time a crash backup would write.
        dm->deep_reset_clocks();
    }

    bool start_db(SqlUserDataManager& user_db) {
        return encrypted ? user_db.start_db("database_password_encrypted", "database", "Tidrello_Database_User",
                                            "_crypted.sql.gz", "secret-password")
                         : user_db.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db");
    }

    // The program ended (quit or killed) and started again on the same folder: nothing of its state stays.
    void start_anew() {
        dm.reset();
        app.reset();
        pending_gui = std::make_unique<FakeGui>();
        make_app();
        ASSERT_TRUE(app->load_settings());
        dm = std::make_unique<DataManager>(*app);
        ASSERT_TRUE(dm->tables_ok());
        ASSERT_TRUE(start_db(db()));
        ASSERT_TRUE(dm->start_data_management());
        started_anew = true;
    }
    bool started_anew = false;

    // The records and the number of crash-backup rows in the file, read by a connection of its own.
    using Stored = std::tuple<RecordId, int, int, int, int, double, int, QString>;
    struct InFile {
        QList<Stored> records;
        int backup_rows = 0;
        QStringList accounts;
        AccountTable account_rows;
        QStringList fold_up;
        bool operator==(const InFile&) const = default;
        friend void PrintTo(const InFile& state, std::ostream* out) {
            for (const auto& [id, account, year, month, day, hours, booked, text] : state.records) {
                *out << "\n  " << id << ": account " << account << ", " << year << "-" << month << "-" << day << ", "
                     << hours << " h, booked " << booked << ", " << text.toStdString();
            }
            *out << "\n  " << state.backup_rows << " crash-backup rows";
            *out << "\n  accounts " << state.accounts.join(", ").toStdString();
            for (const AccountTableRow& row : state.account_rows) {
                *out << "\n  account " << row.accountid << ": " << row.status.value_or("").toStdString() << ", group "
                     << row.group_name.value_or("").toStdString() << ", "
                     << row.available_hours << " h, templates " << row.response_texts.value_or("").toStdString();
            }
            *out << "\n  folded groups " << state.fold_up.join(", ").toStdString();
        }
        // The same with the records' ids left out, in one order: a new start numbers what it stores anew.
        InFile numbered_anew() const {
            InFile state = *this;
            for (Stored& record : state.records) {
                std::get<0>(record) = 0;
            }
            std::sort(state.records.begin(), state.records.end());
            return state;
        }
    };
    InFile in_file() {
        SqlUserDataManager reader(*app);
        const bool opened = start_db(reader);
        EXPECT_TRUE(opened);
        InFile state;
        if (!opened) {
            return state;
        }
        for (const RecordTableRow& row : reader.get_passed_times_with_accounts()) {
            state.records.append({row.passedid, row.accountid, row.date_record.year(), row.date_record.month(),
                                  row.date_record.day(), row.hours, row.booked, row.response_text.value_or(" - ")});
        }
        state.backup_rows = static_cast<int>(reader.get_backup_account_id_list().size());
        state.accounts = reader.get_account_name_list("all");
        // Without their ids: a new account numbered after what a try that could not be confirmed left in the
        // file takes the next number, once.
        state.account_rows = reader.get_accounts_df();
        for (AccountTableRow& row : state.account_rows) {
            row.accountid = 0;
            row.main_id = 0;
        }
        state.fold_up = reader.groups_get_fold_up_list();
        return state;
    }

    struct Operation {
        const char* name;
        // After restore(): what the operation needs besides the stored records.
        std::function<void()> prepare;
        // True when the program says the change is done.
        std::function<bool()> run;
        // The change tried again as the user corrected it, when the operation has such a retry: what the
        // file holds after it, in place of the first try's change.
        std::function<bool()> corrected = {};
    };
    QList<Operation> operations() {
        const QDate today = time.now_local().date();
        auto without_failure = [](const std::function<void()>& change) {
            return [change] {
                try {
                    change();
                    return true;
                } catch (const std::exception&) {
                    return false;
                }
            };
        };
        auto nothing = [] {};
        return {
            {"end of work",
             [this] {
                 dm->deep_reset_clocks();
                 main_clock(1)->start();
                 time.advance_seconds(40);
                 sub_clock(20)->start();
                 time.advance_seconds(25);
                 ASSERT_TRUE(dm->capture_backup());
             },
             [this] { return dm->set_end_of_work({}) != "failed"; }},
            {"crash backup",
             [this] {
                 dm->deep_reset_clocks();
                 main_clock(2)->start();
                 time.advance_seconds(30);
             },
             [this] { return dm->capture_backup(); }},
            {"record page, new record", nothing,
             without_failure([this, today] {
                 dm->add_passed_time({0, 2, today.year(), today.month(), 2, 1.25, 0, "new"});
             }),
             without_failure([this, today] {
                 dm->add_passed_time({0, 2, today.year(), today.month(), 2, 1.5, 0, "new"});
             })},
            {"record page, edited record", nothing,
             without_failure([this, today] {
                 dm->update_record(11, {11, 1, today.year(), today.month(), 3, 3.5, 1, "edited"});
             })},
            {"moved records", nothing,
             without_failure([this, today] { db().change_records_date({10, 12}, today.year(), today.month(), 4); })},
            {"deleted record", nothing, without_failure([this] { dm->delete_record(10); })},
            {"deleted records", nothing, without_failure([this] { dm->delete_records({11, 13}); })},
            {"booked record", nothing, without_failure([this] { dm->set_unbooked_times_by_passed_id(11); })},
            {"booked sum of a main account", nothing,
             without_failure([this] { dm->set_unbooked_times_sum_by_main_id(2, "Review"); })},
            {"booked sum of a sub-account", nothing,
             without_failure([this] { dm->set_unbooked_times_sum_by_account_id(20, " - "); })},
            {"account import", nothing,
             without_failure([this] {
                 dm->add_time_accounts([this] {
                     const int first = db().get_new_accountid();
                     AccountRecord main = account(first, 1, first, "Imported");
                     return QList<AccountRecord>{main, account(first + 1, 0, first, "Imported sub")};
                 });
             })},
            {"new account", nothing,
             without_failure([this] { dm->add_time_account_dict_to_user_db(account(db().get_new_accountid(), 1, 0, "C")); }),
             without_failure([this] { dm->add_time_account_dict_to_user_db(account(db().get_new_accountid(), 1, 0, "D")); })},
            {"account edit", nothing,
             without_failure([this] {
                 AccountRecord edited = db().get_account_details(2);
                 edited.name = "B edited";
                 edited.group = "Kunden";
                 dm->update_account(edited);
             })},
            {"account delete", nothing,
             without_failure([this, deleted = db().get_account_details(2)] { dm->delete_account(deleted); })},
            {"account closed", nothing, without_failure([this] { main_clock(1)->set_status_closed(); })},
            {"account reopened",
             [this] {
                 db().account_set_closed(2);
                 db().account_set_closed(20);
             },
             without_failure([this] { dm->open_account(db().get_account_details(2)); })},
            {"group renamed", nothing, without_failure([this] { db().account_set_group_name(" - ", "Kunden"); })},
            {"available hours", nothing, without_failure([this] { db().account_set_available_hours(20, 12.5); })},
            {"template added", [this] { main_clock(1)->reload_account_dict(); },
             without_failure([this] { main_clock(1)->add_new_response_text_to_list("Meeting"); })},
            {"folded groups", nothing, without_failure([this] { db().groups_set_fold_up_list({"Kunden", "Intern"}); })},
            {"default account's name", nothing,
             without_failure([this] { db().update_main_account_name(0, "Ohne Zuordnung"); })},
            {"records of an account moved to another", nothing,
             without_failure([this] { db().change_record_account_id(1, 20); })},
            {"old records simplified",
             [this, today] {
                 const QDate old = today.addMonths(-3);
                 for (const PassedTimeRecord& record :
                      {PassedTimeRecord{30, 1, old.year(), old.month(), 5, 1.0, 0, "Review"},
                       PassedTimeRecord{31, 1, old.year(), old.month(), 9, 0.5, 0, "Review"},
                       PassedTimeRecord{32, 2, old.year(), old.month(), 9, 0.75, 1, "Review"}}) {
                     ASSERT_TRUE(db().add_passed_times(record));
                 }
             },
             without_failure([this] { db().simplify_passed_times(); })},
            {"crash backup emptied on quitting",
             [this] {
                 ASSERT_TRUE(db().add_backup({1, 1, today_date().year(), today_date().month(), 5, 0.5, 0, "kept"}));
             },
             without_failure([this] { db().delete_backup(); })},
            {"save the times",
             [this] {
                 ASSERT_TRUE(db().add_backup({1, 1, today_date().year(), today_date().month(), 5, 0.5, 0, "kept"}));
                 ASSERT_TRUE(db().add_backup({2, 20, today_date().year(), today_date().month(), 5, 0.25, 0, " - "}));
             },
             [this] { return dm->save_backup_to_db(); }},
            // Last: it registers the clocks again at each run.
            {"continue with rows of a missing account",
             [this] {
                 ASSERT_TRUE(db().add_backup({1, 77, today_date().year(), today_date().month(), 5, 0.5, 0, "gone"}));
             },
             without_failure([this] { dm->load_open_clocks(true); })},
        };
    }

    QDate today_date() const { return time.now_local().date(); }
    AccountRecord account(int id, int kind, int main_id, const QString& name) const {
        AccountRecord record;
        record.account_id = id;
        record.account_kind = kind;
        record.main_id = kind == 1 ? id : main_id;
        record.name = name;
        record.group = "Imported";
        record.bookable = 1;
        return record;
    }

    // One failure point: armed while the operation runs, in the configuration it belongs to.
    struct Point {
        std::string name;
        std::function<std::function<bool()>()> arm;
        // The program must say done (the change is in the file), or failed; none: either, as the file is.
        std::optional<bool> said_done;
        // What stands at the journal's name after the commit keeps the file from being read back: the change
        // is there, but the program cannot tell, until it is moved away.
        bool unreadable = false;
    };
    QList<Point> points() {
        QList<Point> list;
        auto sqlite = [](SqliteFault::Kind kind, int index) {
            return [kind, index] {
                auto fault = std::make_shared<SqliteFault>(kind, index);
                return [fault] { return fault->came(); };
            };
        };
        auto own = [](CutPoint point) {
            return [point] {
                auto step = std::make_shared<FailingStep>(point);
                return [step] { return step->failed(); };
            };
        };
        if (!encrypted) {
            list.append({"journal taken away at the end of the commit",
                         sqlite(SqliteFault::Kind::journal_taken_away, 1), true});
            list.append({"journal's removal fails and it stays", sqlite(SqliteFault::Kind::journal_stays, 1), false});
            list.append({"journal replaced by a FIFO at the end of the commit",
                         sqlite(SqliteFault::Kind::journal_replaced_by_fifo, 1), false, true});
            for (int n = 1; n <= 40; ++n) {
                list.append({"write " + std::to_string(n) + " fails", sqlite(SqliteFault::Kind::write_fails, n),
                             std::nullopt});
            }
        } else {
            for (long long bytes : {0LL, 100LL}) {
                list.append({"the container's write fails after " + std::to_string(bytes) + " bytes",
                             own({CutPoint::Step::creation, 1, bytes, CutPoint::Outcome::failed}), false});
            }
            list.append({"the container's rename fails", own({CutPoint::Step::move, 1, 0, CutPoint::Outcome::failed}),
                         false});
        }
        return list;
    }
};

}  // namespace

TEST_P(ToldAsStored, EachOperationAtEachFailurePoint) {
    const QString journal = db().db_file_path() + "-journal";
    // What the user does after a failure: the same saving again, a corrected one, waiting for the crash
    // backup's turn, quitting (the exit question's crash backup, then a new start), or a kill and a new start;
    // the new start's crash-backup question is answered with "Continue the recording" (and the recording
    // closed) or "Save the times". What stands at the journal's name goes where the steps say; at once when
    // they do not.
    enum class Step {
        fifo_removed,
        retry,
        corrected_retry,
        crash_backup_turn,
        quit,
        new_start,
        continue_recording,
        save_the_times
    };
    struct Next {
        const char* name;
        QList<Step> steps;
        // Only for the closed day: where the FIFO goes at moments that matter for its crash backup.
        bool day_only = false;
        // At the journal's failure points only: after a failed write the file is as it was, and one new
        // start stands for them.
        bool journal_points_only = false;
    };
    using S = Step;
    const QList<Next> all_nexts = {
        {"retry", {S::retry}},
        {"corrected retry", {S::corrected_retry}},
        {"quit, Save the times", {S::quit, S::new_start, S::save_the_times}, false, true},
        {"kill, Continue the recording", {S::new_start, S::continue_recording}, false, true},
        {"kill, Save the times", {S::new_start, S::save_the_times}},
        {"crash-backup turn, retry", {S::crash_backup_turn, S::retry}, true},
        {"turn with the FIFO there, turn, quit, Save the times",
         {S::crash_backup_turn, S::fifo_removed, S::crash_backup_turn, S::quit, S::new_start, S::save_the_times},
         true, true},
        {"turn and quit with the FIFO there, Save the times",
         {S::crash_backup_turn, S::quit, S::fifo_removed, S::new_start, S::save_the_times}, true, true},
        {"turn with the FIFO there, kill, Continue the recording",
         {S::crash_backup_turn, S::fifo_removed, S::new_start, S::continue_recording}, true, true},
        {"quit with the FIFO there, Continue the recording",
         {S::quit, S::fifo_removed, S::new_start, S::continue_recording}, true, true},
    };
    auto ends_in_a_new_start = [](const Next& next) { return next.steps.contains(Step::new_start); };
    const QList<Operation> every_operation = operations();
    std::vector<std::string> names;
    for (const Operation& operation : every_operation) {
        names.emplace_back(operation.name);
    }
    // An operation added to the table runs only once it is named among the tests.
    ASSERT_EQ(names, kOperationNames);
    for (const Operation& operation : every_operation) {
        if (operation.name != std::get<1>(GetParam())) {
            continue;
        }
        SCOPED_TRACE(operation.name);
        const bool closed_day = std::string(operation.name) == "end of work";
        restore();
        operation.prepare();
        const InFile before = in_file();
        ASSERT_TRUE(operation.run());
        const InFile after = in_file();
        ASSERT_NE(after, before);
        std::optional<InFile> corrected_after;
        if (operation.corrected) {
            restore();
            operation.prepare();
            ASSERT_TRUE(operation.corrected());
            corrected_after = in_file();
        }
        QList<Next> nexts;
        for (const Next& next : all_nexts) {
            if ((!next.steps.contains(Step::corrected_retry) || operation.corrected) && (!next.day_only || closed_day)) {
                nexts.append(next);
            }
        }
        // Runs the steps; the FIFO, when one stands at the journal's name, goes at its step.
        auto run_steps = [&](const Next& next, bool unreadable) {
            const bool fifo_step = next.steps.contains(Step::fifo_removed);
            bool readable = !unreadable || !fifo_step;
            for (Step step : next.steps) {
                switch (step) {
                    case Step::fifo_removed:
                        if (unreadable) {
                            ASSERT_TRUE(QFile::remove(journal));
                        }
                        readable = true;
                        break;
                    case Step::retry:
                        EXPECT_TRUE(operation.run());
                        EXPECT_EQ(in_file(), after);
                        break;
                    case Step::corrected_retry:
                        // What the first try left gives way to the corrected change.
                        EXPECT_TRUE(operation.corrected());
                        EXPECT_EQ(in_file(), *corrected_after);
                        break;
                    case Step::crash_backup_turn:
                        dm->capture_backup();
                        if (readable) {
                            // The day's times are in the records or in the crash backup, never in both.
                            const InFile turned = in_file();
                            if (turned.records == after.records) {
                                EXPECT_EQ(turned.backup_rows, 0);
                                EXPECT_TRUE(dm->get_times_saved());
                            } else {
                                EXPECT_EQ(turned.records, before.records);
                                EXPECT_GT(turned.backup_rows, 0);
                            }
                        }
                        break;
                    case Step::quit:
                        // The exit question's "Yes".
                        dm->capture_backup();
                        break;
                    case Step::new_start:
                        start_anew();
                        break;
                    case Step::continue_recording:
                        if (dm->get_backup_found()) {
                            dm->load_open_clocks(true);
                            EXPECT_NE(dm->set_end_of_work({}), "failed");
                        } else {
                            dm->load_open_clocks();
                        }
                        break;
                    case Step::save_the_times:
                        if (dm->get_backup_found()) {
                            EXPECT_TRUE(dm->save_backup_to_db());
                        }
                        dm->load_open_clocks();
                        break;
                }
            }
        };
        // What the steps leave after a change that reached the file, and after one that did not.
        QMap<QString, std::pair<InFile, InFile>> after_the_steps;
        auto left_by_the_steps = [&](const Next& next) {
            if (after_the_steps.contains(next.name)) {
                return;
            }
            std::pair<InFile, InFile> left;
            restore();
            operation.prepare();
            ASSERT_TRUE(operation.run());
            run_steps(next, false);
            left.first = in_file().numbered_anew();
            restore();
            operation.prepare();
            run_steps(next, false);
            left.second = in_file().numbered_anew();
            after_the_steps.insert(next.name, left);
        };
        int failed_writes = 0;
        bool done_before_the_point = false;
        for (const Point& point : points()) {
            SCOPED_TRACE(point.name);
            const bool journal_point = point.name.find("journal") != std::string::npos;
            for (const Next& next : nexts) {
                if (next.journal_points_only && !journal_point) {
                    continue;
                }
                SCOPED_TRACE(std::string("next: ") + next.name);
                if (ends_in_a_new_start(next)) {
                    left_by_the_steps(next);
                }
                restore();
                operation.prepare();
                ASSERT_EQ(in_file(), before);
                bool said_done = false;
                bool came = false;
                {
                    const std::function<bool()> fault_came = point.arm();
                    said_done = operation.run();
                    came = fault_came();
                }
                if (!came) {
                    // The operation is done before the N-th write: so is every later point of the kind.
                    EXPECT_FALSE(point.said_done.has_value());
                    EXPECT_TRUE(said_done);
                    EXPECT_EQ(in_file(), after);
                    done_before_the_point = true;
                    break;
                }
                if (point.said_done) {
                    EXPECT_EQ(said_done, *point.said_done);
                }
                failed_writes += said_done ? 0 : 1;
                const bool fifo_later = point.unreadable && next.steps.contains(Step::fifo_removed);
                if (point.unreadable && !fifo_later) {
                    ASSERT_TRUE(QFile::remove(journal));
                }
                if (!fifo_later) {
                    if (point.unreadable) {
                        // The change is in the file, though the program could not see it.
                        EXPECT_EQ(in_file(), after);
                    } else {
                        EXPECT_EQ(in_file(), said_done ? after : before);
                    }
                }
                if (said_done && !ends_in_a_new_start(next)) {
                    break;
                }
                run_steps(next, fifo_later);
                if (ends_in_a_new_start(next)) {
                    // Once, as a change that reached the file or one that did not leaves it after the same steps.
                    const auto& [landed, not_landed] = after_the_steps[next.name];
                    EXPECT_EQ(in_file().numbered_anew(), (said_done || point.unreadable) ? landed : not_landed);
                }
            }
            if (done_before_the_point) {
                // Every later point of the kind is past the operation's end too.
                break;
            }
        }
        if (!encrypted) {
            // The writes of the commit were failure points indeed.
            EXPECT_GT(failed_writes, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, ToldAsStored,
    ::testing::Combine(::testing::Values(false, true), ::testing::ValuesIn(kOperationNames)),
    [](const auto& info) {
        std::string name = std::string(std::get<0>(info.param) ? "encrypted" : "plain") + "_";
        for (char c : std::get<1>(info.param)) {
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// A change of records that fails says why beneath its "failed", in the user's language, with the reasons
// the end of work tells: it used to answer a bare "failed".
TEST_F(RecordsFixture, AFailedChangeOfRecordsSaysWhy) {
    const QString live = db().db_file_path();
    const QString folder = path("database");
    const QDate today = time.now_local().date();
    const std::function<void()> changes[] = {
        [&] { dm->delete_record(10); },
        [&] { dm->update_record(11, {11, 1, today.year(), today.month(), 3, 3.5, 1, "edited"}); },
        [&] { dm->add_passed_time({0, 2, today.year(), today.month(), 2, 1.25, 0, "new"}); },
        [&] { db().change_records_date({10, 12}, today.year(), today.month(), 4); },
        [&] { dm->set_unbooked_times_by_passed_id(11); },
    };
    enum class Cause { no_permission, missing_folder, disk_full };
    struct Case {
        Cause cause;
        const char* language;
        QString said;
    };
    const Case cases[] = {
        {Cause::no_permission, "english",
         QString("failed\nTidrello could not write the database file %1: the permission to write to %2 is missing.")
             .arg(live, folder)},
        {Cause::no_permission, "german",
         QString::fromUtf8("fehlgeschlagen\nTidrello konnte die Datenbankdatei %1 nicht schreiben: Die Berechtigung, "
                           "in %2 zu schreiben, fehlt.")
             .arg(live, folder)},
        {Cause::missing_folder, "english",
         QString("failed\nTidrello could not write the database file %1: the folder %2 cannot be found; the drive "
                 "may have been disconnected, or the folder moved or renamed.")
             .arg(live, folder)},
        {Cause::disk_full, "english",
         QString("failed\nTidrello could not write the database file %1: the disk of %2 is full.").arg(live, folder)},
    };
    const QByteArray folder_name = QFile::encodeName(folder);
    for (const Case& c : cases) {
        dm->load_language_dict(c.language);
        for (size_t i = 0; i < std::size(changes); ++i) {
            SCOPED_TRACE(std::string(c.language) + ", change " + std::to_string(i) + ", cause " +
                         std::to_string(static_cast<int>(c.cause)));
            const QList<RecordTableRow> before = db().get_passed_times_with_accounts();
            std::optional<QString> said;
            {
                std::optional<OrdinaryUser> user;
                std::optional<FileSizeLimit> full_disk;
                switch (c.cause) {
                    case Cause::no_permission:
                        ASSERT_EQ(::chmod(folder_name.constData(), 0555), 0);
                        user.emplace();
                        break;
                    case Cause::missing_folder:
                        ASSERT_TRUE(QDir().rename(folder, folder + " on the stick"));
                        break;
                    case Cause::disk_full:
                        full_disk.emplace(0);
                        break;
                }
                try {
                    changes[i]();
                } catch (const std::exception& error) {
                    said = dm->failed_change_text(error);
                }
                user.reset();
                full_disk.reset();
                ::chmod(folder_name.constData(), 0755);
                if (c.cause == Cause::missing_folder) {
                    ASSERT_TRUE(QDir().rename(folder + " on the stick", folder));
                }
            }
            EXPECT_EQ(said.value_or("<no failure>").toStdString(), c.said.toStdString());
            EXPECT_EQ(db().get_passed_times_with_accounts().size(), before.size());
        }
    }
}

// Another program takes the journal away at the end of the commit and puts a FIFO in its place: the change
// is in the file, but nothing can read the file to see it, and the program says it failed, naming the FIFO.
// Once the FIFO is moved away, the saving tried again finds what the first try stored and stores nothing
// twice: the day, and a record of the record page.
TEST_F(RecordsFixture, ARetryAfterAChangeThatCouldNotBeReadBackStoresItOnce) {
    const QString journal = db().db_file_path() + "-journal";
    const QDate today = time.now_local().date();
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::function<bool()> run;
        // The records the change adds: account and hours.
        QMap<int, double> added;
    };
    const Case cases[] = {
        {"end of work",
         [&] {
             main_clock(1)->start();
             time.advance_seconds(36);
         },
         [&] { return dm->set_end_of_work({}) != "failed"; }, {{1, 0.01}}},
        {"record page, new record", [] {},
         [&] {
             try {
                 dm->add_passed_time({0, 2, today.year(), today.month(), 2, 1.25, 0, "new"});
                 return true;
             } catch (const std::exception&) {
                 return false;
             }
         },
         {{2, 1.25}}},
    };
    auto hours = [this] {
        QMap<int, double> sums;
        SqlUserDataManager reader(*app);
        EXPECT_TRUE(reader.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        for (const RecordTableRow& row : reader.get_passed_times_with_accounts()) {
            sums[row.accountid] += row.hours;
        }
        return sums;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMap<int, double> expected = hours();
        for (auto [account, added] : c.added.asKeyValueRange()) {
            expected[account] += added;
        }
        c.prepare();
        bool said_done = true;
        {
            const SqliteFault replaced(SqliteFault::Kind::journal_replaced_by_fifo);
            said_done = c.run();
            ASSERT_TRUE(replaced.came());
        }
        EXPECT_FALSE(said_done);
        ASSERT_TRUE(QFile::remove(journal));
        EXPECT_EQ(hours(), expected);
        EXPECT_TRUE(c.run());
        EXPECT_EQ(hours(), expected);
    }
    EXPECT_TRUE(db().get_backup_account_id_list().isEmpty());
}

// A new record told failed that reached the file is not stored again on its own page (see above); a record
// page opened anew stores the same record once more, as the user asked for a second one.
TEST_F(RecordsFixture, TheSameRecordOnANewPageAfterASavingThatCouldNotBeReadBackIsStored) {
    const QString journal = db().db_file_path() + "-journal";
    const QDate today = time.now_local().date();
    const PassedTimeRecord record{0, 2, today.year(), today.month(), 2, 1.25, 0, "new"};
    auto rows = [this] {
        SqlUserDataManager reader(*app);
        EXPECT_TRUE(reader.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        int count = 0;
        for (const RecordTableRow& row : reader.get_passed_times_with_accounts()) {
            count += row.accountid == 2 && row.response_text == QString("new") ? 1 : 0;
        }
        return count;
    };
    {
        const SqliteFault replaced(SqliteFault::Kind::journal_replaced_by_fifo);
        EXPECT_THROW(dm->add_passed_time(record), std::exception);
        ASSERT_TRUE(replaced.came());
    }
    ASSERT_TRUE(QFile::remove(journal));
    EXPECT_EQ(rows(), 1);
    // The user left that page without saving again and enters the same record on a new one.
    dm->begin_new_record();
    dm->add_passed_time(record);
    EXPECT_EQ(rows(), 2);
}

// The day is told "NOT saved" although the first try reached the file, and the user corrects a clock
// before closing the recording again, which fails at the commit's end and is undone: the next retry stores
// the day as the clocks hold it now, once.
TEST_F(RecordsFixture, ATimeCorrectedAfterASavingThatCouldNotBeReadBackIsWhatTheRetryStores) {
    const QString journal = db().db_file_path() + "-journal";
    auto day_hours = [this] {
        SqlUserDataManager reader(*app);
        EXPECT_TRUE(reader.start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db"));
        double sum = 0;
        int rows = 0;
        for (const RecordTableRow& row : reader.get_passed_times_with_accounts()) {
            if (row.accountid == 1) {
                sum += row.hours;
                ++rows;
            }
        }
        return std::pair{rows, sum};
    };
    const auto [rows_before, hours_before] = day_hours();
    main_clock(1)->start();
    time.advance_seconds(36);
    {
        const SqliteFault replaced(SqliteFault::Kind::journal_replaced_by_fifo);
        EXPECT_EQ(dm->set_end_of_work({}), "failed");
        ASSERT_TRUE(replaced.came());
    }
    ASSERT_TRUE(QFile::remove(journal));
    ASSERT_TRUE(main_clock(1)->add_time("+", 6));
    {
        const SqliteFault journal_stays(SqliteFault::Kind::journal_stays, 1);
        EXPECT_EQ(dm->set_end_of_work({}), "failed");
        ASSERT_TRUE(journal_stays.came());
    }
    EXPECT_NE(dm->set_end_of_work({}), "failed");
    const auto [rows_after, hours_after] = day_hours();
    EXPECT_EQ(rows_after, rows_before + 1);
    EXPECT_NEAR(hours_after - hours_before, 0.11, 1e-9);
}
