/*
 * Shows the result of an account search as groups and rows, takes clicks and menu choices on them
 * and exports selected accounts to a file. AccountTotal goes through the tab's entries once,
 * adding a header where the group changes and a row for each entry. Its AccountRowForm holds the
 * widths, height and colours for all rows, so it has to be measured before the first row is built.
 * A row paints its cells itself, except for the status cell, which is a label lying on it. Clicks
 * go to the tab's selection, and the row menu works on what is selected there.
 */
#include "gui/window_main/page_main/tab_accounts/tab_accounts_body.h"

#include <QDebug>
#include <QDir>
#include <QHash>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QVBoxLayout>

#include "core/account_exchange.h"
#include "core/account_input.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "gui/dialog_frame.h"
#include "gui/dialogs.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/keyboard_menu.h"
#include "gui/painted_row.h"
#include "gui/response_tips.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/export_folder.h"
#include "gui/window_main/page_main/tab_accounts/account_columns.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"

namespace {

const QString kSubMark = QString::fromUtf8("⮞") + "   ";

// Both the value that stands for no date and an invalid date give a dash; the fifth of March 2030
// gives "05.03.2030".
QString date_cell(const QDate& date) {
    return account_input::is_no_date(date) || !date.isValid() ? QString(" - ") : date.toString("dd.MM.yyyy");
}

QString hours_cell(double hours, const DataManager& data_manager, const QString& language) {
    // Only an exact 0 reads as a dash; a value such as 0.25 is formatted and gets the unit.
    if (hours == 0) {
        return " - ";
    }
    return numbers::format_for_language(hours, 3, language, true) + " " +
           data_manager.language_text("hours_abbreviation");
}

bool is_press(QEvent* event, Qt::MouseButton button) {
    return event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == button;
}

}  // namespace

// ================================================================================================
// group header
// ================================================================================================

namespace accounts {

GroupFrame::GroupFrame(QWidget* container, App& app, Gui_Manager& gui_manager, AccountsTab& tab_,
                       const QString& name)
    : group_name(name), main_app(app), data_manager(*app.get_data_manager()), gui(gui_manager), tab(tab_) {
    main_frame = new MyFrame(container, data_manager);
    create_main_frame();
}

void GroupFrame::create_main_frame() {
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    separator = new MyFrame(main_frame, data_manager);
    separator->setFixedHeight(2);
    separator->set_highlight_thickness(1);
    layout->addWidget(separator);
    // The name " - " stands for accounts without a group: their header is the separator line
    // alone. The two labels are then never created, which is why refresh() tests for them.
    if (group_name != " - ") {
        create_group_head_frame();
    }
    refresh();
}

QFont GroupFrame::group_font() const {
    QFont font(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt());
    font.setBold(true);
    return font;
}

void GroupFrame::create_group_head_frame() {
    name_row = new MyFrame(main_frame, data_manager);
    auto* row = new QHBoxLayout(name_row);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    lbl_group_name = new MyLabel(name_row, data_manager, "  " + group_name);
    lbl_group_name->setTextFormat(Qt::PlainText);
    lbl_group_name->setFont(group_font());
    lbl_edit = new MyLabel(name_row, data_manager, QString::fromUtf8("🖍"));
    // Coloured to show or hide it, which a picture from the colour font would ignore.
    lbl_edit->set_mark(true);
    lbl_edit->set_width_chars(5);
    lbl_edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addWidget(lbl_group_name);
    row->addWidget(lbl_edit);
    row->addStretch(1);
    main_frame->layout()->addWidget(name_row);
    lbl_group_name->installEventFilter(this);
    lbl_edit->installEventFilter(this);
    // Both labels take part in the tab order, the name before the pencil.
    reach_by_tab({lbl_group_name, lbl_edit});
}

// Watches the two labels of the header. The press on the pencil is the one event consumed; the
// others go on to the labels as usual.
bool GroupFrame::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lbl_edit) {
        // The pencil shows while the pointer or the keyboard is on it: a ring round nothing tells nothing.
        if (event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) {
            enter_group_edit();
        } else if ((event->type() == QEvent::Leave && !lbl_edit->hasFocus()) ||
                   (event->type() == QEvent::FocusOut && !lbl_edit->underMouse())) {
            leave_group_edit();
        } else if (is_press(event, Qt::LeftButton)) {
            activate_group_edit();
            return true;
        }
    } else if (watched == lbl_group_name) {
        if (event->type() == QEvent::Enter) {
            // Over the name the pencil appears in the highlight colour, as a hint; it takes the
            // full font colour only when reached itself.
            enter_group_name();
        } else if (event->type() == QEvent::Leave) {
            leave_group_name();
        }
    }
    return false;
}

void GroupFrame::enter_group_edit() {
    lbl_edit->set_text_color(style_color(data_manager.get_style_dict(), "font_color"));
}

// The pencil is hidden by painting it in the background colour. It keeps its place in the row, so
// nothing moves when it appears and it can still be entered.
void GroupFrame::leave_group_edit() {
    lbl_edit->set_text_color(style_color(data_manager.get_style_dict(), "background_color_grey"));
}

void GroupFrame::enter_group_name() {
    lbl_edit->set_text_color(style_color(data_manager.get_style_dict(), "highlight_color_grey"));
}

void GroupFrame::leave_group_name() { leave_group_edit(); }

void GroupFrame::activate_group_edit() {
    // In a locked state check_unlocked() has already shown its message.
    if (!tab.check_unlocked()) {
        return;
    }
    gui.main_window->open_edit_group_name(group_name, tab.dialog_opener());
}

void GroupFrame::refresh() {
    const TextTable& style_dict = data_manager.get_style_dict();
    refresh_style_tree(main_frame);
    separator->set_highlight_color(style_color(style_dict, "highlight_color_grey"));
    separator->set_highlight_thickness(1);
    if (lbl_group_name != nullptr) {
        // Built from the settings again, so that a changed font family or size reaches the header.
        lbl_group_name->setFont(group_font());
        // Paints the pencil in the background colour of the new style; in the old one it would
        // show.
        leave_group_edit();
    }
}

}  // namespace accounts

// ================================================================================================
// account rows
// ================================================================================================

namespace {

using namespace account_columns;
constexpr int kCellCount = account_columns::kCount;
static_assert(kCellCount == AccountRowForm::cell_count, "the row form holds one width per cell");

int cell_padding(int cell) { return columns()[static_cast<std::size_t>(cell)].padding; }

}  // namespace

AccountRowFrame::AccountRowFrame(QWidget* parent, DataManager& dm, const AccountRowForm& form)
    : MyFrame(parent, dm), form_(form) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The height is read from the form once, here, so the form has to be measured before a row is
    // built.
    setFixedHeight(form_.status_height);
}

// Repaints just the one cell, and only when its text differs. The list's measured column widths
// are not touched: whoever changes texts has to make the list measure again, as
// AccountTotal::refresh() does.
void AccountRowFrame::set_cell_text(int cell, const QString& text) {
    QString& held = texts_[static_cast<std::size_t>(cell)];
    if (held != text) {
        held = text;
        update(cell_rect(cell));
    }
}

// The full cell without its padding taken off; positions come from the shared form, so every row
// has its cells at the same places.
QRect AccountRowFrame::cell_rect(int cell) const {
    return QRect(form_.cell_lefts[static_cast<std::size_t>(cell)], 0, form_.cell_widths[static_cast<std::size_t>(cell)],
                 height());
}

QSize AccountRowFrame::sizeHint() const { return QSize(form_.row_width, form_.status_height); }

// The row cannot be squeezed below the sum of its columns; a narrower view has to scroll sideways
// instead.
QSize AccountRowFrame::minimumSizeHint() const { return sizeHint(); }

QRect AccountRowFrame::text_room(int cell) const {
    const int padding = cell_padding(cell);
    // A cell of 120 px with a padding of 20 leaves 80 px for the text, one with a padding of 3
    // leaves 114.
    return cell_rect(cell).adjusted(padding, 0, -padding, 0);
}

QString AccountRowFrame::shown_text(int cell) const {
    // A text wider than its column ends in an ellipsis inside the column's padding: cut at the column's
    // edge, it ran on into the neighbour's text as if it were one.
    return fontMetrics().elidedText(cell_text(cell), Qt::ElideRight, text_room(cell).width());
}

void AccountRowFrame::paintEvent(QPaintEvent* event) {
    // The base class paints first, so that the texts come on top of the background.
    MyFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(form_.text);
    const QRect dirty = event->rect();
    // The status cell is the label over cell 0; the others are drawn as a plain-text label draws them.
    for (int i = kName; i < kCellCount; ++i) {
        // Cells outside the area to be repainted are skipped, so a change of one cell does not
        // draw the whole row again.
        if (cell_text(i).isEmpty() || !cell_rect(i).intersects(dirty)) {
            continue;
        }
        const QRect room = text_room(i);
        // Each call replaces the clip of the cell before, so no text can run into its neighbour.
        painter.setClipRect(room);
        draw_text_line(painter, room, account_columns::alignment(i), shown_text(i));
    }
}

AccountFrame::AccountFrame(QWidget* container, App& app, Gui_Manager& gui_manager, AccountsTab& tab_,
                           AccountTotal& scope, const AccountListEntry& entry)
    : account_scope(scope),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      tab(tab_),
      account_dict(entry) {
    // The frame takes its size from the list's form, which AccountTotal measures before it builds
    // its rows.
    main_frame = new AccountRowFrame(container, data_manager, account_scope.row_form());
    main_frame->setAutoFillBackground(true);
    create_main_frame();
}

// The selection may still point at this row, so the row takes itself out; the tab and its
// selection have to be alive at this time.
AccountFrame::~AccountFrame() { tab.selection().forget(this); }

// Until the first re-read the entry from the search answers for the ids and the kind; after it
// detail_dict does.
int AccountFrame::account_id() const { return detail_dict ? detail_dict->account_id : account_dict.account_id; }
int AccountFrame::main_id() const { return detail_dict ? detail_dict->main_id : account_dict.main_id; }
int AccountFrame::account_kind() const {
    return detail_dict ? detail_dict->account_kind : account_dict.account_kind;
}

// Returns a copy, so a dialog can keep the record after the row is gone.
AccountRecord AccountFrame::record() const { return detail_dict ? *detail_dict : account_exchange::record_of(account_dict); }

ordered_json AccountFrame::exchange_object() const {
    return detail_dict ? account_exchange::account_object(*detail_dict)
                       : account_exchange::account_object(account_dict);
}

// The status text lives in the label and the others in the painted row; the list measures all its
// columns through this one method.
QString AccountFrame::cell_text(int cell) const {
    return cell == kStatus ? btn_status->text() : main_frame->cell_text(cell);
}

QRect AccountFrame::cell_rect(int cell) const { return main_frame->cell_rect(cell); }

void AccountFrame::create_main_frame() {
    const AccountRowForm& form = account_scope.row_form();
    btn_status = new MyLabel(main_frame, data_manager);
    btn_status->setTextFormat(Qt::PlainText);
    // The row paints the background under its status cell too: a hover or selection sets one palette.
    btn_status->setAutoFillBackground(false);
    const int padding = cell_padding(kStatus);
    // The margins have to be those of the probe label in measure_row_form(), from which the height
    // of all rows is taken.
    btn_status->setContentsMargins(padding, 10, padding, 10);
    btn_status->setAlignment(account_columns::alignment(kStatus));
    // Rows of sub-accounts, whose status cell is empty, stand as high as those of main accounts. The
    // height is measured once for the list: measuring the symbol's glyph per row costs most of a build.
    btn_status->setGeometry(main_frame->cell_rect(kStatus));
    btn_status->installEventFilter(this);
    // Label and row share one filter, which tells them apart by the watched object.
    main_frame->installEventFilter(this);
    // The row first, then its status cell, which stands at its left. A sub-account's cell shows
    // nothing and does nothing: no stop.
    reach_by_tab({main_frame});
    if (is_main()) {
        reach_by_tab({btn_status});
    }
    // The menu asked for by keyboard takes the same path as a right click, including the test of
    // the action state.
    KeyboardMenu::watch(main_frame, [this](const QPoint& place) { right_clicked(place); });

    // For a sub-account these cells and the status stay empty, and paintEvent() passes over empty
    // cells.
    if (account_dict.account_kind == 1) {
        main_frame->set_cell_text(kProject, account_dict.project_label);
        main_frame->set_cell_text(kOrder, account_dict.order_label);
        main_frame->set_cell_text(kProcess, account_dict.process_label);
        main_frame->set_cell_text(kResponseCode, account_dict.response_code);
        main_frame->set_cell_text(kExpiration, date_cell(account_dict.date_expiration));
        main_frame->set_cell_text(kHours, hours_cell(account_dict.available_hours, data_manager, form.language));
        status = account_dict.status;
    }
    main_frame->set_cell_text(kDescription, account_dict.description_text);
    // Comes after the status has been read above, since the symbol depends on it.
    set_status_cell();
    set_language_cells();
    update();
}

// Sets symbol, colour and tip together, so that an existing tip never names the action of the
// former state.
void AccountFrame::set_status_cell() {
    if (is_main()) {
        btn_status->setText(status == "closed" ? QString::fromUtf8("⬛") : QString::fromUtf8("🔲"));
    } else {
        btn_status->clear();
    }
    btn_status->set_text_color(account_scope.row_form().status_text);
    if (btn_status_ttp != nullptr) {
        btn_status_ttp->text = status_tip_text();
    }
}

QString AccountFrame::status_tip_text() const {
    if (!is_main()) {
        return QString();
    }
    // The tip names what a click would do and not the present state: a closed account shows
    // "open_up".
    return data_manager.language_text(status == "closed" ? "open_up" : "close");
}

// Holds the cells whose text can depend on the language, apart from the fixed ones, so that
// refresh() can set them again. Booking flags are filled for main accounts only.
void AccountFrame::set_language_cells() {
    const bool main = account_dict.account_kind == 1;
    main_frame->set_cell_text(kName, main ? account_dict.name : kSubMark + account_dict.name);
    auto yes_no = [this](int flag) { return data_manager.language_text(flag == 1 ? "yes" : "no"); };
    if (main) {
        main_frame->set_cell_text(kBookable, yes_no(account_dict.bookable));
        main_frame->set_cell_text(kExternal, yes_no(account_dict.external_booking));
        main_frame->set_cell_text(kTemplates, account_dict.response_texts);
    } else {
        // With response_texts_main at 1 a sub-account uses the texts of its main account, and the
        // cell says so behind the mark instead of listing its own.
        main_frame->set_cell_text(kTemplates, account_dict.response_texts_main == 1
                                                  ? kSubMark + data_manager.language_text("main_response_texts")
                                                  : account_dict.response_texts);
    }
}

// Hover events are noted and passed on, while left and right presses are consumed. Passed on, a
// press could travel from the label to the row and on to the canvas, where a press clears the
// selection.
bool AccountFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::Enter:
            if (watched == main_frame) {
                enter_account();
            } else if (watched == btn_status) {
                enter_status();
            }
            return false;
        case QEvent::Leave:
            if (watched == main_frame) {
                leave_account();
            } else if (watched == btn_status) {
                leave_status();
            }
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                // Ctrl is tested before the place of the click, so a Ctrl click on the status cell
                // adds to the selection and does not close or open the account.
                if (mouse->modifiers() & Qt::ControlModifier) {
                    append_activate_account();
                } else if (watched == btn_status) {
                    change_status();
                } else {
                    activate_account();
                }
                return true;
            }
            if (mouse->button() == Qt::RightButton) {
                right_clicked(mouse->globalPosition().toPoint());
                return true;
            }
            return false;
        }
        default:
            return false;
    }
}

void AccountFrame::enter_status() {
    btn_status->set_text_color(account_scope.row_form().status_hover_text);
    if (!is_main()) {
        return;
    }
    // The tip is created at the first hover, so rows the pointer never reaches have none; from
    // then on the row uses the same one.
    if (btn_status_ttp == nullptr) {
        btn_status_ttp = new CreateInfo(btn_status, main_app, 30, 25, status_tip_text());
    }
    // Set at every hover, because the status may have changed since the last one.
    btn_status_ttp->text = status_tip_text();
    btn_status_ttp->scheduleinfo();
}

void AccountFrame::leave_status() {
    btn_status->set_text_color(account_scope.row_form().status_text);
    if (btn_status_ttp != nullptr) {
        btn_status_ttp->hideinfo();
    }
}

void AccountFrame::change_status() {
    if (!is_main()) {
        return;
    }
    if (!tab.check_unlocked()) {
        return;
    }
    // Closing asks first through a warning window; opening again happens at once.
    if (status != "closed") {
        close_account();
    } else {
        open_account();
    }
}

void AccountFrame::close_account() {
    AccountsTab* owner = &tab;
    AccountRecord account = record();
    // The window gets the tab and a copy of the record, not the row: a new search may destroy the
    // row while the window is still open.
    new CloseAccountWarning(main_app, gui, tab.dialog_opener(), [owner, account] { owner->close_account(account); });
}

void AccountFrame::open_account() { tab.open_account(record()); }

void AccountFrame::enter_account() {
    on_account = true;
    update();
}

void AccountFrame::leave_account() {
    on_account = false;
    update();
}

void AccountFrame::append_activate_account() { tab.selection().ctrl_click(this, &account_scope); }

void AccountFrame::activate_account() { tab.selection().click(this, &account_scope); }

void AccountFrame::activate_all_accounts() {
    QList<AccountFrame*> rows;
    for (const auto& row : account_scope.account_frame_list) {
        rows.append(row.get());
    }
    tab.activate_all_account_frames(rows);
}

void AccountFrame::right_clicked(const QPoint& global_pos) {
    // In other states the right click does nothing and shows no message, unlike a click on the
    // status cell.
    QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        return;
    }
    // Selecting comes before the popup, since build_options() takes its accounts from the
    // selection.
    tab.selection().right_click(this, &account_scope);
    tab.option_menu().popup(global_pos);
}

// Reads the stored record again and shows its status; the other cells keep their texts from the
// search. If reading fails, the row stays entirely as it was.
void AccountFrame::reload_account_dict() {
    try {
        detail_dict = data_manager.get_account_dict_by_account_id(account_dict.account_id);
    } catch (const std::exception& error) {
        qWarning() << "re-reading an account:" << error.what();
        return;
    }
    // A sub-account keeps an empty status here, so its state has to be read from record() instead.
    status = is_main() ? detail_dict->status : QString();
    set_status_cell();
}

void AccountFrame::set_selected(bool on) {
    selected = on;
    update();
}

void AccountFrame::update() {
    const AccountRowForm& form = account_scope.row_form();
    // Selected wins over hovered, and hovered over the plain background; a selected row does not
    // change colour under the pointer.
    const QColor& background = selected ? form.selected : on_account ? form.hover : form.background;
    // Setting only a different colour spares the other rows a repaint when the whole list is
    // updated.
    if (main_frame->background_color() != background) {
        main_frame->set_background_color(background);
    }
}

void AccountFrame::refresh() {
    refresh_style_tree(main_frame);
    if (btn_status_ttp != nullptr) {
        btn_status_ttp->refresh();
    }
    // The walk over the style tree comes first; status colour, texts and background are then set
    // from the list's form, which AccountTotal::refresh() has read anew by now.
    set_status_cell();
    set_language_cells();
    update();
}

// ================================================================================================
// result list
// ================================================================================================

AccountTotal::AccountTotal(QWidget* container, App& app, Gui_Manager& gui_manager, AccountsTab& tab_)
    : main_app(app), gui(gui_manager), tab(tab_) {
    main_frame = new MyCanvas(container, *app.get_data_manager());
    create_main_frame();
}

AccountTotal::~AccountTotal() {
    // Rows first: they leave the selection while the tab still stands.
    account_frame_list.clear();
    group_frame_list.clear();
    // The row objects do not delete their widgets; these are children of the canvas and go with
    // it. If Qt has already deleted the canvas the pointer is null, and deleting null does
    // nothing.
    delete main_frame.data();
}

// Builds headers and rows in the order of the tab's entries, which has to be grouped already: a
// group that turns up again after another one gets a second header.
void AccountTotal::create_main_frame() {
    MyCanvas* canvas = main_frame.data();
    QObject::connect(canvas, &MyCanvas::pressed, canvas, [this] { tab.empty_body_clicked(); });
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Starting with " - " means that leading accounts without a group get no header. The groups "
    // - ", A, A, B give two headers, one for A and one for B.
    QString previous_group = " - ";
    const QList<AccountListEntry>& records = tab.get_account_dict_list();
    // Has to run before the loop, as each row takes its height and its cell positions from the
    // form.
    measure_row_form();
    account_frame_list.reserve(records.size());
    for (const AccountListEntry& record : records) {
        if (record.group != previous_group) {
            auto header = std::make_unique<accounts::GroupFrame>(main_frame, main_app, gui, tab, record.group);
            layout->addWidget(header->main_frame);
            group_frame_list.push_back(std::move(header));
        }
        // The list passes itself as the row's scope; the row reads the form from it and uses its
        // address in the selection.
        auto row = std::make_unique<AccountFrame>(main_frame, main_app, gui, tab, *this, record);
        layout->addWidget(row->main_frame);
        account_frame_list.push_back(std::move(row));
        previous_group = record.group;
    }
    // Takes the height left below the last row, so that a short list stays at the top.
    layout->addStretch(1);
    update();
}

// Gives the form its first values: height, caption widths and colours. The widths are provisional,
// because the tab calls fit_columns() once the list is in place.
void AccountTotal::measure_row_form() {
    row_form_.language = main_app.get_setting("language_name");
    // Rows take the font of the list; a probe status cell measures for all of them.
    MyLabel probe(main_frame, *main_app.get_data_manager(), QString::fromUtf8("🔲"));
    probe.setTextFormat(Qt::PlainText);
    probe.setContentsMargins(cell_padding(kStatus), 10, cell_padding(kStatus), 10);
    row_form_.status_height = probe.sizeHint().height();
    row_form_.row_width = 0;
    for (int i = 0; i < kCellCount; ++i) {
        // Each column starts where the ones before it end: widths of 30, 90 and 60 give left edges
        // of 0, 30 and 120 and a row width of 180.
        row_form_.cell_lefts[i] = row_form_.row_width;
        // Each column its caption until the tab shares the row by the values.
        row_form_.cell_widths[i] =
            account_columns::need(i, probe.fontMetrics(),
                                  main_app.get_data_manager()->language_text(columns()[static_cast<std::size_t>(i)].key), 0)
                .caption;
        row_form_.row_width += row_form_.cell_widths[i];
    }
    read_row_colors();
}

// Returns the widest text of each column without padding, which need() adds. The result is kept
// until the font changes or refresh() drops it, so resizing the view does not measure all rows
// again.
const std::array<int, AccountRowForm::cell_count>& AccountTotal::content_widths() {
    // Without a canvas the application's default font stands in.
    const QFont font = main_frame ? main_frame->font() : QFont();
    if (contents_font_ && *contents_font_ == font) {
        return content_widths_;
    }
    contents_font_ = font;
    const QFontMetrics metrics(font);
    content_widths_.fill(0);
    // Most cells repeat a text of the rows above (the status marks, the flags, a family's labels):
    // each text is shaped once, the status marks' colour glyphs being the dearest of all.
    QHash<QString, int> measured;
    measured.reserve(static_cast<qsizetype>(account_frame_list.size()) * 4);
    for (const auto& row : account_frame_list) {
        for (int i = 0; i < kCellCount; ++i) {
            const QString text = row->cell_text(i);
            // Empty texts are passed over, so a column with no text in any row stays at 0.
            if (text.isEmpty()) {
                continue;
            }
            auto found = measured.constFind(text);
            if (found == measured.cend()) {
                // A pixel more: a text measured to the whole pixel may draw a fraction wider, and be cut.
                found = measured.insert(text, metrics.horizontalAdvance(text) + 1);
            }
            // Texts of 41 and 57 px in one column give 58, the larger one with its extra pixel.
            content_widths_[i] = std::max(content_widths_[i], *found);
        }
    }
    return content_widths_;
}

// Takes over the widths, works out the left edges from them and moves the rows only if a width has
// changed.
void AccountTotal::set_column_widths(const std::vector<int>& widths) {
    bool changed = false;
    int left = 0;
    for (int i = 0; i < kCellCount && i < static_cast<int>(widths.size()); ++i) {
        // The old width has to be compared before the next line overwrites it.
        changed = changed || row_form_.cell_widths[i] != widths[static_cast<std::size_t>(i)];
        row_form_.cell_widths[i] = widths[static_cast<std::size_t>(i)];
        row_form_.cell_lefts[i] = left;
        left += row_form_.cell_widths[i];
    }
    row_form_.row_width = left;
    // The left edges follow from the widths alone, so with the same widths no cell has moved.
    if (!changed) {
        return;
    }
    for (const auto& row : account_frame_list) {
        // Three steps are needed for each row: the layout asks for the new size, the status label
        // is moved by hand, and the painted cells are drawn at their new places. The row's own
        // update() would only choose the background.
        row->main_frame->updateGeometry();
        row->btn_status->setGeometry(row->main_frame->cell_rect(kStatus));
        row->main_frame->update();
    }
}

void AccountTotal::read_row_colors() {
    const TextTable& style_dict = main_app.get_data_manager()->get_style_dict();
    row_form_.background = style_color(style_dict, "background_color_grey");
    row_form_.hover = style_color(style_dict, "frame_hover_color_grey");
    row_form_.selected = style_color(style_dict, "selected_color_grey");
    row_form_.text = style_color(style_dict, "font_color");
    row_form_.status_text = style_color(style_dict, "highlight_color_grey");
    row_form_.status_hover_text = style_color(style_dict, "font_color");
}

QList<SelectableRow*> AccountTotal::rows() const {
    QList<SelectableRow*> list;
    for (const auto& row : account_frame_list) {
        list.append(row.get());
    }
    return list;
}

void AccountTotal::reload_account_dict_by_main_id(int main_id) {
    for (const auto& row : account_frame_list) {
        // Main account and sub-accounts share the main_id, so one call brings the whole family up
        // to date.
        if (row->main_id() == main_id) {
            row->reload_account_dict();
            row->update();
        }
    }
}

void AccountTotal::update() {
    for (const auto& row : account_frame_list) {
        row->update();
    }
}

void AccountTotal::refresh() {
    if (main_frame) {
        main_frame->refresh_style();
    }
    // Comes before the rows are refreshed, because they take their colours from the form.
    read_row_colors();
    for (const auto& header : group_frame_list) {
        header->refresh();
    }
    for (const auto& row : account_frame_list) {
        row->refresh();
    }
    // The texts may be of another language now.
    contents_font_.reset();
}

// ================================================================================================
// row menu
// ================================================================================================

AccountsOptionMenu::AccountsOptionMenu(QWidget* owner, App& app, Gui_Manager& gui_manager, AccountsTab& tab_)
    : main_app(app), data_manager(*app.get_data_manager()), gui(gui_manager), tab(tab_), menu(owner, data_manager) {}

// Runs each time the menu opens and offers entries by the number, kind and state of the selected
// rows. With one row its record is copied into account_dict, on which the single-account actions
// work.
void AccountsOptionMenu::build_options(QMenu& m) {
    QList<AccountFrame*> rows = tab.get_clicked_account_frame_list();
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    // Stays empty when several rows or none are selected; the actions for one account then return
    // at once.
    account_dict.reset();
    if (rows.size() == 1) {
        AccountFrame* row = rows.front();
        account_dict = row->record();
        // The row holds no status for a sub-account, so that one is read from its record.
        const bool closed = row->is_main() ? row->status_text() == "closed" : account_dict->status == "closed";
        // A sub-account has no closing of its own: it closes with its main account. One whose main
        // account is missing would never close so, and could never be deleted: it closes on its own.
        const bool closes_alone = !row->is_main() && !closed && sub_account_without_main(*account_dict);
        m.addAction(text("info_about_the_time_account"), [this] { show_clock_info(); });
        m.addSeparator();
        m.addAction(text("edit"), [this] { edit_account(); });
        if (closed) {
            m.addAction(text("delete"), [this] { ask_delete_account(); });
        } else {
            // Delete is offered for an open account too, but only explains why it cannot be
            // deleted yet, with a text for each of the three cases.
            const char* why = row->is_main() ? "edit_delete_info_text"
                              : closes_alone ? "edit_delete_sub_without_main_info_text"
                                             : "edit_delete_sub_info_text";
            m.addAction(text("delete"), [this, why] { show_info(data_manager.language_text(why)); });
        }
        if (closes_alone) {
            m.addAction(text("close"), [this] { close_account(); });
        }
        if (row->is_main()) {
            if (closed) {
                m.addAction(text("open_up"), [this] { open_account(); });
            } else {
                m.addAction(text("close"), [this] { close_account(); });
            }
            m.addSeparator();
            m.addAction(text("export_time_account"), [this] { export_time_accounts(); });
        }
        m.addSeparator();
        m.addAction(text("select_all"), [this] { select_all(); });
        return;
    }
    // The export is offered only if a main account is among the rows, because a sub-account is
    // exported only together with its main account.
    bool any_main = std::any_of(rows.begin(), rows.end(), [](AccountFrame* row) { return row->is_main(); });
    if (any_main) {
        m.addAction(text("export_time_accounts"), [this] { export_time_accounts(); });
        m.addSeparator();
    }
    m.addAction(text("select_all"), [this] { select_all(); });
}

void AccountsOptionMenu::popup(const QPoint& global_pos) {
    menu.popup(global_pos, [this](QMenu& m) { build_options(m); });
}

void AccountsOptionMenu::refresh() { menu.refresh(); }

void AccountsOptionMenu::open_account() {
    if (account_dict) {
        tab.open_account(*account_dict);
    }
}

void AccountsOptionMenu::close_account() {
    if (!account_dict) {
        return;
    }
    AccountsTab* owner = &tab;
    // Copied for the callback, since account_dict is reset the next time the menu opens.
    AccountRecord account = *account_dict;
    // The menu offers closing a sub-account only when its main account is missing.
    if (account.account_kind != 1) {
        new CloseAccountWarning(
            main_app, gui, tab.dialog_opener(),
            [owner, account] { owner->close_sub_account_without_main(account); },
            data_manager.language_text("close_sub_account_without_main_text"));
        return;
    }
    new CloseAccountWarning(main_app, gui, tab.dialog_opener(), [owner, account] { owner->close_account(account); });
}

bool AccountsOptionMenu::sub_account_without_main(const AccountRecord& account) {
    try {
        return data_manager.is_sub_account_without_main(account);
    } catch (const std::exception& error) {
        // The menu then offers what it offers any sub-account; nothing is closed on a guess.
        qWarning() << "looking up the main account:" << error.what();
        return false;
    }
}

void AccountsOptionMenu::ask_delete_account() {
    if (!account_dict) {
        return;
    }
    AccountsTab* owner = &tab;
    AccountRecord account = *account_dict;
    const bool sub_account = account.account_kind != 1;
    // For a main account this is true from the start and no lookup runs. For a sub-account it
    // starts as false, and that is what a failing lookup leaves.
    bool main_account_exists = !sub_account;
    try {
        main_account_exists = !sub_account || data_manager.can_transfer_records(account);
    } catch (const std::exception& error) {
        // Offering no transfer is the safe side: the times could go to an id that names no account.
        qWarning() << "looking up the main account:" << error.what();
    }
    new DeleteAccountWarning(
        main_app, gui, tab.dialog_opener(), sub_account,
        [owner, account](bool transfer) { owner->delete_account(account, transfer); }, main_account_exists);
}

void AccountsOptionMenu::edit_account() {
    if (!account_dict) {
        return;
    }
    // For a sub-account the main account is looked up on the way, which can throw; the editor then
    // does not open.
    try {
        tab.edit_selected_account(*account_dict);
    } catch (const std::exception& error) {
        qWarning() << "editing an account:" << error.what();
    }
}

void AccountsOptionMenu::select_all() {
    QList<AccountFrame*> rows = tab.get_clicked_account_frame_list();
    if (!rows.isEmpty()) {
        // Any selected row leads to its list, so the first one is enough. Without a selection
        // there is no list to start from and nothing happens.
        rows.front()->activate_all_accounts();
    }
}

void AccountsOptionMenu::show_info(const QString& text) {
    new InfoWindow(main_app, gui, tab.dialog_opener(), text, 300, 210);
}

void AccountsOptionMenu::show_clock_info() {
    if (!account_dict) {
        return;
    }
    const AccountRecord& a = *account_dict;
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    const bool main = a.account_kind == 1;
    InfoRows rows;
    rows.append({text("type"), text(main ? "main_account" : "sub_account")});
    // The main account's name is optional in the record; a missing one is shown as empty.
    if (!main) {
        rows.append({text("main_account"), "=" + a.main_name.value_or(QString())});
    }
    rows.append({text("name"), "=" + a.name});
    rows.append({text("group"), "=" + a.group});
    rows.append({text("project"), "=" + a.project_label});
    rows.append({text("order"), "=" + a.order_label});
    rows.append({text("process"), "=" + a.process_label});
    rows.append({text("description"), a.description_text});
    rows.append({text("response_text_templates"), "=" + a.response_texts});
    rows.append({text("bookable"), text(a.bookable == 1 ? "yes" : "no")});
    // External booking and response code are listed only for a bookable account.
    if (a.bookable == 1) {
        rows.append({text("external_booking"), text(a.external_booking == 1 ? "yes" : "no")});
        rows.append({text("response_code"), "=" + a.response_code});
    }
    rows.append({text("expiration_date"), date_cell(a.date_expiration)});
    rows.append({text("available_hours"), hours_cell(a.available_hours, data_manager, main_app.get_setting("language_name"))});
    new InfoDictWindow(main_app, gui, tab.dialog_opener(), rows, 550, 300);
}

// Shows the message itself when no free name is left, so the caller only has to end the export.
std::optional<QString> AccountsOptionMenu::check_name_exsits(const QString& folder) {
    std::optional<QString> path = account_exchange::first_free_export_path(folder);
    if (!path) {
        show_info("Error: Too many exports");
    }
    return path;
}

// Exports the selected accounts into a new file in the export folder. Sub-accounts whose main
// account is not selected are left out, with a note if others remain and a failure message if none
// do.
void AccountsOptionMenu::export_time_accounts() {
    QList<AccountFrame*> rows = tab.get_clicked_account_frame_list();
    // All ids are gathered before any row is judged, so the order in which the rows were selected
    // does not matter.
    QSet<int> selected_ids;
    for (AccountFrame* row : rows) {
        selected_ids.insert(row->account_id());
    }
    QList<ordered_json> objects;
    for (AccountFrame* row : rows) {
        // A main account carries its own id as main_id and so passes. With main account 5, its
        // sub-account 8 and a sub-account 9 of main account 7 selected, the ids are 5, 8 and 9;
        // since 7 is not among them, 9 is left out and two of three rows are exported.
        if (selected_ids.contains(row->main_id())) {
            objects.append(row->exchange_object());
        }
    }
    if (objects.isEmpty()) {
        show_info(data_manager.language_text("export_time_accounts_failed"));
        return;
    }
    const bool left_out = objects.size() < rows.size();
    if (left_out) {
        show_info(data_manager.language_text("export_sub_time_accounts_failed"));
    }
    // From here on every way out has to enable the main window again, or it would stay locked.
    gui.disable_main_window();
    QString folder = QDir(main_app.get_filepath()).filePath(account_exchange::export_folder_name);
    // mkpath() also succeeds when the folder exists already, so only a real failure ends the
    // export here.
    if (!QDir().mkpath(folder)) {
        show_export_failure(main_app, "The Export folder can not be created", SavingFailure::of_folder(folder));
        gui.enable_main_window();
        return;
    }
    std::optional<QString> path = check_name_exsits(folder);
    if (!path) {
        gui.enable_main_window();
        return;
    }
    QString error;
    int error_number = 0;
    if (!json_util::write_file(*path, account_exchange::export_object(objects), &error, false, &error_number)) {
        show_export_failure(main_app, "The Json document could not be exported",
                            SavingFailure::of_system(error_number, *path, error));
        gui.enable_main_window();
        return;
    }
    gui.enable_main_window();
    // Without the folder shown the main window stays, with the message that says where the file is.
    Gui_Manager* shell = &gui;
    // The callback holds copies of the pointer and the flag, because it may run after this method
    // has returned and its local variables are gone.
    show_export_folder(main_app, gui, tab.dialog_opener(), *path, [shell, left_out] {
        // The note on the accounts left out stays to be read.
        if (!left_out) {
            shell->minimize_main_window();
        }
    });
}
