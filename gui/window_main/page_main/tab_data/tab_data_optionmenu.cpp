/*
 * Fills and opens the context menus of the recorded-times tab, one for record rows and one for
 * date headers, both through the same RowMenu. Opening the row menu reads the clicked rows from
 * DataTab and decides the entries by their number. Entries for a single record work on the copy
 * kept in record_dict, while the others ask DataTab for the clicked rows again when they are
 * chosen. The actions end in DataTab, in the day view, in the main window or in a dialog opened
 * from here.
 */
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"

#include <QMenu>
#include <QDebug>
#include <exception>

#include "core/account_info.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"

DataOptionMenu::DataOptionMenu(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      data_tab(tab),
      row_menu(container, data_manager) {}

// One row gives info, edit and delete, followed by select_day and change_date. Three rows give
// select_day, change_date and then a delete for all three. No row leaves the menu empty.
void DataOptionMenu::build_options(QMenu& menu) {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    QList<DataRecordFrame*> rows = data_tab.get_clicked_record_frame_list();
    // Cleared first, so that with no row or several rows the single-record actions find nothing
    // and return instead of using the record of an earlier opening.
    record_dict.reset();
    if (rows.size() == 1) {
        // This is a copy, so the entries do not depend on the row still existing when they are
        // chosen.
        record_dict = rows.first()->record_dict;
        menu.addAction(text("info_about_the_time_account"), [this] { show_clock_info(); });
        menu.addSeparator();
        menu.addAction(text("edit"), [this] { edit_record(); });
        menu.addAction(text("delete"), [this] { ask_delete_record(); });
        menu.addSeparator();
    }
    if (rows.isEmpty()) {
        return;
    }
    menu.addAction(text("select_day"), [this] { select_all(); });
    menu.addAction(text("change_date"), [this] { change_date(); });
    if (rows.size() > 1) {
        menu.addSeparator();
        menu.addAction(text("delete"), [this] { ask_delete_records(); });
    }
}

void DataOptionMenu::build_options_date_frame(QMenu& menu, DataByDate& data_category) {
    // The actions keep this pointer after the function has returned, so the view has to exist for
    // as long as they can be triggered.
    DataByDate* view = &data_category;
    menu.addAction(data_manager.language_text("show_all"), [this, view] { show_all(*view); });
    menu.addAction(data_manager.language_text("hide_all"), [this, view] { hide_all(*view); });
}

void DataOptionMenu::popup(const QPoint& global_pos) {
    // Building the entries may throw. The error is logged here because popup is reached from mouse
    // event handlers, and Qt does not support exceptions leaving those.
    try {
        row_menu.popup(global_pos, [this](QMenu& menu) { build_options(menu); });
    } catch (const std::exception& error) {
        qWarning() << "row menu:" << error.what();
    }
}

void DataOptionMenu::popup_date_frame(const QPoint& global_pos, DataByDate& data_category) {
    try {
        row_menu.popup(global_pos, [this, &data_category](QMenu& menu) { build_options_date_frame(menu, data_category); });
    } catch (const std::exception& error) {
        qWarning() << "date menu:" << error.what();
    }
}

void DataOptionMenu::refresh() { row_menu.refresh(); }

// Any clicked row will do to find the day, so the first one is asked to select all records of its
// day.
void DataOptionMenu::select_all() {
    QList<DataRecordFrame*> rows = data_tab.get_clicked_record_frame_list();
    if (!rows.isEmpty()) {
        rows.first()->activate_all_records();
    }
}

void DataOptionMenu::ask_delete_record() {
    if (!record_dict) {
        return;
    }
    // The callback holds the tab and its own copy of the record, not this object's record_dict,
    // which the next opening of the row menu resets while the dialog may still be waiting for an
    // answer.
    DataTab* tab = &data_tab;
    RecordView record = *record_dict;
    new DeleteRecordWarning(main_app, gui, data_tab.dialog_opener(), [tab, record] { tab->delete_record(record); });
}

void DataOptionMenu::ask_delete_records() {
    // The records are copied out of the rows before the dialog opens, so the confirmation covers
    // the selection as it was at this moment, whatever is selected or rebuilt later.
    QList<RecordView> records;
    for (DataRecordFrame* row : data_tab.get_clicked_record_frame_list()) {
        records.append(row->record_dict);
    }
    if (records.isEmpty()) {
        return;
    }
    DataTab* tab = &data_tab;
    new DeleteRecordWarning(main_app, gui, data_tab.dialog_opener(), [tab, records] { tab->delete_records(records); });
}

void DataOptionMenu::edit_record() {
    // Empty unless the row menu was last built for exactly one row.
    if (record_dict) {
        data_tab.edit_record(*record_dict);
    }
}

void DataOptionMenu::show_all(DataByDate& data_category) { data_category.expand_all_date_frames(); }

void DataOptionMenu::hide_all(DataByDate& data_category) { data_category.collapse_all_date_frames(); }

// Serves one row as well as several: the records are collected as copies and handed over together,
// so they get their new date in one dialog.
void DataOptionMenu::change_date() {
    QList<RecordView> records;
    for (DataRecordFrame* row : data_tab.get_clicked_record_frame_list()) {
        records.append(row->record_dict);
    }
    // The dialog is opened by the main window, so without one, or without records, nothing
    // happens.
    if (records.isEmpty() || gui.main_window == nullptr) {
        return;
    }
    gui.main_window->open_edit_data_date(records, data_tab.dialog_opener());
}

void DataOptionMenu::show_clock_info() {
    if (!record_dict) {
        return;
    }
    const RecordView& r = *record_dict;
    // The values are matched to the fields of AccountInfoSource by position alone. Several
    // neighbours are texts, so two swapped entries could still compile and would show up under the
    // wrong captions.
    AccountInfoSource source{r.account_id,       r.account_kind,     r.main_name,        r.name,
                             r.group,            r.project_label,    r.order_label,      r.process_label,
                             r.description_text, r.response_texts,   r.bookable,         r.external_booking,
                             r.response_code,    r.date_expiration,  r.available_hours};
    // The lambda supplies the translated captions, so account_info_dict itself needs no access to
    // the data manager.
    const InfoDict info = account_info_dict(
        source, [this](const QString& key) { return data_manager.language_text(key); },
        main_app.get_setting("language_name"));
    InfoRows rows;
    for (const InfoDict::Row& row : info.rows()) {
        rows.append(row);
    }
    new InfoDictWindow(main_app, gui, data_tab.dialog_opener(), rows, 550, 300);
}
