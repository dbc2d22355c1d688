#pragma once

#include <QString>

#include "core/data_tables.h"

class App;
class DataManager;
class MyFrame;
class MyLabel;
class QBoxLayout;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

// The rows of the form pages (account page, record page): a mark column three characters wide with
// "ℹ" and its help tip where there is help, a caption, then the field.
namespace form_rows {

// An empty label sized in characters: the mark column and the spaces of the bottom rows.
MyLabel* char_space(QWidget* parent, DataManager& data_manager, int chars, const QString& text = QString());

struct Row {
    MyFrame* frame = nullptr;
    QHBoxLayout* layout = nullptr;
    MyLabel* mark = nullptr;
    MyLabel* caption = nullptr;
};
// A row of a column: the mark (with its tip when `tip_text` is not null), the caption followed by ":"
// (none for an empty caption) and a place for the field 10 pixels further on.
Row add_row(QVBoxLayout* column, App& main_app, const QString& tip_text, const QString& caption, int caption_width);

// The arrow "  🠈 " beside a field the user fills in, in the fillable colour.
MyLabel* add_arrow(QWidget* parent, QHBoxLayout* row, DataManager& data_manager, const TextTable& style_dict);
// Gives an arrow the fillable colour again (a style refresh resets a label's text colour), readable on the
// arrow's own ground: every arrow of a page has this one colour.
void paint_arrow(MyLabel* arrow, const TextTable& style_dict);

// A 1-pixel line in `highlight_color_grey`, with `margin` pixels on both sides.
MyFrame* add_line(QBoxLayout* layout, DataManager& data_manager, const TextTable& style_dict, bool vertical,
                  int margin);

}  // namespace form_rows
