/*
 * Measures working, break and account time by storing the moment of the last start and the totals
 * held then, and deriving every reading from the real time elapsed since. Starting an account
 * clock takes one instant, stops the active and pause clocks with it, starts the work clock and
 * then itself, so the spans meet without gap or overlap. Corrections made to an account clock go
 * through the work clock first, which may refuse them. Account clocks also carry a copy of their
 * database record, which is reloaded separately from the times. A main-account clock owns its
 * sub-account clocks and adds their figures to its own.
 */
#include "core/clock.h"

#include <QSet>
#include <cmath>

#include "core/account_info.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "core/time_source.h"
#include "sqlite_db_conn/sqlite_user_db.h"

using std::chrono::duration_cast;
using std::chrono::seconds;

namespace {

// The comparison is exact: only a stored text equal to this marker counts as having no templates
// or no response text.
const QString kEmptyMarker = " - ";

// Pads to at least two digits and cuts nothing off: 7 gives "07", 125 gives "125", so hours can
// run past 99.
QString two_digits(long long value) {
    return value < 10 ? "0" + QString::number(value) : QString::number(value);
}

// An account's record from the directory when all accounts were read at once, else from the database.
AccountRecord account_record(SqlUserDataManager& db, const AccountDirectory* directory, int account_id) {
    return directory ? directory->account(account_id) : db.get_account_details(account_id);
}

}  // namespace

// ================================================================================================
// Clock

Clock::Clock(App& app, DataManager& manager, int passed_hours, int passed_minutes, int passed_seconds,
             double added_minutes)
    : main_app(app), data_manager(manager) {
    passed_time = duration_cast<Span>(std::chrono::hours(passed_hours) +
                                      std::chrono::minutes(passed_minutes) + seconds(passed_seconds));
    added_time = minutes_span(added_minutes);
    // Total = passed + added is the rule the readings, corrections and resets below all keep.
    // While a clock runs, the same difference holds between previous_total_time and
    // previous_passed_time.
    total_time = passed_time + added_time;
}

Clock::~Clock() = default;

// The local time serves the displayed run segments, the UTC time the measuring. Callers that touch
// several clocks should pass one result around instead of calling this for each clock.
Clock::Instant Clock::now() const { return {main_app.time().now_local(), main_app.time().now_utc()}; }

// Meaningful only after begin_run has set start_utc, which is why the callers check `running`
// first. The resolution is milliseconds, although Span counts microseconds.
Span Clock::elapsed_since_start(const QDateTime& utc) const {
    return std::chrono::milliseconds(start_utc.msecsTo(utc));
}

void Clock::read_now() { read_at(main_app.time().now_utc()); }

// Computes from the totals at the start, not from the last reading, so reading often adds no
// error. With 600 s at the start, readings 5 s and 8 s later give 605 s and 608 s, not 613 s. A
// stopped clock keeps its final values.
void Clock::read_at(const QDateTime& utc) {
    if (!running) {
        return;
    }
    Span delta = elapsed_since_start(utc);
    passed_time = previous_passed_time + delta;
    total_time = previous_total_time + delta;
}

Span Clock::get_total_time() {
    read_now();
    return total_time;
}

Span Clock::get_total_time_at(const QDateTime& utc) {
    read_at(utc);
    return total_time;
}

// Does nothing on a stopped clock, so callers can stop a clock without asking whether it runs. The
// final totals stay in passed_time and total_time, where the next begin_run picks them up.
void Clock::stop_at(const Instant& instant) {
    if (!running) {
        return;
    }
    running = false;
    Span delta = elapsed_since_start(instant.utc);
    stop_timestamp = instant.local;
    passed_time = previous_passed_time + delta;
    total_time = previous_total_time + delta;
    // The runs' whole seconds are cut from their running sum, not each on its own, so that the runs
    // shown add up to the clock's own figure instead of losing up to a second each.
    Span shown = whole_seconds(passed_time) - whole_seconds(previous_passed_time);
    // Example: 10.6 s before the run and 5.7 s in it make 16.3 s, so the run shows 16 - 10 = 6 s,
    // while cutting 5.7 s alone would show 5. start_timestamp is set here, because only begin_run
    // makes a clock run.
    time_str_list_list.append(
        {start_timestamp->toString("HH:mm"), stop_timestamp->toString("HH:mm"), str_timedelta(shown)});
}

// Expects a stopped clock. On a running one it would take the totals of the last reading as the
// new base and lose the time since then, so the start methods test `running` beforehand.
void Clock::begin_run(const Instant& instant) {
    running = true;
    start_timestamp = instant.local;
    start_utc = instant.utc;
    previous_passed_time = passed_time;
    previous_total_time = total_time;
}

// Changes the added and total time together and leaves the passed time alone. Any sign other than
// "+" or "-" is refused with false and changes nothing.
bool Clock::apply_correction(const QString& sign, Span amount) {
    if (sign == "+") {
        added_time += amount;
        total_time += amount;
        if (running) {
            // The base must move too, or the next reading would undo the correction. With a base
            // of 60 min and +15 min, a reading 5 min into the run gives 80 min, not 65.
            previous_total_time += amount;
        }
        return true;
    }
    // The stored total is the value of the last reading; the readers refresh it every second.
    if (sign == "-" && amount <= total_time) {
        // added_time may fall below zero while the total may not: 30 min passed and a correction
        // of -10 min give -10 min added and 20 min in total. An amount equal to the total is
        // accepted and leaves zero.
        added_time -= amount;
        total_time -= amount;
        if (running) {
            previous_total_time -= amount;
        }
        return true;
    }
    return false;
}

// Drops a run in progress without listing it. The old start moments stay behind, but they are not
// read until begin_run has replaced them.
void Clock::clear_times() {
    running = false;
    passed_time = added_time = total_time = previous_passed_time = previous_total_time = Span{0};
    time_str_list_list.clear();
}

Span Clock::whole_seconds(Span span) { return duration_cast<seconds>(span); }

// Example: 93,784 s gives "26:03:04". Callers with a signed span pass its size and keep the sign
// apart, as get_added_time does.
QString Clock::str_timedelta(Span span) {
    long long whole = duration_cast<seconds>(whole_seconds(span)).count();
    long long hours = whole / 3600;
    long long minutes = (whole % 3600) / 60;
    long long secs = whole % 60;
    return two_digits(hours) + ":" + two_digits(minutes) + ":" + two_digits(secs);
}

double Clock::float_hourdelta(Span span) {
    // Whole seconds only; days and the seconds of the day are added as the stored figures always were.
    long long whole = duration_cast<seconds>(whole_seconds(span)).count();
    long long days = whole / 86400;
    long long rest = whole % 86400;
    // Brings the seconds of the day into 0 to 86,399 for negative spans. Minus one hour becomes
    // day -1 with 82,800 s, and -24 + 23 gives -1 again.
    if (rest < 0) {
        rest += 86400;
        days -= 1;
    }
    return static_cast<double>(days) * 24 + static_cast<double>(rest) / 3600;
}

// Rounds to the nearest microsecond: 1.5 min is 90,000,000 µs. Cutting instead could turn a
// product just below a whole second into a span that whole_seconds then shortens by a full second.
Span Clock::minutes_span(double minutes) { return Span(std::llround(minutes * 60'000'000.0)); }

Span Clock::hours_span(double hours) { return Span(std::llround(hours * 3'600'000'000.0)); }

// ================================================================================================
// InfoClock

InfoClock::InfoClock(App& app, DataManager& manager, int passed_hours, int passed_minutes, int passed_seconds,
                     double added_minutes, QString clock_name)
    : Clock(app, manager, passed_hours, passed_minutes, passed_seconds, added_minutes),
      name(std::move(clock_name)) {}

void InfoClock::deep_reset() { clear_times(); }

// The name decides which other clocks are stopped; a clock with any name but "work_time" and
// "break_time" simply starts. A clock that is already running returns early and stops nothing.
void InfoClock::start_at(const Instant& instant) {
    if (running) {
        return;
    }
    if (name == "work_time") {
        data_manager.get_pause_clock()->stop_at(instant);
    } else if (name == "break_time") {
        // A break ends both the work clock and the active clock at the same instant. The active
        // clock has to be stopped before set_active_clock replaces it, as afterwards the manager
        // would hand back this clock.
        data_manager.get_work_clock()->stop_at(instant);
        if (Clock* active = data_manager.get_active_clock()) {
            active->stop_at(instant);
        }
        data_manager.set_active_clock(this);
    }
    begin_run(instant);
}

bool InfoClock::add_time(const QString& sign, double minutes) {
    return apply_correction(sign, minutes_span(minutes));
}

bool InfoClock::reset_account_time(Span span) {
    // Compared with the present total: the stopped account clock's total is exact, and a reading of the
    // work clock up to a second old would refuse the reset of a clock that ran alone.
    read_now();
    if (span > total_time) {
        return false;
    }
    // The span is taken out as a correction and the passed time stays. With 2 h passed and 45 min
    // given back, added_time falls by 45 min and the total becomes 1:15.
    added_time -= span;
    total_time -= span;
    if (running) {
        previous_total_time -= span;
    }
    return true;
}

// ================================================================================================
// AccountClock

AccountClock::AccountClock(App& app, DataManager& manager, int passed_hours, int passed_minutes,
                           int passed_seconds, double added_minutes, const AccountRecord& record)
    : Clock(app, manager, passed_hours, passed_minutes, passed_seconds, added_minutes),
      user_db(manager.get_user_db()) {
    // Must come before get_response_text_list below, which reads the copied templates. The id,
    // kind, main id and status are set only in this constructor and not by copy_account_fields, so
    // a reload leaves them as they are.
    copy_account_fields(record);
    id = record.account_id;
    kind = record.account_kind;
    main_id = record.main_id;
    account_status = record.status;
    response_text = get_response_text_list().first();
}

// The backup is booked through add_time, so the manager's work clock must already exist when a
// clock is built with load_backup. A missing row or one with zero hours leaves no entry in the
// correction log.
void AccountClock::finish_construction(bool load_backup) {
    if (!load_backup) {
        return;
    }
    double minutes = load_backup_time();
    if (minutes != 0) {
        append_recording_correction_dict_list(
            {main_app.time().now_local(), "start", "", str_timedelta(minutes_span(minutes)), ""});
    }
}

void AccountClock::copy_account_fields(const AccountRecord& record) {
    account_dict = record;
    name = record.name;
    description_text = record.description_text;
    project_label = record.project_label;
    order_label = record.order_label;
    process_label = record.process_label;
    response_code = record.response_code;
    response_texts_main = record.response_texts_main;
    response_texts = record.response_texts;
    external_booking = record.external_booking;
    group = record.group;
    bookable = record.bookable;
    date_expiration = record.date_expiration;
    available_hours = record.available_hours;
    // An account without a stored sum counts as 0 hours, which get_recorded_time treats as nothing
    // recorded yet.
    sum_passed_times = record.sum_passed_times.value_or(0.0);
}

void AccountClock::reload_account_dict() { reload_account_dict(user_db.get_account_details(id)); }

void AccountClock::reload_account_dict(const AccountRecord& record) {
    // The old list has to be read before the copy overwrites response_texts. The chosen text
    // changes only when there were no templates before and there are some now: from " - " to "A;B"
    // it becomes "A", while from "A" to "C" it stays as it was.
    QStringList old_list = get_response_text_list();
    copy_account_fields(record);
    QStringList new_list = get_response_text_list();
    if (old_list == QStringList{QString()} && new_list != QStringList{QString()}) {
        response_text = new_list.first();
    }
}

// The list holds at least one entry, since splitting with KeepEmptyParts returns one empty text
// even for an empty string. That is why callers can use first() without a check. "A;;B" gives
// three entries, the middle one empty.
QStringList AccountClock::get_response_text_list() const {
    if (response_texts == kEmptyMarker) {
        return {QString()};
    }
    return response_texts.split(';', Qt::KeepEmptyParts);
}

// The marker is replaced, not extended: " - " with "B" gives "B", and "A" with "B" gives "A;B".
QString AccountClock::with_response_text(const QString& text) const {
    return response_texts == kEmptyMarker ? text : response_texts + ";" + text;
}

void AccountClock::store_response_texts(int flag, int account_id, const QString& texts) {
    // Taken only once stored: a template kept after a failed saving went into the file with the next one,
    // and the same template added again stood there twice.
    user_db.account_set_response_texts(flag, account_id, texts);
    response_texts = texts;
}

void AccountClock::add_new_response_text_to_list(const QString& text) {
    store_response_texts(1, main_id, with_response_text(text));
}

void AccountClock::set_status_closed() {
    user_db.account_set_closed(id);
    account_status = "closed";
}

void AccountClock::reset_response_text() { response_text = get_response_text_list().first(); }

// Returns whether the correction was applied. The interaction is noted in either case, so a
// refused attempt counts as well.
bool AccountClock::add_time(const QString& sign, double minutes) {
    Span amount = minutes_span(minutes);
    bool applied = false;
    // The account's own limit is tested before the work clock is asked. Taking 20 min from an
    // account holding 10 would otherwise lower a work clock of 60 min to 40 and then fail here.
    bool applicable = sign == "+" || (sign == "-" && amount <= total_time);
    // The work clock must accept first, so that it always holds every account clock's corrections.
    if (applicable && data_manager.get_work_clock()->add_time(sign, minutes)) {
        applied = apply_correction(sign, amount);
    }
    data_manager.set_last_tracked_interaction();
    return applied;
}

std::pair<QString, QString> AccountClock::get_added_time() const {
    if (added_time > Span{0}) {
        return {"+", str_timedelta(added_time)};
    }
    return {"-", str_timedelta(-added_time)};
}

// Starting a running clock only notes the interaction. Otherwise all the clocks share one instant,
// so the stopped account ends exactly where this one begins.
void AccountClock::start() {
    if (!running) {
        Instant instant = now();
        if (Clock* active = data_manager.get_active_clock()) {
            active->stop_at(instant);
        }
        // Needed although the work clock's start stops the pause clock too: start_at returns early
        // when the work clock is already running.
        data_manager.get_pause_clock()->stop_at(instant);
        // A running work clock ignores this call, so it carries on as one run while the user
        // switches between accounts.
        data_manager.get_work_clock()->start_at(instant);
        data_manager.set_active_clock(this);
        begin_run(instant);
    }
    data_manager.set_last_tracked_interaction();
}

void AccountClock::reset_time() {
    // The work clock is asked only for a stopped clock and must give up the total before anything
    // is zeroed here. If it refuses, this clock keeps its time and nothing is logged. The list of
    // finished runs stays even after a successful reset.
    if (!running && data_manager.get_work_clock()->reset_account_time(total_time)) {
        Span old_total = total_time;
        previous_passed_time = previous_total_time = passed_time = added_time = total_time = Span{0};
        append_recording_correction_dict_list(
            {main_app.time().now_local(), "reset", "", str_timedelta(old_total) + " -> " + "00:00:00", ""});
    }
    data_manager.set_last_tracked_interaction();
}

Span AccountClock::get_passed_time() {
    read_now();
    return passed_time;
}

// The hours come in as a correction to this clock and the work clock, so they raise the added time
// and not the passed time: 1.25 h is booked as +75 min. The response text saved with them replaces
// the one chosen in the constructor.
double AccountClock::load_backup_time() {
    std::optional<BackupRecord> row = user_db.get_backup_details_dict(id);
    if (!row) {
        return 0;
    }
    double minutes = row->hours * 60;
    add_time("+", minutes);
    response_text = row->response_text == kEmptyMarker ? QString() : row->response_text;
    return minutes;
}

void AccountClock::append_recording_correction_dict_list(const CorrectionEvent& event) {
    recording_correction_dict_list.append(event);
}

// Example: 2.5 stored hours and 00:30:10 on the clock give 03:00:10. The stored part is as old as
// the last reload of the record.
Span AccountClock::get_recorded_time() {
    Span total = get_total_seconds();
    if (sum_passed_times == 0) {
        return total;
    }
    return hours_span(sum_passed_times) + total;
}

// Unlike reset_time, this also clears a running clock, its finished runs and its log, and gives
// nothing back to the work clock. The chosen text returns to the first template.
void AccountClock::deep_reset_account() {
    clear_times();
    response_text = get_response_text_list().first();
    recording_correction_dict_list.clear();
}

InfoDict AccountClock::account_info(const QString& main_name) const {
    // The values are matched by position. Many neighbours are texts of the same type, so a swapped
    // pair would compile and only show up as wrong rows.
    AccountInfoSource source{id,
                             kind,
                             main_name,
                             name,
                             group,
                             project_label,
                             order_label,
                             process_label,
                             description_text,
                             response_texts,
                             bookable,
                             external_booking,
                             response_code,
                             date_expiration,
                             available_hours};
    return account_info_dict(
        source, [this](const QString& key) { return data_manager.language_text(key); },
        main_app.get_setting("language_name"));
}

// ================================================================================================
// MainAccountClock

MainAccountClock::MainAccountClock(App& app, DataManager& manager, int passed_hours, int passed_minutes,
                                   int passed_seconds, double added_minutes, const AccountRecord& record,
                                   bool load_backup, const AccountDirectory* directory)
    : AccountClock(app, manager, passed_hours, passed_minutes, passed_seconds, added_minutes, record) {
    finish_construction(load_backup);
    const QList<int> sub_ids = directory ? directory->sub_ids.value(id) : user_db.get_sub_accounts(id);
    // Each sub-account clock starts with the same passed and added figures as this one and loads
    // its own backup row when asked. It keeps a reference to this object, which works because
    // clocks cannot be copied.
    for (int sub_id : sub_ids) {
        sub_clock_list.push_back(std::make_unique<SubAccountClock>(
            app, manager, passed_hours, passed_minutes, passed_seconds, added_minutes,
            account_record(user_db, directory, sub_id), *this, load_backup));
    }
}

// Defined here because destroying the unique_ptr members needs the full SubAccountClock type,
// which the header has only declared at the point of this class.
MainAccountClock::~MainAccountClock() = default;

// The test for the clock's own account comes before any reload, so a false result leaves all the
// clocks unchanged. Sub-accounts that are new in the database get no clock here; add_sub_clock
// creates those.
bool MainAccountClock::update_account_dict(const AccountDirectory* directory) {
    // One query tells which accounts of the family still exist; a closed account may have been deleted.
    QSet<int> existing;
    if (directory) {
        const QList<int> family = directory->family_ids.value(id);
        existing = QSet<int>(family.cbegin(), family.cend());
    } else {
        for (const AccountTableRow& row : user_db.get_accounts_by_main_id({id})) {
            existing.insert(row.accountid);
        }
    }
    if (!existing.contains(id)) {
        return false;
    }
    reload_account_dict(account_record(user_db, directory, id));
    for (auto it = sub_clock_list.begin(); it != sub_clock_list.end();) {
        if (existing.contains((*it)->get_id())) {
            (*it)->reload_account_dict(account_record(user_db, directory, (*it)->get_id()));
            ++it;
        } else {
            (*it)->stop();
            // Moved out before the erase, so erasing destroys only an empty pointer and the clock
            // lives on. From then on the sums, resets and reloads pass it over, since they walk
            // sub_clock_list alone.
            retired_sub_clocks.push_back(std::move(*it));
            // erase returns the following element, so the iterator must not be advanced again in
            // this branch.
            it = sub_clock_list.erase(it);
        }
    }
    return true;
}

void MainAccountClock::deep_reset() {
    deep_reset_account();
    for (auto& sub : sub_clock_list) {
        sub->deep_reset();
    }
}

// The pointers are still owned by this clock. The list is a snapshot and does not follow later
// additions or removals.
QList<SubAccountClock*> MainAccountClock::get_sub_clock_list() const {
    QList<SubAccountClock*> list;
    for (const auto& sub : sub_clock_list) {
        list.append(sub.get());
    }
    return list;
}

// The returned pointer stays valid when the vector grows, because only the unique_ptrs move and
// not the clocks.
SubAccountClock* MainAccountClock::add_sub_clock(const AccountRecord& record) {
    sub_clock_list.push_back(
        std::make_unique<SubAccountClock>(main_app, data_manager, 0, 0, 0, 0, record, *this));
    return sub_clock_list.back().get();
}

// Each clock is cut to whole seconds before adding: 10.6 s and 5.6 s give 15 s, not 16.
Span MainAccountClock::get_sub_time_sum() {
    Span sum{0};
    for (auto& sub : sub_clock_list) {
        sum += sub->get_total_seconds();
    }
    return sum;
}

Span MainAccountClock::get_total_time_sum() { return get_total_seconds() + get_sub_time_sum(); }

Span MainAccountClock::get_recorded_time_with_sub_clocks() {
    Span sum = get_recorded_time();
    for (auto& sub : sub_clock_list) {
        sum += sub->get_recorded_time();
    }
    return sum;
}

namespace {

// Zero available hours mean no budget, shown by the empty sign. With 10 h available, 7.5 h
// recorded give 2:30 and "+", and 12 h give 2:00 and "-". A budget used up exactly gives a zero
// span with "-".
std::pair<Span, QString> budget_state(double available_hours, Span recorded) {
    if (available_hours == 0) {
        return {Span{0}, QString()};
    }
    Span available = Clock::hours_span(available_hours);
    if (available > recorded) {
        return {available - recorded, "+"};
    }
    return {recorded - available, "-"};
}

}  // namespace

// The main account's budget is charged with the sub-accounts' recorded time as well, whereas a
// sub-account's budget counts only its own.
std::pair<Span, QString> MainAccountClock::get_time_left() {
    return budget_state(available_hours, get_recorded_time_with_sub_clocks());
}

InfoDict MainAccountClock::get_info_dict() {
    return account_info(QString());
}

// ================================================================================================
// SubAccountClock

SubAccountClock::SubAccountClock(App& app, DataManager& manager, int passed_hours, int passed_minutes,
                                 int passed_seconds, double added_minutes, const AccountRecord& record,
                                 MainAccountClock& main_clock, bool load_backup)
    : AccountClock(app, manager, passed_hours, passed_minutes, passed_seconds, added_minutes, record),
      main_account_clock(main_clock) {
    // Runs once the base clock is complete. The restored time goes to this clock and the work
    // clock; the main-account clock's own total does not change.
    finish_construction(load_backup);
}

void SubAccountClock::deep_reset() { deep_reset_account(); }

// The main account's name is fetched at each call, so a rename shows after that clock's next
// reload.
QString SubAccountClock::get_full_name() const { return name + " (" + main_account_clock.get_name() + ")"; }

QString SubAccountClock::get_status_full_name() const {
    return main_account_clock.get_name() + "   " + QString(QChar(0x2B9E)) + "   " + name;
}

// With response_texts_main at 1 the extended list is stored under the main account's id, otherwise
// under this account's own. Only this clock's copy is updated at once; other clocks take over the
// new list when they reload their records.
void SubAccountClock::add_new_response_text_to_list(const QString& text) {
    if (response_texts_main == 1) {
        store_response_texts(1, main_id, with_response_text(text));
    } else {
        store_response_texts(0, id, with_response_text(text));
    }
}

std::pair<Span, QString> SubAccountClock::get_time_left() {
    return budget_state(available_hours, get_recorded_time());
}

InfoDict SubAccountClock::get_info_dict() {
    return account_info(main_account_clock.get_name());
}
