#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "gui/dialog_frame.h"
#include "sqlite_db_conn/records.h"

class DataManager;
class MyCombobox;
class MyEntry;
class MyLabel;
struct RecordView;

// Deletes all of the user's data and ends the program. The database files go first: while one of
// them remains, the login file stays too, so that the next start still finds the data. Files that
// could not be deleted, and the user's own files that stay in the database folder, are listed in a box
// that waits for the user before the program ends.
class DeleteDatabase : public DialogFrame {
    Q_OBJECT
public:
    DeleteDatabase(App& main_app, GuiShell& gui, QWidget* opener);
    void delete_database();
    void return_window();
    // The folder that holds the start-up shortcut, or the empty text.
    QString get_start_up_link() const;
    void remove_start_up_link();
    // The entries, absolute, that the last try left; a link, or an entry behind a linked folder, is
    // followed by " → " and where it leads.
    QStringList get_failed_files() const { return failed_files; }

private:
    // The `delete_data_database_files_stay` text with the files (absolute) beneath it, named within the
    // database folder.
    QString kept_files_text(const QStringList& files) const;

    QStringList failed_files;
};

// Renames a group of accounts, or merges it into another. `after_rename` gets the group's new name and
// brings the windows that show the groups up to date.
class EditGroupName : public DialogFrame {
    Q_OBJECT
public:
    EditGroupName(App& main_app, GuiShell& gui, QWidget* opener, const QString& group_name,
                  std::function<void(const QString& new_name)> after_rename);
    void save_group_name();
    // No value when no text holds a reserved character, else the `group_not_allowed_characters` text.
    static std::optional<QString> check_characters(const QStringList& texts, const DataManager& data_manager);
    void get_all_group_names();
    void return_window();
    MyCombobox* get_group_cbox() const { return group_cbox; }
    QString get_error_text() const;

private:
    QString current_group_name;
    std::function<void(const QString&)> after_rename;
    MyCombobox* group_cbox = nullptr;
    MyLabel* lbl_error_info = nullptr;
};

// Moves the selected records of one day to another date. `after_move` reloads the recorded-times tab.
class EditDataDate : public DialogFrame {
    Q_OBJECT
public:
    EditDataDate(App& main_app, GuiShell& gui, QWidget* opener, const QList<RecordView>& record_list,
                 std::function<void()> after_move);
    // A text that is no date, or a move that failed, is said in the error label; the dialog stays open
    // and the records stay where they were.
    void save_new_date();
    void return_window();
    MyCombobox* get_date_cbox() const { return date_cbox; }
    QString get_error_text() const;
    // A date typed as day.month.year; no value for anything else.
    static std::optional<QDate> parse_date(const QString& text);

private:
    QList<RecordId> passed_ids;
    std::function<void()> after_move;
    MyCombobox* date_cbox = nullptr;
    MyLabel* lbl_error_info = nullptr;
};

// Sets a main account's hours budget by way of the hours that are to remain. `after_change` lets the
// clocks and the capture rows re-read the account.
class EditRemainingTime : public DialogFrame {
    Q_OBJECT
public:
    EditRemainingTime(App& main_app, GuiShell& gui, QWidget* opener, MainAccountClock& clock,
                      std::function<void()> after_change);
    void preview();
    // No value when the text is fine, else the error text.
    std::optional<QString> check_input(const QString& text);
    double calc_new_available_hours(double new_remaining_hours) const;
    void save_new_available_hours();
    void return_window();

    double get_hours_used() const { return hours_used; }
    double get_hours_left() const { return hours_left; }
    MyEntry* get_entry() const { return entry; }
    QString get_result_text() const;
    QString get_error_text() const;
    // The value texts of the first block, top to bottom.
    QStringList get_value_texts() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The new budget typed, or the error text.
    std::optional<double> read_entry(QString* error);

    MainAccountClock& clock;
    std::function<void()> after_change;
    double hours_used = 0;
    double hours_left = 0;
    MyEntry* entry = nullptr;
    MyLabel* lbl_new_available_hours_text = nullptr;
    MyLabel* lbl_error_info = nullptr;
    QList<MyLabel*> value_labels;
};
