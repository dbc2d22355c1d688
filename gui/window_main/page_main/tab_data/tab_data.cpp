/*
 * Shows the stored time records by day and carries out what the user does with them: select,
 * delete, add, edit and export. Data takes one path: load_data_by_date reads the days from the
 * data manager into record_dict_list_date_list, then asks the content switcher to show them. A
 * deletion changes the database first and then takes that path again, so the view is reloaded
 * rather than patched. The selection points at row objects and is therefore emptied before rows
 * go. Folds chosen by the user are kept by date, apart from the rows, and so outlast a reload.
 */
#include "gui/window_main/page_main/tab_data/tab_data.h"

#include <QDir>
#include <QMouseEvent>
#include <functional>
#include <QDebug>
#include <QVBoxLayout>
#include <exception>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/message_box.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/wait_cursor.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/page_main/export_folder.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_data/tab_data_body.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_manager.h"
#include "gui/window_main/page_main/tab_data/tab_data_head.h"
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// Button 1 on the empty part of the list: presses that no row or date head took reach the scroll area's
// inner frame.
class EmptyClickFilter : public QObject {
public:
    // The parent owns the filter, so it lives as long as the widget it watches and nobody has to
    // delete it.
    EmptyClickFilter(QObject* parent, std::function<void()> on_click) : QObject(parent), on_click(std::move(on_click)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            on_click();
        }
        // Returning false lets the press travel on, so the scroll area still handles it as usual.
        return false;
    }

private:
    std::function<void()> on_click;
};

}  // namespace

DataTab::DataTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher) {
    // The frames of every notebook tab, with this tab's own head and body in them.
    NotebookTab::create_main_frame();
    // Head and body put their widgets into head_frame and body_frame, so the base frames must
    // exist before these two calls.
    create_head();
    create_body();
    option_menu_ = std::make_unique<DataOptionMenu>(main_frame, main_app, gui, *this);
    // No records are read during construction; the list stays empty until reload or
    // load_data_by_date runs.
    data_body->case_frame->show_empty_frame();
}

DataTab::~DataTab() {
    // Rows tell the selection when they go; the widgets that own them go first, while the selection lives.
    selection.reset();
    // Deleting the frame takes its child widgets along. The members that still hold plain pointers
    // into it are destroyed only after this body, so they must not touch widgets by then.
    delete main_frame;
    main_frame = nullptr;
}

QString DataTab::headline() const { return data_manager.language_text("recorded_times"); }

QWidget* DataTab::dialog_opener() const { return main_frame; }

void DataTab::create_head() {
    // The head band of the notebook tabs gives way to the tab's own head.
    head_label->hide();
    head_frame->layout()->setContentsMargins(0, 0, 0, 0);
    head = std::make_unique<DataHead>(head_frame, main_app, gui, *this);
}

void DataTab::refresh_head() { head->refresh(); }

void DataTab::create_body() {
    auto* layout = new QVBoxLayout(body_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    data_body = std::make_unique<DataBody>(body_frame, main_app, gui, *this);
    body.case_frame = data_body->case_frame;
    // The filter sits on the container inside the scroll area, so it also sees presses below the
    // last day.
    get_canvas_container()->installEventFilter(
        new EmptyClickFilter(get_canvas_container(), [this] { empty_body_clicked(); }));
}

void DataTab::refresh() {
    NotebookTab::refresh();
    // Hidden again after the base refresh, so that the tab's own head remains the only one.
    head_label->hide();
    refresh_head();
    refresh_body();
    option_menu_->refresh();
}

void DataTab::refresh_body() {
    refresh_scroll_frame();
    data_body->refresh();
}

void DataTab::reload() { load_data_by_date(); }

// An empty result means the user never folded or unfolded this day. DataDayFrame then decides by
// the records, which a plain false could not express.
std::optional<bool> DataTab::chosen_fold(const QDate& day) const {
    const auto found = chosen_folds_.constFind(day);
    return found == chosen_folds_.constEnd() ? std::nullopt : std::optional<bool>(*found);
}

QList<MonthSummary::Table> DataTab::load_data_summary_dict_list() {
    return data_manager.get_passed_record_summary_dict_list();
}

void DataTab::load_data_by_date() {
    // The rows are about to go: nothing to recolour.
    selection.reset();
    data_body->case_frame->show_loading_frame();
    // The read below blocks this thread, so without drawing now the loading frame could not appear
    // before the work is over.
    data_body->case_frame->draw_now();
    try {
        record_dict_list_date_list = data_manager.get_passed_record_dict_list_date_list();
    } catch (const std::exception& error) {
        qWarning() << "reading the records:" << error.what();
        // After a failed read the view shows no days. Keeping the old list would show records that
        // may have just been deleted.
        record_dict_list_date_list.clear();
    }
    data_body->case_frame->show_data_by_date();
}

DataDayFrame* DataTab::get_current_record_scope() const {
    // The selection keeps its scope as an untyped pointer. The cast back is right only while the
    // code that selects passes a DataDayFrame, as activate_all_record_frames does with the
    // record_scope of the first row.
    return static_cast<DataDayFrame*>(const_cast<void*>(selection.scope()));
}

QList<DataRecordFrame*> DataTab::get_clicked_record_frame_list() const {
    QList<DataRecordFrame*> rows;
    for (SelectableRow* row : selection.rows()) {
        // There is no check at run time: this selection must hold DataRecordFrame rows and no
        // other kind of SelectableRow.
        rows.append(static_cast<DataRecordFrame*>(row));
    }
    return rows;
}

void DataTab::reset_clicked_record_frame_list() { selection.clear(); }

void DataTab::activate_all_record_frames(const QList<DataRecordFrame*>& rows) {
    // An empty list means "select nothing". It has to leave here, because rows.first() below needs
    // at least one row.
    if (rows.isEmpty()) {
        reset_clicked_record_frame_list();
        return;
    }
    QList<SelectableRow*> selectable;
    for (DataRecordFrame* row : rows) {
        selectable.append(row);
    }
    // The first row alone supplies the scope. That the other rows belong to the same day is up to
    // the caller; it is not tested here.
    selection.select_all(selectable, &rows.first()->record_scope);
}

void DataTab::empty_body_clicked() { reset_clicked_record_frame_list(); }

void DataTab::update_clocks_and_capture_tab() {
    data_manager.update_clocks();
    // The capture tab may not exist, in which case only the clocks are updated.
    if (CaptureTab* capture = case_frame_manager.notebook_frame->tab_manager->capture_tab.get()) {
        capture->update_clock_properties();
    }
}

void DataTab::delete_record(const RecordView& record_dict) { run_delete({record_dict.passed_id}); }

void DataTab::delete_records(const QList<RecordView>& record_dicts) {
    // The ids are copied out first, so the deletion does not depend on the passed records once the
    // reload replaces the rows.
    QList<RecordId> passed_ids;
    for (const RecordView& record : record_dicts) {
        passed_ids.append(record.passed_id);
    }
    run_delete(passed_ids);
}

// The database is changed before anything on screen. An exception leaves early, without the
// reload; after a success the rows are built from a new read, so row pointers taken earlier must
// not be used again.
void DataTab::run_delete(const QList<RecordId>& passed_ids) {
    try {
        if (passed_ids.size() == 1) {
            data_manager.delete_record(passed_ids.first());
        } else {
            data_manager.delete_records(passed_ids);
        }
    } catch (const std::exception& error) {
        // Nothing was deleted: the rows stay as they are shown, the selection with them.
        qWarning() << "deleting records:" << error.what();
        new InfoWindow(main_app, gui, dialog_opener(), "\n" + data_manager.failed_change_text(error), 350, 200);
        return;
    }
    load_data_by_date();
    // Runs only after a deletion that succeeded, since the clocks take their figures from the
    // changed records.
    update_clocks_and_capture_tab();
}

void DataTab::show_locked_function() {
    new InfoWindow(main_app, gui, dialog_opener(), data_manager.language_text("locked_function"), 350, 200);
}

void DataTab::add_new_record() {
    QString state = main_app.get_action_state();
    // Adding is open in the states "normal" and "endofwork" only; any other state gets the locked
    // message and changes nothing.
    if (state != "normal" && state != "endofwork") {
        show_locked_function();
        return;
    }
    try {
        case_frame_manager.add_new_record("new_record");
    } catch (const std::exception& error) {
        qWarning() << "opening the record page:" << error.what();
    }
}

void DataTab::edit_record(const RecordView& record_dict) {
    try {
        case_frame_manager.add_new_record("edit_record", record_dict);
    } catch (const std::exception& error) {
        qWarning() << "opening the record page:" << error.what();
    }
}

// Disables the main window, makes sure of the folder, writes the file under a wait cursor and then
// reports one of three outcomes: nothing to write, failure or success. Each return has to enable
// the main window again, or it would stay locked; a new early exit must do the same.
void DataTab::export_all_passed_times() {
    gui.disable_main_window();
    QString folder = main_app.get_filepath() + "/TIME_DATA_REPORT_EXPORT";
    // mkdir creates the last level only, so the path from get_filepath must exist already.
    if (!QDir(folder).exists() && !QDir().mkdir(folder)) {
        show_export_failure(main_app, "The Export folder can not be created", SavingFailure::of_folder(folder));
        gui.enable_main_window();
        return;
    }
    bool has_records = false;
    std::optional<SavingFailure> failure;
    QString written_file;
    try {
        // Seconds for a large table: the cursor says so, and is back before any window opens.
        WaitCursor waiting;
        // An empty table has no highest id: the next id is 0 only then.
        has_records = data_manager.user_db.get_new_passedid() != 0;
        if (has_records) {
            failure = data_manager.export_passed_times_df(folder, &written_file);
        }
    } catch (const std::exception& error) {
        // An exception is turned into a failure that names the database file, so it is reported on
        // the same path as a failure returned by the export.
        failure = SavingFailure::of(error, data_manager.user_db.db_file_path());
    }
    // Failure is ruled out first, because a failed export may leave written_file empty as well and
    // must not be reported as "no records".
    if (!failure && written_file.isEmpty()) {
        // Nothing to write: an empty folder opened would look like a lost export.
        gui.enable_main_window();
        new InfoWindow(main_app, gui, dialog_opener(), data_manager.language_text("export_no_records"), 350, 200);
        return;
    }
    if (failure) {
        show_export_failure(main_app, "The Excel document could not be exported", *failure);
        gui.enable_main_window();
        return;
    }
    gui.enable_main_window();
    // Without the folder shown the main window stays, with the message that says where the file is.
    Gui_Manager* shell = &gui;
    // The callback captures the manager and not the tab, so running it does not depend on the tab
    // still existing.
    show_export_folder(main_app, gui, dialog_opener(), written_file, [shell] { shell->minimize_main_window(); });
}
