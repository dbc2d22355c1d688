/*
 * Paints a row of the booking tab, places its cells and handles copying, selecting and booking. A
 * row is a pair: BookingRecordFrame holds the record and its state, BookingRecordWidget draws it
 * and turns mouse and keyboard input into calls on it. The view caches what its rows have in
 * common, such as the button height and the widest texts. Cells are painted instead of being child
 * widgets; a field becomes a real label when it is first pressed. Changes of state end in
 * BookingRecordFrame::update(), which picks the row's colour from its flags.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_record.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "core/app.h"
#include "core/booking_link.h"
#include "core/data_manager.h"
#include "gui/column_share.h"
#include "gui/gui_manager.h"
#include "gui/keyboard_menu.h"
#include "gui/response_tips.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_head.h"
#include "gui/window_main/page_main/tab_booking/tab_booking_optionmenu.h"

// Lets a sum pass as a record, so that the row classes need not know the difference. The fields
// are copied one by one, and date_record keeps its default because a sum belongs to no single day.
RecordView record_of_sum(const BookingSumRow& row) {
    RecordView record;
    // A sum covers several times, so no passed id fits; the sum views book by account and response
    // text instead.
    record.passed_id = -1;
    record.account_id = row.account_id;
    record.main_id = row.main_id;
    record.main_name = row.main_name;
    record.account_kind = row.account_kind;
    record.name = row.name;
    record.group = row.group;
    record.description_text = row.description_text;
    record.project_label = row.project_label;
    record.order_label = row.order_label;
    record.process_label = row.process_label;
    record.response_code = row.response_code;
    record.response_texts_main = row.response_texts_main;
    record.response_texts = row.response_texts;
    record.response_text = row.response_text;
    record.external_booking = row.external_booking;
    record.bookable = row.bookable;
    record.date_expiration = row.date_expiration;
    record.available_hours = row.available_hours;
    record.hours = row.hours;
    return record;
}

// ---- BookingView ------------------------------------------------------------------------------------

BookingView::BookingView(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab)
    : main_app(app),
      gui(gui_manager),
      booking_tab(tab),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    main_frame = new MyFrame(container, data_manager);
}

// The pointer is a guarded one: if the Qt parent has already deleted the frame, data() gives null,
// and deleting null does nothing.
BookingView::~BookingView() { delete main_frame.data(); }

int BookingView::booked_button_height() {
    // A height of 0 means not measured yet.
    if (button_height_ == 0) {
        // Measured on a button as the rows' buttons would be, once per view and font.
        MyButton probe(nullptr, data_manager, data_manager.language_text("booked"), 8);
        // The probe has no parent to inherit a font from, so it is given the one the rows get from
        // main_frame.
        probe.setFont(main_frame->font());
        button_height_ = probe.sizeHint().height();
    }
    return button_height_;
}

int BookingView::copied_notice_width() {
    if (notice_width_ == 0) {
        // The notice's label as the tip window holds it: its margins and, round it, the window's border
        // of one pixel and one of ground.
        MyTipLabel probe(nullptr, data_manager, data_manager.language_text("copied"));
        probe.setFont(main_frame->font());
        probe.setContentsMargins(3, 1, 3, 1);
        // Border and ground take 1 + 1 pixels on each of two sides, which makes 4.
        notice_width_ = probe.sizeHint().width() + 4;
    }
    return notice_width_;
}

// Gives the widest name and the widest response text of this view's rows in pixels. The result is
// kept for as long as the font stays the same, so the first call should come after the rows are
// registered with the tab; a row added later would not be counted in the kept result.
const BookingView::Contents& BookingView::contents() {
    const QFont font = main_frame ? main_frame->font() : QFont();
    if (contents_font_ && *contents_font_ == font) {
        return contents_;
    }
    contents_font_ = font;
    contents_ = Contents();
    const QFontMetrics metrics(font);
    for (BookingRecordFrame* row : booking_tab.get_all_record_frame_list()) {
        // The tab's list is not tied to one view, so rows belonging to another are passed over.
        if (&row->get_booking_category() != this) {
            continue;
        }
        contents_.name = std::max(contents_.name, metrics.horizontalAdvance(row->display_name()));
        contents_.text = std::max(contents_.text, metrics.horizontalAdvance(row->cell_text(BookingRecordWidget::kResponseText)));
    }
    return contents_;
}

void BookingView::text_column_shared(int field_width, int char_width) {
    // The rows of a view arrive at the same width and report it one after another; the first
    // report of a new width goes on to the head and the repeats stop here.
    if (field_width == shared_text_width_) {
        return;
    }
    shared_text_width_ = field_width;
    if (BookingHead* head = booking_tab.get_head()) {
        head->set_text_column_width(field_width, char_width);
    }
}

// ---- BookingRecordWidget --------------------------------------------------------------------------------

namespace {

const QString kMarker = booking::empty_marker;
const QString kCopyIcon = QString::fromUtf8("\u274F");
const QString kBookedMark = QString::fromUtf8("\u2713");

// A stored text as a field shows it: the marker as an empty field.
QString shown(const QString& stored) { return stored == kMarker ? QString() : stored; }

// The row's frame: 3 pixels left and right, 10 above and below, 6 between two cells.
constexpr int kSideMargin = 3;
constexpr int kRowMargin = 10;
constexpr int kSpacing = 6;
// A field is a label with a 1-pixel box; its text room is so many characters wide.
constexpr int kCodeChars = 15;
constexpr int kTextChars = 40;
constexpr int kHoursChars = 8;
constexpr int kButtonChars = 8;
// Pixels of the ground between a "copied" notice and the controls beside it.
constexpr int kNoticeClearance = 2;

// Gives a copy icon its slot in copy_responses and in the array of texts in activate_copy(), which
// must keep the order code, text, hours. Other cells give -1, which callers take as "nothing to
// copy".
int field_index(BookingRecordWidget::Cell cell) {
    switch (cell) {
    case BookingRecordWidget::kCopyResponseCode:
        return 0;
    case BookingRecordWidget::kCopyResponseText:
        return 1;
    case BookingRecordWidget::kCopyHours:
        return 2;
    default:
        return -1;
    }
}

bool is_field(BookingRecordWidget::Cell cell) {
    return cell == BookingRecordWidget::kResponseCode || cell == BookingRecordWidget::kResponseText ||
           cell == BookingRecordWidget::kHours;
}

// A field's label as the user selects text in it: framed, plain text, the selection kept in sight when
// the field loses the focus.
void style_field(MyLabel* field) {
    field->setTextFormat(Qt::PlainText);
    field->setTextInteractionFlags(Qt::TextSelectableByMouse);
    field->setFrameShape(QFrame::Box);
    field->setLineWidth(1);
    QPalette p = field->palette();
    p.setColor(QPalette::Inactive, QPalette::Highlight, p.color(QPalette::Active, QPalette::Highlight));
    p.setColor(QPalette::Inactive, QPalette::HighlightedText, p.color(QPalette::Active, QPalette::HighlightedText));
    field->setPalette(p);
}

}  // namespace

BookingRecordWidget::BookingRecordWidget(QWidget* parent, BookingRecordFrame& owner)
    : PaintedRow(parent), row(owner) {
    // Without tracking, Qt sends move events only while a button is held, and the cells could not
    // light up under the pointer.
    setMouseTracking(true);
    // Qt does not clear the ground before painting, so paintEvent() has to fill the whole
    // rectangle; pixels it left out would show old content.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// Measures on first use and keeps the result until remeasure(); a char_width of 0 marks the empty
// state.
const BookingRecordWidget::Measures& BookingRecordWidget::measures() const {
    if (measures_.char_width == 0) {
        measures_.char_width = char_width_pixels(this, 1);
        // A framed label: the font's height and the box.
        measures_.field_height = fontMetrics().height() + 2;
        measures_.button_width = char_width_pixels(this, kButtonChars, 12);
        measures_.button_height = row.booking_category.booked_button_height();
        // The notice beside its icon, a pixel of ground either side, covers no field and no button.
        const int notice_room = row.booking_category.copied_notice_width() + 2 * kNoticeClearance;
        // The gap is the usual spacer or the room a notice needs, whichever is larger. At 8 pixels
        // a character the spacer is 7 * 8 + 6 = 62; a notice of 50 needs 54 and changes nothing,
        // one of 70 widens the gap to 74.
        measures_.after_text_icon = std::max(7 * measures_.char_width + kSpacing, notice_room);
        measures_.after_hours_icon = std::max(5 * measures_.char_width + kSpacing, notice_room);
    }
    return measures_;
}

// Splits the room left by the fixed cells between the name and the response text, and keeps the
// answer for the present width of the row.
int BookingRecordWidget::text_field_width() const {
    // Fills measures_ where it is still empty; the reference below would otherwise read a
    // char_width of 0.
    measures();
    Measures& m = measures_;
    if (m.shared_at_width == width()) {
        return m.text_width;
    }
    const int cw = m.char_width;
    const int box = 4;
    // sizeHint() counts the text field at its full 40 characters, so that share is given back to
    // get the common room. At 8 pixels a character full_text is 324, and a row 100 pixels wider
    // than its hint has 424 to share.
    const int full_text = kTextChars * cw + box;
    // What the name and the text field share: the row less every other cell, as the least row has it.
    const int room = width() - (sizeHint().width() - full_text);
    const QFontMetrics& metrics = fontMetrics();
    const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    const BookingView::Contents& held = row.booking_category.contents();
    // A column states three widths: its caption's, its longest content's, and a third that is the
    // content again for the name and the full field for the response text.
    const column_share::Need name{metrics.horizontalAdvance(row.data_manager.language_text("name")), held.name,
                                  held.name};
    // The text stands an indent in from either side of its box.
    const int text_padding = box + 2 * indent + 1;
    const column_share::Need text{metrics.horizontalAdvance(row.data_manager.language_text("response_text")) +
                                      text_padding,
                                  held.text + text_padding, full_text};
    const std::vector<int> widths = column_share::share({name, text}, room);
    // Stored before the view is told, so that a call coming back here while the head adjusts
    // itself finds the answer ready instead of sharing again.
    m.shared_at_width = width();
    m.text_width = widths[1];
    row.booking_category.text_column_shared(m.text_width, cw);
    return m.text_width;
}

// Needed after a change of font, style or language. With char_width back at 0 the next use
// measures everything anew, and updateGeometry() makes the layout ask for the new size hint.
void BookingRecordWidget::remeasure() {
    measures_ = Measures();
    updateGeometry();
}

// Walks in from the left for the response code and from the right for the button, the hours and
// the response text; the name gets the gap between. At 8 pixels a character the code field starts
// at 3 + 16 = 19 and is 124 wide, its icon starts at 149 and is 18 wide, and the name starts at
// 213. Cells to the right of the text field return before text_field_width() is asked. The widths
// must agree with those in sizeHint().
QRect BookingRecordWidget::cell_rect(Cell cell) const {
    const Measures& m = measures();
    const int cw = m.char_width;
    auto field_width = [cw](int chars) { return chars * cw + 4; };
    const int copy = 2 * cw + 2;
    const int top = kRowMargin;
    // A row lower than its margins gives cells of no height instead of a negative one.
    const int inner = std::max(0, height() - 2 * kRowMargin);
    auto full = [&](int x, int w) { return QRect(x, top, w, inner); };
    // From the left: a spacer, the code field and its icon, a spacer, the name.
    int x = kSideMargin + 2 * cw;
    if (cell == kResponseCode) {
        return full(x, field_width(kCodeChars));
    }
    x += field_width(kCodeChars) + kSpacing;
    if (cell == kCopyResponseCode) {
        return full(x, copy);
    }
    const int name_left = x + copy + 5 * cw + kSpacing;
    // From the right: a spacer, the button, a spacer, the hours, a spacer, the text field.
    int r = width() - kSideMargin - 5 * cw;
    if (cell == kBooked) {
        // The button keeps its own height and is centred: in 40 pixels of inner height a button of
        // 30 starts 5 below the margin.
        return QRect(r - m.button_width, top + (inner - m.button_height) / 2, m.button_width, m.button_height);
    }
    r -= m.button_width + m.after_hours_icon;
    if (cell == kCopyHours) {
        return full(r - copy, copy);
    }
    r -= copy + kSpacing;
    if (cell == kHours) {
        return full(r - field_width(kHoursChars), field_width(kHoursChars));
    }
    r -= field_width(kHoursChars) + m.after_text_icon;
    if (cell == kCopyResponseText) {
        return full(r - copy, copy);
    }
    r -= copy + kSpacing;
    const int text_width = text_field_width();
    if (cell == kResponseText) {
        return full(r - text_width, text_width);
    }
    r -= text_width + kSpacing + 5 * cw;
    if (cell == kName) {
        // In a row too narrow for everything the name shrinks to nothing before its width could
        // turn negative.
        return full(name_left, std::max(0, r - name_left));
    }
    // kNoCell ends up here; an empty rectangle contains no point.
    return QRect();
}

// Spacers and margins belong to no cell and give kNoCell, which a left press treats like the name:
// it selects the row.
BookingRecordWidget::Cell BookingRecordWidget::cell_at(const QPoint& pos) const {
    for (int c = kResponseCode; c < kCellCount; ++c) {
        if (cell_rect(static_cast<Cell>(c)).contains(pos)) {
            return static_cast<Cell>(c);
        }
    }
    return kNoCell;
}

// The name is no control, so a "copied" notice may cover it, and notice_place() counts its cell as
// free room.
bool BookingRecordWidget::is_control(Cell cell) {
    return cell != kNoCell && cell != kName && cell != kCellCount;
}

// Looks for a gap between the controls that holds the whole notice and lies nearest to the icon
// just pressed. The returned point is in the row's coordinates, with the notice centred in height.
QPoint BookingRecordWidget::notice_place(Cell copy_cell, const QSize& notice) const {
    // The free rooms across the row, between the controls and at its two ends.
    QList<QRect> controls;
    for (int c = kNoCell + 1; c < kCellCount; ++c) {
        if (is_control(static_cast<Cell>(c))) {
            controls.append(cell_rect(static_cast<Cell>(c)));
        }
    }
    std::sort(controls.begin(), controls.end(),
              [](const QRect& a, const QRect& b) { return a.left() < b.left(); });
    struct Room {
        int left;
        int right;  // one past the last free pixel
    };
    QList<Room> rooms;
    int free_from = 0;
    for (const QRect& control : controls) {
        rooms.append({free_from, control.left()});
        // Taking the larger value keeps the start of the next gap from moving back when controls
        // overlap or a cell is empty.
        free_from = std::max(free_from, control.right() + 1);
    }
    rooms.append({free_from, width()});
    constexpr int kClearance = kNoticeClearance;
    const QRect icon = cell_rect(copy_cell);
    const Room* best = nullptr;
    int best_distance = 0;
    const Room* widest = nullptr;
    for (const Room& room : rooms) {
        if (widest == nullptr || room.right - room.left > widest->right - widest->left) {
            widest = &room;
        }
        // The clearance counts on both sides: a notice of 50 pixels needs a gap of at least 54.
        if (room.right - room.left < notice.width() + 2 * kClearance) {
            continue;
        }
        // The room right of the icon first, then the nearest on either side.
        const int distance =
            room.left > icon.right() ? room.left - icon.right() : icon.left() - room.right + 1;
        // A gap that touches the icon has distance 1 on either side, so left and right are
        // compared on one scale.
        if (best == nullptr || distance < best_distance) {
            best = &room;
            best_distance = distance;
        }
    }
    const int y = (height() - notice.height()) / 2;
    // No gap is wide enough, so the notice goes into the widest one and may reach over its edge.
    // The gap at the row's right end is added unconditionally, so widest is set here.
    if (best == nullptr) {
        return QPoint(widest->left + kClearance, y);
    }
    const bool right_of_icon = best->left > icon.right();
    // The notice sits at the end of the gap that faces the icon: the left end for a gap on the
    // right, the right end for one on the left.
    return QPoint(right_of_icon ? best->left + kClearance : best->right - kClearance - notice.width(), y);
}

// Every cell but the name has a fixed width; the name takes what is left, however little.
QSize BookingRecordWidget::sizeHint() const {
    const Measures& m = measures();
    const int cw = m.char_width;
    // Adds up the cells as cell_rect() places them, and has to change with it, or
    // text_field_width() would share out the wrong room. At 8 pixels a character the sum is 6 +
    // 136 + 504 + 12 + 54 + 30 = 742, plus the button and the gaps after the text icon and the
    // hours icon.
    const int fixed = 2 * kSideMargin + (2 + 5 + 5 + 5) * cw + (kCodeChars + kTextChars + kHoursChars) * cw +
                      3 * 4 + 3 * (2 * cw + 2) + m.button_width + 5 * kSpacing + m.after_text_icon +
                      m.after_hours_icon;
    const int inner = std::max({m.field_height, m.button_height, fontMetrics().height()});
    return QSize(fixed, inner + 2 * kRowMargin);
}

// A layout that keeps to this leaves text_field_width() at least the room of a full text field.
QSize BookingRecordWidget::minimumSizeHint() const { return sizeHint(); }

void BookingRecordWidget::set_background_color(const QColor& color) {
    if (color == background_) {
        return;
    }
    background_ = color;
    update();
}

MyLabel* BookingRecordWidget::field_label(Cell cell) const { return fields_[cell].data(); }

// Creates the label at the first press on a field and returns the same one afterwards. From then
// on paintEvent() leaves that cell to the label.
MyLabel* BookingRecordWidget::open_field(Cell cell) {
    if (fields_[cell]) {
        return fields_[cell];
    }
    auto* field = new MyLabel(this, row.data_manager, row.cell_text(cell));
    style_field(field);
    field->setGeometry(cell_rect(cell));
    // The label covers its part of the row and gets the pointer's events there; the filter brings
    // hover and the right button back to the row.
    field->installEventFilter(this);
    field->show();
    fields_[cell] = field;
    return field;
}

void BookingRecordWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The labels are in no layout, so they are moved by hand when the cells shift with the row's
    // width.
    for (Cell cell : {kResponseCode, kResponseText, kHours}) {
        if (fields_[cell]) {
            fields_[cell]->setGeometry(cell_rect(cell));
        }
    }
}

void BookingRecordWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), background_);
    const TextTable& style = row.style_dict;
    const QColor font_color = style_color(style, "font_color");
    const QColor grey = style_color(style, "highlight_color_grey");
    const QFontMetrics& metrics = fontMetrics();
    // A label's text left in its room, cut at the room's end as a label cuts it.
    // A text wider than its cell ends in "…": cut mid-word, two names that differ at the end read alike.
    auto draw_left = [&](const QRect& room, const QString& text) {
        painter.save();
        painter.setClipRect(room);
        draw_text_line(painter, room, Qt::AlignLeft, metrics.elidedText(text, Qt::ElideRight, room.width()));
        painter.restore();
    };
    const int indent = metrics.horizontalAdvance(QLatin1Char('x')) / 2;
    for (Cell cell : {kResponseCode, kResponseText, kHours}) {
        // An opened field draws itself as a child widget on top of the row.
        if (fields_[cell]) {
            continue;
        }
        QRect box = cell_rect(cell);
        painter.fillRect(box, style_color(style, "background_color_grey"));
        painter.setPen(font_color);
        // With a pen one pixel wide, drawRect() reaches one pixel past the given width and height,
        // so the box is drawn one smaller to stay inside its cell.
        painter.drawRect(box.adjusted(0, 0, -1, -1));
        draw_left(box.adjusted(1 + indent, 1, -1, -1), row.cell_text(cell));
    }
    // The row's own colour (a booked row is grey) is the ground of the name and the copy icons.
    painter.setPen(standing_out(font_color, background_));
    draw_left(cell_rect(kName), row.display_name());
    for (Cell cell : {kCopyResponseCode, kCopyResponseText, kCopyHours}) {
        // An idle icon has the same grey as the ground of a booked row, which is why the ground
        // goes into the choice of the pen.
        painter.setPen(standing_out(hovered_cell() == cell ? font_color : grey, background_, kThinStrokeRatio));
        painter.drawText(cell_rect(cell), Qt::AlignCenter, kCopyIcon);
    }
    QRect button = cell_rect(kBooked);
    bool enabled = row.booked_button_enabled();
    const QColor button_color = booked_button_color();
    painter.fillRect(button, button_color);
    painter.setPen(standing_out(enabled ? font_color : grey, button_color, kThinStrokeRatio));
    // Inside the padding of a styled button.
    painter.drawText(button.adjusted(6, 3, -6, -3), Qt::AlignCenter | Qt::TextSingleLine, row.cell_text(kBooked));
}

QColor BookingRecordWidget::booked_button_color() const {
    const bool enabled = row.booked_button_enabled();
    // A press outranks the hover, and a disabled button shows neither.
    const char* key = booked_pressed_ && enabled             ? "highlight_color_grey"
                      : hovered_cell() == kBooked && enabled ? "btn_hover_color_grey"
                                                             : "btn_color_grey";
    return style_color(row.style_dict, key);
}

QColor BookingRecordWidget::ground_of_cell(int cell) {
    // The booked button fills its place; the copy icons stand on the row's own ground.
    return cell == kBooked ? booked_button_color() : background_;
}

void BookingRecordWidget::pointer_entered() { row.enter_record(); }

void BookingRecordWidget::pointer_left() {
    // Once the pointer has left, a press begun on the button no longer counts: the release finds
    // the flag down and does not book.
    booked_pressed_ = false;
    row.leave_record();
}

void BookingRecordWidget::hover_moved(int from, int to) {
    row.pointer_moved(static_cast<Cell>(from), static_cast<Cell>(to));
    update();
}

QList<int> BookingRecordWidget::keyboard_cells() {
    QList<int> cells{kCopyResponseCode, kCopyResponseText, kCopyHours};
    if (row.booked_button_enabled()) {
        cells.append(kBooked);
    }
    // A cell without area, as in a row not yet laid out, would put the keyboard on something that
    // cannot be seen.
    cells.removeIf([this](int cell) { return cell_rect(static_cast<Cell>(cell)).isEmpty(); });
    return cells;
}

void BookingRecordWidget::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::RightButton) {
        row.right_clicked(event->globalPosition().toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    Cell cell = cell_at(pos);
    if (is_field(cell)) {
        // The field becomes a selectable label and takes the press, so the selection starts at once.
        MyLabel* field = open_field(cell);
        // The position is translated into the label's coordinates, while the scene and global
        // positions stay the same for both widgets.
        QMouseEvent press(event->type(), field->mapFrom(this, event->position()), event->scenePosition(),
                          event->globalPosition(), event->button(), event->buttons(), event->modifiers());
        QCoreApplication::sendEvent(field, &press);
        return;
    }
    if (cell == kCopyResponseCode || cell == kCopyResponseText || cell == kCopyHours) {
        row.activate_copy(cell);
        return;
    }
    if (cell == kBooked) {
        if (row.booked_button_enabled()) {
            // The press only marks the button; booking waits for the release, so the user can
            // still move off it and change their mind.
            booked_pressed_ = true;
            update();
        }
        return;
    }
    // What is left is the name and the bare ground, where a press selects the row, or with Ctrl
    // adds it to the selection.
    if (event->modifiers() & Qt::ControlModifier) {
        row.append_activate_record();
    } else {
        row.activate_record();
    }
}

void BookingRecordWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton || !booked_pressed_) {
        return;
    }
    // Lowered before the place of the release is checked, so a release beside the button ends the
    // press without booking.
    booked_pressed_ = false;
    update();
    // As a button: the release on it clicks.
    if (cell_at(event->position().toPoint()) == kBooked) {
        row.book_time();
    }
}

bool BookingRecordWidget::eventFilter(QObject* watched, QEvent* event) {
    // A field's label covers its cell: the pointer over it is over that cell.
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        for (Cell cell : {kResponseCode, kResponseText, kHours}) {
            if (watched == fields_[cell].data()) {
                hover(event->type() == QEvent::Enter ? cell : kNoCell);
            }
        }
    } else if (event->type() == QEvent::MouseButtonPress &&
               static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        // The menu opens from the row, which checks the pointer again once it closes.
        return press_opening_popup(this, [this, event] {
            row.right_clicked(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
            return true;
        });
    }
    // Other events, the left press among them, go on to the label, which needs them for selecting
    // text.
    return QWidget::eventFilter(watched, event);
}

// ---- BookingRecordFrame ---------------------------------------------------------------------------------

BookingRecordFrame::BookingRecordFrame(QWidget* container, App& app, Gui_Manager& gui_manager, BookingTab& tab,
                                       BookingView& view, const RecordView& record, ListSelection::Scope scope)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      booking_tab(tab),
      booking_category(view),
      record_dict(record),
      record_scope(scope),
      style_dict(data_manager.get_style_dict()) {
    // Kept as text so that the painted hours and the copied hours are the same string. It depends
    // on the language, so refresh() formats it again.
    hours_text_ = booking::hours_text(record_dict.hours, main_app.get_setting("language_name"));
    main_frame = new BookingRecordWidget(container, *this);
    // The menu opened from the keyboard takes the same path as a right click, including the
    // selecting of the row.
    KeyboardMenu::watch(main_frame, [this](const QPoint& place) { right_clicked(place); });
}

BookingRecordFrame::~BookingRecordFrame() {
    // The tab holds plain pointers to its rows, so this one has to come off its list before the
    // object is gone.
    booking_tab.forget_record_frame(this);
    // The widget draws from this row: it goes with it.
    delete main_frame.data();
}

QString BookingRecordFrame::display_name() const {
    return view_text::full_name(record_dict.account_kind, record_dict.main_name, record_dict.name);
}

QString BookingRecordFrame::link_name() const {
    // Kind 0 is named together with its main account: "Tests" under "Project" becomes "Tests ->
    // Project". Other kinds stand alone.
    if (record_dict.account_kind == 0) {
        return record_dict.name + " -> " + record_dict.main_name;
    }
    return record_dict.name;
}

// Painting and the opened labels take their text from here, so a field reads the same in both
// forms. Copy icons have no text and give an empty string.
QString BookingRecordFrame::cell_text(Cell cell) const {
    switch (cell) {
    case Cell::kResponseCode:
        return shown(record_dict.response_code);
    case Cell::kName:
        return display_name();
    case Cell::kResponseText:
        return shown(record_dict.response_text);
    case Cell::kHours:
        return hours_text_;
    case Cell::kBooked:
        return booked_check ? kBookedMark : data_manager.language_text("booked");
    default:
        return QString();
    }
}

QString BookingRecordFrame::account_tip_text() const {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    QString name_line = text("name") + ": " + record_dict.name;
    if (record_dict.account_kind == 0) {
        name_line += "   (" + text("main_account") + ": " + record_dict.main_name + ")";
    }
    return name_line + "\n" + text("project") + ": " + record_dict.project_label + "   " + text("order") + ": " +
           record_dict.order_label + "   " + text("process") + ": " + record_dict.process_label + "\n" +
           text("description") + ": " + record_dict.description_text;
}

void BookingRecordFrame::pointer_moved(Cell from, Cell to) {
    // The tip of the cell being left is hidden before another is scheduled, so two tips do not
    // stand side by side.
    if (from == Cell::kName) {
        name_tip_.hide();
    } else if (from == Cell::kResponseText) {
        response_text_tip_.hide();
    }
    if (to == Cell::kName) {
        name_tip_.schedule(main_frame, main_app, main_frame->cell_rect(to), account_tip_text());
    } else if (to == Cell::kResponseText) {
        response_text_tip_.schedule(main_frame, main_app, main_frame->cell_rect(to),
                                    shown(record_dict.response_text));
    }
}

// Gives null for a cell that is no copy icon, and also for an icon that has not been used yet, as
// its notice is created by the first copy.
CreateToolResponse* BookingRecordFrame::copy_response(Cell copy_cell) const {
    int index = field_index(copy_cell);
    return index < 0 ? nullptr : copy_responses[index];
}

void BookingRecordFrame::activate_copy(Cell copy_cell) {
    int index = field_index(copy_cell);
    if (index < 0) {
        return;
    }
    // The order follows field_index().
    const QString stored[3] = {record_dict.response_code, record_dict.response_text, hours_text_};
    // The marker of an empty text is not the text itself.
    QString text = stored[index] == kMarker ? QString() : stored[index];
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    // A reference to the slot itself, so the notice created below is kept in copy_responses and
    // later copies from this icon reuse it.
    CreateToolResponse*& response = copy_responses[index];
    if (response == nullptr) {
        response = new CreateToolResponse(main_frame, main_app, main_frame->cell_rect(copy_cell).x() + 10, 10,
                                          data_manager.language_text("copied"));
        // Beside the icon would be over the next control (the booked button, at some sizes the next
        // row's): the notice takes the nearest free room of the row instead.
        response->set_placement([widget = main_frame, copy_cell](const QSize& size) {
            return widget->notice_place(copy_cell, size);
        });
    }
    response->showresponse();
    after_copy();
}

void BookingRecordFrame::activate_record() {
    // A booked row no longer takes part in the selection, whether by a plain or a Ctrl click.
    if (booked_check) {
        return;
    }
    booking_tab.selection().click(this, record_scope);
}

void BookingRecordFrame::append_activate_record() {
    if (booked_check) {
        return;
    }
    booking_tab.selection().ctrl_click(this, record_scope);
}

void BookingRecordFrame::activate_all_records() {
    QList<BookingRecordFrame*> scope_rows;
    for (BookingRecordFrame* row : booking_tab.get_all_record_frame_list()) {
        // The scope decides how far "all" reaches: the rows of one day in the view by date, the
        // rows of the whole view for sums.
        if (row->record_scope == record_scope) {
            scope_rows.append(row);
        }
    }
    booking_tab.activate_all_record_frames(scope_rows, record_scope);
}

void BookingRecordFrame::right_clicked(const QPoint& global_pos) {
    const QString state = main_app.get_action_state();
    // In any other state of the app a right click neither selects the row nor opens the menu.
    if (state != "normal" && state != "endofwork") {
        return;
    }
    // The selection comes first because the option menu fills itself from the selected rows.
    booking_tab.selection().right_click(this, record_scope);
    booking_tab.get_option_menu()->popup(global_pos);
}

void BookingRecordFrame::enter_record() {
    on_record = true;
    update();
}

void BookingRecordFrame::leave_record() {
    on_record = false;
    update();
}

void BookingRecordFrame::set_selected(bool on) {
    selected = on;
    update();
}

// Booked outranks selected, and selected outranks the pointer: a booked row stays grey whatever
// the other flags say, and a selected row keeps its colour while the pointer is on it.
QString BookingRecordFrame::background_key() const {
    if (selected && !booked_check) {
        return "selected_color_grey";
    }
    if (on_record && !booked_check) {
        return "frame_hover_color_grey";
    }
    if (booked_check) {
        return "highlight_color_grey";
    }
    return "background_color_grey";
}

void BookingRecordFrame::update() {
    QString key = background_key();
    // The key is compared, not the colour behind it. After a change of style the same key can mean
    // another colour, which is why refresh() clears shown_key.
    if (key == shown_key) {
        return;
    }
    shown_key = key;
    main_frame->set_background_color(style_color(style_dict, key));
}

void BookingRecordFrame::book_time() {
    if (booked_check) {
        return;
    }
    // The view's way of booking is handed to the tab as a function. If the tab reports false, the
    // row stays as it was and can be tried again.
    if (!booking_tab.run_booking([this] { booking_category.book_time(record_dict); })) {
        return;
    }
    // Set after success and before update(), which reads it to turn the row grey.
    booked_check = true;
    booking_tab.reset_clicked_record_frame_list();
    update();
    // The button's text changes to the check mark, so the row is repainted even if its ground kept
    // its colour.
    main_frame->update();
}

// After a copy the old selection is gone and this row is clicked in its place. On a booked row
// activate_record() returns at once, so the selection stays cleared.
void BookingRecordFrame::after_copy() {
    booking_tab.reset_clicked_record_frame_list();
    activate_record();
}

void BookingRecordFrame::refresh() {
    style_dict = data_manager.get_style_dict();
    refresh_style_tree(main_frame);
    hours_text_ = booking::hours_text(record_dict.hours, main_app.get_setting("language_name"));
    // Painted cells fetch their text while painting; an opened label holds a copy and has to be
    // given the new one.
    for (Cell cell : {Cell::kResponseCode, Cell::kResponseText, Cell::kHours}) {
        if (MyLabel* field = main_frame->field_label(cell)) {
            field->setText(cell_text(cell));
        }
    }
    name_tip_.set_text(account_tip_text());
    name_tip_.refresh();
    response_text_tip_.refresh();
    for (CreateToolResponse* response : copy_responses) {
        // Slots of icons that were never used are still null.
        if (response != nullptr) {
            response->text = data_manager.language_text("copied");
            response->refresh();
        }
    }
    // Comes after the new style is applied, since the cell widths depend on the font.
    main_frame->remeasure();
    // An empty key equals none that background_key() returns, so update() fetches the colour from
    // the new style although the row's state is unchanged.
    shown_key.clear();
    update();
    // set_background_color() skips the repaint when the colour is the same, but texts and other
    // colours may have changed.
    main_frame->update();
}
