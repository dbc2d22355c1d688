#pragma once

#include <QColor>
#include <QFontMetrics>
#include <QMargins>
#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "gui/painted_row.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"

class QMouseEvent;

namespace capture {

class RowWidget;

// One cell of a capture row: a part of the row widget that draws a text or an image, sized as a label of
// the same settings would be. Hundreds of rows are built at once; a cell costs a few bytes, a widget
// several kilobytes and a polish.
class RowCell {
public:
    explicit RowCell(RowWidget& row) : row_(row) {}

    QString text() const { return text_; }
    void setText(const QString& text);
    QColor text_color() const { return color_; }
    void set_text_color(const QColor& color);
    void setPixmap(const QPixmap& pixmap);
    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    void setContentsMargins(int left, int top, int right, int bottom);
    // A width in characters of the font (digits), or the widest of the fit texts when that is wider.
    void set_width_chars(int chars);
    void set_fit_texts(const QStringList& texts);
    // A width in pixels, whatever it shows.
    void set_fixed_width(int pixels);
    // Takes what the row's width leaves over, down to nothing.
    void set_stretch(bool on);
    // A stretching cell that the row's minimum keeps wide enough to show this text whole.
    void set_stretch_floor_text(const QString& text);
    int stretch_floor() const;
    // A text wider than the cell ends in "…".
    void set_elide(bool on);
    // The text is a mark (see mark_font): drawn from the marks' font in the cell's colour alone, so that
    // its colour can show a state.
    // The information mark is always drawn as a mark.
    void set_mark(bool on);
    // Shows the information mark, or nothing.
    void set_info_mark(bool shown);
    bool drawn_as_mark() const;
    // A cell drawn by its owner, at the size it gives, centred in the row's height.
    void set_custom(std::function<QSize()> size_hint, std::function<void(QPainter&, const QRect&)> paint);
    // The cell draws a combobox: the wheel over it is swallowed.
    void set_combobox(bool on) { combobox_ = on; }
    // The cell is a control (a switch, a button) that Tab stops at while it shows and can be used.
    void set_keyboard_stop(bool on) { keyboard_stop_ = on; }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // The background of a cell whose tip is on its way or shown; invalid for the row's own.
    void set_highlight(const QColor& color);

    void setVisible(bool on);
    bool is_shown() const { return visible_; }
    // Shown, and its row visible.
    bool isVisible() const;
    bool isVisibleTo(const QWidget* ancestor) const;

    // In the row's coordinates.
    QRect geometry() const;
    // The cell's room for its text, in its own coordinates (as a label's contents rectangle).
    QRect contentsRect() const;
    int margin() const { return 0; }
    QFontMetrics fontMetrics() const;
    // The text as drawn: elided when it does not fit.
    QString shown_text() const;
    RowWidget& row() const { return row_; }

private:
    friend class RowWidget;
    int width_hint() const;
    int height_hint() const;
    bool width_follows_content() const;
    void paint(QPainter& painter, const QRect& rect) const;

    RowWidget& row_;
    QString text_;
    QColor color_;
    QColor highlight_;
    QPixmap pixmap_;
    QStringList fit_texts_;
    QString stretch_floor_text_;
    QMargins margins_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    int width_chars_ = 0;
    int fixed_width_ = -1;
    mutable int width_cache_ = -1;
    bool stretch_ = false;
    bool elide_ = false;
    bool mark_ = false;
    bool visible_ = true;
    bool enabled_ = true;
    bool combobox_ = false;
    bool keyboard_stop_ = false;
    QRect rect_;
    struct Custom {
        std::function<QSize()> size_hint;
        std::function<void(QPainter&, const QRect&)> paint;
    };
    std::unique_ptr<Custom> custom_;
};

// A capture row as one widget: its cells side by side as a horizontal box of labels would place them
// (no spacing, the stretching cell taking the rest), each drawn in place, with the pointer's entering,
// leaving and pressing reported per cell. Only a widget that takes typed input (the response text's
// combobox while it is edited) is a child, placed over its cell.
class RowWidget : public PaintedRow<MyFrame, RowCell*>, public DrawnComboboxes {
public:
    RowWidget(QWidget* parent, DataManager& data_manager);

    RowCell* add_cell();
    // The row is at least so high.
    void set_height_floor(int pixels);
    // A child widget over a cell, shown while the cell is; nullptr takes it away.
    void set_editor(QWidget* editor, RowCell* cell);
    RowCell* cell_at(const QPoint& pos);
    bool combobox_at(const QPoint& pos) override;
    // A press on the cell, as a press at its place reports it (a cell whose image is missing has no
    // width to press on).
    void press_cell(RowCell* cell, QMouseEvent* event);

    QSize sizeHint() const override;
    // The fixed cells and the floors of the stretching ones.
    QSize minimumSizeHint() const override;

    std::function<void()> on_enter;
    std::function<void()> on_leave;
    std::function<void(RowCell*)> on_cell_enter;
    std::function<void(RowCell*)> on_cell_leave;
    // The cell is nullptr for a press beside every cell.
    std::function<void(RowCell*, QMouseEvent*)> on_press;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    RowCell* cell_under(const QPoint& pos) override { return cell_at(pos); }
    void pointer_entered() override;
    void pointer_left() override;
    void hover_moved(RowCell* from, RowCell* to) override;
    QList<RowCell*> keyboard_cells() override;
    QRect rect_of_cell(RowCell* cell) override { return cell->geometry(); }

private:
    friend class RowCell;
    // A cell's size or showing changed: the row measures and places its cells again.
    void cells_changed();
    void repaint_cell(const RowCell& cell);
    void ensure_layout();
    int row_height() const;
    int fixed_width() const;

    std::vector<std::unique_ptr<RowCell>> cells_;
    QPointer<QWidget> editor_;
    RowCell* editor_cell_ = nullptr;
    int height_floor_ = 0;
    bool layout_dirty_ = true;
};

}  // namespace capture
