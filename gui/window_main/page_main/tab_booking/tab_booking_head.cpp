/*
 * Builds what stands above the scrolling rows of the booking tab: a coloured band with the
 * controls and a line of column captions. Choosing a view and reloading take the same path through
 * set_booking_view(), which turns the combobox's text back into a view kind and hands it to the
 * tab. In the other direction the rows report the width of their response text column, and the
 * caption above follows it. update() brings the combobox in line with the tab; refresh() also
 * takes in a new style and language.
 */
#include "gui/window_main/page_main/tab_booking/tab_booking_head.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/page_main/tab_booking/tab_booking.h"

namespace {

// The view kinds in the order of the combobox, with their entries' language keys.
const QList<QPair<QString, QString>>& view_entries() {
    static const QList<QPair<QString, QString>> entries = {
        {"sum", "book_sums"}, {"sum_subaccounts", "book_sums_subaccounts"}, {"date", "book_by_date"}};
    return entries;
}

}  // namespace

BookingHead::BookingHead(QWidget* parent_container, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW&,
                         BookingTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      booking_tab(tab),
      container(parent_container),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    create_main_frame();
}

void BookingHead::create_main_frame() {
    main_frame = new MyFrame(container, data_manager);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // A container without a layout still gets the head as its child, but then nothing places it.
    if (container->layout() != nullptr) {
        container->layout()->addWidget(main_frame);
    }
    // The band comes before the captions because each part appends itself to main_frame's layout.
    create_main_head();
    create_table_head();
}

void BookingHead::create_main_head() {
    head_frame = new MyFrame(main_frame, data_manager);
    main_frame->layout()->addWidget(head_frame);
    auto* layout = new QHBoxLayout(head_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    layout->addSpacing(10);
    lbl_info = new MyLabel(head_frame, data_manager, QString::fromUtf8("\u2139"));
    lbl_info->set_width_chars(3);
    lbl_info->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbl_info);
    info_ttp = new CreateToolTip(lbl_info, main_app, 0, 30, data_manager.language_text("booking_info"), true);
    info_ttp->show_on_keyboard_focus();
    layout->addSpacing(20);

    booking_view_cbox = new MyCombobox(head_frame, 45);
    booking_view_cbox->setEditable(false);
    set_booking_view_cblist();
    // Qt sends activated for a user's choice and not for setCurrentIndex(), so refilling the list
    // in update() or refresh() does not switch the view.
    QObject::connect(booking_view_cbox, &QComboBox::activated, booking_view_cbox, [this](int) { set_booking_view(); });
    layout->addWidget(booking_view_cbox);
    layout->setAlignment(booking_view_cbox, Qt::AlignVCenter);
    layout->addSpacing(20);

    btn_reload = new MyButton(head_frame, data_manager, QString::fromUtf8("\u2B6E"), 5);
    // With the entry unchanged, the tab is handed the kind it already has.
    QObject::connect(btn_reload, &QPushButton::clicked, btn_reload, [this] { set_booking_view(); });
    layout->addWidget(btn_reload);
    layout->addStretch(1);

    if (booking_tab.booking_website_offered()) {
        btn_booking_website =
            new MyButton(head_frame, data_manager, data_manager.language_text("booking_website"), 30);
        QObject::connect(btn_booking_website, &QPushButton::clicked, btn_booking_website,
                         [this] { select_all_open_booking_website(); });
        layout->addWidget(btn_booking_website);
        layout->addSpacing(10);
    }
    // The combobox's 15 pixels above and below set the band's height.
    head_frame->setMinimumHeight(booking_view_cbox->sizeHint().height() + 30);
    color_main_head();
}

// Runs after refresh_style() when the head is refreshed, so that the band's own colours are the
// last ones set.
void BookingHead::color_main_head() {
    const QColor band = style_color(style_dict, "header_color_blue");
    head_frame->set_background_color(band);
    lbl_info->set_background_color(band);
    lbl_info->set_text_color(style_color(style_dict, "font_color_white"));
}

void BookingHead::set_booking_view_cblist() {
    booking_view_cbox->clear();
    // Clearing the list loses the current entry, so it is looked up again from the tab's kind. A
    // kind that is not in the list leaves 0, the first entry.
    int current = 0;
    for (int i = 0; i < view_entries().size(); ++i) {
        booking_view_cbox->addItem(data_manager.language_text(view_entries()[i].second));
        if (view_entries()[i].first == booking_tab.get_booking_kind()) {
            current = i;
        }
    }
    booking_view_cbox->setCurrentIndex(current);
}

// The entry is recognised by its text in the present language. After a change of language the list
// has to be refilled before the next choice, as refresh_main_head() does; otherwise no entry
// matches and the call does nothing.
void BookingHead::set_booking_view() {
    const QString shown = booking_view_cbox->currentText();
    for (const auto& [kind, key] : view_entries()) {
        if (shown == data_manager.language_text(key)) {
            booking_tab.change_booking_kind(kind);
            return;
        }
    }
}

void BookingHead::select_all_open_booking_website() { booking_tab.open_booking_website(true); }

void BookingHead::update() {
    update_main_head();
    update_table_head();
}

// The tab's kind can change without the combobox, so refilling the list also sets the current
// entry again.
void BookingHead::update_main_head() { set_booking_view_cblist(); }

void BookingHead::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_main_head();
    refresh_table_head();
}

void BookingHead::refresh_main_head() {
    head_frame->refresh_style();
    lbl_info->refresh_style();
    btn_reload->refresh_style();
    color_main_head();
    info_ttp->text = data_manager.language_text("booking_info");
    info_ttp->refresh();
    if (btn_booking_website != nullptr) {
        btn_booking_website->refresh_style();
        btn_booking_website->setText(data_manager.language_text("booking_website"));
    }
    set_booking_view_cblist();
}

QString BookingHead::hours_caption() const {
    return data_manager.language_text("hours") + " [" + data_manager.language_text("hours_abbreviation") + "]";
}

void BookingHead::create_table_head() {
    table_head_frame = new MyFrame(main_frame, data_manager);
    table_head_frame->set_highlight_thickness(1);
    main_frame->layout()->addWidget(table_head_frame);
    auto* layout = new QHBoxLayout(table_head_frame);
    layout->setSpacing(0);

    struct Cell {
        QString caption;
        int spacer_left;
        int caption_chars;
        int spacer_right;
    };
    // Widths are counted in characters. A caption width of 0 marks the cell that stretches, the
    // name's, and a spacer of 0 is left out. The order matters beyond this method:
    // refresh_table_head() sets the captions by index, and set_text_column_width() takes index 2
    // for the response text.
    const QList<Cell> layout_cells = {{data_manager.language_text("response_code"), 2, 16, 5},
                                      {data_manager.language_text("name"), 0, 0, 0},
                                      {data_manager.language_text("response_text"), 5, 38, 2},
                                      {hours_caption(), 5, 9, 2},
                                      {data_manager.language_text("book"), 5, 8, 5}};
    for (const Cell& cell : layout_cells) {
        auto* frame = new MyFrame(table_head_frame, data_manager);
        frame->set_highlight_thickness(1);
        auto* cell_layout = new QHBoxLayout(frame);
        cell_layout->setContentsMargins(1, 1, 1, 1);
        cell_layout->setSpacing(6);
        auto add_spacer = [&](int chars) {
            if (chars > 0) {
                auto* spacer = new MyLabel(frame, data_manager);
                spacer->set_width_chars(chars);
                spacers.append(spacer);
                cell_layout->addWidget(spacer);
            }
        };
        add_spacer(cell.spacer_left);
        auto* caption = new MyLabel(frame, data_manager, cell.caption);
        if (cell.caption_chars > 0) {
            caption->set_min_width_chars(cell.caption_chars);
            caption->setAlignment(Qt::AlignCenter);
        } else {
            caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        }
        cell_layout->addWidget(caption, cell.caption_chars > 0 ? 0 : 1);
        captions.append(caption);
        add_spacer(cell.spacer_right);
        cells.append(frame);
        // The name's cell has stretch 1 and the others 0, so the name takes up the width the
        // window gains.
        layout->addWidget(frame, cell.caption_chars > 0 ? 0 : 1);
    }
    right_piece = new MyFrame(table_head_frame, data_manager);
    right_piece->setFixedWidth(10);
    layout->addWidget(right_piece);
    color_table_head();
}

// Reached from BookingView::text_column_shared() when the rows settle on another width for their
// text field.
void BookingHead::set_text_column_width(int field_width, int char_width) {
    // Fewer than three captions means the table head is not built yet.
    if (captions.size() < 3) {
        return;
    }
    MyLabel* caption = captions[2];
    // The caption's cell stands over the field and its copy icon: its spacers take the icon's share.
    const QMargins margins = caption->contentsMargins();
    const int whole = caption->fontMetrics().horizontalAdvance(caption->text()) + margins.left() + margins.right() +
                      2 * caption->margin();
    // With characters 8 pixels wide, a field of 324 pixels gives 324 - 16 - 4 = 304. A caption
    // whose text needs more than that keeps its own width instead.
    const int width = std::max(field_width - 2 * char_width - 4, whole);
    // Skipped when both limits already hold the value, so repeated reports from the rows leave the
    // layout alone.
    if (caption->minimumWidth() != width || caption->maximumWidth() != width) {
        caption->setFixedWidth(width);
    }
}

void BookingHead::color_table_head() {
    const QColor grey = style_color(style_dict, "highlight_color_grey");
    table_head_frame->set_background_color(grey);
    table_head_frame->set_highlight_color(grey);
    right_piece->set_background_color(grey);
    for (MyFrame* cell : cells) {
        cell->set_highlight_color(grey);
    }
}

void BookingHead::refresh_table_head() {
    refresh_style_tree(table_head_frame);
    const QStringList texts = {data_manager.language_text("response_code"), data_manager.language_text("name"),
                               data_manager.language_text("response_text"), hours_caption(),
                               data_manager.language_text("book")};
    for (int i = 0; i < captions.size() && i < texts.size(); ++i) {
        captions[i]->setText(texts[i]);
    }
    // Comes after refresh_style_tree(), so that the header's grey has the last word over the
    // general style.
    color_table_head();
    update_table_head();
}
