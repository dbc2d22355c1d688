/*
 * Drives the accounts tab through simulated mouse clicks and key input, then reads back what the
 * result list, the row menu, the dialogs and the database hold. A test enters the tab, runs a
 * search to fill the list, and then addresses rows by account id. The readers fetch the current
 * list on each call, so they follow a new search, while a row pointer kept by the test may not
 * outlive it. Actions that can discard widgets end with a flush of deferred deletions.
 */
#pragma once

#include <QAction>
#include <QMenu>

#include "core/app.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts_body.h"
#include "test_account_page_fixture.h"

// The accounts tab of the main window, driven through its search bar, rows and menu.
class AccountsTabFixture : public AccountPageFixture {
protected:
    explicit AccountsTabFixture(bool program_tables = false) : AccountPageFixture(program_tables) {}

    AccountsTab& at() { return accounts_tab(); }
    TabManager& tabs() { return *switcher().notebook_frame->tab_manager; }
    // Deferred deletions normally wait for an event loop; delivering them here destroys discarded
    // widgets before the test looks again.
    void flush() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    void enter_tab() {
        tabs().change_to_tab(3);
        flush();
    }
    void leave_tab() {
        tabs().change_to_tab(0);
        flush();
    }

    // Chooses a kind as the user does (the test language shows every key as its text), types the input
    // and presses the search button.
    void search(const QString& kind_key, const QString& input = {}) {
        // Setting the index does not emit activated, which Qt reserves for user choices, so it is
        // emitted by hand. A missing key gives index -1 and fails the assertion, which leaves this
        // helper but not the calling test.
        MyCombobox* box = at().head->search_cbox;
        int index = box->findText(kind_key);
        ASSERT_GE(index, 0) << kind_key.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
        if (at().head->search_entry->isEnabled()) {
            // Typing appends, so text left from an earlier search must go first.
            at().head->search_entry->clear();
            QTest::keyClicks(at().head->search_entry, input);
        }
        QTest::mouseClick(at().head->btn_search, Qt::LeftButton);
        flush();
    }
    AccountTotal* list() { return at().result_list(); }
    QList<int> listed() {
        QList<int> ids;
        if (list() != nullptr) {
            for (const auto& row : list()->account_frame_list) {
                ids.append(row->account_id());
            }
        }
        return ids;
    }
    QStringList headers() {
        QStringList names;
        if (list() != nullptr) {
            for (const auto& header : list()->group_frame_list) {
                names.append(header->group_name);
            }
        }
        return names;
    }
    // Returns a pointer the list still owns, or null when the id is not listed; press_cell
    // dereferences it unchecked, so the id must be listed.
    AccountFrame* list_row(int id) {
        if (list() != nullptr) {
            for (const auto& row : list()->account_frame_list) {
                if (row->account_id() == id) {
                    return row.get();
                }
            }
        }
        return nullptr;
    }
    QList<int> selected() {
        QList<int> ids;
        for (AccountFrame* row : at().get_clicked_account_frame_list()) {
            ids.append(row->account_id());
        }
        return ids;
    }
    void press(QWidget* widget, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::mouseClick(widget, button, modifiers, QPoint(2, 2));
    }
    // A press inside one of a row's cells (0 the status cell), near its top left corner as on a widget.
    void press_cell(AccountFrame* row, int cell, Qt::MouseButton button,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Cell 0 is a widget of its own, while the other cells are areas of main_frame: a cell
        // starting at (120, 0) is clicked at (122, 2).
        QWidget* target = cell == 0 ? static_cast<QWidget*>(row->btn_status) : row->main_frame;
        QPoint at = cell == 0 ? QPoint(2, 2) : row->cell_rect(cell).topLeft() + QPoint(2, 2);
        QTest::mouseClick(target, button, modifiers, at);
    }
    // The entries of the menu a right click on the row opens.
    QStringList menu_entries(int id) {
        press_cell(list_row(id), 1, Qt::RightButton);
        QMenu* menu = at().option_menu().row_menu().menu();
        QStringList entries;
        for (QAction* action : menu->actions()) {
            entries.append(action->isSeparator() ? QString("|") : action->text());
        }
        menu->hide();
        return entries;
    }
    void choose_entry(int id, const QString& entry) {
        press_cell(list_row(id), 1, Qt::RightButton);
        QMenu* menu = at().option_menu().row_menu().menu();
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text() == entry) {
                chosen = action;
            }
        }
        // Hidden before the assertion, so a missing entry does not leave the menu open.
        menu->hide();
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        chosen->trigger();
        flush();
    }
    template <typename T>
    T* only_dialog() {
        // Null stands for no dialog as well as for several, so a duplicate also fails a null
        // check.
        QList<T*> found = dialogs<T>();
        return found.size() == 1 ? found.front() : nullptr;
    }
    QString status_of(int id) { return account(id).status; }
    int stored_accounts() { return db().get_accounts_df().size(); }
};
