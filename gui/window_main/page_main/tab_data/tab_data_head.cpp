/*
 * Builds the button band of the recorded-times tab and the column header whose cells line up with
 * the rows painted below. The constructor builds it in one go: outer frame, button band, then
 * caption cells. Each half ends by calling its own refresh function, so the first display and a
 * later change of style or language take the same path. The buttons call into DataTab, except for
 * the summary, whose tables come from DataTab but are shown from here in a dialog. Column widths
 * are counted in characters of the font, and the status column takes its width from the same
 * function as the rows.
 */
#include "gui/window_main/page_main/tab_data/tab_data_head.h"

#include <QHBoxLayout>
#include <QDebug>
#include <QVBoxLayout>
#include <exception>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_data/tab_data_record.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"

DataHead::DataHead(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      data_tab(tab),
      style_dict(data_manager.get_style_dict()) {
    // Runs in the body because the refresh functions it reaches read style_dict, which must be
    // initialised by then.
    create_main_frame(container);
}

// The container must already have a layout, since it is used without a check. The frame's own
// layout has to exist before the two create calls, which add to it; their order puts the button
// band above the column header.
void DataHead::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(container, data_manager);
    container->layout()->addWidget(main_frame);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    create_main_head();
    create_table_head();
}

void DataHead::create_main_head() {
    main_head_frame = new MyFrame(main_frame, data_manager);
    main_frame->layout()->addWidget(main_head_frame);
    auto* band = new QHBoxLayout(main_head_frame);
    band->setContentsMargins(10, 10, 10, 10);
    band->setSpacing(20);
    btn_new_record = new MyButton(main_head_frame, data_manager, data_manager.language_text("new_record"), 15);
    btn_summary = new MyButton(main_head_frame, data_manager, data_manager.language_text("summary"), 20);
    btn_export =
        new MyButton(main_head_frame, data_manager, data_manager.language_text("output_times_in_excel"), 30);
    band->addWidget(btn_new_record);
    // The stretch takes up the free width, so the new-record button stays left and the other two
    // sit at the right edge.
    band->addStretch(1);
    band->addWidget(btn_summary);
    band->addWidget(btn_export);
    // DataHead is no QObject, so the frame serves as the context of the three connections: Qt
    // drops them when the frame is destroyed. The lambdas use this object, which therefore has to
    // live as long as the frame.
    QObject::connect(btn_new_record, &QPushButton::clicked, main_head_frame, [this] { data_tab.add_new_record(); });
    QObject::connect(btn_summary, &QPushButton::clicked, main_head_frame, [this] { show_summary(); });
    QObject::connect(btn_export, &QPushButton::clicked, main_head_frame,
                     [this] { data_tab.export_all_passed_times(); });
    refresh_main_head();
}

// Creates one header cell, stores its label through caption and records the cell in cells, so that
// refresh_table_head can size it again. The label's horizontal policy is Ignored, so a long
// caption cannot push the cell wider than its column.
MyFrame* DataHead::make_cell(MyLabel** caption, int width_chars, int spacer_chars) {
    auto* cell = new MyFrame(table_head_frame, data_manager);
    cell->set_highlight_thickness(1);
    auto* layout = new QHBoxLayout(cell);
    layout->setSpacing(0);
    *caption = new MyLabel(cell, data_manager);
    (*caption)->setContentsMargins(3, 3, 3, 3);
    (*caption)->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    (*caption)->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    layout->addWidget(*caption, 1);
    cells.append({cell, width_chars, spacer_chars});
    size_cell(cells.last());
    return cell;
}

void DataHead::size_cell(const Cell& cell) {
    // A stretching cell gets margins only. Its width comes from the stretch factor it is given in
    // create_table_head.
    if (cell.width_chars == 0) {
        cell.frame->layout()->setContentsMargins(1, 1, 1, 1);
        return;
    }
    // Exactly as wide as the row's cells below: the spacers and the caption, in characters of the font.
    // The caption starts where the cells' text starts and may run on into the right spacer: some
    // captions ("Stunden [h]") are longer than the column's figures.
    int spacer = char_width_pixels(cell.frame, cell.spacer_chars);
    cell.frame->layout()->setContentsMargins(1 + spacer, 1, 1, 1);
    // The status column grows with its longest status text, as the rows' does.
    cell.frame->setFixedWidth(cell.frame == status_cell ? data_status_column_width(cell.frame, data_manager)
                                                         : char_width_pixels(cell.frame, cell.width_chars + 2 * cell.spacer_chars));
}

void DataHead::create_table_head() {
    table_head_frame = new MyFrame(main_frame, data_manager);
    table_head_frame->set_highlight_thickness(1);
    main_frame->layout()->addWidget(table_head_frame);
    auto* table = new QHBoxLayout(table_head_frame);
    table->setContentsMargins(1, 1, 1, 1);
    table->setSpacing(0);
    // The row's name starts a character and 10 pixels in.
    table->addWidget(make_cell(&lbl_name, 0, 0), 1);
    // The total width is the text plus both spacers: 37 + 2 * 2 = 41 characters here and 9 + 2 * 2
    // = 13 for the hours. The rects in DataRecordWidget count with the same 41 and 13, so a change
    // on one side needs the same change on the other.
    table->addWidget(make_cell(&lbl_response_text, 37, 2));
    table->addWidget(make_cell(&lbl_hours, 9, 2));
    status_cell = make_cell(&lbl_status, 17, 0);
    // make_cell has sized this cell while status_cell was still null, which gave it the plain 17
    // characters. Now that the pointer is set, the second call gives it the width shared with the
    // rows.
    size_cell(cells.last());
    table->addWidget(status_cell);
    // Stands above the body's scrollbar.
    strip = new MyFrame(table_head_frame, data_manager);
    strip->setFixedWidth(10);
    table->addWidget(strip);
    refresh_table_head();
}

QString DataHead::hours_caption() const {
    return data_manager.language_text("hours") + " [" + data_manager.language_text("hours_abbreviation") + "]";
}

void DataHead::show_summary() {
    QList<MonthSummary::Table> tables;
    // A failed load is logged and ends the action without a dialog. The exception must not leave
    // this function, because it runs as a slot and Qt does not support exceptions passing through
    // its signal handling.
    try {
        tables = data_tab.load_data_summary_dict_list();
    } catch (const std::exception& error) {
        qWarning() << "month summary:" << error.what();
        return;
    }
    // Without any table no dialog opens, so the info row below never appears alone.
    if (tables.isEmpty()) {
        return;
    }
    InfoRows rows;
    // The tables keep the order in which they were loaded, and the info row follows after the last
    // one.
    for (const MonthSummary::Table& table : tables) {
        rows.append(table);
    }
    rows.append({data_manager.language_text("info"), "#" + data_manager.language_text("archiv_info")});
    new InfoDictWindow(main_app, gui, data_tab.dialog_opener(), rows, 500, 500);
}

void DataHead::update() {
    update_main_head();
    update_table_head();
}

void DataHead::update_main_head() {}

void DataHead::update_table_head() {}

void DataHead::refresh() {
    // The style table is held as a member, so it has to be fetched again before the two halves
    // read their colours from it.
    style_dict = data_manager.get_style_dict();
    refresh_main_head();
    refresh_table_head();
}

void DataHead::refresh_main_head() {
    main_frame->refresh_style();
    main_head_frame->refresh_style();
    main_head_frame->set_background_color(style_color(style_dict, "header_color_blue"));
    btn_new_record->refresh_style();
    btn_summary->refresh_style();
    btn_export->refresh_style();
    btn_new_record->setText(data_manager.language_text("new_record"));
    btn_summary->setText(data_manager.language_text("summary"));
    btn_export->setText(data_manager.language_text("output_times_in_excel"));
}

void DataHead::refresh_table_head() {
    QColor grey = style_color(style_dict, "highlight_color_grey");
    QColor background = style_color(style_dict, "background_color_grey");
    table_head_frame->refresh_style();
    table_head_frame->set_background_color(grey);
    table_head_frame->set_highlight_color(grey);
    strip->refresh_style();
    strip->set_background_color(grey);
    // Sizing belongs to the refresh as well: the widths are measured in the cell's font, and the
    // status column also depends on the status texts of the current language.
    for (const Cell& cell : cells) {
        cell.frame->refresh_style();
        cell.frame->set_background_color(background);
        cell.frame->set_highlight_color(grey);
        size_cell(cell);
    }
    for (MyLabel* label : {lbl_name, lbl_response_text, lbl_hours, lbl_status}) {
        label->refresh_style();
    }
    lbl_name->setText(data_manager.language_text("name"));
    lbl_response_text->setText(data_manager.language_text("response_text"));
    lbl_hours->setText(hours_caption());
    lbl_status->setText(data_manager.language_text("status"));
}
