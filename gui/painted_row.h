#pragma once

#include <QColor>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPoint>
#include <QRect>
#include <QString>

class App;
class CreateInfo;
class QPainter;
class QWidget;

// Draws `text` as one line in `room`, placed across as `alignment` says (left, centre or right) and
// upright centred on the painter's own font. Centring the line as laid out would lift the whole text
// when it holds a symbol from a taller fallback font, such as the arrow between a main account's name
// and a sub-account's.
void draw_text_line(QPainter& painter, const QRect& room, Qt::Alignment alignment, const QString& text);

// Draws `text` in `room` as QPainter::drawText with these flags would, but in `color` alone. A glyph of
// a colour font (an emoji) keeps its own colours whatever the pen, so a mark coloured to show a state,
// or in the background colour to be hidden, would always look the same; here every glyph is drawn as
// a mask of its shape and shading, filled with the colour.
void draw_text_in_color(QPainter& painter, const QRect& room, int flags, const QString& text, const QColor& color);

// A row widget that draws its cells itself and follows the pointer from cell to cell. `Base` is the
// widget the row is (a plain widget, a styled frame); `Cell` names a cell, and `Cell{}` is the place
// beside every cell.
template <class Base, class Cell>
class PaintedRow : public Base {
public:
    using Base::Base;

    Cell hovered_cell() const { return hovered_; }

protected:
    virtual Cell cell_under(const QPoint& pos) = 0;
    // The pointer came onto the row (before its first cell) and went off it (after its last cell).
    virtual void pointer_entered() {}
    virtual void pointer_left() {}
    // The pointer went from one cell to another.
    virtual void hover_moved(Cell from, Cell to) = 0;

    // The pointer is over this cell now; a child widget covering a cell reports through this.
    void hover(Cell cell) {
        if (cell == hovered_) {
            return;
        }
        Cell from = hovered_;
        hovered_ = cell;
        hover_moved(from, cell);
    }

    void enterEvent(QEnterEvent* event) override {
        pointer_entered();
        hover(cell_under(event->position().toPoint()));
    }
    void leaveEvent(QEvent*) override {
        hover(Cell{});
        pointer_left();
    }
    void mouseMoveEvent(QMouseEvent* event) override { hover(cell_under(event->position().toPoint())); }

private:
    Cell hovered_{};
};

// The hover tip of one cell of a painted row. It is made when the pointer first rests on the cell, as
// hundreds of rows are built at once and few are ever hovered, and shows from the cell's left edge.
class CellTip {
public:
    // Schedules the tip with this text where the cell stands now; after the row was resized the cell
    // stands elsewhere, and the tip is made anew there.
    void schedule(QWidget* row, App& app, const QRect& cell, const QString& text);
    void hide();
    // Re-reads the style and language tables.
    void refresh();
    // The text the tip shows from now on, once it is made.
    void set_text(const QString& text);
    CreateInfo* get() const { return tip_; }

private:
    // A child of the row's widget: it goes with it.
    CreateInfo* tip_ = nullptr;
    QRect cell_;
};
