#pragma once

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "gui/style_classes/style_classes.h"
#include "core/data_views.h"
#include "sqlite_db_conn/records.h"

class App;
class CreateEditAccount;
class CreateEditRecord;
class Gui_Manager;
class MainAccountClock;
class NotebookFrame;
class QStackedLayout;
class StudyMode;

// A page of the main window other than the notebook: the account, record and study-mode pages. Each
// owns its frame, a child of the page switcher.
class MainWindowPage {
public:
    virtual ~MainWindowPage() = default;
    virtual QWidget* page_frame() const = 0;
    virtual void refresh() = 0;
    // The page is being taken off the screen, by whatever path; it is destroyed once the event loop is
    // back. A page that holds a state of the program gives it up here.
    virtual void leave() {}
};

// The page area of the main window: the notebook page, kept for the whole run, or one other page,
// built afresh each time it opens and destroyed when the user leaves it.
class CaseFrameManagerMW : public MyFrame {
    Q_OBJECT
public:
    CaseFrameManagerMW(QWidget* parent, App& main_app, Gui_Manager& gui);
    ~CaseFrameManagerMW() override;

    NotebookFrame* show_notebook_frame();
    // Holds a freshly built page of the given kind ("account", "record", "study") in place of an earlier
    // one of that kind, shows it and destroys any other page; returns it.
    MainWindowPage* show_page(const QString& kind, std::unique_ptr<MainWindowPage> page);
    // The account page in a mode ("new_main", "duplicate_main_account", "new_sub", "edit_main",
    // "edit_sub"), with what that mode is given.
    CreateEditAccount* add_new_account(const QString& modus, MainAccountClock* main_account_clock = nullptr,
                                       const std::optional<AccountRecord>& main_account_dict = std::nullopt,
                                       const std::optional<AccountRecord>& sub_account_dict = std::nullopt);
    // The record page in a mode ("new_record", "edit_record"), with the record to edit.
    CreateEditRecord* add_new_record(const QString& modus,
                                     const std::optional<RecordView>& record_dict = std::nullopt);
    // The page shown besides the notebook, if any.
    MainWindowPage* current_page() const { return page_.get(); }
    QString current_page_kind() const { return page_kind_; }
    // A fresh study page in place of any other page.
    StudyMode* open_study_mode();
    void refresh();

    App& main_app;
    Gui_Manager& gui;
    NotebookFrame* notebook_frame = nullptr;

private:
    void destroy_page();

    QStackedLayout* stack_ = nullptr;
    std::unique_ptr<MainWindowPage> page_;
    QString page_kind_;
};
