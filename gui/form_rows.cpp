/*
 * Builds the repeated pieces of a form page into a layout the caller already has: a captioned row,
 * an arrow beside a field, a thin dividing line. New widgets become children of the layout's
 * widget or of the given parent, so Qt's parent chain frees them and the returned pointers are
 * only for filling, recolouring or refreshing.
 */
#include "gui/form_rows.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/style_classes/standing_out.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"

namespace form_rows {

// The label is in no layout yet; the caller has to add it.
MyLabel* char_space(QWidget* parent, DataManager& data_manager, int chars, const QString& text) {
    auto* label = new MyLabel(parent, data_manager, text);
    label->set_width_chars(chars);
    return label;
}

Row add_row(QVBoxLayout* column, App& main_app, const QString& tip_text, const QString& caption,
            int caption_width) {
    DataManager& data_manager = *main_app.get_data_manager();
    Row row;
    // The column must already sit on a widget, which becomes the frame's parent.
    row.frame = new MyFrame(column->parentWidget(), data_manager);
    column->addWidget(row.frame);
    row.layout = new QHBoxLayout(row.frame);
    row.layout->setContentsMargins(10, 4, 10, 4);
    row.layout->setSpacing(0);
    // A row without help keeps an empty mark of the same width, so the captions of all rows start
    // at one edge.
    row.mark = char_space(row.frame, data_manager, 3, tip_text.isNull() ? QString() : kInfoMark);
    row.layout->addWidget(row.mark);
    if (!tip_text.isNull()) {
        (new CreateToolTip(row.mark, main_app, 0, 30, tip_text, true))->show_on_keyboard_focus();
    }
    row.caption =
        char_space(row.frame, data_manager, caption_width, caption.isEmpty() ? QString() : caption + ":");
    row.caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row.layout->addWidget(row.caption);
    row.layout->addSpacing(10);
    return row;
}

MyLabel* add_arrow(QWidget* parent, QHBoxLayout* row, DataManager& data_manager, const TextTable& style_dict) {
    auto* arrow = new MyLabel(parent, data_manager, "  🠈 ");
    paint_arrow(arrow, style_dict);
    row->addWidget(arrow);
    return arrow;
}

void paint_arrow(MyLabel* arrow, const TextTable& style_dict) {
    // The yellow is adapted to the background the arrow has now, so a background changed later
    // needs another call.
    arrow->set_text_color(
        standing_out(style_color(style_dict, "highlight_color_yellow"), arrow->background_color()));
}

MyFrame* add_line(QBoxLayout* layout, DataManager& data_manager, const TextTable& style_dict, bool vertical,
                  int margin) {
    // The margin lies across the line: a vertical one with margin 5 gets 5 pixels left and right,
    // none above or below.
    auto* holder = new QHBoxLayout();
    if (vertical) {
        holder->setContentsMargins(margin, 0, margin, 0);
    } else {
        holder->setContentsMargins(0, margin, 0, margin);
    }
    auto* line = new MyFrame(layout->parentWidget(), data_manager);
    if (vertical) {
        line->setFixedWidth(1);
    } else {
        line->setFixedHeight(1);
    }
    line->set_background_color(style_color(style_dict, "highlight_color_grey"));
    holder->addWidget(line);
    layout->addLayout(holder);
    return line;
}

}  // namespace form_rows
