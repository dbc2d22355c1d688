#include "core/data_manager.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QSet>

#include "core/app.h"
#include "core/database_names.h"
#include "core/file_copy.h"
#include "core/image_factory.h"
#include "core/time_source.h"
#include "platform/open_folder.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// Stored texts that are empty or only white space are written as the empty-text marker.
QString stored_response_text(const QString& text) { return text.trimmed().isEmpty() ? QString(" - ") : text; }

// The row a clock's time of the day adds, as a record or as a crash-backup row (the two share their
// columns); none for a clock without time. The id is drawn only for a row that is written.
template <typename Row, typename NewId>
std::optional<Row> clock_day_row(AccountClock& clock, const QDate& day, NewId new_id) {
    double hours = Clock::float_hourdelta(clock.get_total_time());
    if (hours <= 0) {
        return std::nullopt;
    }
    return Row{new_id(),
               clock.get_id(),
               day.year(),
               day.month(),
               day.day(),
               hours,
               clock.get_account_dict().external_booking,
               stored_response_text(clock.get_response_text())};
}

// Stores the row each clock's time of the day adds, through `add`; the rows stored, in the clocks' order.
// A row that cannot be stored fails the whole operation, which rolls back.
template <typename Row, typename NewId, typename Add>
QList<Row> store_day_rows(const QList<AccountClock*>& clocks, const QDate& day, NewId new_id, Add add,
                          const char* failure) {
    QList<Row> rows;
    for (AccountClock* clock : clocks) {
        if (auto row = clock_day_row<Row>(*clock, day, new_id)) {
            if (!add(*row)) {
                throw DbError(failure);
            }
            rows.append(*row);
        }
    }
    return rows;
}

QList<RecordId> ids_of(const QList<PassedTimeRecord>& records) {
    QList<RecordId> ids;
    for (const PassedTimeRecord& record : records) {
        ids.append(record.passed_id);
    }
    return ids;
}

}  // namespace

DataManager::DataManager(App& app)
    : main_app(app), user_db_(std::make_unique<SqlUserDataManager>(app)), user_db(*user_db_) {
    tables_ =
        DataTables::read(app.path("json/style.json"), app.path("json/language.json"),
                         app.get_setting("style_name"), app.get_setting("language_name"), &tables_error_);
    auto text = [this](const QString& key) { return language_text(key); };
    record_views_ = std::make_unique<RecordViews>(*user_db_, text);
    month_summary_ = std::make_unique<MonthSummary>(*user_db_, app, text);
    passed_times_export_ = std::make_unique<PassedTimesExport>(*user_db_, app, text);
}

DataManager::~DataManager() = default;

bool DataManager::start_data_management() {
    if (!work_clock) {
        work_clock = std::make_unique<InfoClock>(main_app, *this, 0, 0, 0, 0, "work_time");
        pause_clock = std::make_unique<InfoClock>(main_app, *this, 0, 0, 0, 0, "break_time");
        timer_run_clock = std::make_unique<InfoClock>(main_app, *this, 0, 0, 0, 0, "timer_run");
        timer_static_clock = std::make_unique<InfoClock>(main_app, *this, 0, 0, 0, 0, "timer_static");
    }
    // The flag is read on its own, before anything is written: a write that fails at start (a lock
    // held by another program, a full disk) must not hide the crash backup, which the first capture
    // of a recording would then overwrite.
    try {
        backup_found = !user_db.get_backup_account_id_list().isEmpty();
    } catch (const std::exception& error) {
        qWarning() << "reading the crash backup at start:" << error.what();
        return false;
    }
    name_default_account();
    return true;
}

void DataManager::name_default_account() {
    try {
        user_db.update_main_account_name(0, language_text("without_allocation"));
        if (default_clock != nullptr) {
            default_clock->reload_account_dict();
        }
    } catch (const std::exception& error) {
        // The default account keeps its earlier name; nothing of the day depends on it.
        qWarning() << "naming the default account:" << error.what();
    }
}

// --- clock registry -----------------------------------------------------------------------------

void DataManager::load_open_clocks(bool load_backup) {
    const size_t registered = main_account_clock_list.size();
    MainAccountClock* const previous_default = default_clock;
    try {
        user_db.run_confirmed([this, load_backup]() -> std::function<bool()> {
            // Read at once: one query per account made a large recording's start wait for seconds.
            const AccountDirectory directory = user_db.get_account_directory();
            for (int account_id : directory.open_main_ids) {
                MainAccountClock* clock =
                    create_main_account_clock(directory.account(account_id), load_backup, &directory);
                if (account_id == 0) {
                    default_clock = clock;
                }
            }
            if (!load_backup) {
                return [] { return true; };
            }
            keep_backup_without_clock(directory);
            // The rows no clock takes leave the backup in the step that stores them.
            return [this] { return user_db.get_backup_without_clock().isEmpty(); };
        });
    } catch (...) {
        // All or nothing: clocks of a half-read registry would start a recording without the accounts
        // that failed, and restored backup hours would already sit in the work clock.
        while (main_account_clock_list.size() > registered) {
            main_account_clock_list.pop_back();
        }
        default_clock = previous_default;
        if (registered == 0 && work_clock) {
            work_clock->deep_reset();
        }
        throw;
    }
}

void DataManager::set_start_timestamp() {
    start_timestamp = main_app.time().now_local();
    end_timestamp.reset();
    set_last_tracked_interaction();
}

void DataManager::set_last_tracked_interaction() { last_tracked_interaction = main_app.time().now_local(); }

void DataManager::set_sleep_mode_timestamp() { sleep_mode_timestamp = main_app.time().now_local(); }

void DataManager::append_last_tracked_interaction_list_list(const SleepPeriod& period) {
    last_tracked_interaction_list_list.append(period);
}

MainAccountClock* DataManager::load_main_account_clock(int account_id) {
    MainAccountClock* clock = nullptr;
    user_db.run_in_transaction(
        [&] { clock = create_main_account_clock(user_db.get_account_details(account_id), false); });
    return clock;
}

MainAccountClock* DataManager::create_main_account_clock(const AccountRecord& account_dict,
                                                         bool load_backup, const AccountDirectory* directory) {
    std::unique_ptr<MainAccountClock> clock;
    user_db.run_in_transaction([&] {
        clock = std::make_unique<MainAccountClock>(main_app, *this, 0, 0, 0, 0, account_dict, load_backup,
                                                   directory);
    });
    main_account_clock_list.push_back(std::move(clock));
    return main_account_clock_list.back().get();
}

QList<MainAccountClock*> DataManager::get_main_account_clock_list() const {
    QList<MainAccountClock*> list;
    for (const auto& clock : main_account_clock_list) {
        list.append(clock.get());
    }
    return list;
}

void DataManager::close_main_account_clock(MainAccountClock* clock) {
    for (auto it = main_account_clock_list.begin(); it != main_account_clock_list.end(); ++it) {
        if (it->get() == clock) {
            retired_clocks.push_back(std::move(*it));
            main_account_clock_list.erase(it);
            return;
        }
    }
}

void DataManager::drop_main_account_clock(MainAccountClock* clock) {
    clock->stop();
    if (selected_clock == clock ||
        (selected_clock != nullptr && selected_clock->get_main_id() == clock->get_id())) {
        selected_clock = nullptr;
    }
    if (default_clock == clock) {
        default_clock = nullptr;
    }
    close_main_account_clock(clock);
}

bool DataManager::update_clocks() {
    try {
        user_db.run_in_transaction([this] {
            // Read at once: one query per account froze a large recording after every change.
            const AccountDirectory directory = user_db.get_account_directory();
            QList<MainAccountClock*> gone;
            for (MainAccountClock* clock : get_main_account_clock_list()) {
                if (!clock->update_account_dict(&directory)) {
                    gone.append(clock);
                }
            }
            for (MainAccountClock* clock : gone) {
                drop_main_account_clock(clock);
            }
        });
    } catch (const std::exception& error) {
        // Every caller runs from a dialog's or a page's action after its own change was stored; the clocks
        // keep the account data they had, and the next re-read brings them up to date.
        qWarning() << "re-reading the accounts of the clocks:" << error.what();
        return false;
    }
    if (selected_clock != nullptr && selected_clock->get_clock_kind() == "sub") {
        // A dropped sub-account clock is no longer in its main clock's list.
        auto* sub = static_cast<SubAccountClock*>(selected_clock);
        if (!sub->get_main_account_clock().get_sub_clock_list().contains(sub)) {
            selected_clock = nullptr;
        }
    }
    return true;
}

void DataManager::deep_reset_clocks() {
    for (auto& clock : main_account_clock_list) {
        clock->deep_reset();
    }
    work_clock->deep_reset();
    pause_clock->deep_reset();
    times_saved = false;
    day_records_tried.clear();
}

Span DataManager::get_work_time() { return get_work_time_at(main_app.time().now_utc()); }

Span DataManager::get_work_time_at(const QDateTime& utc) {
    Span sum{0};
    for (AccountClock* clock : account_clocks_in_order()) {
        sum += clock->get_total_seconds_at(utc);
    }
    return sum;
}

void DataManager::set_active_clock(Clock* clock) {
    if (active_clock != nullptr && active_clock->get_name() != "break_time" &&
        active_clock != last_active_clock) {
        last_active_clock = active_clock;
    }
    active_clock = clock;
}

AccountClock* DataManager::get_last_active_clock() const {
    if (last_active_clock == nullptr) {
        return nullptr;
    }
    for (const auto& clock : main_account_clock_list) {
        if (clock.get() == last_active_clock) {
            return clock.get();
        }
        for (SubAccountClock* sub : clock->get_sub_clock_list()) {
            if (sub == last_active_clock) {
                return sub;
            }
        }
    }
    return nullptr;
}

QStringList DataManager::get_fold_up_groups_list() {
    try {
        return user_db.groups_get_fold_up_list();
    } catch (const std::exception& error) {
        // Only the display reads it: groups then show unfolded, and the failure is the crash backup's
        // to report, which stores the list.
        qWarning() << "reading the folded groups:" << error.what();
        return {};
    }
}

// --- data tables ------------------------------------------------------------------------------

void DataManager::load_image_dict(const QString& font_size, const QString& style_name) {
    ImageFactory* factory = main_app.image_factory();
    if (factory == nullptr) {
        return;
    }
    ImageDict images;
    for (const ImageSpec& image : DataTables::image_specs(font_size, style_name)) {
        images.insert(image.key, factory->load(main_app.path(image.file), image.width, image.height));
    }
    image_dict_ = std::move(images);
}

// --- end of work, crash backup, records ----------------------------------------------------------

QList<AccountClock*> DataManager::account_clocks_in_order() const {
    QList<AccountClock*> clocks;
    for (const auto& main_clock : main_account_clock_list) {
        clocks.append(main_clock.get());
        for (SubAccountClock* sub : main_clock->get_sub_clock_list()) {
            clocks.append(sub);
        }
    }
    return clocks;
}

QString DataManager::set_end_of_work(const QStringList& fold_up_list) {
    simplification_failed = false;
    rotation_failed = false;
    database_damaged = false;
    saving_failure.reset();
    second_back_up_failure.reset();
    try {
        // One instant for every clock, so that the account totals add up to the work clock's. Every clock
        // stops before anything is written: when the saving fails (a drive gone, a disk full), each keeps
        // the time the summary shows, and a retry stores exactly that.
        Clock::Instant now = work_clock->now();
        work_clock->stop_at(now);
        pause_clock->stop_at(now);
        for (AccountClock* clock : account_clocks_in_order()) {
            clock->stop_at(now);
        }
        // A retried saving after a failed one keeps the end the recording was closed at, and its day.
        if (!end_timestamp) {
            end_timestamp = now.local;
        }
        storing_the_day(fold_up_list, end_timestamp->date());
    } catch (const std::exception& error) {
        qWarning() << "storing the day:" << error.what();
        saving_failure = SavingFailure::of(error, user_db.db_file_path());
        return "failed";
    }
    // The day is stored from here on; what follows only tidies and copies, and a failure of it loses
    // nothing, so the summary still shows the day as saved, with the failed step on a line of its own.
    try {
        if (main_app.get_simplify_passed_times_on() ||
            main_app.get_setting("simplify_after_two_month") == "on") {
            user_db.simplify_passed_times();
        }
    } catch (const std::exception& error) {
        qWarning() << "simplification of old records:" << error.what();
        simplification_failed = true;
    }
    // The copies are what the user goes back to when the live file is lost or damaged: only a file that
    // passes the full check replaces one. The file passed it at the start, but a day of work in it can
    // damage it, and a damaged file would otherwise reach every copy in turn.
    if (!live_file_is_whole()) {
        // The second backup keeps its copies for the same reason; nothing is copied there.
        return main_app.get_setting("sec_back_up_path").isEmpty() ? "no_back_up_folder" : "second_back_up_failed";
    }
    try {
        rotate_database_copies();
    } catch (const std::exception& error) {
        qWarning() << "copies of the database:" << error.what();
        rotation_failed = true;
    }
    return second_back_up();
}

bool DataManager::live_file_is_whole() {
    try {
        QString damage = user_db.find_damage();
        if (damage.isEmpty()) {
            return true;
        }
        qWarning() << "the database is damaged:" << damage;
        database_damaged = true;
    } catch (const DbError& error) {
        // A file damaged so far that the check itself cannot run is damaged all the same.
        qWarning() << "checking the database:" << error.what();
        (error.damaged_content() ? database_damaged : rotation_failed) = true;
    } catch (const std::exception& error) {
        // Unchecked is not whole: the copies stay, and the summary tells that they were not renewed.
        qWarning() << "checking the database:" << error.what();
        rotation_failed = true;
    }
    return false;
}

void DataManager::storing_the_day(const QStringList& fold_up_list, const QDate& day) {
    // One transaction: the records, the emptied backup and the fold-up list are stored together or not at
    // all, so a failure can neither lose the day nor count it twice at the next start.
    user_db.run_confirmed([&] {
        // What an earlier try stored takes no second place beside the day: the clocks' times, corrected
        // since perhaps, take its place. Every try is kept until one is known to have reached the file,
        // since a try that fails for good leaves the one before it in the file.
        take_back_landed(day_records_tried);
        const QList<PassedTimeRecord> records = store_day_rows<PassedTimeRecord>(
            account_clocks_in_order(), day, [this] { return user_db.get_new_passedid(); },
            [this](const PassedTimeRecord& record) { return user_db.add_passed_times(record); },
            "the record could not be stored");
        day_records_tried += records;
        user_db.delete_backup();
        user_db.groups_set_fold_up_list(fold_up_list);
        // The records are the day; the emptied backup tells the same of a day without time.
        return [this, records_stored = user_db.records_check(ids_of(records))] {
            return records_stored() && user_db.get_backup_account_id_list().isEmpty();
        };
    });
    day_records_tried.clear();
    times_saved = true;
}

QString DataManager::database_file(const QString& suffix) const {
    QString live = user_db_->db_file_path();
    QString ending = user_db_->get_db_name_ending();
    return live.left(live.size() - ending.size()) + suffix + ending;
}

void DataManager::rotate_database_copies() {
    const QFileInfo live(database_file(""));
    // The folder the live file lies in, as SQLite and the container reach it: a linked database folder
    // is followed once, and every step below goes through what it led to.
    const OpenFolder folder(live.absolutePath(), OpenFolder::OwnLink::followed);
    QString error;
    if (!folder.is_open() ||
        !file_copy::rotate_copies(live.absoluteFilePath(), folder,
                                  QFileInfo(database_file("_backup")).fileName(),
                                  QFileInfo(database_file("_backup_2")).fileName(), &error)) {
        throw std::runtime_error((folder.is_open() ? error : folder.error()).toStdString());
    }
}

QString DataManager::second_back_up() {
    QString setting = main_app.get_setting("sec_back_up_path");
    if (setting.isEmpty()) {
        return "no_back_up_folder";
    }
    try {
        // The chosen folder may be a link (to a synced or mounted folder): it is followed once, here, and
        // every copy goes where it led then; links below it are refused by the copy.
        const QString folder =
            file_copy::canonical_path(QDir(main_app.working_folder()).absoluteFilePath(setting));
        // A folder equal to or inside the working folder would copy files onto themselves.
        if (file_copy::is_same_or_inside(folder, main_app.working_folder())) {
            qWarning() << "second backup: the folder lies in the working folder";
            return "second_back_up_failed";
        }
        QString live = database_file("");
        QString backup_2 = database_file("_backup_2");
        // Relative to the backup folder, which others may be able to write (a shared or synced folder):
        // a link planted there must not carry the copies anywhere else.
        QList<QPair<QString, QString>> copies = {
            {main_app.path("json/settings.json"), "json/settings.json"},
            {main_app.path("login.json"), "login.json"},
            {live, database_names::folder() + "/" + QFileInfo(live).fileName()},
        };
        // A link at the copy's name is no copy: what it leads to is not sent into the backup folder.
        if (file_copy::is_own_file(backup_2)) {
            copies.append({backup_2, database_names::folder() + "/" + QFileInfo(backup_2).fileName()});
        }
        for (const auto& [source, destination] : copies) {
            QString error;
            int error_number = 0;
            if (!file_copy::copy_into_folder(source, folder, destination, &error, {}, &error_number)) {
                qWarning() << "second backup:" << error;
                // The summary tells why: the folder could not be made (a drive gone), or a copy not written.
                second_back_up_failure =
                    QFileInfo(folder).isDir()
                        ? SavingFailure::of_system(error_number, QDir(folder).filePath(destination), error)
                        : SavingFailure::of_folder(folder);
                return "second_back_up_failed";
            }
        }
    } catch (const std::exception& error) {
        qWarning() << "second backup:" << error.what();
        return "second_back_up_failed";
    }
    return "second_back_up_done";
}

void DataManager::add_passed_time(const PassedTimeRecord& record) {
    user_db.run_confirmed([&] {
        // The page saved again after a saving that could not be confirmed: what that try stored, when it
        // is there, gives way to the record as the page holds it now, corrected or not.
        take_back_landed(record_tried);
        PassedTimeRecord stored = record;
        stored.passed_id = user_db.get_new_passedid();
        if (!user_db.add_passed_times(stored)) {
            throw DbError("the record could not be stored");
        }
        record_tried.append(stored);
        return user_db.records_check({stored.passed_id});
    });
    record_tried.clear();
}

void DataManager::take_back_landed(const QList<PassedTimeRecord>& tried) {
    // A saving told failed or not confirmed may yet have reached the file (see run_confirmed): its records,
    // found there as they were written, go, so that the try taking their place stores them once. Every try
    // is kept until one is known to have reached the file, since a try that fails for good leaves the one
    // before it in the file.
    QList<RecordId> landed;
    for (const PassedTimeRecord& stored : user_db.get_passed_times_by_ids(ids_of(tried))) {
        if (tried.contains(stored)) {
            landed.append(stored.passed_id);
        }
    }
    if (!landed.isEmpty()) {
        user_db.delete_passed_times_by_passed_ids(landed);
    }
}

bool DataManager::day_reached_file() {
    for (const PassedTimeRecord& stored : user_db.get_passed_times_by_ids(ids_of(day_records_tried))) {
        if (day_records_tried.contains(stored)) {
            return true;
        }
    }
    return false;
}

void DataManager::update_record(RecordId passed_id, const PassedTimeRecord& record) {
    PassedTimeRecord stored = record;
    stored.passed_id = passed_id;
    user_db.update_passed_times(stored);
}

void DataManager::delete_record(RecordId passed_id) { user_db.delete_passed_time_by_passed_id(passed_id); }

void DataManager::delete_records(const QList<RecordId>& passed_ids) {
    user_db.delete_passed_times_by_passed_ids(passed_ids);
}

QString DataManager::failed_change_text(const std::exception& error) const {
    auto text = [this](const QString& key) { return language_text(key); };
    const SavingFailure failure = SavingFailure::of(error, user_db_->db_file_path());
    return failure.word(text) + "\n" + failure.could_not_write(text);
}

void DataManager::store_backup_as_records(const QList<qint64>& first_rows) {
    // One record per account: its first row, as a clock would load it.
    for (qint64 first_row : first_rows) {
        user_db.store_backup_row_as_record(first_row);
    }
}

void DataManager::keep_backup_without_clock(const AccountDirectory& directory) {
    // The next capture writes the backup from the clocks alone: a row without a clock would be gone
    // with it. Removed once stored, so that a crash before that capture cannot store it twice. The rows
    // are chosen as the start's notice chose the ones it names, from the lists the clocks were built from.
    QList<qint64> left;
    for (const BackupWithoutClock& row : user_db.get_backup_without_clock(&directory)) {
        left.append(row.first_row);
    }
    if (left.isEmpty()) {
        return;
    }
    store_backup_as_records(left);
    user_db.delete_backup_of_rows_accounts(left);
}

bool DataManager::save_backup_to_db(QString* not_confirmed) {
    try {
        user_db.run_confirmed([this] {
            store_backup_as_records(user_db.get_backup_first_rows());
            user_db.delete_backup();
            // The records and the emptied backup are one step: an empty backup tells that it was taken.
            return [this] { return user_db.get_backup_account_id_list().isEmpty(); };
        });
    } catch (const std::exception& error) {
        qWarning() << "storing the crash backup:" << error.what();
        // The times may be in the file: the user is told that, not that the saving failed. Trying again
        // stores nothing twice, as the rows go in the same step.
        if (not_confirmed != nullptr && dynamic_cast<const NotConfirmed*>(&error) != nullptr) {
            *not_confirmed = SavingFailure::of(error, user_db_->db_file_path())
                                 .text([this](const QString& key) { return language_text(key); });
        }
        return false;
    }
    return true;
}

bool DataManager::capture_backup(const std::optional<QStringList>& fold_up_list) {
    bool wrote = false;
    last_backup_failed = false;
    try {
        user_db.run_confirmed([&] {
            if (fold_up_list) {
                save_fold_up_list(*fold_up_list);
            }
            // A closed day whose saving could not be confirmed is settled here, the first moment the file
            // reads again: found in the file, it is saved, and its times are no crash backup beside it.
            if (!times_saved && day_reached_file()) {
                times_saved = true;
            }
            user_db.delete_backup();
            QList<BackupRecord> rows;
            if (!times_saved) {
                // A day closed but not saved keeps the day it was closed on, as its records will.
                QDate day = end_timestamp ? end_timestamp->date() : main_app.time().now_local().date();
                rows = store_day_rows<BackupRecord>(
                    account_clocks_in_order(), day, [this] { return user_db.get_new_backupid(); },
                    [this](const BackupRecord& row) { return user_db.add_backup(row); },
                    "the backup row could not be stored");
                wrote = true;
            }
            // One row per account, each read back as the first of its account.
            return [this, rows] {
                QList<BackupRecord> stored;
                for (int account_id : user_db.get_backup_account_id_list()) {
                    stored.append(user_db.get_backup_details_dict(account_id).value_or(BackupRecord{}));
                }
                return stored == rows;
            };
        });
    } catch (const std::exception& error) {
        // The transaction is undone: the rows of the previous capture stay for the next start.
        qWarning() << "crash backup:" << error.what();
        last_backup_failed = true;
        return false;
    }
    return wrote;
}

void DataManager::save_fold_up_list(const QStringList& fold_up_list) {
    user_db.run_in_transaction([&] {
        if (user_db.groups_get_fold_up_list().join(",") != fold_up_list.join(",")) {
            user_db.groups_set_fold_up_list(fold_up_list);
        }
    });
}
