#pragma once

#include <QList>
#include <QPoint>
#include <functional>

class QMenu;
class QWidget;
class DataManager;

// A row of a list tab that the selection can mark; it repaints itself in the selected colour, else the
// hover colour under the pointer, else the background colour.
class SelectableRow {
public:
    virtual ~SelectableRow() = default;
    virtual void set_selected(bool selected) = 0;
};

// The one selection of a list tab: rows in selection order, all of one scope (a day of a day view, the
// whole sum view, the accounts tab's result list). A scope is any stable pointer the tab chooses.
class ListSelection {
public:
    using Scope = const void*;

    // Selects the row alone, or clears the selection when the row was the only one selected.
    void click(SelectableRow* row, Scope scope);
    // Adds or removes the row; a row of another scope first clears the selection.
    void ctrl_click(SelectableRow* row, Scope scope);
    // Before a row menu opens: a row that is not selected becomes the only selected row and its scope
    // the current one, so a menu action never mixes scopes.
    void right_click(SelectableRow* row, Scope scope);
    // Selects every given row (the caller passes the selectable rows of the current scope in display
    // order); the first one given decides nothing, the order given is the selection order.
    void select_all(const QList<SelectableRow*>& rows, Scope scope);
    // Clears the selection and repaints the rows.
    void clear();
    // The rows were destroyed (a reload): forgets them without touching them.
    void reset();
    // One row is being destroyed.
    void forget(SelectableRow* row);

    const QList<SelectableRow*>& rows() const { return rows_; }
    Scope scope() const { return scope_; }
    bool contains(const SelectableRow* row) const;
    bool empty() const { return rows_.empty(); }

private:
    void set_only(SelectableRow* row, Scope scope);

    QList<SelectableRow*> rows_;
    Scope scope_ = nullptr;
};

// The one row menu of a tab (or work window): a pop-up menu without tear-off entry, held by a hidden
// widget of its own, its entries rebuilt at every opening from the state at the click and coloured
// from the style table.
class RowMenu {
public:
    RowMenu(QWidget* owner, DataManager& data_manager);
    ~RowMenu();
    RowMenu(const RowMenu&) = delete;
    RowMenu& operator=(const RowMenu&) = delete;

    // Clears the menu, lets `build` add the entries and pops it up at the global position; a menu
    // left empty is not shown.
    void popup(const QPoint& global_pos, const std::function<void(QMenu&)>& build);
    // Re-reads the menu colours (style refresh).
    void refresh();
    QMenu* menu() const { return menu_; }

private:
    DataManager& data_manager;
    QWidget* holder_ = nullptr;
    QMenu* menu_ = nullptr;
};
