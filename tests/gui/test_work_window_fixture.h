#pragma once

#include <QMenu>
#include <QTest>

#include "gui/window_work/work_window_bar.h"
#include "gui/window_work/work_window_box.h"
#include "gui/window_work/work_window_list.h"
#include "test_capture_fixture.h"

// Monitors side by side or stacked, as the windowing system reports them: the one that holds a point,
// else the first (the primary screen).
class ScreensProbe : public ScreenProbe {
public:
    ScreenMeasure measure(int x, int y, bool task_bar_height) override {
        ScreenMeasure found = screens.value(0);
        for (const ScreenMeasure& s : screens) {
            if (s.left <= x && x < s.left + s.width && s.top <= y && y < s.top + s.height) {
                found = s;
                break;
            }
        }
        if (task_bar_height) {
            found.offset = 40;
        }
        return found;
    }
    QList<ScreenMeasure> screens{{0, 0, 1920, 1080, std::nullopt}};
};

// The main window on a recording day with accounts in three groups; the real work windows open when
// it is minimised.
class WorkWindowFixture : public CaptureFixture {
protected:
    explicit WorkWindowFixture(bool program_tables = false) : CaptureFixture(program_tables) {}

    ~WorkWindowFixture() override {
        if (gui_manager) {
            gui_manager->unminimize();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Accounts: 1 "Customer portal" (Projects, bookable), 2 "Internal meetings" (Admin, not bookable),
    // 3 "Support hotline" (no group) with its sub-account 4 "Second level", 5 "Travel" (Projects).
    void add_accounts() {
        add_main(1, "Customer portal", "Projects");
        add_main(2, "Internal meetings", "Admin", 0);
        add_main(3, "Support hotline");
        add_sub(4, 3, "Second level");
        add_main(5, "Travel", "Projects");
    }

    // Opens the main window on the fake screens with every group and sub-account unfolded, or with
    // the named groups and the sub-accounts folded, and returns the capture tab.
    CaptureTab& open_day(bool folded = false, bool real_screens = false) {
        dm->start_data_management();
        Gui_Manager::Seams seams;
        seams.screen = real_screens ? nullptr : &screens;
        seams.end_main_loop = [this]() { ++main_loop_ends; };
        gui_manager = std::make_unique<Gui_Manager>(*app, *dm, seams);
        gui_manager->open_main_window();
        tab = gui_manager->capture_tab();
        install_hooks(*tab);
        close_dialogs();
        for (capture::GroupFrame* g : tab->body->get_group_frame_list()) {
            if (folded && g->get_group_name() != " - ") {
                g->fold_up_group_clocks();
            } else {
                g->fold_out_group_clocks();
            }
            for (capture::MainAccountFrame* frame : g->get_main_account_frame_list()) {
                if (folded) {
                    frame->fold_up_sub_clocks();
                } else {
                    frame->fold_out_sub_clocks();
                }
            }
        }
        tab->body->update_work_window_group_main_account_list();
        return *tab;
    }

    WorkWindow* work_window() const { return gui_manager->open_work_window(); }
    WorkWindowList* list() const { return dynamic_cast<WorkWindowList*>(work_window()); }
    WorkWindowBar* bar() const { return dynamic_cast<WorkWindowBar*>(work_window()); }
    WorkWindowBox* box() const { return dynamic_cast<WorkWindowBox*>(work_window()); }

    void minimise() { gui_manager->minimize(); }
    void restore() {
        gui_manager->restore_main_window();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The list's row of an account.
    work_window_list::ClockFrame* list_row(int id) const {
        for (const auto& row : list()->account_clock_frames()) {
            if (row->clock.get_id() == id) {
                return row.get();
            }
        }
        return nullptr;
    }
    static QString image_key(QWidget* label) { return label->property("image_key").toString(); }

    AccountClock* running_account() const {
        auto* active = dynamic_cast<AccountClock*>(dm->get_active_clock());
        return active != nullptr && active->get_runninig() ? active : nullptr;
    }

    void press(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(widget, button, Qt::NoModifier, QPoint(2, 2));
        QTest::mouseRelease(widget, button, Qt::NoModifier, QPoint(2, 2));
    }
    void double_click(QWidget* widget) { QTest::mouseDClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2)); }

    // The labels of the menu as it was built last; separators as "-".
    static QStringList entries(QMenu* menu) {
        QStringList labels;
        for (QAction* action : menu->actions()) {
            labels.append(action->isSeparator() ? "-" : action->text());
        }
        return labels;
    }
    // Runs an entry of the menu as a click on it does: after the menu has closed. The label is the
    // entry's text or its language key.
    void choose(QMenu* menu, const QString& label) {
        for (QAction* action : menu->actions()) {
            if (action->text() == label || action->text() == dm->language_text(label)) {
                menu->hide();
                action->trigger();
                QCoreApplication::sendPostedEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return;
            }
        }
        ADD_FAILURE() << "no entry " << label.toStdString() << " in " << entries(menu).join("|").toStdString();
    }

    QRect geometry() const { return work_window_widget()->geometry(); }
    QWidget* work_window_widget() const {
        if (auto* base = dynamic_cast<WorkWindowBase*>(work_window())) {
            return base->window();
        }
        return nullptr;
    }

    ScreensProbe screens;
};
