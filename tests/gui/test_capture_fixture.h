#pragma once

#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <functional>

#include "core/data_manager.h"
#include "gui/dialogs.h"
#include "gui/input_gate.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "gui/window_main/page_main/tab_setup/tab_setup_body.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "sqlite_db_conn/sqlite_user_db.h"
#include "test_gui_manager_fixture.h"

// A signed-in user database with accounts, and the main window with its capture tab on the fakes.
class CaptureFixture : public GuiFixture {
protected:
    explicit CaptureFixture(bool program_tables = false, bool booking_links = false)
        : GuiFixture(program_tables, booking_links) {
        dm = app->get_data_manager();
        EXPECT_TRUE(
            db().create_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
        EXPECT_TRUE(db().start_db("database_unencrypted", "database", "Tidrello_Database_User", ".db", "pw"));
    }

    SqlUserDataManager& db() { return dm->get_user_db(); }

    // The folder for pictures to look at by eye, made when missing; empty, and the picture test skips,
    // unless TIDRELLO_SHOTS_DIR names one.
    static QString shots_folder() {
        QString folder = qEnvironmentVariable("TIDRELLO_SHOTS_DIR");
        if (!folder.isEmpty()) {
            QDir().mkpath(folder);
        }
        return folder;
    }
    void shoot_main_window(const QString& folder, const QString& name) {
        gui_manager->root->resize(1250, 700);
        QCoreApplication::sendPostedEvents();
        gui_manager->root->grab().save(folder + "/" + name);
    }

    // Picks a style of the program's own tables; the fixture must have been built on them.
    void use_real_tables(const QString& style) {
        app->change_settings("style_name", style);
        app->change_settings("language_name", "english");
        dm->load_style_dict(style);
        dm->load_language_dict("english");
    }

    AccountRecord add_main(int id, const QString& name, const QString& group = " - ", int bookable = 1) {
        AccountRecord record = main_record(id, name, group, bookable);
        EXPECT_TRUE(db().add_account(record));
        return record;
    }
    static AccountRecord main_record(int id, const QString& name, const QString& group = " - ",
                                     int bookable = 1) {
        AccountRecord record;
        record.account_id = id;
        record.account_kind = 1;
        record.main_id = id;
        record.name = name;
        record.group = group;
        record.bookable = bookable;
        return record;
    }
    void add_sub(int id, int main_id, const QString& name) {
        AccountRecord record = db().get_account_details(main_id);
        record.account_id = id;
        record.account_kind = 0;
        record.main_id = main_id;
        record.name = name;
        record.sum_passed_times.reset();
        record.main_name.reset();
        EXPECT_TRUE(db().add_account(record));
    }
    void add_backup_row(int account_id, double hours, const QString& text = " - ") {
        QDate day = time.now_local().date().addDays(-1);
        EXPECT_TRUE(db().add_backup(
            {db().get_new_backupid(), account_id, day.year(), day.month(), day.day(), hours, 0, text}));
    }

    // Starts the data facade and opens the main window, which starts the recording when no crash
    // backup waits.
    CaptureTab& open() {
        dm->start_data_management();
        make_gui();
        gui_manager->open_main_window();
        tab = gui_manager->capture_tab();
        EXPECT_NE(tab, nullptr);
        install_hooks(*tab);
        // The welcome note of a fresh sign-up.
        close_dialogs();
        EXPECT_FALSE(gui_manager->input_gate().is_disabled());
        return *tab;
    }
    // Picks a language on the settings tab and applies it, as the user does there.
    void apply_language_on_settings_tab(const QString& language_name) {
        apply_on_settings_tab("language_name", language_name);
    }
    // Picks a value in a choice row of the settings tab and applies it, as the user does there.
    void apply_on_settings_tab(const QString& setting, const QString& value) {
        SetupTab& setup = *gui_manager->main_window->case_frame->notebook_frame->tab_manager->setup_tab;
        setup.activate();
        setup.reload();
        ChoiceRow* row = setup.get_body()->choice_row(setting);
        ASSERT_NE(row, nullptr) << setting.toStdString();
        const int index = row->cbox->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        row->cbox->setCurrentIndex(index);
        emit row->cbox->activated(index);
        row->btn_apply->click();
    }
    virtual void install_hooks(CaptureTab& capture_tab) {
        capture_tab.hooks.backup_saved_on = [this] { ++backup_notices; };
        capture_tab.hooks.get_reminder_notes_list = [this] { return reminder_notes; };
        capture_tab.hooks.add_reminder_frame = [this](const QString& a, const QString& b, const QString& c) {
            reminder_notes.append(a + " " + b + " " + c);
        };
    }

    capture::GroupFrame* group(const QString& name) { return tab->body->find_group(name); }
    capture::ClockFrame* row(int id) {
        for (capture::GroupFrame* g : tab->body->get_group_frame_list()) {
            for (capture::MainAccountFrame* frame : g->get_main_account_frame_list()) {
                for (capture::ClockFrame* r : frame->get_clock_frame_list()) {
                    if (r->clock.get_id() == id) {
                        return r;
                    }
                }
            }
        }
        return nullptr;
    }
    AccountClock* clock(int id) {
        capture::ClockFrame* r = row(id);
        return r == nullptr ? nullptr : &r->clock;
    }
    QString total(int id) { return Clock::str_timedelta(clock(id)->get_total_time()); }
    void click(QWidget* widget, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(widget, button, Qt::NoModifier, QPoint(2, 2));
    }
    void enter(QWidget* widget) {
        QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
        QCoreApplication::sendEvent(widget, &event);
    }
    void leave(QWidget* widget) {
        QEvent event(QEvent::Leave);
        QCoreApplication::sendEvent(widget, &event);
    }
    // A row's cell is a part of the row widget: it is pressed and entered where the row draws it. A cell
    // without width (an image the test tables lack) is pressed through the row directly.
    static QPoint inside(const capture::RowCell* cell) {
        QRect place = cell->geometry();
        return place.topLeft() + QPoint(std::min(2, place.width() / 2), 2);
    }
    void click(capture::RowCell* cell, Qt::MouseButton button = Qt::LeftButton) {
        if (cell->geometry().width() > 0) {
            QTest::mouseClick(&cell->row(), button, Qt::NoModifier, inside(cell));
            return;
        }
        QPoint at = inside(cell);
        QMouseEvent press(QEvent::MouseButtonPress, at, cell->row().mapToGlobal(at), button, button, Qt::NoModifier);
        cell->row().press_cell(cell, &press);
    }
    // A double click as the window system gives it: a press and a release, then `between` runs, 80 ms
    // pass, and the second press comes as a double click, with its release.
    void double_click_at(QWidget* widget, const QPoint& at, const std::function<void()>& between = {},
                         Qt::MouseButton button = Qt::LeftButton) {
        QTest::mousePress(widget, button, Qt::NoModifier, at);
        QTest::mouseRelease(widget, button, Qt::NoModifier, at);
        if (between) {
            between();
        }
        scheduler.advance(80);
        QTest::mouseDClick(widget, button, Qt::NoModifier, at);
        QTest::mouseRelease(widget, button, Qt::NoModifier, at);
    }
    void double_click_at(capture::RowCell* cell, const std::function<void()>& between = {}) {
        ASSERT_GT(cell->geometry().width(), 0) << "the cell is not drawn";
        double_click_at(&cell->row(), inside(cell), between);
    }
    void enter(capture::RowCell* cell) {
        QMouseEvent move(QEvent::MouseMove, inside(cell), cell->row().mapToGlobal(inside(cell)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&cell->row(), &move);
    }
    // Open top-level dialogs of a kind.
    template <typename T>
    QList<T*> dialogs() {
        QList<T*> found;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<T*>(widget); dialog != nullptr && dialog->isVisible()) {
                found.append(dialog);
            }
        }
        return found;
    }
    // The value beside a label of the open end-of-work summary, as it is drawn.
    QString summary_value(const QString& label) {
        QPointer<Endofworkinfo> summary = tab->head->get_summary_window();
        if (summary.isNull()) {
            return "<no summary>";
        }
        const QList<QLabel*> labels = summary->findChildren<QLabel*>();
        for (qsizetype i = 0; i + 1 < labels.size(); ++i) {
            if (labels[i]->text() == label + ": ") {
                return labels[i + 1]->text();
            }
        }
        return "<no row " + label + ">";
    }
    // True when an open information window shows the text.
    bool info_window_shows(const QString& text) {
        for (InfoWindow* window : dialogs<InfoWindow>()) {
            for (QLabel* label : window->findChildren<QLabel*>()) {
                if (label->text().contains(text)) {
                    return true;
                }
            }
        }
        return false;
    }
    // The title of the open end-of-work summary.
    QString summary_title() {
        QPointer<Endofworkinfo> summary = tab->head->get_summary_window();
        return summary ? summary->get_title_label()->text().trimmed() : "<no summary>";
    }
    // Closes every open dialog through its own closing, which gives the main window its input back.
    void close_dialogs() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (!widget->isVisible()) {
                continue;
            }
            if (auto* info = qobject_cast<InfoWindow*>(widget)) {
                info->close_window();
            } else if (auto* table = qobject_cast<InfoDictWindow*>(widget)) {
                table->close_window();
            } else if (auto* summary = qobject_cast<Endofworkinfo*>(widget)) {
                summary->close_window();
            } else if (auto* warning = qobject_cast<CloseAccountWarning*>(widget)) {
                warning->return_window();
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QStringList work_window_groups() {
        QStringList names;
        for (const WorkWindowGroupEntry& entry : dm->get_work_window_group_main_account_list()) {
            names.append(entry.group);
        }
        return names;
    }

    DataManager* dm = nullptr;
    CaptureTab* tab = nullptr;
    int backup_notices = 0;
    QStringList reminder_notes;
};
