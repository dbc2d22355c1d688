/*
 * Shows one record of a day as a single self-painted row. DataRecordFrame holds the record, turns
 * it into finished texts and colours and reacts to selection, hover and menu requests;
 * DataRecordWidget only computes the cell rectangles, paints those prepared values and passes
 * pointer events back. A change therefore runs through apply_texts or update in the frame, which
 * stores the new values and then asks the widget to repaint. Selection is kept by DataTab, which
 * is told of clicks together with the row's day. The frame owns its widget and takes itself out of
 * the selection when it is destroyed.
 */
#include "gui/window_main/page_main/tab_data/tab_data_record.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "gui/gui_manager.h"
#include "gui/keyboard_menu.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_data/tab_data.h"
#include "gui/window_main/page_main/tab_data/tab_data_caseframe_date.h"
#include "gui/window_main/page_main/tab_data/tab_data_optionmenu.h"

namespace {

// A response text equal to this marker counts as empty, and response_tip_text then returns no
// text.
const QString kEmptyMarker = " - ";
// The horizontal margin of every cell but the name's, and the name's.
constexpr int kCellMargin = 3;
constexpr int kNameMargin = 10;
// The status text's margin above and below.
constexpr int kRowMargin = 10;

// Only the cells with a tip have a number of their own. Hours, status and the gaps between the
// columns count as kNoCell.
enum Cell { kNoCell = 0, kNameCell = 1, kResponseCell = 2 };

}  // namespace

// ================================================================================================
// DataRecordWidget
// ================================================================================================

DataRecordWidget::DataRecordWidget(QWidget* parent, DataRecordFrame& owner) : PaintedRow(parent), row(owner) {
    // Without tracking, Qt sends move events only while a button is held, and the tips could not
    // follow the pointer from cell to cell.
    setMouseTracking(true);
    // Promises Qt that paintEvent covers every pixel, so Qt does not clear the background first.
    // The full fill at the start of paintEvent keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// With 8 pixels per character the minimum is 17 * 8 = 136. A widest text of 100 needs 16 + 100 + 6
// = 122 and stays at 136, while one of 130 needs 152 and widens the column.
int data_status_column_width(const QWidget* widget, DataManager& data_manager) {
    const int c = char_width_pixels(widget, 1);
    int widest = 0;
    // These have to be the same keys that status_of can return; a status missing here could be cut
    // off in its column.
    for (const char* key : {"external_booking", "booked", "not_booked", "not_bookable"}) {
        widest = std::max(widest, widget->fontMetrics().horizontalAdvance(data_manager.language_text(key)));
    }
    // The mark's two characters, then the text between its margins.
    return std::max(17 * c, 2 * c + widest + 2 * kCellMargin);
}

// The columns line up with the captions of the column header: from the right the status (mark and
// text, see data_status_column_width), the hours between two spacers (13 characters) and the response
// text after a spacer (41).
int DataRecordWidget::status_column_width() const { return data_status_column_width(this, row.data_manager); }

QRect DataRecordWidget::status_rect() const {
    int c = char_width_pixels(this, 1);
    int text_width = status_column_width() - 2 * c;
    return QRect(width() - text_width, 0, text_width, height());
}

QRect DataRecordWidget::mark_rect() const {
    int c = char_width_pixels(this, 1);
    return QRect(width() - status_column_width(), 0, 2 * c, height());
}

// Starts 11 characters left of the status column and is 9 wide, which leaves the 2 characters of
// the right spacer free.
QRect DataRecordWidget::hours_rect() const {
    int c = char_width_pixels(this, 1);
    return QRect(width() - status_column_width() - 11 * c, 0, 9 * c, height());
}

// The column begins 54 characters left of the status column (41 + 13), and the text 2 further in.
// Its 39 characters are the 37 of the column plus the right spacer. At a width of 1000, 8 pixels
// per character and a status column of 136, the cell runs from 448 to 760 and the hours from 776
// to 848.
QRect DataRecordWidget::response_rect() const {
    int c = char_width_pixels(this, 1);
    return QRect(width() - status_column_width() - 52 * c, 0, 39 * c, height());
}

// Takes what the fixed columns leave over. With the same numbers it runs from 18 to 422; at a
// width of 500 the right edge would be -78, and the width is held at 0.
QRect DataRecordWidget::name_rect() const {
    int c = char_width_pixels(this, 1);
    int left = c + kNameMargin;
    int right = width() - status_column_width() - 54 * c - kNameMargin;
    return QRect(left, 0, std::max(0, right - left), height());
}

// The height is one text line plus the margin above and below, for example 16 + 20 = 36. The
// vertical policy is Fixed, so this is the row's actual height, whatever its texts contain.
QSize DataRecordWidget::sizeHint() const {
    int c = char_width_pixels(this, 1);
    return QSize(c * 100, fontMetrics().height() + 2 * kRowMargin);
}

QSize DataRecordWidget::minimumSizeHint() const {
    int c = char_width_pixels(this, 1);
    return QSize(c * 80, fontMetrics().height() + 2 * kRowMargin);
}

QColor DataRecordWidget::ground_of_cell(int) { return row.background_; }

void DataRecordWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Has to come first and cover the whole widget, both for the opaque attribute and to remove
    // the previous hover or selection colour.
    painter.fillRect(rect(), row.background_);
    painter.setPen(row.text_color_);
    const QFontMetrics& metrics = fontMetrics();
    auto draw = [&](const QRect& cell, const QString& text, Qt::Alignment alignment, int margin) {
        // The margin is taken off both sides before the text is shortened, so the ellipsis still
        // falls inside the cell. A cell with no room left, such as the name in a narrow window, is
        // skipped.
        QRect inner = cell.adjusted(margin, 0, -margin, 0);
        if (inner.width() <= 0) {
            return;
        }
        draw_text_line(painter, inner, alignment, metrics.elidedText(text, Qt::ElideRight, inner.width()));
    };
    draw(name_rect(), row.name_text_, Qt::AlignLeft, 0);
    draw(response_rect(), row.record_dict.response_text, Qt::AlignLeft, kCellMargin);
    draw(hours_rect(), row.hours_text_, Qt::AlignHCenter, kCellMargin);
    draw(status_rect(), row.status_text_, Qt::AlignLeft, kCellMargin);
    if (!row.status_mark_.isEmpty()) {
        // A glyph is never cut to an ellipsis: the symbols are wider than a digit, and at some font
        // sizes the mark would lose all of itself to its margins. It takes the cell's whole width.
        painter.setPen(row.mark_color_);
        draw_text_line(painter, mark_rect(), Qt::AlignHCenter, row.status_mark_);
    }
}

int DataRecordWidget::cell_under(const QPoint& pos) {
    if (name_rect().contains(pos)) {
        return kNameCell;
    }
    if (response_rect().contains(pos)) {
        return kResponseCell;
    }
    return kNoCell;
}

// One stop per row is enough for the keyboard. The number only stands for the row here, since
// rect_of_cell returns the full row for it.
QList<int> DataRecordWidget::keyboard_cells() { return {kNameCell}; }

void DataRecordWidget::pointer_entered() { row.enter_record(); }

void DataRecordWidget::pointer_left() { row.leave_record(); }

void DataRecordWidget::hover_moved(int from, int to) { row.pointer_moved(from, to); }

void DataRecordWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // Control adds to the selection through ctrl_click, a plain left click goes through click.
        // The right button leaves the selection to right_clicked, which adjusts it before the menu
        // opens.
        if (event->modifiers() & Qt::ControlModifier) {
            row.append_activate_record();
        } else {
            row.activate_record();
        }
    } else if (event->button() == Qt::RightButton) {
        row.right_clicked(event->globalPosition().toPoint());
    }
    // An accepted press is not passed on to the parent widget, so a click on a row is handled
    // once.
    event->accept();
}

// ================================================================================================
// DataRecordFrame
// ================================================================================================

DataRecordFrame::DataRecordFrame(QWidget* container, App& app, Gui_Manager& gui_manager, DataTab& tab,
                                 DataByDate& category, const RecordView& record, DataDayFrame& scope)
    : record_dict(record),
      record_scope(scope),
      data_category(category),
      data_tab(tab),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      style_dict(data_manager.get_style_dict()) {
    create_main_frame(container);
}

DataRecordFrame::~DataRecordFrame() {
    // The selection refers to rows by pointer, so this row has to be taken out before it is gone.
    // The QPointer is null if the parent widget has already deleted the row's widget, and deleting
    // null does nothing.
    data_tab.selection.forget(this);
    // The widget draws from this row: it goes with it.
    delete main_frame.data();
}

// The order decides: a bookable record with both external_booking and booked set to 1 reports
// external_booking. A record that is not bookable falls through to the last line whatever its
// other flags say, and has no mark.
DataRecordFrame::Status DataRecordFrame::status_of(const RecordView& record) {
    if (record.external_booking == 1 && record.bookable == 1) {
        return {"external_booking", QString::fromUtf8("\u2713"), "highlight_color_green"};
    }
    if (record.booked == 1 && record.bookable == 1) {
        return {"booked", QString::fromUtf8("\u2713"), "highlight_color_green"};
    }
    if (record.booked == 0 && record.bookable == 1) {
        return {"not_booked", QString::fromUtf8("\U0001F5D9"), "caution_color_red"};
    }
    return {"not_bookable", QString(), QString()};
}

void DataRecordFrame::create_main_frame(QWidget* container) {
    main_frame = new DataRecordWidget(container, *this);
    // Gives the keyboard the same way to the menu as the right mouse button, including the check
    // of the action state and the change of selection.
    KeyboardMenu::watch(main_frame, [this](const QPoint& place) { right_clicked(place); });
    // Both calls need the widget: update repaints through main_frame, which must be set by then.
    apply_texts();
    update();
}

void DataRecordFrame::apply_texts() {
    // Account id 0 stands for time not allocated to an account, so there is no name to compose.
    // account_tip_text makes the same distinction.
    if (record_dict.account_id == 0) {
        name_text_ = data_manager.language_text("without_allocation");
    } else {
        name_text_ = view_text::full_name(record_dict.account_kind, record_dict.main_name, record_dict.name);
    }
    hours_text_ = numbers::format_for_language(record_dict.hours, 3, main_app.get_setting("language_name"), true);
    Status status = status_of(record_dict);
    status_text_ = data_manager.language_text(status.key);
    status_mark_ = status.mark;
    // A status without a mark has no colour key, so no style lookup is made and the colour stays
    // invalid. paintEvent does not use it then, because it tests the mark first.
    mark_color_ = status.color_key.isEmpty() ? QColor() : style_color(style_dict, status.color_key);
    account_tip_.set_text(account_tip_text());
    response_tip_.set_text(response_tip_text());
}

QString DataRecordFrame::account_tip_text() const {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    if (record_dict.account_id == 0) {
        return text("without_allocation");
    }
    QString name = record_dict.name;
    // Only kind 0 names its main account in brackets after its own name.
    if (record_dict.account_kind == 0) {
        name += "   (" + text("main_account") + ": " + record_dict.main_name + ")";
    }
    return text("name") + ": " + name + "\n" + text("project") + ": " + record_dict.project_label + "   " +
           text("order") + ": " + record_dict.order_label + "   " + text("process") + ": " +
           record_dict.process_label + "\n" + text("description") + ": " + record_dict.description_text;
}

QString DataRecordFrame::response_tip_text() const {
    return record_dict.response_text == kEmptyMarker ? QString() : record_dict.response_text;
}

void DataRecordFrame::pointer_moved(int from, int to) {
    // The old tip is hidden before the new one is scheduled, so the two tips of a row do not
    // overlap. Moving to a cell without a tip only hides.
    if (from == kNameCell) {
        account_tip_.hide();
    } else if (from == kResponseCell) {
        response_tip_.hide();
    }
    if (to == kNameCell) {
        account_tip_.schedule(main_frame, main_app, main_frame->name_rect(), account_tip_text());
    } else if (to == kResponseCell) {
        response_tip_.schedule(main_frame, main_app, main_frame->response_rect(), response_tip_text());
    }
}

void DataRecordFrame::enter_record() {
    on_record = true;
    update();
}

void DataRecordFrame::leave_record() {
    on_record = false;
    update();
}

void DataRecordFrame::activate_record() { data_tab.selection.click(this, &record_scope); }

void DataRecordFrame::append_activate_record() { data_tab.selection.ctrl_click(this, &record_scope); }

// Hands over the rows of this row's own day, so select_day does not reach into other days.
void DataRecordFrame::activate_all_records() {
    data_tab.activate_all_record_frames(record_scope.get_record_frame_list());
}

void DataRecordFrame::right_clicked(const QPoint& global_pos) {
    // In any other action state the request is dropped before the selection is touched, so the row
    // neither opens a menu nor becomes selected.
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    // A row outside the selection's day starts a selection of its own day, so a move never mixes days.
    data_tab.selection.right_click(this, &record_scope);
    data_tab.option_menu().popup(global_pos);
}

void DataRecordFrame::set_selected(bool selected) {
    selected_ = selected;
    update();
}

void DataRecordFrame::update() {
    // Selection wins over hover, so a selected row keeps its colour while the pointer is on it.
    // The colours are looked up here and stored, which leaves paintEvent with nothing to resolve.
    QString key = selected_ ? "selected_color_grey" : on_record ? "frame_hover_color_grey" : "background_color_grey";
    background_ = style_color(style_dict, key);
    text_color_ = style_color(style_dict, "font_color");
    main_frame->update();
}

void DataRecordFrame::refresh() {
    // The new style table has to be in place first, since apply_texts takes the mark's colour from
    // it and update the ground and text colours.
    style_dict = data_manager.get_style_dict();
    account_tip_.refresh();
    response_tip_.refresh();
    apply_texts();
    // The size hints depend on the font, so the layout is told to ask for them again; a repaint
    // alone would keep the old row height.
    main_frame->updateGeometry();
    update();
}
