/*
 * Shows one account clock as a row of cells and carries the user's actions on it to the clock.
 * Pointer events look up the role of the cell they hit in one table and go on to the clock, the
 * tab, the account frame or the menu. Figures flow the other way: a shared second tick or
 * update_clock reads the clock and writes the cell texts, while update_packed_time_column decides
 * which cells the view shows. The response field is only drawn until the user edits it. The option
 * menu acts on the selected clock, so a row selects itself before opening it.
 */
#include "gui/window_main/page_main/tab_time_capture/clock_frame.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QAbstractItemView>
#include <cmath>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/json_util.h"
#include "core/numbers.h"
#include "core/scheduler.h"
#include "core/time_source.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/keyboard_menu.h"
#include "gui/qt_image_factory.h"
#include "gui/response_tips.h"
#include "gui/second_tick.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/tab_time_capture/capture_group.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"

namespace {

const QString kEmptyMarker = " - ";
const QString kZero = "00:00:00";

// Only the exact marker counts as empty; a label that merely contains a dash is kept.
QString marker_to_empty(const QString& text) { return text == kEmptyMarker ? QString() : text; }

// The combobox of a row refills its list each time the list is about to open. The open list holds the
// pointer, so the row hears neither the pointer leaving nor coming back; once the list closes, however
// it closes, the row finds out again whether the pointer stands on it.
class ResponseCombobox : public MyCombobox {
public:
    ResponseCombobox(QWidget* row, int width_chars) : MyCombobox(row, width_chars) {}
    std::function<void()> before_popup;
    // The refill has to come before the base class opens the list, otherwise the list would show
    // the entries of the time before.
    void showPopup() override {
        if (before_popup) {
            before_popup();
        }
        press_opening_popup(parentWidget(), [this] {
            MyCombobox::showPopup();
            return true;
        });
    }
};

}  // namespace

// Only these four characters go, blanks stay: "A/B; #3" becomes "AB 3". Typed response texts and
// new templates both pass through here.
QString strip_reserved_characters(const QString& text) {
    QString result = text;
    for (QChar reserved : {QChar(';'), QChar('#'), QChar('='), QChar('/')}) {
        result.remove(reserved);
    }
    return result;
}

// Gives the reference data of an account as JSON text. The keys come from the settings and the
// values from the clock, with the empty marker turned into an empty string; ordered_json keeps the
// members in the order of the list below.
QString reference_data_text(const App& main_app, const AccountClock& clock) {
    ordered_json object = ordered_json::object();
    // A key named twice keeps its first place and takes the later value.
    const std::pair<const char*, QString> members[] = {
        {"project_label_map", clock.get_project_label()},
        {"order_label_map", clock.get_order_label()},
        {"process_label_map", clock.get_process_label()},
        {"response_code_map", clock.get_response_code()},
    };
    for (const auto& [setting, value] : members) {
        object[json_util::to_std(main_app.get_setting(setting))] = json_util::to_std(marker_to_empty(value));
    }
    return json_util::to_q(json_util::dump_plain(object));
}

namespace capture {

// ================================================================================================
// CaptureOptionMenu
// ================================================================================================

CaptureOptionMenu::CaptureOptionMenu(QWidget* owner, App& app, Gui_Manager& gui_manager, CaptureTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      capture_tab(tab),
      row_menu_(owner, data_manager) {}

CaptureOptionMenu::~CaptureOptionMenu() = default;

void CaptureOptionMenu::refresh() { row_menu_.refresh(); }

// Called from the row's destructor. It clears the pointer only if it still means that row, so that
// reset_time does not redraw a row that is gone and a newer row keeps its place.
void CaptureOptionMenu::forget(const ClockFrame* frame) {
    if (clock_frame == frame) {
        clock_frame = nullptr;
    }
}

void CaptureOptionMenu::build_options() {
    row_menu_.menu()->clear();
    add_options(*row_menu_.menu());
}

// Chooses the entries by the kind of account. The default account, id 0, gets the information
// only; a sub account also copying and editing; a main account also closing, duplicating and a new
// sub account. The reset is added for each of them in the state "normal". The selected clock is
// fetched here and kept, so that the actions concern the account the menu was filled for; with
// nothing selected the menu stays empty.
void CaptureOptionMenu::add_options(QMenu& menu) {
    selected_clock = data_manager.get_selected_clock();
    if (selected_clock == nullptr) {
        return;
    }
    bool default_account = selected_clock->get_id() == 0;
    bool main_account = selected_clock->get_clock_kind() == "main";
    menu.addAction(data_manager.language_text("info_about_the_time_account"), [this] { show_clock_info(); });
    if (!default_account) {
        menu.addAction(data_manager.language_text("copy_reference_data"),
                       [this] { copy_reference_data_to_clipboard(); });
        menu.addSeparator();
        menu.addAction(data_manager.language_text("edit_time_account"), [this] { edit_account(); });
        if (main_account) {
            menu.addAction(data_manager.language_text("close_time_account"), [this] { close_account(); });
            menu.addSeparator();
            menu.addAction(data_manager.language_text("duplicate_main_account"),
                           [this] { duplicate_main_account(); });
            menu.addAction(data_manager.language_text("new_sub_account"), [this] { create_sub_account(); });
        }
    }
    if (main_app.get_action_state() == "normal") {
        menu.addSeparator();
        menu.addAction(data_manager.language_text("reset_time"), [this] { reset_time(); });
    }
}

// The frame serves only for the redraw after reset_time. The account is taken from the selection,
// so the caller must have selected the row first, as right_clicked does.
void CaptureOptionMenu::popup(ClockFrame& frame, const QPoint& global_pos) {
    clock_frame = &frame;
    row_menu_.popup(global_pos, [this](QMenu& menu) { add_options(menu); });
}

void CaptureOptionMenu::show_clock_info() {
    if (selected_clock == nullptr) {
        return;
    }
    InfoRows rows;
    // Kept in a variable: a loop over a member of the returned temporary would read freed rows.
    const InfoDict info = selected_clock->get_info_dict();
    for (const InfoDict::Row& row : info.rows()) {
        rows.append(row);
    }
    new InfoDictWindow(main_app, gui, capture_tab.dialog_opener(), rows, 550, 300);
}

void CaptureOptionMenu::copy_reference_data_to_clipboard() {
    if (selected_clock == nullptr) {
        return;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(reference_data_text(main_app, *selected_clock));
}

void CaptureOptionMenu::edit_account() {
    if (selected_clock != nullptr && capture_tab.hooks.edit_account) {
        capture_tab.hooks.edit_account(*selected_clock);
    }
}

void CaptureOptionMenu::close_account() {
    if (selected_clock == nullptr) {
        return;
    }
    // The account is named by group and id: the clock may be gone when the question is answered.
    const QString group_name = selected_clock->get_group();
    const int main_id = selected_clock->get_id();
    // The callback holds the body as a plain pointer, so the body has to exist for as long as the
    // question can be answered.
    CaptureBody* body = capture_tab.body.get();
    new CloseAccountWarning(main_app, gui, capture_tab.dialog_opener(), [body, group_name, main_id] {
        // An exception is logged here because Qt does not support exceptions that pass through its
        // event handling.
        try {
            body->close_account(group_name, main_id);
        } catch (const std::exception& error) {
            qWarning() << "closing an account:" << error.what();
        }
    });
}

void CaptureOptionMenu::duplicate_main_account() { capture_tab.duplicate_main_account(); }

void CaptureOptionMenu::create_sub_account() { capture_tab.create_sub_account(); }

// A running clock is not reset; the user gets an information window instead. The row is redrawn in
// either case, provided it still exists.
void CaptureOptionMenu::reset_time() {
    if (selected_clock == nullptr) {
        return;
    }
    if (selected_clock->get_runninig()) {
        new InfoWindow(main_app, gui, capture_tab.dialog_opener(),
                       "\n" + data_manager.language_text("record_info_text_1") + "\n", 400, 180);
    } else {
        selected_clock->reset_time();
    }
    if (clock_frame != nullptr) {
        clock_frame->update_clock();
    }
}

// ================================================================================================
// ClockFrame: building
// ================================================================================================

ClockFrame::ClockFrame(QWidget* container, App& app, Gui_Manager& gui_manager, AccountClock& account_clock,
                       CaptureBody& body, MainAccountFrame& owner)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      clock(account_clock),
      capture_body(body),
      main_account_frame(owner),
      capture_tab(body.capture_tab),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    main_frame = new RowWidget(container, data_manager);
    main_frame->setAutoFillBackground(true);
    main_frame->set_height_floor(35);
    main_frame->on_enter = [this] { clock_frame_enter(); };
    main_frame->on_leave = [this] { clock_frame_leave(); };
    main_frame->on_cell_enter = [this](RowCell* cell) { cell_enter(cell); };
    main_frame->on_cell_leave = [this](RowCell* cell) { cell_leave(cell); };
    // A press beside the cells comes with a null cell; it is looked up under main_frame, which has
    // a role of its own in the table.
    main_frame->on_press = [this](RowCell* cell, QMouseEvent* mouse) {
        cell_press(cell != nullptr ? static_cast<const void*>(cell) : main_frame, mouse);
    };

    lbl_height = make_pixel_cell(1);
    lbl_view_sub_clocks = make_label(2);
    lbl_view_sub_clocks->setText(" ");
    // A main row has no indent: its cell gets no character width and is hidden just below.
    lbl_indent = make_label(is_main_row() ? 0 : 4);
    lbl_indent->setVisible(!is_main_row());
    lbl_activate_clock = make_label(0, Qt::AlignCenter);
    // A sub row gives 4 of the 45 characters to its indent, and 41 + 4 = 45 keeps the columns to
    // the right in line with those of the main row.
    lbl_name = make_label(is_main_row() ? 45 : 41);
    // The name gives way first when the window is narrow, ending in "…" rather than mid-letter.
    lbl_name->set_stretch(true);
    lbl_name->set_elide(true);
    // However narrow the window, the column keeps the room of the default account's name.
    lbl_name->set_stretch_floor_text(data_manager.language_text("without_allocation"));
    lbl_name_spacer = make_label(2);

    // The response text as the editable combobox draws it; the combobox itself (with its line edit,
    // list and completer) is made when the user starts editing.
    response_text_face = main_frame->add_cell();
    response_text_face->set_custom([this] { return response_face_size(); },
                                   [this](QPainter& painter, const QRect& rect) { paint_response_face(painter, rect); });
    response_text_face->set_combobox(true);
    btn_add_response_texts = make_label(2);
    btn_add_response_texts->setText("📝");
    // The marks' colours tell whether they are offered and whether the pointer is on them.
    btn_add_response_texts->set_mark(true);
    // The spacers keep the response column equally wide in its states: 44 + 2 + 2 characters
    // around the pencil and 46 + 2 while it is empty both make 48. A change to one of these widths
    // needs the matching change in the other state.
    lbl_edit_spacer_44 = make_label(44);
    btn_edit_response_text = make_label(2);
    btn_edit_response_text->setText("🖍");
    btn_edit_response_text->set_mark(true);
    lbl_edit_spacer_2 = make_label(2);
    lbl_empty_spacer_46 = make_label(46);
    lbl_empty_spacer_2 = make_label(2);

    lbl_running_clock = make_label(6);
    // The same total stands in two cells: the first shows in "full_time", the second in
    // "single_times", where it also carries the tips and has the added time beside it.
    lbl_total_time = make_label(8);
    lbl_total_time_2 = make_label(8);
    lbl_add_time = make_label(13);
    lbl_correction_spacer = make_pixel_cell(10);
    btn_plus = make_label(0, Qt::AlignCenter);
    btn_plus_plus = make_label(0, Qt::AlignCenter);
    btn_minus_minus = make_label(0, Qt::AlignCenter);
    btn_minus = make_label(0, Qt::AlignCenter);
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    lbl_duration_to_expiration = make_label(7, right);
    lbl_hours_left = make_label(7, right);
    btn_edit_hours_left = make_label(2);
    btn_edit_hours_left->setText("🖍");
    btn_edit_hours_left->set_mark(true);
    lbl_hours_spacer = make_label(2);
    lbl_prozent_progress = make_label(7, right);
    lbl_hours_used = make_label(7, right);
    lbl_time_spacer = make_label(4);
    lbl_right_margin = make_pixel_cell(10);

    // Each entry holds the cell, sign, minutes, hover picture, resting picture and a tip that is
    // made at the first hover. The order must match the texts in correction_tip_text, which are
    // found by the same index.
    correction_buttons = {
        {btn_plus, "+", 5, "photo_btn_plus_strong_highlight", "photo_btn_plus_font", nullptr},
        {btn_plus_plus, "+", 30, "photo_btn_plus_plus_strong_highlight", "photo_btn_plus_plus_font", nullptr},
        {btn_minus_minus, "-", 30, "photo_btn_minus_minus_strong_highlight", "photo_btn_minus_minus_font",
         nullptr},
        {btn_minus, "-", 5, "photo_btn_minus_strong_highlight", "photo_btn_minus_font", nullptr},
    };
    for (CorrectionButton& button : correction_buttons) {
        set_image(button.label, button.rest_image);
        watch(button.label, Cell::correction, false, false);
    }
    set_image(lbl_activate_clock, "photo_btn_off");
    activation_image = "photo_btn_off";

    // Which cells pass a click or a right click to the row.
    watch(main_frame, Cell::plain, true, true);
    for (RowCell* cell : std::initializer_list<RowCell*>{
             lbl_indent, lbl_running_clock, lbl_total_time, lbl_name_spacer, lbl_edit_spacer_44, lbl_edit_spacer_2,
             lbl_empty_spacer_46, lbl_empty_spacer_2, lbl_hours_spacer, lbl_time_spacer}) {
        watch(cell, Cell::plain, true, true);
    }
    watch(lbl_total_time_2, Cell::total_time, true, true);
    watch(lbl_hours_used, Cell::hours_used, true, true);
    watch(lbl_prozent_progress, Cell::percent, true, true);
    watch(lbl_hours_left, Cell::hours_left, true, true);
    watch(lbl_duration_to_expiration, Cell::expiration, true, true);
    watch(lbl_name, Cell::name, true, true);
    watch(lbl_add_time, Cell::add_time, true, true);
    // With both flags false a left press still runs the cell's own action in cell_press, but a
    // right press has no effect.
    watch(lbl_activate_clock, Cell::activate, false, false);
    watch(lbl_view_sub_clocks, Cell::fold, false, false);
    // The pencils and the template mark use the left press themselves and leave only the right
    // press to the row's menu.
    watch(btn_edit_response_text, Cell::pencil, false, true);
    watch(btn_add_response_texts, Cell::template_mark, false, true);
    watch(btn_edit_hours_left, Cell::hours_pencil, false, true);
    watch(response_text_face, Cell::cbox, false, false);
    for (RowCell* pixel : std::initializer_list<RowCell*>{lbl_height, lbl_correction_spacer, lbl_right_margin}) {
        watch(pixel, Cell::plain, false, false);
    }
    // The switches and buttons of the row, which the keyboard reaches one after the other.
    for (RowCell* control : std::initializer_list<RowCell*>{
             lbl_view_sub_clocks, lbl_activate_clock, response_text_face, btn_add_response_texts,
             btn_edit_response_text, btn_plus, btn_plus_plus, btn_minus_minus, btn_minus, btn_edit_hours_left}) {
        control->set_keyboard_stop(true);
    }

    // The menu belongs to the tab and is shared by its rows, so it has to exist before the first
    // row is built and last until the final row has called forget.
    option_menu = capture_tab.option_menu.get();
    // The menu key and Shift+F10 open the row's menu from any of its controls, the switches included,
    // which the second mouse button leaves alone.
    KeyboardMenu::watch(main_frame, [this](const QPoint& place) { right_clicked(place); });
    // The reader stays registered for the row's whole life; ticking decides whether a tick does
    // anything, and tick_count carries the count from one tick to the next.
    tick_reader = gui.second_tick().add_reader(main_frame, [this](const QDateTime& utc) {
        if (ticking) {
            auto_update_clock_at(utc, tick_count);
        }
    });
    // In a sub row refresh already reaches main_account_frame.main_clock_frame, by way of
    // update_remaining_hours, so the main row must be built and stored in the account frame before
    // any sub row.
    refresh();
    update_start();
}

// Takes the row out of the two places outside it that still refer to it: the menu's frame pointer,
// and the second tick, whose reader captures this.
ClockFrame::~ClockFrame() {
    if (option_menu != nullptr) {
        option_menu->forget(this);
    }
    gui.second_tick().remove_reader(tick_reader);
}

// A width of 0 sets no character width, as the picture cells ask for. The colour is the plain font
// colour; refresh later greys the cells that rest in grey.
RowCell* ClockFrame::make_label(int width_chars, Qt::Alignment alignment) {
    RowCell* cell = main_frame->add_cell();
    if (width_chars > 0) {
        cell->set_width_chars(width_chars);
    }
    cell->setAlignment(alignment);
    cell->set_text_color(style_color(style_dict, "font_color"));
    return cell;
}

RowCell* ClockFrame::make_pixel_cell(int width) {
    RowCell* cell = main_frame->add_cell();
    cell->set_fixed_width(width);
    return cell;
}

// Enters the role of a target under its address, replacing an earlier role of the same target. The
// table uses the address as a key and does not look behind it, which is why cells, the row widget
// and the combobox can share it.
void ClockFrame::watch(const void* target, Cell cell, bool click, bool right_click) {
    cells.insert(target, {cell, click, right_click});
}

void ClockFrame::set_image(RowCell* label, const QString& key) {
    label->setPixmap(pixmap_of(data_manager.get_image_dict().value(key)));
}

QSize ClockFrame::response_face_size() const {
    // As the combobox measures itself: one text line, plus the style's field frame.
    QStyleOptionComboBox option;
    option.initFrom(main_frame);
    option.editable = true;
    option.frame = true;
    // The font height is rounded up, raised to at least 14 and given 2 more: 15.3 becomes 16 and
    // then 18, while a height of 12 gives 14 + 2 = 16.
    int line = std::max(static_cast<int>(std::ceil(QFontMetricsF(main_frame->fontMetrics()).height())), 14) + 2;
    QSize size = main_frame->style()->sizeFromContents(QStyle::CT_ComboBox, &option, QSize(0, line), main_frame);
    return {char_width_pixels(main_frame, 45, 30), size.height()};
}

void ClockFrame::paint_response_face(QPainter& painter, const QRect& rect) {
    QStyleOptionComboBox option;
    option.initFrom(main_frame);
    option.rect = rect;
    // initFrom takes hover and focus from the row as a whole. Both are removed, and hover is set
    // again only when the pointer stands on the field itself; otherwise the field would light up
    // wherever the pointer is in the row.
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
    if (main_frame->hovered_cell() == response_text_face) {
        option.state |= QStyle::State_MouseOver;
    }
    if (!response_text_face->isEnabled()) {
        option.state &= ~QStyle::State_Enabled;
        option.palette.setCurrentColorGroup(QPalette::Disabled);
    }
    // Without a ThemeStyle the palette taken from the row stands.
    if (ThemeStyle* theme = ThemeStyle::current()) {
        option.palette = theme->field_palette(option.palette);
    }
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    option.currentText = response_text_face->text();
    QStyle* style = main_frame->style();
    style->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, main_frame);
    // The text where the line edit of the combobox draws it: two pixels into the field, one below its
    // top, then centred as a line edit centres its line.
    QRect field = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, main_frame);
    QRect line = field.adjusted(2, 1, -2, -1);
    const QFontMetrics metrics = main_frame->fontMetrics();
    // Centres the line and rounds an odd rest up: a field line of 20 pixels with a font of 15
    // leaves (20 - 15 + 1) / 2 = 3 pixels above the text.
    int top = line.top() + (line.height() - metrics.height() + 1) / 2;
    QRect text_rect(line.left(), top, line.width(), metrics.height());
    // The painter is the caller's, so the clip and the pen must not stay behind for whatever it
    // draws next.
    painter.save();
    painter.setClipRect(rect);
    painter.setPen(option.palette.color(QPalette::Text));
    painter.drawText(text_rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, response_text_face->text());
    painter.restore();
}

// The index is the place in correction_buttons and must lie between 0 and 3; it is not checked.
QString ClockFrame::correction_tip_text(int index) const {
    const QString texts[] = {" +5 ", " +30 ", " -30 ", " -5 "};
    return texts[index] + data_manager.language_text("minutes");
}

// Only tips that exist are changed; the others get their text when cell_enter first makes them.
void ClockFrame::apply_correction_tip_texts() {
    for (int i = 0; i < correction_buttons.size(); ++i) {
        if (correction_buttons[i].tip != nullptr) {
            correction_buttons[i].tip->text = correction_tip_text(i);
        }
    }
}

// Makes the tip at the first hover and stores it in the caller's member through the reference. The
// vertical offset and the highlight flag count only at that moment, while the place and the text
// are renewed at every call. The tip is attached to the row widget, so a hook passes its highlight
// on to the cell that is meant.
CreateInfo* ClockFrame::info_tip(CreateInfo*& tip, RowCell* cell, int rel_x, int rey_y, bool highlight,
                                 const QString& text) {
    if (tip == nullptr) {
        tip = new CreateInfo(main_frame, main_app, rel_x, rey_y, QString(), highlight);
        tip->set_highlight_hook([cell](const std::optional<QColor>& color) { cell->set_highlight(color.value_or(QColor())); });
    }
    anchor_tip(tip, cell, rel_x);
    tip->text = text;
    return tip;
}

// A tip's offset counts from the row, so the cell's own x is added: a cell at 320 with an offset
// of 30 gives 350. It is worked out again before each showing because cells move with the view and
// the window width.
void ClockFrame::anchor_tip(TipBase* tip, RowCell* cell, int rel_x) { tip->set_rel_x(cell->geometry().x() + rel_x); }

// The field keeps the text even while no tip exists; cell_enter hands it to info_tip when the
// pointer first arrives.
void ClockFrame::set_tip_text(CreateInfo* tip, QString& field, const QString& text) {
    field = text;
    if (tip != nullptr) {
        tip->text = text;
    }
}

void ClockFrame::hide_info(CreateInfo* tip) {
    if (tip != nullptr) {
        tip->hideinfo();
    }
}

// Made at the first accepted correction. Its callback adds an event to the clock's own list, which
// later feeds the tip of the added time, and it captures the clock rather than the row.
CurrentAddedTimeTip* ClockFrame::get_added_time_tip() {
    if (added_time_tip == nullptr) {
        AccountClock* clock_ptr = &clock;
        added_time_tip = new CurrentAddedTimeTip(
            main_frame, main_app, 0, 30,
            [clock_ptr](const CorrectionEvent& e) { clock_ptr->append_recording_correction_dict_list(e); });
    }
    anchor_tip(added_time_tip, lbl_total_time_2, 0);
    return added_time_tip;
}

bool ClockFrame::is_selected() const { return data_manager.get_selected_clock() == &clock; }

// ================================================================================================
// ClockFrame: events
// ================================================================================================

bool ClockFrame::eventFilter(QObject* watched, QEvent* event) {
    // The real combobox is a widget of its own, so the row's cell callbacks do not report the
    // pointer on it. Its enter and leave are passed to the same handlers, and false lets the
    // combobox go on handling its events.
    if (watched != response_text_cbox || response_text_cbox == nullptr) {
        return false;
    }
    if (event->type() == QEvent::Enter) {
        cell_enter(response_text_cbox);
    } else if (event->type() == QEvent::Leave) {
        cell_leave(response_text_cbox);
    }
    return false;
}

void ClockFrame::cell_enter(const void* watched) {
    auto it = cells.find(watched);
    if (it == cells.end()) {
        return;
    }
    Cell cell = it.value().cell;
    if (cell == Cell::activate) {
        on_activate = true;
        // While the clock runs its picture shows that, so hovering changes nothing. on_activate is
        // kept all the same, because update_activation_state needs it once the clock stops.
        if (!clock.get_runninig()) {
            set_image(lbl_activate_clock, "photo_btn_highlight");
        }
    } else if (cell == Cell::correction) {
        for (int i = 0; i < correction_buttons.size(); ++i) {
            CorrectionButton& button = correction_buttons[i];
            if (button.label == watched) {
                set_image(button.label, button.hover_image);
                info_tip(button.tip, button.label, 0, 30, false, correction_tip_text(i))->scheduleinfo();
            }
        }
    } else if (cell == Cell::add_time) {
        // The list of corrections is put together at the moment of hovering, so it needs no stored
        // text that would have to be kept up to date.
        info_tip(add_time_info, lbl_add_time, 0, 30, true, QString())->scheduleinfo(correction_event_text());
    } else if (cell == Cell::name) {
        info_tip(name_tip, lbl_name, 30, 30, false, name_tip_text)->scheduleinfo();
    } else if (cell == Cell::total_time) {
        // This tip gets a function instead of a text, so it can ask for the passed time itself.
        if (time_tip == nullptr) {
            time_tip = new TimeTip(
                main_frame, main_app, 0, 30,
                [this] { return Clock::str_timedelta(clock.get_passed_time()); }, "without_correction_time",
                true, false);
            RowCell* cell_ptr = lbl_total_time_2;
            time_tip->set_highlight_hook(
                [cell_ptr](const std::optional<QColor>& color) { cell_ptr->set_highlight(color.value_or(QColor())); });
        }
        anchor_tip(time_tip, lbl_total_time_2, 0);
        time_tip->enter();
    } else if (cell == Cell::hours_used) {
        info_tip(hours_used_tip, lbl_hours_used, -100, 30, true, hours_used_tip_text)->scheduleinfo();
    } else if (cell == Cell::percent) {
        info_tip(percent_tip, lbl_prozent_progress, 0, 30, true, percent_tip_text)->scheduleinfo();
    } else if (cell == Cell::hours_left) {
        info_tip(hours_left_tip, lbl_hours_left, 0, 30, true, hours_left_tip_text)->scheduleinfo();
    } else if (cell == Cell::expiration) {
        info_tip(expiration_tip, lbl_duration_to_expiration, 0, 30, true, expiration_tip_text)
            ->scheduleinfo();
    } else if (cell == Cell::fold) {
        // The arrow lights up only where folding is possible: while the sub accounts hold no time
        // together, and not for the default account.
        if (Clock::str_timedelta(main_account_frame.main_account_clock.get_sub_time_sum()) == kZero &&
            main_account_frame.main_account_clock.get_id() != 0) {
            lbl_view_sub_clocks->set_text_color(style_color(style_dict, "font_color"));
        }
    } else if (cell == Cell::cbox) {
        info_tip(cbox_tip, response_text_face, 0, 30, false, QString())
            ->scheduleinfo(clock.get_response_text());
    } else if (cell == Cell::pencil) {
        btn_edit_response_text->set_text_color(style_color(style_dict, "font_color"));
        info_tip(edit_response_tip, btn_edit_response_text, 0, 30, false,
                 data_manager.language_text("new_comment"))
            ->scheduleinfo();
    } else if (cell == Cell::template_mark) {
        // While no template is offered the mark keeps the colour of the row, and neither colour
        // nor tip may give it away.
        if (template_offered()) {
            btn_add_response_texts->set_text_color(style_color(style_dict, "font_color"));
            info_tip(template_tip, btn_add_response_texts, 30, 30, false, template_tip_text)->scheduleinfo();
        }
    } else if (cell == Cell::hours_pencil) {
        btn_edit_hours_left->set_text_color(style_color(style_dict, "font_color"));
    }
}

void ClockFrame::cell_leave(const void* watched) {
    auto it = cells.find(watched);
    if (it == cells.end()) {
        return;
    }
    Cell cell = it.value().cell;
    if (cell == Cell::activate) {
        on_activate = false;
        // A running clock keeps its picture; only a stopped one goes back from highlighted to off.
        if (!clock.get_runninig()) {
            set_image(lbl_activate_clock, "photo_btn_off");
        }
    } else if (cell == Cell::correction) {
        for (CorrectionButton& button : correction_buttons) {
            if (button.label == watched) {
                set_image(button.label, button.rest_image);
                hide_info(button.tip);
            }
        }
    } else if (cell == Cell::add_time) {
        hide_info(add_time_info);
    } else if (cell == Cell::name) {
        hide_info(name_tip);
    } else if (cell == Cell::total_time) {
        if (time_tip != nullptr) {
            time_tip->leave();
        }
    } else if (cell == Cell::hours_used) {
        hide_info(hours_used_tip);
    } else if (cell == Cell::percent) {
        hide_info(percent_tip);
    } else if (cell == Cell::hours_left) {
        hide_info(hours_left_tip);
    } else if (cell == Cell::expiration) {
        hide_info(expiration_tip);
    } else if (cell == Cell::fold) {
        lbl_view_sub_clocks->set_text_color(style_color(style_dict, "highlight_color_grey"));
    } else if (cell == Cell::cbox) {
        hide_info(cbox_tip);
    } else if (cell == Cell::pencil) {
        btn_edit_response_text->set_text_color(style_color(style_dict, "highlight_color_grey"));
        hide_info(edit_response_tip);
    } else if (cell == Cell::template_mark) {
        hide_info(template_tip);
        // The resting colour depends on whether a template is still offered: grey if so, the row's
        // own colour if not. A click during the hover may have changed that.
        update_edit_response_text();
    } else if (cell == Cell::hours_pencil) {
        btn_edit_hours_left->set_text_color(style_color(style_dict, "highlight_color_grey"));
    }
}

// Decides what a press does. A left press runs the cell's own action, and a cell without one
// selects the row if its role lets clicks through; a right press opens the row's menu if the role
// allows it. Targets without a role are ignored.
void ClockFrame::cell_press(const void* watched, QMouseEvent* mouse) {
    auto it = cells.find(watched);
    if (it == cells.end()) {
        return;
    }
    // Copied because the actions below can change the table: open_response_text_cbox, for example,
    // inserts an entry, after which the iterator must not be used.
    const CellRole role = it.value();
    if (role.cell == Cell::cbox) {
        // A press on the drawn field starts the editing in a real combobox.
        if (mouse->button() == Qt::LeftButton && response_text_face->isEnabled()) {
            QStyleOptionComboBox option;
            option.initFrom(main_frame);
            option.rect = response_text_face->geometry();
            option.editable = true;
            option.frame = true;
            option.subControls = QStyle::SC_All;
            // Whether the press fell on the arrow is worked out on the drawn field, with the same
            // style query as the drawing, so that one press opens the list just as it would on a
            // real combobox.
            bool arrow = main_frame->style()
                             ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, main_frame)
                             .contains(mouse->position().toPoint());
            MyCombobox* cbox = open_response_text_cbox();
            cbox->lineEdit()->setFocus(Qt::MouseFocusReason);
            if (arrow) {
                cbox->showPopup();
            }
        }
        // The response field ends here for every button, so a right press on it does not open the
        // row's menu.
        return;
    }
    if (mouse->button() == Qt::LeftButton) {
        switch (role.cell) {
            case Cell::activate:
                activate_clock();
                return;
            case Cell::correction:
                for (const CorrectionButton& button : correction_buttons) {
                    if (button.label == watched) {
                        QString sign = button.sign;
                        int minutes = button.minutes;
                        correction(sign, minutes);
                        break;
                    }
                }
                return;
            case Cell::fold:
                main_account_frame.fold_sub_clocks();
                return;
            case Cell::pencil:
                activate_edit_response_text();
                return;
            case Cell::template_mark:
                activate_add_response_texts();
                return;
            case Cell::hours_pencil:
                activate_edit_hours_left();
                return;
            default:
                if (role.click) {
                    clock_frame_clicked();
                }
                return;
        }
    }
    if (mouse->button() == Qt::RightButton && role.right_click) {
        right_clicked(mouse->globalPosition().toPoint());
    }
}

void ClockFrame::clock_frame_enter() {
    on_clock_frame = true;
    update_background_color();
}

// Besides the hover this ends an editing that led to nothing: a combobox opened by the pencil and
// left empty gives way to the pencil again. One that has the focus or an open list survives, as
// close_response_text_cbox is called without force.
void ClockFrame::clock_frame_leave() {
    on_clock_frame = false;
    if (added_time_tip != nullptr) {
        added_time_tip->set_count_down_near_end();
    }
    update_background_color();
    // The flag has to fall before the state is worked out, since it alone can hold the column in
    // "cbox" when there is no text and no template.
    if (response_text_edit) {
        response_text_edit = false;
        update_response_text_lbl_state();
    }
    close_response_text_cbox(false);
}

// Puts a real combobox in the place of the drawn field, or returns the one already there. Its role
// in the table, the event filter and the connections made here are all undone in
// close_response_text_cbox, so the two have to be changed together.
MyCombobox* ClockFrame::open_response_text_cbox() {
    if (response_text_cbox != nullptr) {
        return response_text_cbox;
    }
    auto* cbox = new ResponseCombobox(main_frame, 45);
    cbox->before_popup = [this] { update_response_text_cbox_from_clock(); };
    cbox->setEditable(true);
    cbox->setEnabled(response_text_face->isEnabled());
    response_text_cbox = cbox;
    cbox->setEditText(clock.get_response_text());
    watch(cbox, Cell::cbox, false, false);
    cbox->installEventFilter(this);
    main_frame->set_editor(cbox, response_text_face);
    // textEdited comes from the user's typing only; a text set by setEditText in
    // update_response_text_from_clock is therefore not written back to the clock.
    QObject::connect(cbox->lineEdit(), &QLineEdit::textEdited, this, [this] { update_response_text_to_clock(); });
    // Sent on Enter and when the field loses the focus. If the pointer has left the row in the
    // meantime, clock_frame_leave found the field in use and left it open, so the closing is made
    // up for here.
    QObject::connect(cbox->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        update_response_text_to_clock();
        if (!on_clock_frame) {
            close_response_text_cbox(false);
        }
    });
    QObject::connect(cbox, &QComboBox::activated, this, [this] { update_response_text_to_clock(); });
    update_packed_time_column();
    return cbox;
}

// Takes the combobox away and lets the drawn field return. Without even_with_focus it leaves a
// combobox alone that is still in use, and with no combobox it does nothing.
void ClockFrame::close_response_text_cbox(bool even_with_focus) {
    MyCombobox* cbox = response_text_cbox;
    if (cbox == nullptr) {
        return;
    }
    // Still being typed in, or its list is open: it stays until the editing ends.
    if (!even_with_focus && (cbox->hasFocus() || cbox->lineEdit()->hasFocus() || cbox->view()->isVisible())) {
        return;
    }
    // Cleared first, so that anything called during the removal already finds no combobox.
    response_text_cbox = nullptr;
    // The key is an address; left in the table it could pass the old role to another object that
    // later gets the same address.
    cells.remove(cbox);
    cbox->removeEventFilter(this);
    main_frame->set_editor(nullptr, nullptr);
    // Disconnected before hiding: hiding a field that has the focus makes it send editingFinished,
    // which would come back into this row.
    QObject::disconnect(cbox, nullptr, this, nullptr);
    QObject::disconnect(cbox->lineEdit(), nullptr, this, nullptr);
    cbox->hide();
    // Deletion waits for the event loop because this method can run inside a signal of the
    // combobox's own line edit; deleting the sender at once would pull it away from under its
    // signal.
    cbox->deleteLater();
    update_packed_time_column();
}

// A click toggles the selection: it selects the row, or clears the selection when the row already
// has it. In states other than "normal" and "endofwork" the click is ignored.
void ClockFrame::clock_frame_clicked() {
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    if (is_selected()) {
        capture_tab.set_selected_clock_frame_none();
    } else {
        capture_tab.set_selected_clock_frame(this);
    }
    update_background_color();
}

// Selects the row before the menu opens, because the menu is filled from the selected clock.
// Unlike a left click it leaves a selected row selected. The menu key comes here too, with a place
// instead of a mouse event.
void ClockFrame::right_clicked(const QPoint& global_pos) {
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    if (!is_selected()) {
        capture_tab.set_selected_clock_frame(this);
    }
    option_menu->popup(*this, global_pos);
}

// ================================================================================================
// ClockFrame: clock control
// ================================================================================================

bool ClockFrame::activate_clock() {
    // Returns false, with nothing changed, when the state allows no start; only "normal" and
    // "study" do.
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "study") {
        return false;
    }
    // The head follows the start so that its break switch shows the pause clock as the start left
    // it. update_clock comes last and sets ticking, without which the second tick would pass the
    // row by.
    clock.start();
    capture_tab.head->update();
    capture_tab.set_selected_clock_frame(this);
    update_clock();
    return true;
}

// Returns whether the clock accepted the correction. It neither checks the action state nor
// redraws the row; correction does both. The two readings are called for their effect on the
// clocks, so their results are dropped, and they have to stay ahead of add_time.
bool ClockFrame::add_time(const QString& sign, int minutes) {
    // The refusal of a minus is judged on the present totals, not on the last reading.
    clock.get_total_time();
    data_manager.get_work_clock()->get_total_time();
    bool accepted = clock.add_time(sign, minutes);
    capture_tab.head->update();
    return accepted;
}

// The tip with the added minutes appears only for an accepted correction, whereas the row is
// redrawn after a refusal as well.
void ClockFrame::correction(const QString& sign, int minutes) {
    if (main_app.get_action_state() != "normal") {
        return;
    }
    if (add_time(sign, minutes)) {
        get_added_time_tip()->showresponse(sign, minutes);
    }
    update_clock();
}

void ClockFrame::update_start() {
    update_background_color();
    update_clock();
    update_clock_properties();
    update_fold_out_state();
}

void ClockFrame::update() {
    update_packed_time_column();
    update_fold_out_state();
    update_background_color();
    update_clock();
}

// Redraws what an action on the clock can change. By calling auto_update_clock it also decides
// anew whether the row ticks, so this is the call that sets a started clock's row going. The count
// restarts at 1, which loses nothing because the remaining hours are worked out here at once.
void ClockFrame::update_clock() {
    update_activation_state();
    auto_update_clock(1);
    update_time_font_color_state();
    update_response_text_from_clock();
    update_response_text_lbl_state();
    update_remaining_hours();
}

// The same work as a tick, for the present moment instead of the time that the tick brings.
void ClockFrame::auto_update_clock(int count) { auto_update_clock_at(main_app.time().now_utc(), count); }

// Writes the total at the given time and the added time, then settles whether the next tick goes
// on. The time is a parameter so that a tick can pass on the moment it was given.
void ClockFrame::auto_update_clock_at(const QDateTime& utc, int count) {
    QString total = Clock::str_timedelta(clock.get_total_time_at(utc));
    auto [sign, added] = clock.get_added_time();
    lbl_total_time->setText(total);
    lbl_total_time_2->setText(total);
    // Corrections can cancel each other out, as +5 and then -5 do; the sum is zero but the list is
    // not empty, and the mark then hints at the tip that lists them.
    if (added == kZero) {
        lbl_add_time->set_info_mark(!clock.get_recording_correction_dict_list().isEmpty());
    } else {
        lbl_add_time->setText("( " + sign + " " + added + " )");
    }
    // The counts 1 to 60 just move on by one; at 61 the remaining hours are worked out again and
    // the count returns to 1. The hours thus follow about once a minute while the total follows
    // every tick.
    if (count > 60) {
        update_remaining_hours();
        count = 1;
    } else {
        ++count;
    }
    // Three things keep the row ticking: a running clock, the state "normal" and a row that is not
    // marked as deleted. When one falls away the row stays still until something calls
    // update_clock again.
    ticking = clock.get_runninig() && main_app.get_action_state() == "normal" && !frame_deleted;
    tick_count = count;
    // On the last tick the clock symbol and the switch picture still show a running clock and have
    // to be put right.
    if (!ticking) {
        update_activation_state();
    }
}

// Reads again what an edit of the account can change, such as the name, the response texts, the
// hours and the expiration date. The time figures are left to update_clock.
void ClockFrame::update_clock_properties() {
    update_activation_state();
    update_name();
    update_response_text_lbl_state();
    update_response_text_from_clock();
    update_response_text_cbox_from_clock();
    update_remaining_hours();
    update_date_expiration();
}

// Renews the copies of the style and language tables first, because everything below reads them.
// After that tips, colours, pictures and texts are set again; update_background_color comes last
// and also settles the colour of the template mark.
void ClockFrame::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    for (TipBase* tip : std::initializer_list<TipBase*>{
             added_time_tip, time_tip, name_tip, add_time_info, cbox_tip, template_tip, edit_response_tip,
             hours_used_tip, percent_tip, hours_left_tip, expiration_tip}) {
        if (tip != nullptr) {
            tip->refresh();
        }
    }
    for (CorrectionButton& button : correction_buttons) {
        if (button.tip != nullptr) {
            button.tip->refresh();
        }
    }
    refresh_style_tree(main_frame);
    lbl_name->set_stretch_floor_text(data_manager.language_text("without_allocation"));
    // Every cell starts again from the style's font colour, as a restyled label would.
    const QColor font = style_color(style_dict, "font_color");
    for (RowCell* cell : {lbl_view_sub_clocks, lbl_indent, lbl_name, btn_add_response_texts, btn_edit_response_text,
                          lbl_running_clock, lbl_total_time, lbl_total_time_2, lbl_add_time,
                          lbl_duration_to_expiration, lbl_hours_left, btn_edit_hours_left, lbl_prozent_progress,
                          lbl_hours_used}) {
        cell->set_text_color(font);
    }
    // The pictures are taken from the image table again, in their resting form.
    for (CorrectionButton& button : correction_buttons) {
        set_image(button.label, button.rest_image);
    }
    QColor grey = style_color(style_dict, "highlight_color_grey");
    // Has to follow the loop that sets the font colour, which would otherwise overwrite the grey
    // of these cells.
    for (RowCell* label : {lbl_view_sub_clocks, btn_edit_response_text, btn_edit_hours_left, lbl_add_time}) {
        label->set_text_color(grey);
    }
    if (edit_response_tip != nullptr) {
        edit_response_tip->text = data_manager.language_text("new_comment");
    }
    apply_correction_tip_texts();
    apply_fit_texts();
    // Cleared so that set_time_font_color does not return early: the key may be the same as before
    // while the colour behind it has changed.
    time_font_color.clear();
    update_time_font_color_state();
    update_name();
    update_remaining_hours();
    update_date_expiration();
    update_activation_state();
    update_background_color();
}

void ClockFrame::apply_fit_texts() {
    // The longest text each cell holds in the current language; digits are all as wide as "0".
    const QString unit = " " + data_manager.language_text("hours_abbreviation");
    const QString days = data_manager.language_text("days");
    const QString weeks = data_manager.language_text("weeks");
    lbl_view_sub_clocks->set_fit_texts({"  ⮞", "  ⮟"});
    btn_add_response_texts->set_fit_texts({"📝"});
    btn_edit_response_text->set_fit_texts({"🖍"});
    btn_edit_hours_left->set_fit_texts({"🖍"});
    lbl_running_clock->set_fit_texts({"🕐"});
    lbl_total_time->set_fit_texts({"00:00:00"});
    lbl_total_time_2->set_fit_texts({"00:00:00"});
    lbl_add_time->set_fit_texts({"( + 00:00:00 )", "( - 00:00:00 )"});
    lbl_duration_to_expiration->set_fit_texts({"00 " + weeks, "0 " + days});
    lbl_hours_left->set_fit_texts({"-0000.0" + unit});
    lbl_prozent_progress->set_fit_texts({"000 %"});
    lbl_hours_used->set_fit_texts({"(0000.0" + unit + ")", "0000.0" + unit});
}

// The clock shows as running only in the state "normal"; in any other state it is drawn as
// stopped, whatever the clock itself says. While it runs the picture depends on whether the
// account is bookable, and otherwise on whether the pointer is on the switch.
void ClockFrame::update_activation_state() {
    if (clock.get_runninig() && main_app.get_action_state() == "normal") {
        lbl_running_clock->setText("🕐");
        activation_image = clock.get_bookable() == 1 ? "photo_btn_on" : "photo_btn_not_bookable";
    } else {
        lbl_running_clock->setText(QString());
        activation_image = on_activate ? "photo_btn_highlight" : "photo_btn_off";
    }
    set_image(lbl_activate_clock, activation_image);
}

// The selection comes before the hover: a selected row keeps its colour when the pointer moves
// over it.
QString ClockFrame::current_background_key() const {
    if (is_selected()) {
        return "selected_color_grey";
    }
    return on_clock_frame ? "frame_hover_color_grey" : "background_color_grey";
}

void ClockFrame::update_background_color() {
    background_key = current_background_key();
    if (background_key == "background_color_grey") {
        on_clock_frame = false;
    }
    QColor color = style_color(style_dict, background_key);
    main_frame->set_background_color(color);
    // While no template is offered its mark is painted in the row's colour, so it has to follow
    // every change of the background or it would become visible.
    update_edit_response_text();
}

// Decides which cells the view and the state of the response column show, together with their
// margins. The cells are collected with a flag each and switched at the end. It has to run after
// each change of the view, of response_text_lbl_state, or of whether the account has an hours
// budget.
void ClockFrame::update_packed_time_column() {
    QString view = capture_tab.get_time_column();
    bool progress = view == "progress";
    bool single = view == "single_times";
    bool full = view == "full_time";
    lbl_name->setContentsMargins(0, 0, 20, 0);
    // The response column stands 3 px after the spacer; the drawn field has no margins of its own, so
    // the spacer holds the gap, in every state of the column.
    lbl_name_spacer->setContentsMargins(0, 0, progress ? 0 : 3, 0);
    // Which cells the view shows; the row places them once, at its next painting or measuring.
    std::vector<std::pair<RowCell*, bool>> cells;
    // Response column by its state; none in "progress". The combobox, while it exists, takes the face's place.
    QString state = response_text_lbl_state;
    // This local list has the same name as the role table of the row and hides it within this
    // method.
    cells.emplace_back(response_text_face, !progress && state == "cbox");
    cells.emplace_back(btn_add_response_texts, !progress && state == "cbox");
    for (RowCell* cell : {lbl_edit_spacer_44, btn_edit_response_text, lbl_edit_spacer_2}) {
        cells.emplace_back(cell, !progress && state == "edit");
    }
    // Every state other than "cbox" and "edit" gets the empty spacers, so the column keeps its
    // room.
    cells.emplace_back(lbl_empty_spacer_46, !progress && state != "cbox" && state != "edit");
    cells.emplace_back(lbl_empty_spacer_2, !progress && state != "cbox" && state != "edit");
    lbl_empty_spacer_2->setContentsMargins(0, 0, 20, 0);
    lbl_edit_spacer_2->setContentsMargins(0, 0, 20, 0);
    btn_add_response_texts->setContentsMargins(0, 0, 20, 0);
    cells.emplace_back(lbl_running_clock, !progress);
    lbl_running_clock->setContentsMargins(3, 0, 3, 0);
    cells.emplace_back(lbl_total_time, full);
    lbl_total_time->setContentsMargins(1, 0, 1, 0);
    cells.emplace_back(lbl_total_time_2, single);
    lbl_total_time_2->setContentsMargins(3, 0, 3, 0);
    cells.emplace_back(lbl_add_time, single);
    lbl_add_time->setContentsMargins(3, 0, 3, 0);
    cells.emplace_back(lbl_correction_spacer, single);
    for (const CorrectionButton& button : correction_buttons) {
        cells.emplace_back(button.label, single);
        button.label->setContentsMargins(3, 0, 3, 0);
    }
    // Only a main row whose remaining time carries a mark has a budget to edit. Without one a
    // spacer of the same 2 characters and the same margins takes the pencil's place, so the
    // figures stay in line from row to row.
    bool budget = is_main_row() && !clock.get_time_left().second.isEmpty();
    cells.emplace_back(lbl_duration_to_expiration, progress);
    lbl_duration_to_expiration->setContentsMargins(5, 0, 5, 0);
    cells.emplace_back(lbl_hours_left, progress);
    lbl_hours_left->setContentsMargins(1, 0, 1, 0);
    cells.emplace_back(btn_edit_hours_left, progress && budget);
    btn_edit_hours_left->setContentsMargins(5, 0, 5, 0);
    cells.emplace_back(lbl_hours_spacer, progress && !budget);
    lbl_hours_spacer->setContentsMargins(5, 0, 5, 0);
    cells.emplace_back(lbl_prozent_progress, progress);
    lbl_prozent_progress->setContentsMargins(5, 0, 5, 0);
    cells.emplace_back(lbl_hours_used, progress);
    lbl_hours_used->setContentsMargins(1, 0, 1, 0);
    cells.emplace_back(lbl_time_spacer, progress || full);
    lbl_time_spacer->setContentsMargins(3, 0, 3, 0);
    // Hiding comes before showing, so that at no point cells of the old and the new view are
    // switched on together.
    for (const auto& [cell, shown] : cells) {
        if (!shown) {
            cell->setVisible(false);
        }
    }
    for (const auto& [cell, shown] : cells) {
        if (shown) {
            cell->setVisible(true);
        }
    }
}

// A sub row that holds time must not stay folded away; if its account is folded, this opens it.
// Main rows are left alone.
void ClockFrame::update_fold_out_state() {
    if (!is_main_row() && Clock::str_timedelta(clock.get_total_time()) != kZero &&
        !main_account_frame.tree_view) {
        main_account_frame.fold_out_sub_clocks();
    }
}

void ClockFrame::set_time_font_color(const QString& key) {
    if (key == time_font_color) {
        return;
    }
    time_font_color = key;
    QColor color = style_color(style_dict, key);
    lbl_total_time->set_text_color(color);
    lbl_total_time_2->set_text_color(color);
}

void ClockFrame::update_time_font_color_state() {
    // A clock that has just been started counts as having time although it still reads 00:00:00,
    // so its figures turn from grey to the font colour at once.
    bool has_time = clock.get_runninig() || Clock::str_timedelta(clock.get_total_time()) != kZero;
    set_time_font_color(has_time ? "font_color" : "highlight_color_grey");
}

// Gives one line for each event, in the order of the clock's list: an event at 09:15 of kind
// "correction" with the sign "+", the amount 5 and the unit "min" reads "09:15", the word for a
// correction, then "+ 5" and the word for minutes. A kind not listed here is shown as it is
// stored.
QString ClockFrame::correction_event_text() const {
    QStringList lines;
    for (const CorrectionEvent& event : clock.get_recording_correction_dict_list()) {
        QString kind = event.kind == "start"        ? data_manager.language_text("start")
                       : event.kind == "reset"      ? data_manager.language_text("reset")
                       : event.kind == "correction" ? data_manager.language_text("correction")
                       : event.kind == "restored"   ? data_manager.language_text("restored")
                                                    : event.kind;
        QString unit =
            event.unit == "min" ? data_manager.language_text("min") : data_manager.language_text("");
        lines.append(event.timestamp.toString("HH:mm") + " " + kind + ": " + event.sign + " " +
                     event.abs_time + " " + unit);
    }
    return lines.join("\n");
}

// ================================================================================================
// ClockFrame: response texts
// ================================================================================================

void ClockFrame::update_response_text_lbl_state() {
    // Sorts the response column into "cbox", "edit" or "empty". Whatever the texts are, an account
    // without time and the default account stay "empty". Editing is open only in the state
    // "normal", but the text remains visible in the others.
    bool editable = main_app.get_action_state() == "normal";
    response_text_face->setEnabled(editable);
    if (response_text_cbox != nullptr) {
        response_text_cbox->setEnabled(editable);
    }
    bool has_time = Clock::str_timedelta(clock.get_total_time()) != kZero || clock.get_runninig();
    bool not_default = clock.get_id() != 0;
    QString state;
    // Any one of three things calls for the field: templates, an existing text, or an editing
    // begun with the pencil. Without them the pencil is offered, though in a sub row only if
    // get_response_texts_main() is not 1.
    if ((clock.get_response_texts() != kEmptyMarker || !clock.get_response_text().isEmpty() ||
         response_text_edit) &&
        has_time && not_default) {
        state = "cbox";
    } else if (has_time && !response_text_edit && not_default &&
               (is_main_row() || clock.get_response_texts_main() != 1)) {
        state = "edit";
    } else {
        state = "empty";
    }
    bool changed = state != response_text_lbl_state;
    // An account that falls back to "empty", as after a reset to zero, also loses the response
    // text in its clock. This happens on the change only, not at each later call.
    if (state == "empty" && changed) {
        response_text_lbl_state = state;
        reset_edit_response_text();
    }
    response_text_lbl_state = state;
    if (changed) {
        update_packed_time_column();
    }
}

void ClockFrame::update_response_text_to_clock() {
    if (response_text_cbox == nullptr) {
        return;
    }
    QString text = response_text_cbox->currentText();
    // A text of nothing but blanks counts as no text; blanks around other characters are kept.
    if (!text.isEmpty() && text.trimmed().isEmpty()) {
        text.clear();
    }
    text = strip_reserved_characters(text);
    clock.set_response_text(text);
    // Reserved characters that were typed are taken out of the field as well, and the cursor is
    // kept within the shorter text: "ab/" with the cursor at 3 becomes "ab" with the cursor at 2.
    if (response_text_cbox->currentText() != text) {
        int cursor = response_text_cbox->lineEdit()->cursorPosition();
        response_text_cbox->setEditText(text);
        response_text_cbox->lineEdit()->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
    update_edit_response_text();
    update_response_text_lbl_state();
}

void ClockFrame::update_response_text_from_clock() {
    response_text_face->setText(clock.get_response_text());
    // Set only when it differs, because setting the text moves the cursor to the end, which would
    // disturb the user while typing.
    if (response_text_cbox != nullptr && response_text_cbox->currentText() != clock.get_response_text()) {
        response_text_cbox->setEditText(clock.get_response_text());
    }
}

// Fills the list with the clock's templates. clear also empties the edit field, so its text is
// kept aside and put back; the signals are blocked so that nobody sees the empty field in between.
void ClockFrame::update_response_text_cbox_from_clock() {
    if (response_text_cbox == nullptr) {
        return;
    }
    QString text = response_text_cbox->currentText();
    response_text_cbox->blockSignals(true);
    response_text_cbox->clear();
    response_text_cbox->addItems(clock.get_response_text_list());
    response_text_cbox->setEditText(text);
    response_text_cbox->blockSignals(false);
}

// Drops the response text in the clock together with the wish to edit, then shows the result in
// the drawn field and in an open combobox.
void ClockFrame::reset_edit_response_text() {
    response_text_edit = false;
    clock.reset_response_text();
    update_response_text_from_clock();
}

// A template can be made of a text that is not empty and not yet in the clock's list, and only in
// the state "normal". Drawing, hover, keyboard stop and click all ask here, so they agree on when
// the mark is live.
bool ClockFrame::template_offered() const {
    QString text = clock.get_response_text();
    return !text.isEmpty() && !clock.get_response_text_list().contains(text) &&
           main_app.get_action_state() == "normal";
}

void ClockFrame::update_edit_response_text() {
    // Drawn in the row's own colour while it offers nothing: the keyboard would stop at a blank.
    btn_add_response_texts->set_keyboard_stop(template_offered());
    if (template_offered()) {
        btn_add_response_texts->set_text_color(style_color(style_dict, "highlight_color_grey"));
        set_tip_text(template_tip, template_tip_text, data_manager.language_text("add_response_text_template"));
    } else {
        btn_add_response_texts->set_text_color(style_color(style_dict, current_background_key()));
        set_tip_text(template_tip, template_tip_text, QString());
    }
}

void ClockFrame::activate_add_response_texts() {
    if (!template_offered()) {
        return;
    }
    // While the combobox is open its current text counts, otherwise that of the clock. Once the
    // list holds the text, template_offered turns false and the update at the end takes the mark
    // away.
    QString text = response_text_cbox != nullptr ? response_text_cbox->currentText() : clock.get_response_text();
    clock.add_new_response_text_to_list(strip_reserved_characters(text));
    data_manager.update_clocks();
    update_response_text_from_clock();
    update_edit_response_text();
}

void ClockFrame::activate_edit_response_text() {
    if (main_app.get_action_state() != "normal") {
        return;
    }
    // Set before the state is worked out: with neither a text nor a template this flag is what
    // turns "edit" into "cbox", and the field must be placed before the combobox takes its room.
    response_text_edit = true;
    update_response_text_lbl_state();
    open_response_text_cbox();
}

// ================================================================================================
// ClockFrame: figures and name
// ================================================================================================

QString ClockFrame::hours_text(Span span) const {
    // One decimal place and the unit of the current language: a span of 90 minutes comes out as
    // 1.5 hours.
    return numbers::format_for_language(Clock::float_hourdelta(span), 1,
                                        main_app.get_setting("language_name")) +
           " " + data_manager.language_text("hours_abbreviation");
}

// Works out the hours figures and their tips. A main row has hours left and a percentage if it has
// a budget, and its used hours include the sub accounts. A sub row shows only its own hours, in
// brackets, and leaves the other two cells empty.
void ClockFrame::update_remaining_hours() {
    ++remaining_hours_count;
    QString unit = " " + data_manager.language_text("hours_abbreviation");
    QString language = main_app.get_setting("language_name");
    QString left_color = "font_color";
    QString hours_left;
    QString percent;
    QString hours_used;
    QString left_tip = data_manager.language_text("");
    QString percent_text = data_manager.language_text("");
    QString used_tip;
    if (!is_main_row()) {
        // Time in a sub account also counts for its main account, so the main row is brought up to
        // date along with it. The call ends there, because a main row takes the other branch.
        main_account_frame.main_clock_frame->update_remaining_hours();
        hours_used_up = false;
        hours_used = "(" + hours_text(clock.get_recorded_time()) + ")";
        used_tip = data_manager.language_text("hours_used_sub_info");
    } else {
        auto& main_clock = static_cast<MainAccountClock&>(clock);
        // The mark tells the cases apart: empty means that there is no budget, "-" that it is
        // overdrawn, anything else that hours are left.
        auto [left, mark] = main_clock.get_time_left();
        Span recorded = main_clock.get_recorded_time_with_sub_clocks();
        hours_used = hours_text(recorded);
        bool subs = !main_clock.get_sub_clock_list().isEmpty();
        QString share = data_manager.language_text("share_of_the_main_account") + ": " +
                        hours_text(main_clock.get_recorded_time());
        if (mark.isEmpty()) {
            hours_used_up = false;
            used_tip = data_manager.language_text("hours_used") + (subs ? "\n\n" + share : QString());
        } else {
            hours_used_up = mark == "-";
            hours_left = (hours_used_up ? "-" : "") + hours_text(left);
            left_color = hours_used_up ? "caution_color_red" : "font_color";
            double available = main_clock.get_available_hours();
            // Reached only with a budget, whose available hours are the divisor. 25 recorded hours
            // of 40 give 62.5, which rounding half to even shows as 62 %; an overdrawn budget goes
            // above 100 %.
            double ratio = Clock::float_hourdelta(recorded) / available * 100.0;
            percent = numbers::format_for_language(numbers::round_half_even(ratio, 0), 0, language) + " %";
            left_tip = data_manager.language_text("hours_left");
            percent_text = data_manager.language_text("percent_progress") + "\n " + hours_text(recorded) +
                           " / " + numbers::format_for_language(available, 1, language) + unit;
            used_tip = data_manager.language_text("hours_used") + (subs ? "\n" + share : QString());
        }
    }
    lbl_hours_left->setText(hours_left);
    lbl_hours_left->set_text_color(style_color(style_dict, left_color));
    lbl_prozent_progress->setText(percent);
    lbl_prozent_progress->set_text_color(style_color(style_dict, "highlight_color_grey"));
    lbl_hours_used->set_text_color(style_color(style_dict, "highlight_color_grey"));
    set_tip_text(hours_left_tip, hours_left_tip_text, left_tip);
    set_tip_text(percent_tip, percent_tip_text, percent_text);
    // For the default account the used hours and their tip are left as they are.
    if (clock.get_id() != 0) {
        lbl_hours_used->setText(hours_used);
        set_tip_text(hours_used_tip, hours_used_tip_text, used_tip);
    }
    // Comes last because the colour of the name and the warning in its tip depend on
    // hours_used_up, which has only just been settled.
    update_name();
}

// Shows how long the account still runs, in days or weeks, and sets date_expired. The day is the
// local date, so the figure changes at local midnight, but only when this method is called again.
void ClockFrame::update_date_expiration() {
    QDate expiration = clock.get_date_expiration();
    QDate today = main_app.time().now_local().date();
    // One predicate for "no expiration date" everywhere.
    bool none = expiration == no_expiration_date();
    QString text;
    QString tip;
    QString color = "font_color";
    date_expired = false;
    // Sub rows, the default account and accounts without a valid date leave the cell and its tip
    // empty and do not count as expired.
    if (is_main_row() && clock.get_id() != 0 && !none && expiration.isValid()) {
        tip = data_manager.language_text("expiration_date") + " " + expiration.toString("dd.MM.yyyy");
        // On the expiration day itself the result is 0 and the account is still valid; it counts
        // as expired from the day after.
        qint64 days = today.daysTo(expiration);
        if (days < 0) {
            date_expired = true;
            text = "0 " + data_manager.language_text("days");
            color = "caution_color_red";
        } else if (days > 7) {
            // Weeks are rounded to the nearest whole number: 10 days are 1.43 weeks and show as 1,
            // 11 days are 1.57 and show as 2. Up to 7 days the days themselves are shown.
            text = QString::number(std::lround(static_cast<double>(days) / 7.0)) + " " +
                   data_manager.language_text("weeks");
        } else {
            text = QString::number(days) + " " + data_manager.language_text("days");
        }
    }
    lbl_duration_to_expiration->setText(text);
    lbl_duration_to_expiration->set_text_color(style_color(style_dict, color));
    set_tip_text(expiration_tip, expiration_tip_text, tip);
    update_name();
}

// Writes the name and puts its tip together from the account's labels. It reads date_expired and
// hours_used_up, so the methods that settle those two call it as their last step.
void ClockFrame::update_name() {
    lbl_name->setText(clock.get_id() == 0 ? data_manager.language_text("without_allocation")
                                          : clock.get_name());
    QString tip = data_manager.language_text("name") + ": " + clock.get_name() + "\n" +
                  data_manager.language_text("project") + ": " + clock.get_project_label() + "   " +
                  data_manager.language_text("order") + ": " + clock.get_order_label() + "   " +
                  data_manager.language_text("process") + ": " + clock.get_process_label() + "\n" +
                  data_manager.language_text("description") + ": " + clock.get_description();
    // One reason is enough for the warning, and the name stays red until both have gone.
    bool warning = date_expired || hours_used_up;
    if (warning) {
        tip += "\n" + data_manager.language_text("account_date_expiration_or_hours_used_up");
    }
    lbl_name->set_text_color(style_color(style_dict, warning ? "caution_color_red" : "font_color"));
    set_tip_text(name_tip, name_tip_text, tip);
    // Only the main row reports to the account frame; a sub row would otherwise overwrite the
    // warning of its main account.
    if (is_main_row()) {
        main_account_frame.account_date_expiration_or_hours_used_up = warning;
    }
}

// The budget can be edited in the states "normal" and "endofwork", and other states lead to
// show_locked_function. While the hook is unset the click has no effect.
void ClockFrame::activate_edit_hours_left() {
    QString state = main_app.get_action_state();
    if (state == "normal" || state == "endofwork") {
        if (capture_tab.hooks.edit_remaining_time) {
            capture_tab.hooks.edit_remaining_time(clock);
        }
    } else {
        capture_tab.show_locked_function();
    }
}

}  // namespace capture
