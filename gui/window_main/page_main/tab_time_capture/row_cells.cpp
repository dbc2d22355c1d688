/*
 * Draws a row of cells as a single widget: a cell is no widget of its own but holds its content,
 * its width rule and the rectangle the row gives it. Setters on a cell either ask the row to
 * repaint that rectangle or, where widths or heights may shift, mark the layout as stale. The
 * layout is worked out lazily, at the next paint, hit test or geometry query, so a burst of
 * changes costs one pass. Cell widths are cached, and a change to what they derive from has to
 * reset the cache before the row is told. Pointer events are mapped to cells and handed on through
 * optional callbacks.
 */
#include "gui/window_main/page_main/tab_time_capture/row_cells.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <algorithm>

namespace capture {

// ---- RowCell --------------------------------------------------------------------------------------

void RowCell::setText(const QString& text) {
    if (text == text_ && pixmap_.isNull()) {
        return;
    }
    text_ = text;
    // Text and pixmap exclude each other, so setting a text drops the pixmap. Losing a pixmap
    // calls for a new layout even at a set width, because the cell's height then comes from the
    // font instead of the image.
    bool had_pixmap = !pixmap_.isNull();
    pixmap_ = QPixmap();
    if (width_follows_content() || had_pixmap) {
        width_cache_ = -1;
        row_.cells_changed();
    } else {
        row_.repaint_cell(*this);
    }
}

void RowCell::set_text_color(const QColor& color) {
    if (color == color_) {
        return;
    }
    color_ = color;
    if (!text_.isEmpty()) {
        row_.repaint_cell(*this);
    }
}

void RowCell::setPixmap(const QPixmap& pixmap) {
    if (pixmap.cacheKey() == pixmap_.cacheKey() && text_.isEmpty()) {
        return;
    }
    // Swapping one image for another of equal size, say 20x20 for 20x20, leaves the neighbours in
    // place and needs just a repaint. A cell that held text never counts as equal in size.
    bool same_size = pixmap.deviceIndependentSize() == pixmap_.deviceIndependentSize() && text_.isEmpty();
    pixmap_ = pixmap;
    text_.clear();
    if (width_follows_content() && !same_size) {
        width_cache_ = -1;
        row_.cells_changed();
    } else {
        row_.repaint_cell(*this);
    }
}

void RowCell::setAlignment(Qt::Alignment alignment) {
    if (alignment != alignment_) {
        alignment_ = alignment;
        row_.repaint_cell(*this);
    }
}

void RowCell::setContentsMargins(int left, int top, int right, int bottom) {
    QMargins margins(left, top, right, bottom);
    if (margins != margins_) {
        margins_ = margins;
        width_cache_ = -1;
        row_.cells_changed();
    }
}

void RowCell::set_width_chars(int chars) {
    width_chars_ = chars;
    width_cache_ = -1;
    row_.cells_changed();
}

void RowCell::set_fit_texts(const QStringList& texts) {
    if (texts != fit_texts_) {
        fit_texts_ = texts;
        width_cache_ = -1;
        row_.cells_changed();
    }
}

void RowCell::set_fixed_width(int pixels) {
    // Negative input is raised to 0 because a negative fixed_width_ means that no fixed width is
    // set. Once set, a fixed width therefore cannot be taken back through this call, and it takes
    // precedence over a custom hint, character width and content.
    fixed_width_ = std::max(0, pixels);
    width_cache_ = -1;
    row_.cells_changed();
}

void RowCell::set_stretch(bool on) {
    stretch_ = on;
    row_.cells_changed();
}

void RowCell::set_stretch_floor_text(const QString& text) {
    if (text != stretch_floor_text_) {
        stretch_floor_text_ = text;
        row_.cells_changed();
    }
}

// The least room a stretching cell asks for. It enters the row's minimum size but not its
// preferred one. With a text 80 pixels wide and margins of 4 on both sides the floor is 80 + 2 + 8
// = 90.
int RowCell::stretch_floor() const {
    if (!stretch_ || stretch_floor_text_.isEmpty()) {
        return 0;
    }
    // Measured in the row's font of the moment, with the two pixels a label keeps beside its text.
    return fontMetrics().horizontalAdvance(stretch_floor_text_) + 2 + margins_.left() + margins_.right();
}

void RowCell::set_elide(bool on) {
    elide_ = on;
    row_.repaint_cell(*this);
}

void RowCell::set_mark(bool on) {
    if (on != mark_) {
        mark_ = on;
        width_cache_ = -1;
        row_.cells_changed();
    }
}

void RowCell::set_info_mark(bool shown) { setText(shown ? kInfoMark : QString()); }

bool RowCell::drawn_as_mark() const { return mark_ || text_ == kInfoMark; }

void RowCell::set_custom(std::function<QSize()> size_hint, std::function<void(QPainter&, const QRect&)> paint) {
    // The width from size_hint is cached like other widths, so a later change in what it returns
    // shows up only after the cache is reset; the height is asked for anew each time.
    custom_ = std::make_unique<Custom>(Custom{std::move(size_hint), std::move(paint)});
    width_cache_ = -1;
    row_.cells_changed();
}

void RowCell::setEnabled(bool on) {
    if (on != enabled_) {
        enabled_ = on;
        row_.repaint_cell(*this);
    }
}

void RowCell::set_highlight(const QColor& color) {
    if (color != highlight_) {
        highlight_ = color;
        row_.repaint_cell(*this);
    }
}

void RowCell::setVisible(bool on) {
    if (on != visible_) {
        visible_ = on;
        row_.cells_changed();
    }
}

bool RowCell::isVisible() const { return visible_ && row_.isVisible(); }

bool RowCell::isVisibleTo(const QWidget* ancestor) const {
    return visible_ && (ancestor == &row_ || row_.isVisibleTo(ancestor));
}

QRect RowCell::geometry() const {
    // Brings a stale layout up to date first, so callers get the current rectangle, in the row's
    // coordinates. A hidden cell yields an empty one.
    row_.ensure_layout();
    return rect_;
}

QRect RowCell::contentsRect() const {
    QRect own(QPoint(0, 0), geometry().size());
    return own.marginsRemoved(margins_);
}

QFontMetrics RowCell::fontMetrics() const { return row_.fontMetrics(); }

QString RowCell::shown_text() const {
    if (!elide_) {
        return text_;
    }
    // Eliding depends on the width the layout gave the cell, so this may trigger a layout pass.
    // The stored text stays whole.
    int room = contentsRect().width();
    QFontMetrics metrics = fontMetrics();
    if (metrics.horizontalAdvance(text_) <= room) {
        return text_;
    }
    return metrics.elidedText(text_, Qt::ElideRight, std::max(0, room));
}

// True when a new text or image can change the cell's width. Otherwise the setters can do with a
// repaint.
bool RowCell::width_follows_content() const {
    return width_chars_ <= 0 && fixed_width_ < 0 && !stretch_ && !custom_;
}

int RowCell::width_hint() const {
    // A stretching cell reports 0, so the sum over the row holds just the fixed part and what
    // remains can go to the stretch.
    if (stretch_) {
        return 0;
    }
    if (width_cache_ >= 0) {
        return width_cache_;
    }
    int width = 0;
    if (fixed_width_ >= 0) {
        width = fixed_width_;
    } else if (custom_) {
        width = custom_->size_hint().width();
    } else if (width_chars_ > 0) {
        // The character width is the text's room; the label's two pixels and the margins come on top.
        QFontMetrics metrics = fontMetrics();
        // The character count is a lower bound that longer fit texts can raise. With 5 characters
        // of 7 pixels the room is 35; a fit text of 41 pixels makes it 41, and with a left margin
        // of 3 the cell is 41 + 2 + 3 = 46 wide.
        int text_width = width_chars_ * metrics.horizontalAdvance(QLatin1Char('0'));
        // A mark's texts are measured in the font they are drawn from.
        QFontMetrics fit_metrics = mark_ ? QFontMetrics(mark_font(row_.font())) : metrics;
        for (const QString& text : fit_texts_) {
            text_width = std::max(text_width, fit_metrics.horizontalAdvance(text));
        }
        width = text_width + 2 + margins_.left() + margins_.right();
    } else if (!pixmap_.isNull()) {
        width = static_cast<int>(pixmap_.deviceIndependentSize().width()) + margins_.left() + margins_.right();
    } else if (!text_.isEmpty()) {
        QFontMetrics metrics = drawn_as_mark() ? QFontMetrics(mark_font(row_.font())) : fontMetrics();
        // Measured as a laid-out block in an ample box instead of as a single advance, so a text
        // with line breaks gets the width of its widest line.
        width = metrics.boundingRect(QRect(0, 0, 2000, 2000), static_cast<int>(alignment_), text_).width() +
                margins_.left() + margins_.right();
    }
    width_cache_ = width;
    return width;
}

int RowCell::height_hint() const {
    if (custom_) {
        return custom_->size_hint().height();
    }
    // Cells of fixed width, such as spacers, add nothing to the row's height, whatever they
    // contain.
    if (fixed_width_ >= 0) {
        return 0;
    }
    if (!pixmap_.isNull()) {
        return static_cast<int>(pixmap_.deviceIndependentSize().height()) + margins_.top() + margins_.bottom();
    }
    return fontMetrics().height() + margins_.top() + margins_.bottom();
}

void RowCell::paint(QPainter& painter, const QRect& rect) const {
    // The highlight covers the full cell including its margins, and goes first so that the content
    // lies on top. A custom painter likewise gets the full rectangle and has to respect margins
    // itself.
    if (highlight_.isValid()) {
        painter.fillRect(rect, highlight_);
    }
    if (custom_) {
        custom_->paint(painter, rect);
        return;
    }
    QRect room = rect.marginsRemoved(margins_);
    if (!pixmap_.isNull()) {
        row_.style()->drawItemPixmap(&painter, room, static_cast<int>(alignment_), pixmap_);
        return;
    }
    if (text_.isEmpty()) {
        return;
    }
    if (drawn_as_mark()) {
        draw_mark(painter, room, static_cast<int>(alignment_), text_, color_);
        return;
    }
    painter.setPen(color_);
    painter.drawText(room, static_cast<int>(alignment_), shown_text());
}

// ---- RowWidget ------------------------------------------------------------------------------------

RowWidget::RowWidget(QWidget* parent, DataManager& data_manager) : PaintedRow(parent, data_manager) {
    // Without tracking, move events arrive only while a button is held, and the row could not tell
    // which cell the pointer is over.
    setMouseTracking(true);
}

RowCell* RowWidget::add_cell() {
    // The row owns its cells and holds them by pointer, so the address returned stays valid as
    // more are added. The order of adding is the order from left to right.
    cells_.push_back(std::make_unique<RowCell>(*this));
    cells_changed();
    return cells_.back().get();
}

void RowWidget::set_height_floor(int pixels) {
    height_floor_ = pixels;
    cells_changed();
}

void RowWidget::set_editor(QWidget* editor, RowCell* cell) {
    editor_ = editor;
    editor_cell_ = editor != nullptr ? cell : nullptr;
    cells_changed();
    if (editor != nullptr) {
        // Laid out at once, so the editor has its place and visibility when the call returns
        // instead of at the next paint.
        ensure_layout();
    }
}

void RowWidget::cells_changed() {
    layout_dirty_ = true;
    updateGeometry();
    update();
}

void RowWidget::repaint_cell(const RowCell& cell) {
    if (!cell.visible_ || !isVisible()) {
        return;
    }
    // With a stale layout the stored rectangle may be the cell's old place, so the whole row is
    // repainted.
    if (layout_dirty_) {
        update();
        return;
    }
    update(cell.rect_);
}

int RowWidget::row_height() const {
    int height = height_floor_;
    for (const auto& cell : cells_) {
        // Stretching cells have no say in the height; the floor set for the row holds when the
        // others are lower.
        if (cell->visible_ && !cell->stretch_) {
            height = std::max(height, cell->height_hint());
        }
    }
    return height;
}

int RowWidget::fixed_width() const {
    int width = 0;
    for (const auto& cell : cells_) {
        if (cell->visible_) {
            width += cell->width_hint();
        }
    }
    return width;
}

QSize RowWidget::sizeHint() const { return {fixed_width(), row_height()}; }

QSize RowWidget::minimumSizeHint() const {
    int floors = 0;
    for (const auto& cell : cells_) {
        if (cell->visible_) {
            floors += cell->stretch_floor();
        }
    }
    return {fixed_width() + floors, row_height()};
}

void RowWidget::ensure_layout() {
    if (!layout_dirty_) {
        return;
    }
    // Cleared before the work starts, so a geometry query made during the pass returns at once
    // instead of recursing. A change made by a hover callback sets the flag again and is picked up
    // by the next call.
    layout_dirty_ = false;
    const int height = this->height();
    // In a row 500 wide whose other cells take 200, the stretching cell gets 300. Each stretching
    // cell would get the full rest, so only one should be visible at a time. If the row is too
    // narrow the rest is 0 and the last cells run past the right edge.
    const int rest = std::max(0, width() - fixed_width());
    int x = 0;
    for (const auto& cell : cells_) {
        if (!cell->visible_) {
            cell->rect_ = QRect();
            continue;
        }
        int width = cell->stretch_ ? rest : cell->width_hint();
        if (cell->custom_) {
            // Fixed in height, as a field is: centred in the row.
            int own = std::min(height, cell->custom_->size_hint().height());
            cell->rect_ = QRect(x, (height - own) / 2, width, own);
        } else {
            cell->rect_ = QRect(x, 0, width, height);
        }
        x += width;
    }
    if (editor_) {
        // The editor follows its cell: it takes the cell's place and width, is centred in height,
        // and hides when the cell is hidden.
        bool shown = editor_cell_ != nullptr && editor_cell_->visible_;
        if (shown) {
            const QRect& slot = editor_cell_->rect_;
            int own = std::min(height, editor_->sizeHint().height());
            editor_->setGeometry(slot.x(), (height - own) / 2, slot.width(), own);
        }
        editor_->setVisible(shown);
    }
    // A cell hidden under the pointer must not remain the hovered one, so the hover is ended here.
    if (hovered_cell() != nullptr && !hovered_cell()->visible_) {
        hover(nullptr);
    }
}

RowCell* RowWidget::cell_at(const QPoint& pos) {
    ensure_layout();
    for (const auto& cell : cells_) {
        // A cell reaches over the whole height for the pointer, as a label filling the row would.
        if (cell->visible_ && pos.x() >= cell->rect_.left() && pos.x() <= cell->rect_.right() &&
            (!cell->custom_ || cell->rect_.contains(pos))) {
            return cell.get();
        }
    }
    return nullptr;
}

bool RowWidget::combobox_at(const QPoint& pos) {
    RowCell* cell = cell_at(pos);
    return cell != nullptr && cell->combobox_;
}

void RowWidget::hover_moved(RowCell* from, RowCell* to) {
    // The old cell is left before the new one is entered, so a handler can clear its hover state
    // before the next one is set.
    if (from != nullptr && on_cell_leave) {
        on_cell_leave(from);
    }
    if (to != nullptr && on_cell_enter) {
        on_cell_enter(to);
    }
}

QList<RowCell*> RowWidget::keyboard_cells() {
    ensure_layout();
    QList<RowCell*> cells;
    for (const auto& cell : cells_) {
        // A cell whose text is blank and that has neither image nor custom painting offers nothing
        // to stop at, so the keyboard skips it.
        const bool shows = !cell->text_.trimmed().isEmpty() || !cell->pixmap_.isNull() || cell->custom_;
        if (cell->keyboard_stop_ && cell->visible_ && cell->enabled_ && shows && !cell->rect_.isEmpty()) {
            cells.append(cell.get());
        }
    }
    // In the order they stand, from left to right.
    std::stable_sort(cells.begin(), cells.end(),
                     [](const RowCell* a, const RowCell* b) { return a->rect_.x() < b->rect_.x(); });
    return cells;
}

void RowWidget::paintEvent(QPaintEvent* event) {
    // The frame paints first, as the cells go on top of it. Cells outside the dirty area are
    // skipped, which keeps a single cell's repaint cheap, and so is the editor's cell, whose place
    // the editor takes.
    MyFrame::paintEvent(event);
    ensure_layout();
    QPainter painter(this);
    const QRect dirty = event->rect();
    for (const auto& cell : cells_) {
        if (cell->visible_ && cell.get() != editor_cell_ && cell->rect_.intersects(dirty)) {
            cell->paint(painter, cell->rect_);
        }
    }
}

void RowWidget::resizeEvent(QResizeEvent* event) {
    MyFrame::resizeEvent(event);
    // A new size alters the room for stretching, not the size hints, so the flag is set directly
    // without notifying the parent layout. Laying out at once keeps an open editor in step with
    // the row.
    layout_dirty_ = true;
    ensure_layout();
}

void RowWidget::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        for (const auto& cell : cells_) {
            // Widths are measured in the row's font, so a new font or style makes the cached ones
            // wrong.
            cell->width_cache_ = -1;
        }
        cells_changed();
    }
    MyFrame::changeEvent(event);
}

void RowWidget::pointer_entered() {
    if (on_enter) {
        on_enter();
    }
}

void RowWidget::pointer_left() {
    if (on_leave) {
        on_leave();
    }
}

void RowWidget::mousePressEvent(QMouseEvent* event) {
    // Accepted before the handler runs, so the press does not go on to the parent widget unless
    // the handler ignores it. The cell passed on is null when the press hits none, and on_press
    // has to cope with that.
    event->accept();
    press_cell(cell_at(event->position().toPoint()), event);
}

void RowWidget::press_cell(RowCell* cell, QMouseEvent* event) {
    if (on_press) {
        on_press(cell, event);
    }
}

}  // namespace capture
