/*
 * Builds the signed-in window inside the root widget and joins its parts through callbacks.
 * Requests from the capture tab go through its hooks to the status bar, the reminder area or an
 * editing dialog, and a dialog's callback then updates the tabs concerned. The constructor depends
 * on its order: the style table colours the frame, and the tabs must exist before their contents
 * are watched and the minimum size is measured. That minimum is worked out again after a refresh
 * and whenever a watched content asks for a new layout.
 */
#include "gui/window_main/main_window.h"

#include <QEvent>
#include <QLayout>
#include <QVBoxLayout>
#include <functional>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/edit_dialogs.h"
#include "gui/event_watch.h"
#include "gui/gui_manager.h"
#include "gui/page_keys.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window_reminder.h"
#include "gui/window_main/main_window_status.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"


MainWindow::MainWindow(App& app, GuiRoot& root_window, Gui_Manager& gui_manager)
    : main_app(app), root(root_window), gui(gui_manager), data_manager(gui_manager.data_manager) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    WindowGeometry geometry = gui.centred_geometry(1400, 650);
    root.setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
    create_main_frame();
    watch_tab_contents();
    fit_minimum_size();
}

MainWindow::~MainWindow() = default;

// Meant to run once for each root: a QWidget takes only one layout, and the case frame made here
// builds the notebook and its tabs that the later steps reach into.
void MainWindow::create_main_frame() {
    auto* root_layout = new QVBoxLayout(&root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    main_frame = new MyFrame(&root, data_manager);
    main_frame->setObjectName("main_window_frame");
    main_frame->set_highlight_thickness(1);
    main_frame->set_highlight_color(style_color(style_dict, "window_border_color"));
    root_layout->addWidget(main_frame);
    HoverHook::watch(
        main_frame, [this]() { main_enter(); }, [this]() { main_leave(); });

    auto* layout = new QVBoxLayout(main_frame);
    // The margin of 1 leaves room for the border of thickness 1 set above.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    // Built bottom-up as the parts place themselves: the status bar lowest, the reminders above it, the
    // page area above both.
    status_frame_ = std::make_unique<MainWindowStatus>(main_frame, main_app, gui, *this);
    // The public pointer only refers to the part; the private unique_ptr owns it.
    status_frame = status_frame_.get();
    reminder_frame_ = std::make_unique<MainWindowReminder>(main_frame, main_app, gui, *this);
    reminder_frame = reminder_frame_.get();
    case_frame = new CaseFrameManagerMW(main_frame, main_app, gui);
    // The order of these calls, not the order of building, decides what stands on top. The page
    // area alone has a stretch factor, so it takes the spare height.
    layout->addWidget(case_frame, 1);
    layout->addWidget(reminder_frame->main_frame);
    layout->addWidget(status_frame->main_frame);
    // Tab goes on from the page to the reminders below it and the status bar below them.
    case_frame->notebook_frame->tab_manager->page_keys->add_areas({reminder_frame->main_frame, status_frame->main_frame});
    status_frame->open_study_mode_page = [this] { case_frame->open_study_mode(); };
    // The capture tab can be absent; its hooks are then not wired.
    if (CaptureTab* capture = case_frame->notebook_frame->tab_manager->capture_tab.get()) {
        wire_capture_hooks(*capture);
    }
}

// Gathers the tabs that exist, in a fixed order. Absent ones are left out, so callers may use each
// entry without a null check.
QList<NotebookTab*> MainWindow::tabs() const {
    TabManager* manager = case_frame->notebook_frame->tab_manager.get();
    if (manager == nullptr) {
        return {};
    }
    QList<NotebookTab*> list;
    // The list's type is spelled out because the pointers have different classes, from which no
    // common element type could be deduced.
    for (NotebookTab* tab : std::initializer_list<NotebookTab*>{manager->capture_tab.get(), manager->booking_tab.get(),
                                                                manager->data_tab.get(), manager->accounts_tab.get(),
                                                                manager->setup_tab.get()}) {
        if (tab != nullptr) {
            list.append(tab);
        }
    }
    return list;
}

void MainWindow::watch_tab_contents() {
    for (NotebookTab* tab : tabs()) {
        // The watch belongs to the content widget found at construction. Code that later gives a
        // scroll area another content widget has to watch that one too, or its growth goes
        // unnoticed here.
        if (QScrollArea* area = tab->get_scroll_area(); area != nullptr && area->widget() != nullptr) {
            new EventWatch(area->widget(), {QEvent::LayoutRequest}, [this] { fit_minimum_size(); });
        }
    }
}

void MainWindow::fit_minimum_size() {
    for (NotebookTab* tab : tabs()) {
        tab->hold_content_width();
        // A hidden tab's change stops at its page: the layouts above it learn of it here. Only layouts
        // above the view are touched, so that no content is asked to lay itself out again. Each layout
        // keeps the sizes its widgets last gave it until they say they changed: each widget above the
        // view says so, or the window read a minimum of before.
        for (QWidget* widget = tab->get_scroll_area(); widget != nullptr; widget = widget->parentWidget()) {
            widget->updateGeometry();
            if (widget->layout() != nullptr) {
                widget->layout()->invalidate();
            }
        }
    }
    // Read only after the loop has gone through every tab, since the layouts would otherwise
    // answer with the sizes they had cached.
    QSize need = root.layout()->totalMinimumSize();
    // The cap of the window's default size holds for its minimum too: on a small screen the texts give
    // way before the window outgrows the screen.
    ScreenMeasure screen = gui.check_screen(1, 1);
    auto round = [](double value) { return static_cast<int>(numbers::round_half_even(value, 0)); };
    // On a screen of 1366 by 768 the products 1229.4 and 614.4 give a cap of 1229 by 614; a need
    // of 1300 by 500 then becomes 1229 by 500, as width and height are capped separately.
    QSize cap(round(0.9 * screen.width), round(0.8 * screen.height));
    QSize minimum = need.boundedTo(cap);
    // This function runs on every layout request of a watched content, so an unchanged result
    // leaves the root alone.
    if (root.minimumSize() != minimum) {
        root.setMinimumSize(minimum);
    }
}

// The hooks are stored in the very tab they capture by reference. They also capture this window,
// which therefore has to outlive any call of them.
void MainWindow::wire_capture_hooks(CaptureTab& capture_tab) {
    CaptureHooks& hooks = capture_tab.hooks;
    hooks.backup_saved_on = [this] { status_frame->backup_saved_on(); };
    hooks.backup_saved_off = [this] { status_frame->backup_saved_off(); };
    hooks.add_reminder_frame = [this](const QString& key, const QString& text, const QString& key_2) {
        reminder_frame->add_reminder_frame(key, text, key_2);
    };
    hooks.get_reminder_notes_list = [this] { return reminder_frame->get_reminder_notes_list(); };
    // The opener is asked for when the hook runs, not when it is wired.
    hooks.edit_group_name = [this, &capture_tab](const QString& group_name) {
        open_edit_group_name(group_name, capture_tab.dialog_opener());
    };
    hooks.edit_remaining_time = [this, &capture_tab](AccountClock& clock) {
        // The hook accepts any account clock, but only a main account's clock has this dialog; for
        // another kind nothing opens.
        if (auto* main_clock = dynamic_cast<MainAccountClock*>(&clock)) {
            open_edit_remaining_time(*main_clock, capture_tab.dialog_opener());
        }
    };
}

void MainWindow::open_edit_group_name(const QString& group_name, QWidget* opener) {
    // The old name is captured by copy, because the callback may run after the caller's string is
    // gone. The clocks are updated before any tab redraws from them, and the accounts tab learns
    // of the old and new name before it reloads.
    new EditGroupName(main_app, gui, opener, group_name, [this, group_name](const QString& new_name) {
        data_manager.update_clocks();
        TabManager& tabs = *case_frame->notebook_frame->tab_manager;
        if (tabs.accounts_tab) {
            tabs.accounts_tab->group_renamed(group_name, new_name);
            tabs.accounts_tab->reload();
        }
        if (tabs.capture_tab) {
            tabs.capture_tab->update_clock_properties();
            tabs.capture_tab->body->update_work_window_group_main_account_list();
        }
    });
}

void MainWindow::open_edit_remaining_time(MainAccountClock& clock, QWidget* opener) {
    // The callback looks the capture tab up when the change is reported, so a tab absent at that
    // moment is simply skipped.
    new EditRemainingTime(main_app, gui, opener, clock, [this] {
        data_manager.update_clocks();
        if (CaptureTab* capture = case_frame->notebook_frame->tab_manager->capture_tab.get()) {
            capture->update_clock_properties();
        }
    });
}

void MainWindow::open_edit_data_date(const QList<RecordView>& records, QWidget* opener) {
    new EditDataDate(main_app, gui, opener, records, [this] {
        if (DataTab* data_tab = case_frame->notebook_frame->tab_manager->data_tab.get()) {
            data_tab->reload();
        }
    });
}

// No callback is passed, so nothing in this window is updated on the dialog's behalf.
void MainWindow::open_delete_database(QWidget* opener) { new DeleteDatabase(main_app, gui, opener); }

// Both crossing into the frame and leaving it count as a sign of use.
void MainWindow::main_enter() { gui.stamp_interaction(); }

void MainWindow::main_leave() { gui.stamp_interaction(); }

void MainWindow::reset_window_pos() {
    double factor = gui.geometry_factor();
    auto round = [](double value) { return static_cast<int>(numbers::round_half_even(value, 0)); };
    // The position is fixed and only the size is scaled: a factor of 1.25 gives 1500 by 750. Qt
    // still enlarges the result to the root's minimum size if that is larger.
    root.setGeometry(100, 100, round(factor * 1200), round(factor * 600));
}

void MainWindow::refresh() {
    // The tables are read again first, because the border colour below comes from them.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    main_frame->set_highlight_color(style_color(style_dict, "window_border_color"));
    case_frame->refresh();
    status_frame->refresh();
    reminder_frame->refresh();
    // Comes last, since the fonts and texts the parts have just taken over decide how much room
    // they need.
    fit_minimum_size();
}
