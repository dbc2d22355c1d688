#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <memory>

#include "core/data_tables.h"
#include "gui/style_classes/style_classes.h"

class App;
class Gui_Manager;
class CaseFrameManagerMW;
class CaptureTab;
class BookingTab;
class DataTab;
class AccountsTab;
class SetupTab;
class TabManager;
class QTabWidget;
class PageKeys;

// Builds the five tabs. Tests hand the GUI manager one that builds observable tabs.
class TabFactory {
public:
    virtual ~TabFactory() = default;
    virtual std::unique_ptr<CaptureTab> capture_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                    CaseFrameManagerMW& switcher);
    virtual std::unique_ptr<BookingTab> booking_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                    CaseFrameManagerMW& switcher);
    virtual std::unique_ptr<DataTab> data_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                              CaseFrameManagerMW& switcher);
    virtual std::unique_ptr<AccountsTab> accounts_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                      CaseFrameManagerMW& switcher);
    virtual std::unique_ptr<SetupTab> setup_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                CaseFrameManagerMW& switcher);
};

// The notebook page of the main window.
class NotebookFrame : public MyFrame {
    Q_OBJECT
public:
    NotebookFrame(CaseFrameManagerMW& case_frame_manager, App& main_app, Gui_Manager& gui);
    ~NotebookFrame() override;

    void refresh();

    App& main_app;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    MyFrame* inner_frame = nullptr;
    std::unique_ptr<TabManager> tab_manager;
};

// Builds the five tabs once and decides on every change of tab which tabs give up their rows and which
// loads its data again.
class TabManager {
public:
    TabManager(QWidget* parent_frame, App& main_app, Gui_Manager& gui,
               CaseFrameManagerMW& case_frame_manager);
    ~TabManager();

    void on_tab_change(int index);
    void clear_frames();
    void activate_current_tab();
    void change_to_tab(int tab_nbr);
    int get_active_tab_nbr() const;
    void refresh();
    // The captions of the five tabs in the current language.
    QStringList tab_names() const;

    App& main_app;
    DataManager& data_manager;
    Gui_Manager& gui;
    CaseFrameManagerMW& case_frame_manager;
    TextTable style_dict;
    TextTable language_dict;
    QTabWidget* notebook = nullptr;
    // The keys of the shown page; the window adds its other areas to them.
    PageKeys* page_keys = nullptr;
    MyFrame* frame_capture = nullptr;
    MyFrame* frame_booking = nullptr;
    MyFrame* frame_time_data = nullptr;
    MyFrame* frame_accounts = nullptr;
    MyFrame* frame_settings = nullptr;
    QStringList tab_name_list;
    std::unique_ptr<CaptureTab> capture_tab;
    std::unique_ptr<BookingTab> booking_tab;
    std::unique_ptr<DataTab> data_tab;
    std::unique_ptr<AccountsTab> accounts_tab;
    std::unique_ptr<SetupTab> setup_tab;
    // The index of the tab chosen last.
    int active_tab = 0;

private:
    std::array<MyFrame*, 5> page_frames() const;
    // The capture tab's row menu and head open the account page through these.
    void connect_account_pages();
    void empty_tabs(std::initializer_list<int> tabs);
};
