/*
 * Puts the five tabs of the main window into a tab widget and keeps them in step with the page
 * shown. NotebookFrame owns the TabManager, which creates the page frames first and then has the
 * factory build a tab into each. A change of page runs through on_tab_change(), which empties the
 * tabs that hold rows, activates the new tab and lets it load or update. The tab's index ties
 * everything together: frames, captions and the switch statements must all use the same order.
 */
#include "gui/window_main/page_main/page_main_notebook.h"

#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <exception>

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/page_keys.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

// The factory methods are virtual, so a substitute can return a subclass of a tab; ownership
// passes to the caller through the unique_ptr.
std::unique_ptr<CaptureTab> TabFactory::capture_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                    CaseFrameManagerMW& switcher) {
    return std::make_unique<CaptureTab>(page, app, gui, switcher);
}
std::unique_ptr<BookingTab> TabFactory::booking_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                    CaseFrameManagerMW& switcher) {
    return std::make_unique<BookingTab>(page, app, gui, switcher);
}
std::unique_ptr<DataTab> TabFactory::data_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                              CaseFrameManagerMW& switcher) {
    return std::make_unique<DataTab>(page, app, gui, switcher);
}
std::unique_ptr<AccountsTab> TabFactory::accounts_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                      CaseFrameManagerMW& switcher) {
    return std::make_unique<AccountsTab>(page, app, gui, switcher);
}
std::unique_ptr<SetupTab> TabFactory::setup_tab(MyFrame* page, App& app, Gui_Manager& gui,
                                                CaseFrameManagerMW& switcher) {
    return std::make_unique<SetupTab>(page, app, gui, switcher);
}

// --- notebook page -------------------------------------------------------------------------------------

NotebookFrame::NotebookFrame(CaseFrameManagerMW& switcher, App& app, Gui_Manager& gui_manager)
    : MyFrame(&switcher, gui_manager.data_manager),
      main_app(app),
      gui(gui_manager),
      case_frame_manager(switcher) {
    setObjectName("notebook_frame");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    inner_frame = new MyFrame(this, data_manager);
    layout->addWidget(inner_frame);
    // The manager gives inner_frame its layout, so the frame must exist and have none yet.
    tab_manager = std::make_unique<TabManager>(inner_frame, main_app, gui, case_frame_manager);
}

// The tabs go before the widgets they were built in.
NotebookFrame::~NotebookFrame() { tab_manager.reset(); }

void NotebookFrame::refresh() {
    refresh_style();
    inner_frame->refresh_style();
    tab_manager->refresh();
}

// --- tab manager -----------------------------------------------------------------------------------------

TabManager::TabManager(QWidget* parent_frame, App& app, Gui_Manager& gui_manager,
                       CaseFrameManagerMW& switcher)
    : main_app(app), data_manager(gui_manager.data_manager), gui(gui_manager), case_frame_manager(switcher) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    auto* layout = new QVBoxLayout(parent_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    notebook = new QTabWidget(parent_frame);
    notebook->setObjectName("main_notebook");
    notebook->setDocumentMode(false);
    notebook->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Every tab's name shows whole: the names' room is part of the window's minimum size, and no
    // scroll buttons stand in for it.
    notebook->setUsesScrollButtons(false);
    notebook->setElideMode(Qt::ElideNone);
    layout->addWidget(notebook);
    // The colour is read from the data manager at each call and not from the style_dict copy, so a
    // changed style takes effect without creating the keys anew.
    page_keys = new PageKeys(
        notebook, [this] { return style_color(data_manager.get_style_dict(), "font_color"); },
        [this] { return gui.get_root_window_disabled(); });

    frame_capture = new MyFrame(notebook, data_manager);
    frame_booking = new MyFrame(notebook, data_manager);
    frame_time_data = new MyFrame(notebook, data_manager);
    frame_accounts = new MyFrame(notebook, data_manager);
    frame_settings = new MyFrame(notebook, data_manager);
    // Captions and frames are paired by position, and that position becomes the page index which
    // on_tab_change() and empty_tabs() switch on.
    tab_name_list = tab_names();
    auto frames = page_frames();
    for (int i = 0; i < 5; ++i) {
        frames[i]->set_background_color(style_color(style_dict, "header_color_blue"));
        notebook->addTab(frames[i], tab_name_list[i]);
    }

    // The tabs are built into the page frames, so these have to exist by now;
    // connect_account_pages() in turn needs the finished capture tab.
    TabFactory& factory = gui.tab_factory();
    capture_tab = factory.capture_tab(frame_capture, main_app, gui, case_frame_manager);
    booking_tab = factory.booking_tab(frame_booking, main_app, gui, case_frame_manager);
    data_tab = factory.data_tab(frame_time_data, main_app, gui, case_frame_manager);
    accounts_tab = factory.accounts_tab(frame_accounts, main_app, gui, case_frame_manager);
    setup_tab = factory.setup_tab(frame_settings, main_app, gui, case_frame_manager);
    connect_account_pages();
    // A search typed right after the accounts tab opened goes into its field.
    page_keys->set_typing_field(frame_accounts, accounts_tab->head->search_entry);

    // Connected only now: adding the first page reports a change of its own.
    QObject::connect(notebook, &QTabWidget::currentChanged, notebook,
                     [this](int index) { on_tab_change(index); });
    // As no change was reported for the first page, its state is set by hand; the other tabs are
    // not loaded until they are chosen.
    active_tab = 0;
    activate_current_tab();
    // At a start too the keys wait before the page, where the window gives them when it first shows.
    page_keys->page_opened();
}

// The tab widget belongs to its Qt parent and can outlive this manager. Its handler captures
// `this`, so it is cut off before the tabs are destroyed; otherwise a page change during the
// teardown would reach a dead object.
TabManager::~TabManager() {
    if (notebook != nullptr) {
        QObject::disconnect(notebook, nullptr, notebook, nullptr);
    }
}

// The order is the page index: 0 capture, 1 booking, 2 recorded times, 3 accounts, 4 settings.
std::array<MyFrame*, 5> TabManager::page_frames() const {
    return {frame_capture, frame_booking, frame_time_data, frame_accounts, frame_settings};
}

QStringList TabManager::tab_names() const {
    // The spaces widen the caption inside its tab: a name of 7 characters becomes 4 + 7 + 3 = 14.
    auto name = [](const QString& text) { return QString(4, ' ') + text + QString(3, ' '); };
    return {name(data_manager.language_text("record")), name(data_manager.language_text("booking")),
            name(data_manager.language_text("recorded_times")),
            name(data_manager.language_text("time_accounts")), name(data_manager.language_text("settings"))};
}

// Only tabs 1 to 3 have a switcher to empty; any other index is passed over.
void TabManager::empty_tabs(std::initializer_list<int> tabs) {
    for (int tab : tabs) {
        switch (tab) {
            case 1:
                booking_tab->body.case_frame->show_empty_frame();
                break;
            case 2:
                data_tab->body.case_frame->show_empty_frame();
                break;
            case 3:
                accounts_tab->body.case_frame->show_empty_frame();
                break;
            default:
                break;
        }
    }
}

// Empties the shown tab too if it is one of the three, and loads nothing in its place; active_tab
// stays unchanged.
void TabManager::clear_frames() { empty_tabs({2, 3, 1}); }

// Going from booking (1) to accounts (3) empties 2 and 1, then activates and reloads the accounts
// tab. The tab being opened is left out of its own list, since its reload follows. An index
// outside 0 to 4, such as the -1 Qt reports when no page is left, changes nothing.
void TabManager::on_tab_change(int index) {
    switch (index) {
        case 0:
            empty_tabs({2, 3, 1});
            capture_tab->activate();
            capture_tab->update();
            break;
        case 1:
            empty_tabs({2, 3});
            booking_tab->activate();
            booking_tab->reload();
            break;
        case 2:
            empty_tabs({3, 1});
            data_tab->activate();
            data_tab->reload();
            break;
        case 3:
            empty_tabs({2, 1});
            accounts_tab->activate();
            accounts_tab->reload();
            break;
        case 4:
            empty_tabs({2, 3, 1});
            setup_tab->activate();
            setup_tab->reload();
            break;
        default:
            return;
    }
    // Recorded only after the tab has loaded, so code running during the load still finds the
    // previous index here.
    active_tab = index;
    page_keys->page_opened();
}

// Activates the tab in active_tab without emptying or reloading it, which on_tab_change() does;
// the start and refresh() use this path. The capture tab gets its update() here as well.
void TabManager::activate_current_tab() {
    switch (active_tab) {
        case 0:
            capture_tab->activate();
            capture_tab->update();
            break;
        case 1:
            booking_tab->activate();
            break;
        case 2:
            data_tab->activate();
            break;
        case 3:
            accounts_tab->activate();
            break;
        case 4:
            setup_tab->activate();
            break;
        default:
            break;
    }
}

// Selecting the tab that is already selected reports nothing, so nothing reloads.
void TabManager::change_to_tab(int tab_nbr) { notebook->setCurrentIndex(tab_nbr); }

// Asks the widget itself, so during a change it already gives the new page while active_tab still
// holds the old one.
int TabManager::get_active_tab_nbr() const { return notebook->currentIndex(); }

void TabManager::refresh() {
    // Read before the loop, which takes the band colour from style_dict.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    for (MyFrame* frame : page_frames()) {
        frame->refresh_style();
        frame->set_background_color(style_color(style_dict, "header_color_blue"));
    }
    // Hidden tabs are refreshed as well, because choosing one later does not call its refresh().
    capture_tab->refresh();
    booking_tab->refresh();
    data_tab->refresh();
    accounts_tab->refresh();
    setup_tab->refresh();
    // The captions are built again in the current language; setTabText() keeps the pages and the
    // selection, so no change of tab is reported.
    tab_name_list = tab_names();
    for (int i = 0; i < 5; ++i) {
        notebook->setTabText(i, tab_name_list[i]);
    }
    // Comes last, so that the shown tab is the one activated after all five have been refreshed.
    activate_current_tab();
}

// --- the account pages of the capture tab --------------------------------------------------------------

void TabManager::connect_account_pages() {
    CaptureHooks& hooks = capture_tab->hooks;
    // A database that cannot be read leaves the notebook as it is.
    hooks.add_new_account = [this](const QString& modus, AccountClock* clock) {
        try {
            // The cast gives null for a null clock as well as for one that is no main account
            // clock; in both cases the page opens without a main account.
            auto* main_clock = dynamic_cast<MainAccountClock*>(clock);
            if (main_clock == nullptr) {
                case_frame_manager.add_new_account(modus);
            } else {
                // The account is read while the arguments are evaluated, so if that throws, the
                // page is not opened at all.
                case_frame_manager.add_new_account(
                    modus, main_clock, data_manager.get_account_dict_by_account_id(main_clock->get_id()));
            }
        } catch (const std::exception&) {
        }
    };
    // Editing goes through the accounts tab and not straight to the page switcher, so accounts_tab
    // must exist when the hook runs.
    hooks.edit_account = [this](AccountClock& clock) {
        try {
            accounts_tab->edit_selected_account(data_manager.get_account_dict_by_account_id(clock.get_id()));
        } catch (const std::exception&) {
        }
    };
}
