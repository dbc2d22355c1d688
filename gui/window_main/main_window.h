#pragma once

#include <QList>
#include <QString>
#include <memory>

#include "core/data_tables.h"

class App;
class DataManager;
class Gui_Manager;
class GuiRoot;
class MyFrame;
class MainWindowStatus;
class MainWindowReminder;
class CaseFrameManagerMW;
class CaptureTab;
class NotebookTab;
class MainAccountClock;
class QWidget;
struct RecordView;

// What the user works in once signed in: a bordered frame holding the page area, the reminder area
// and the status bar, from top to bottom.
class MainWindow {
public:
    MainWindow(App& main_app, GuiRoot& root, Gui_Manager& gui);
    ~MainWindow();
    MainWindow(const MainWindow&) = delete;
    MainWindow& operator=(const MainWindow&) = delete;

    void create_main_frame();
    void main_enter();
    void main_leave();
    void reset_window_pos();
    void refresh();
    // The window's minimum size: what its texts need to show whole at the font size and in the language
    // of the moment, never more than the screen room its default size may take.
    void fit_minimum_size();

    // The editing dialogs, with the updates that follow a change: whichever tab opens them, every
    // window that shows the changed data is brought up to date.
    void open_edit_group_name(const QString& group_name, QWidget* opener);
    void open_edit_remaining_time(MainAccountClock& clock, QWidget* opener);
    void open_edit_data_date(const QList<RecordView>& records, QWidget* opener);
    void open_delete_database(QWidget* opener);

    App& main_app;
    GuiRoot& root;
    Gui_Manager& gui;
    DataManager& data_manager;
    TextTable style_dict;
    TextTable language_dict;
    MyFrame* main_frame = nullptr;
    MainWindowStatus* status_frame = nullptr;
    MainWindowReminder* reminder_frame = nullptr;
    CaseFrameManagerMW* case_frame = nullptr;

private:
    // What the capture tab asks of the status bar, the reminder area and the editing dialogs.
    void wire_capture_hooks(CaptureTab& capture_tab);
    // Each tab's content growing (rows added, a wider font) moves the minimum too.
    void watch_tab_contents();
    QList<NotebookTab*> tabs() const;

    std::unique_ptr<MainWindowStatus> status_frame_;
    std::unique_ptr<MainWindowReminder> reminder_frame_;
};
