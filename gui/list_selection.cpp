/*
 * Keeps the selected rows of a list and the pop-up menu that goes with them. Clicks change one
 * ordered list of row pointers plus a scope pointer, and each row is told to repaint as it enters
 * or leaves. The rows belong to others, so one about to be destroyed has to be taken out with
 * `forget` or `reset` before anything here calls it again.
 */
#include "gui/list_selection.h"

#include <QMenu>
#include <QPalette>
#include <QWidget>

#include "core/data_manager.h"
#include "gui/style_classes/style_classes.h"

void ListSelection::set_only(SelectableRow* row, Scope scope) {
    for (SelectableRow* other : rows_) {
        if (other != row) {
            other->set_selected(false);
        }
    }
    rows_ = {row};
    scope_ = scope;
    row->set_selected(true);
}

// With A, B and C selected, a click on B leaves B alone; a second click on B leaves nothing.
void ListSelection::click(SelectableRow* row, Scope scope) {
    if (scope == scope_ && rows_.size() == 1 && rows_.front() == row) {
        clear();
        return;
    }
    set_only(row, scope);
}

void ListSelection::ctrl_click(SelectableRow* row, Scope scope) {
    if (scope != scope_) {
        // `clear` also nulls `scope_`, so the new scope is set after it.
        clear();
        scope_ = scope;
    }
    if (rows_.removeOne(row)) {
        row->set_selected(false);
        return;
    }
    rows_.append(row);
    row->set_selected(true);
}

void ListSelection::right_click(SelectableRow* row, Scope scope) {
    if (scope == scope_ && contains(row)) {
        return;
    }
    set_only(row, scope);
}

void ListSelection::select_all(const QList<SelectableRow*>& rows, Scope scope) {
    clear();
    scope_ = scope;
    for (SelectableRow* row : rows) {
        rows_.append(row);
        row->set_selected(true);
    }
}

void ListSelection::clear() {
    for (SelectableRow* row : rows_) {
        row->set_selected(false);
    }
    reset();
}

void ListSelection::reset() {
    rows_.clear();
    scope_ = nullptr;
}

// Doesn't call the row, which may be half destroyed; the scope goes with the last row.
void ListSelection::forget(SelectableRow* row) {
    rows_.removeAll(row);
    if (rows_.empty()) {
        scope_ = nullptr;
    }
}

bool ListSelection::contains(const SelectableRow* row) const {
    return std::find(rows_.begin(), rows_.end(), row) != rows_.end();
}

// `owner` deletes the holder and the menu through Qt's parent chain, so the destructor deletes
// neither.
RowMenu::RowMenu(QWidget* owner, DataManager& data_manager_)
    : data_manager(data_manager_), holder_(new QWidget(owner)) {
    holder_->hide();
    menu_ = new QMenu(holder_);
    menu_->setTearOffEnabled(false);
    refresh();
}

RowMenu::~RowMenu() = default;

void RowMenu::refresh() {
    const TextTable& style_dict = data_manager.get_style_dict();
    // Starting from the menu's present palette keeps the roles not set here.
    QPalette palette = menu_->palette();
    palette.setColor(QPalette::Window, style_color(style_dict, "background_color_grey"));
    palette.setColor(QPalette::Base, style_color(style_dict, "background_color_grey"));
    palette.setColor(QPalette::WindowText, style_color(style_dict, "font_color"));
    palette.setColor(QPalette::Text, style_color(style_dict, "font_color"));
    palette.setColor(QPalette::ButtonText, style_color(style_dict, "font_color"));
    palette.setColor(QPalette::Highlight, style_color(style_dict, "selected_color_grey"));
    palette.setColor(QPalette::HighlightedText, style_color(style_dict, "font_color"));
    menu_->setPalette(palette);
}

void RowMenu::popup(const QPoint& global_pos, const std::function<void(QMenu&)>& build) {
    menu_->clear();
    build(*menu_);
    if (menu_->isEmpty()) {
        return;
    }
    // Returns at once while the menu is still open: what the entries capture must outlive this
    // call.
    menu_->popup(global_pos);
}
