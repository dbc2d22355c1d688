#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "core/data_tables.h"

class App;
class CreateToolTip;
class DataManager;
class Gui_Manager;
class MainWindow;
class MyFrame;
class MyLabel;
class QVBoxLayout;
class QWidget;

// A reminder's note: a language key, a text shown as it stands, and a second key. Either key may be
// the empty key.
struct ReminderNote {
    QString dict_entry;
    QString text;
    QString dict_entry_2;
};

// One yellow reminder row. Closing it hides it for the rest of the run; its note stays listed.
class Reminder {
public:
    Reminder(QWidget* container, App& main_app, Gui_Manager& gui, MainWindow& main_window,
             const ReminderNote& note);

    void refresh();
    void close_reminder();
    // The reminder's text in the current language, without the leading blank of the label.
    QString note_text() const;
    bool is_closed() const { return closed; }

    ReminderNote note;
    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    MainWindow& main_window;
    TextTable style_dict;
    TextTable language_dict;
    MyFrame* main_frame = nullptr;
    MyFrame* destroy_frame = nullptr;
    MyLabel* lbl_close_reminder = nullptr;
    MyLabel* lbl_reminder = nullptr;
    CreateToolTip* lbl_reminder_ttp = nullptr;

private:
    void apply_colors();
    bool closed = false;
};

// The reminder area at the bottom of the main window, above the status bar: the reminders of the start
// and those added while the program runs, above a yellow separator strip.
class MainWindowReminder {
public:
    MainWindowReminder(QWidget* container, App& main_app, Gui_Manager& gui, MainWindow& main_window);
    ~MainWindowReminder();

    void add_reminder_frame(const QString& dict_entry = {}, const QString& text = {},
                            const QString& dict_entry_2 = {});
    // One text per reminder added in the run, closed ones included, in the current language.
    QStringList get_reminder_notes_list() const;
    void refresh();
    bool many_hours_check();
    bool end_of_month_check() const;
    // The last days of the month hold from the month's length less 4; February counts 28 days.
    static bool end_of_month(const QDate& day);

    const std::vector<std::unique_ptr<Reminder>>& get_reminders() const { return reminder_frame_list; }

    App& main_app;
    Gui_Manager& gui;
    MainWindow& main_window;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    MyFrame* main_frame = nullptr;
    MyFrame* separator_strip = nullptr;

private:
    void apply_colors();

    QVBoxLayout* layout_ = nullptr;
    std::vector<std::unique_ptr<Reminder>> reminder_frame_list;
    QList<ReminderNote> reminder_notes_list_list;
};
