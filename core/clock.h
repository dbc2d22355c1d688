#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/info_dict.h"
#include "sqlite_db_conn/records.h"

class App;
class DataManager;
class SqlUserDataManager;

// A signed time span with microsecond resolution.
using Span = std::chrono::microseconds;

// One entry of an account clock's correction log, shown in the capture row's tooltip.
struct CorrectionEvent {
    QDateTime timestamp;
    // "start", "reset", "correction" or "restored".
    QString kind;
    QString sign;
    QString abs_time;
    QString unit;

    bool operator==(const CorrectionEvent&) const = default;
};

// The time bookkeeping that every clock shares. Clocks never tick: a running clock keeps the moment of
// its last start and its totals at that moment, and each reading computes the values afresh.
//
// Spans are measured on real elapsed time (UTC), so a daylight-saving change neither adds nor takes an
// hour; the local wall-clock time is kept only for the run segments shown to the user.
class Clock {
  public:
    Clock(App& main_app, DataManager& data_manager, int passed_hours, int passed_minutes, int passed_seconds,
          double added_minutes);
    virtual ~Clock();
    Clock(const Clock&) = delete;
    Clock& operator=(const Clock&) = delete;

    bool get_runninig() const { return running; }
    // Completed runs, oldest first: start "HH:MM", stop "HH:MM", duration text.
    const QList<QStringList>& get_time_str_list_list() const { return time_str_list_list; }
    // The total, brought up to date first when running.
    Span get_total_time();
    // The total in the whole seconds that the day's records store and every time text shows: what a
    // sum of clocks adds up, so that a sum never shows more than its records.
    Span get_total_seconds() { return whole_seconds(get_total_time()); }
    // The same readings at a moment already read: readers that are shown side by side take one
    // moment, so that they never stand a second apart.
    Span get_total_time_at(const QDateTime& utc);
    Span get_total_seconds_at(const QDateTime& utc) { return whole_seconds(get_total_time_at(utc)); }
    // One moment on both time lines. An operation that stops and starts several clocks takes one, so
    // that clocks stopped together hold the same span.
    struct Instant {
        QDateTime local;
        QDateTime utc;
    };
    Instant now() const;

    // Stops a running clock and records its run; a stopped clock is left alone.
    void stop() { stop_at(now()); }
    void stop_at(const Instant& instant);

    // The one place where a span becomes whole seconds: the fraction is dropped (towards zero).
    static Span whole_seconds(Span span);
    // "HH:MM:SS" with the hours counted past 24; the fraction of a second is dropped.
    static QString str_timedelta(Span span);
    // Days × 24 + whole seconds / 3600, not rounded.
    static double float_hourdelta(Span span);
    // A number of minutes (possibly fractional) as a span.
    static Span minutes_span(double minutes);
    static Span hours_span(double hours);

    virtual QString get_name() const = 0;
    virtual QString get_full_name() const = 0;
    virtual QString get_status_full_name() const = 0;
    virtual void start() = 0;
    // A correction: "+" or "-" and minutes. True when applied.
    virtual bool add_time(const QString& sign, double minutes) = 0;
    virtual void deep_reset() = 0;

  protected:
    // Brings passed and total time up to the present of a running clock.
    void read_now();
    void read_at(const QDateTime& utc);
    // Marks the clock running from the instant, continuing from its current totals.
    void begin_run(const Instant& instant);
    // The four correction cases shared by every clock; false when none applies.
    bool apply_correction(const QString& sign, Span amount);
    // Back to zero and stopped, without a run segment.
    void clear_times();
    Span elapsed_since_start(const QDateTime& utc) const;

    App& main_app;
    DataManager& data_manager;
    bool running = false;
    Span passed_time{0};
    Span added_time{0};
    Span total_time{0};
    Span previous_passed_time{0};
    Span previous_total_time{0};
    std::optional<QDateTime> start_timestamp;
    std::optional<QDateTime> stop_timestamp;
    // The start on the UTC time line, which spans are measured on.
    QDateTime start_utc;
    QList<QStringList> time_str_list_list;
};

// A named clock without an account: "work_time", "break_time", "timer_run" or "timer_static".
class InfoClock : public Clock {
  public:
    InfoClock(App& main_app, DataManager& data_manager, int passed_hours, int passed_minutes,
              int passed_seconds, double added_minutes, QString name);

    void deep_reset() override;
    QString get_name() const override { return name; }
    QString get_full_name() const override { return name; }
    QString get_status_full_name() const override { return name; }
    void start() override { start_at(now()); }
    // The start with the coordination of the work and break clocks, at a given instant.
    void start_at(const Instant& instant);
    bool add_time(const QString& sign, double minutes) override;
    // Takes a reset account clock's total back out of the work clock; false when it is larger than the total.
    bool reset_account_time(Span span);

  private:
    QString name;
};

class MainAccountClock;

// A clock bound to one time account; only ever built as a main-account or sub-account clock.
class AccountClock : public Clock {
  public:
    AccountClock(App& main_app, DataManager& data_manager, int passed_hours, int passed_minutes,
                 int passed_seconds, double added_minutes, const AccountRecord& account_dict);

    // Re-reads the account record; times and correction events are not touched.
    void reload_account_dict();
    void reload_account_dict(const AccountRecord& record);

    const AccountRecord& get_account_dict() const { return account_dict; }
    int get_id() const { return id; }
    int get_main_id() const { return main_id; }
    QString get_name() const override { return name; }
    QString get_description() const { return description_text; }
    QString get_project_label() const { return project_label; }
    QString get_order_label() const { return order_label; }
    QString get_process_label() const { return process_label; }
    QString get_response_code() const { return response_code; }
    QString get_response_texts() const { return response_texts; }
    QStringList get_response_text_list() const;
    QString get_response_text() const { return response_text; }
    QString get_account_status() const { return account_status; }
    virtual QString get_clock_kind() const = 0;
    QString get_group() const { return group; }
    int get_bookable() const { return bookable; }
    int get_external_booking() const { return external_booking; }
    QDate get_date_expiration() const { return date_expiration; }
    double get_available_hours() const { return available_hours; }
    double get_sum_db_passed_times() const { return sum_passed_times; }
    int get_response_texts_main() const { return response_texts_main; }
    // (span, "+" or "-") of the budget; a zero span with an empty sign without a budget.
    virtual std::pair<Span, QString> get_time_left() { return {Span{0}, QString()}; }

    void set_response_text(const QString& text) { response_text = text; }
    virtual void add_new_response_text_to_list(const QString& text);
    void set_status_closed();
    void reset_response_text();
    bool add_time(const QString& sign, double minutes) override;
    // (sign, duration text) of the net corrections; zero gives ("-", "00:00:00").
    std::pair<QString, QString> get_added_time() const;
    void start() override;
    // Zeroes a stopped clock, giving its time back to the work clock.
    void reset_time();
    Span get_passed_time();
    // Loads the account's crash-backup row into the clock; the loaded minutes, 0 when there is none.
    double load_backup_time();
    void append_recording_correction_dict_list(const CorrectionEvent& event);
    const QList<CorrectionEvent>& get_recording_correction_dict_list() const {
        return recording_correction_dict_list;
    }

    // The account's stored hours (as of the last reload) plus the day's total in whole seconds.
    virtual Span get_recorded_time();
    virtual Span get_sub_time_sum() = 0;
    virtual InfoDict get_info_dict() = 0;

  protected:
    // Loads the crash-backup row when asked; for the constructors of the two kinds.
    void finish_construction(bool load_backup);
    void copy_account_fields(const AccountRecord& record);
    // The information table of the account as this clock knows it; a sub-account names its main account.
    InfoDict account_info(const QString& main_name) const;
    // The templates with `text` added at their end.
    QString with_response_text(const QString& text) const;
    void store_response_texts(int flag, int account_id, const QString& texts);
    void deep_reset_account();

    AccountRecord account_dict;
    SqlUserDataManager& user_db;
    int id = 0;
    int kind = 1;
    int main_id = 0;
    QString name;
    QString description_text;
    QString project_label;
    QString order_label;
    QString process_label;
    QString response_code;
    int response_texts_main = 1;
    QString response_texts;
    int external_booking = 0;
    QString account_status;
    QString group;
    int bookable = 0;
    QDate date_expiration;
    double available_hours = 0;
    double sum_passed_times = 0;
    QString response_text;
    QList<CorrectionEvent> recording_correction_dict_list;
};

class SubAccountClock;

class MainAccountClock : public AccountClock {
  public:
    // Also builds a clock for every sub-account stored for it, open or closed: as `directory` lists them
    // when given, as the database does otherwise.
    MainAccountClock(App& main_app, DataManager& data_manager, int passed_hours, int passed_minutes,
                     int passed_seconds, double added_minutes, const AccountRecord& account_dict,
                     bool load_backup = false, const AccountDirectory* directory = nullptr);
    ~MainAccountClock() override;

    // Reloads its own account, then each sub-account clock's. A sub-account that no longer exists loses
    // its clock. False when this clock's own account no longer exists (nothing is reloaded then).
    bool update_account_dict(const AccountDirectory* directory = nullptr);
    void deep_reset() override;
    QString get_full_name() const override { return name; }
    QString get_status_full_name() const override { return name; }
    QString get_clock_kind() const override { return "main"; }
    QList<SubAccountClock*> get_sub_clock_list() const;
    // A sub-account clock at zero, without backup loading.
    SubAccountClock* add_sub_clock(const AccountRecord& account_dict);
    // Sums of the clocks' whole seconds, as their records add up.
    Span get_sub_time_sum() override;
    Span get_total_time_sum();
    Span get_recorded_time_with_sub_clocks();
    std::pair<Span, QString> get_time_left() override;
    InfoDict get_info_dict() override;

  private:
    std::vector<std::unique_ptr<SubAccountClock>> sub_clock_list;
    // Clocks of sub-accounts deleted during the run: kept alive so that no reference held elsewhere
    // (active, selected, a window) dangles.
    std::vector<std::unique_ptr<SubAccountClock>> retired_sub_clocks;
};

class SubAccountClock : public AccountClock {
  public:
    SubAccountClock(App& main_app, DataManager& data_manager, int passed_hours, int passed_minutes,
                    int passed_seconds, double added_minutes, const AccountRecord& account_dict,
                    MainAccountClock& main_account_clock, bool load_backup = false);

    void deep_reset() override;
    QString get_full_name() const override;
    QString get_status_full_name() const override;
    QString get_clock_kind() const override { return "sub"; }
    MainAccountClock& get_main_account_clock() const { return main_account_clock; }
    Span get_sub_time_sum() override { return main_account_clock.get_sub_time_sum(); }
    void add_new_response_text_to_list(const QString& text) override;
    std::pair<Span, QString> get_time_left() override;
    InfoDict get_info_dict() override;

  private:
    MainAccountClock& main_account_clock;
};
