/*
 * Offers the context menu for the rows of the booking tab. popup() passes build_options() to the
 * row menu as a callback, and the entries that act on rows ask the tab for the selection again
 * when they are triggered, so no row pointer is kept between building and clicking. The selection
 * must therefore stand before popup() is called, as BookingRecordFrame::right_clicked() sees to.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_optionmenu.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include "core/account_info.h"
#include "core/app.h"
#include "core/booking_link.h"
#include "core/data_manager.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/list_selection.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_caseframe_date.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

BookingOptionMenu::BookingOptionMenu(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      booking_tab(tab),
      row_menu(std::make_unique<RowMenu>(container, data_manager)) {}

// Defined here because the header only declares RowMenu, and unique_ptr needs the complete type to
// delete it.
BookingOptionMenu::~BookingOptionMenu() = default;

QMenu* BookingOptionMenu::menu() const { return row_menu->menu(); }

BookingRecordFrame* BookingOptionMenu::first_selected() const {
    QList<BookingRecordFrame*> rows = booking_tab.get_clicked_record_frame_list();
    return rows.isEmpty() ? nullptr : rows.first();
}

void BookingOptionMenu::build_options(QMenu& menu) {
    BookingRecordFrame* first = first_selected();
    // With nothing selected the menu gets no entries.
    if (first == nullptr) {
        return;
    }
    const bool single = booking_tab.get_clicked_record_frame_list().size() == 1;
    const bool links = main_app.get_booking_link_access();
    if (single) {
        menu.addAction(data_manager.language_text("info_about_the_time_account"), [this] { show_clock_info(); });
        menu.addSeparator();
    }
    // The row's view decides the wording: in the view by date each day is a scope of its own, so
    // selecting all reaches one day there and the whole view elsewhere.
    const bool by_date = dynamic_cast<BookingByDate*>(&first->get_booking_category()) != nullptr;
    menu.addAction(data_manager.language_text(by_date ? "select_day" : "select_all"), [this] { select_all(); });
    if (single || links) {
        menu.addSeparator();
    }
    if (single) {
        menu.addAction(data_manager.language_text("copie_data"), [this] { copie_data(); });
    }
    if (booking_tab.booking_website_offered()) {
        menu.addAction(data_manager.language_text("booking_website"),
                       [this] { booking_tab.open_booking_website(false); });
    }
}

void BookingOptionMenu::popup(const QPoint& global_pos) {
    row_menu->popup(global_pos, [this](QMenu& menu) { build_options(menu); });
}

void BookingOptionMenu::refresh() { row_menu->refresh(); }

void BookingOptionMenu::select_all() {
    // The first selected row stands for its scope; activate_all_records() gathers the rows that
    // share it.
    if (BookingRecordFrame* first = first_selected()) {
        first->activate_all_records();
    }
}

void BookingOptionMenu::copie_data() {
    QList<BookingRecordFrame*> rows = booking_tab.get_clicked_record_frame_list();
    // Asked again at the click, since the data of one row is copied and the selection is read
    // afresh.
    if (rows.size() != 1) {
        return;
    }
    const RecordView& record = rows.first()->get_record_dict();
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The hours go in as the text the row shows, not as the number in the record.
    clipboard->setText(booking::clipboard_text(record.response_text, rows.first()->hours_text(), record.response_code));
}

void BookingOptionMenu::show_clock_info() {
    BookingRecordFrame* row = first_selected();
    if (row == nullptr) {
        return;
    }
    const RecordView& record = row->get_record_dict();
    // The info builder takes its own source type, so the fields are carried over one by one. A
    // field left out here would keep its default and its value would not reach the window.
    AccountInfoSource fields;
    fields.account_id = record.account_id;
    fields.account_kind = record.account_kind;
    fields.main_name = record.main_name;
    fields.name = record.name;
    fields.group = record.group;
    fields.project_label = record.project_label;
    fields.order_label = record.order_label;
    fields.process_label = record.process_label;
    fields.description_text = record.description_text;
    fields.response_texts = record.response_texts;
    fields.response_code = record.response_code;
    fields.bookable = record.bookable;
    fields.external_booking = record.external_booking;
    fields.date_expiration = record.date_expiration;
    fields.available_hours = record.available_hours;
    InfoRows rows;
    // The language lookup is passed in as a function, so the builder needs no data manager.
    const InfoDict info = account_info_dict(
        fields, [this](const QString& key) { return data_manager.language_text(key); },
        main_app.get_setting("language_name"));
    for (const InfoDict::Row& entry : info.rows()) {
        rows.append(entry);
    }
    new InfoDictWindow(main_app, gui, booking_tab.dialog_opener(), rows, 550, 300);
}
