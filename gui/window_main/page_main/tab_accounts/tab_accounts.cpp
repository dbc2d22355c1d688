/*
 * Runs searches for time accounts and keeps a row of captions lined up with the result list below
 * it. A search remembers its key and input, fills account_dict_list and lets the content switcher
 * build a new list from it; fit_columns() then gives captions and rows the same widths. The
 * account actions change the data first and afterwards re-read the rows of the same main account,
 * while a deletion repeats the whole search. The selection points at rows of the current list, so
 * it is emptied before a list is replaced, and the rows have to go before the tab's own members
 * do.
 */
#include "gui/window_main/page_main/tab_accounts/tab_accounts.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/dialogs.h"
#include "gui/event_watch.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/case_frame_manager_mw.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_frame.h"
#include "gui/window_main/page_main/page_main_notebook.h"
#include "gui/window_main/page_main/tab_accounts/account_columns.h"
#include "gui/window_main/page_main/tab_accounts/tab_accounts_body.h"
#include "gui/window_main/page_main/tab_time_capture/tab_time_capture.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// ---- column header row ----------------------------------------------------------------------------


AccountsTableHead::AccountsTableHead(QWidget* container_, App& app, AccountsTab& tab_)
    : main_app(app), data_manager(*app.get_data_manager()), tab(tab_), container(container_) {
    create_main_frame();
}

void AccountsTableHead::create_main_frame() {
    main_frame = new MyFrame(container, data_manager);
    // A container that already has a layout keeps it, and the band is added to that one.
    if (container->layout() == nullptr) {
        auto* outer = new QVBoxLayout(container);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
    }
    container->layout()->addWidget(main_frame);
    create_table_head();
    refresh_table_head();
}

void AccountsTableHead::create_table_head() {
    // The frames' highlight borders are their only margins: a column's caption and border together are
    // exactly as wide as the rows' cell below it.
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < account_columns::kCount; ++i) {
        auto* cell = new MyFrame(main_frame, data_manager);
        cell->set_highlight_thickness(1);
        auto* cell_layout = new QHBoxLayout(cell);
        cell_layout->setContentsMargins(0, 0, 0, 0);
        auto* caption = new MyLabel(cell, data_manager);
        caption->setTextFormat(Qt::PlainText);
        // The cell's border takes one pixel of the column's padding.
        const int padding = account_columns::columns()[static_cast<std::size_t>(i)].padding - 1;
        // A table padding of 3 gives the caption side margins of 2, one of 20 gives 19; with the
        // cell's border the full padding stands on either side, as need() counts it.
        caption->setContentsMargins(padding, 5, padding, 5);
        caption->setAlignment(account_columns::alignment(i));
        cell_layout->addWidget(caption);
        layout->addWidget(cell);
        cells.append(cell);
        captions.append(caption);
    }
    // The stretch takes the room right of the last column; without it the layout would spread the
    // fixed captions apart and off their cells.
    layout->addStretch(1);
    // Each caption learns of a new font on its own, one after the other: the columns are shared anew
    // with each.
    for (MyLabel* caption : captions) {
        new EventWatch(caption, {QEvent::FontChange, QEvent::Polish}, [this] { tab.fit_columns(); });
    }
}

// Works on as many columns as both the captions and the given widths have, and runs a layout pass
// only when at least one width is new. A column of 80 px gives a caption of 78, with 1 px of
// border on each side.
void AccountsTableHead::set_column_widths(const std::vector<int>& widths) {
    bool changed = false;
    for (int i = 0; i < captions.size() && i < static_cast<int>(widths.size()); ++i) {
        // The border round the caption belongs to the column's width.
        const int width = widths[static_cast<std::size_t>(i)] - 2;
        // setFixedWidth() sets minimum and maximum alike, so both have to match for the width to
        // count as already in place.
        if (captions[i]->minimumWidth() != width || captions[i]->maximumWidth() != width) {
            captions[i]->setFixedWidth(width);
            cells[i]->updateGeometry();
            changed = true;
        }
    }
    // The band stands in its new columns at once, as the rows below do: left to the event loop, each
    // caption would move a step behind its cell.
    if (changed && main_frame->layout() != nullptr) {
        main_frame->layout()->activate();
    }
}

// The index is not checked here: fit_columns() compares the number of captions with kCount before
// it asks for any column.
account_columns::Need AccountsTableHead::need(int index, int content_pixels) const {
    MyLabel* caption = captions[index];
    return account_columns::need(index, caption->fontMetrics(), caption->text(), content_pixels);
}

void AccountsTableHead::refresh() {
    refresh_style_tree(main_frame);
    refresh_table_head();
}

void AccountsTableHead::refresh_table_head() {
    const TextTable& style_dict = data_manager.get_style_dict();
    QColor line = style_color(style_dict, "highlight_color_grey");
    main_frame->set_background_color(line);
    main_frame->set_highlight_thickness(2);
    // The band's side borders stand under the cells' own borders of the same colour: the first caption
    // starts where the rows' first cell does.
    main_frame->setContentsMargins(0, 2, 0, 2);
    main_frame->set_highlight_color(line);
    for (int i = 0; i < cells.size(); ++i) {
        cells[i]->set_background_color(style_color(style_dict, "background_color_grey"));
        cells[i]->set_highlight_thickness(1);
        cells[i]->set_highlight_color(line);
        // Cells, captions and the column table are matched by index alone, so all three have to
        // keep the same order.
        captions[i]->setText(data_manager.language_text(account_columns::columns()[static_cast<std::size_t>(i)].key));
    }
    // A caption of the new language may widen its column.
    tab.fit_columns();
}

// ---- content switcher and body ---------------------------------------------------------------------

CaseFrameManagerTA::CaseFrameManagerTA(QWidget* container, App& app, Gui_Manager& gui_manager, AccountsTab& tab_)
    : CaseFrameManager(container, app, gui_manager), tab(tab_) {}

// The constructor of AccountTotal reads the tab's account_dict_list, so that list has to be filled
// before this call. Ownership goes to the switcher; the returned pointer is only for use.
AccountTotal* CaseFrameManagerTA::show_accounts_total() {
    auto total = std::make_unique<AccountTotal>(this, main_app, static_cast<Gui_Manager&>(gui), tab);
    return show_new_frame(std::move(total));
}

AccountTotal* CaseFrameManagerTA::frame() const { return get_frame<AccountTotal>(); }

AccountsBody::AccountsBody(QWidget* container, App& app, Gui_Manager& gui, AccountsTab& tab) {
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    // Adding the switcher to the layout makes it a child of the container, so Qt deletes it with
    // its parent; the QPointer then reads null instead of dangling.
    case_frame = new CaseFrameManagerTA(container, app, gui, tab);
    layout->addWidget(case_frame);
    case_frame->show_empty_frame();
}

void AccountsBody::refresh() {
    case_frame->refresh_style();
    case_frame->refresh();
}

// ---- the tab --------------------------------------------------------------------------------------------

AccountsTab::AccountsTab(MyFrame* frame, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher)
    : SwitchedNotebookTab(frame, app, gui_manager, switcher), table_scroll(app, gui_manager) {
    // The frame has to exist first: the row menu takes it as its owner, and the head and the body
    // put their widgets into it.
    main_frame = add_page_main_frame(page_frame, data_manager);
    option_menu_ = std::make_unique<AccountsOptionMenu>(main_frame, main_app, gui, *this);
    create_head();
    create_body();
}

AccountsTab::~AccountsTab() {
    // The rows reach back into the tab when they go: the switcher with its frames goes first.
    selection_.reset();
    if (accounts_body) {
        // Each row calls forget() on selection_ when it is destroyed. Left to the end of the
        // destructor, the rows would go with their parent widgets, after selection_ had already
        // been destroyed as a member.
        delete accounts_body->case_frame.data();
    }
    // This is the same switcher, handed over in create_body(); the base part of the tab outlives
    // this destructor and must not find it any more.
    body.case_frame = nullptr;
}

QString AccountsTab::headline() const { return data_manager.language_text("time_accounts"); }

void AccountsTab::create_head() {
    head = std::make_unique<AccountsHead>(main_frame, main_app, gui, case_frame_manager, *this);
}

void AccountsTab::create_body() {
    // The scroll frame yields two containers, one for the rows and one for the captions above
    // them. It has to be created before get_body_area() is used further down.
    auto [body_inner, header_inner] = table_scroll.create_scroll_frame(add_filling_frame(main_frame, data_manager));
    accounts_body = std::make_unique<AccountsBody>(body_inner, main_app, gui, *this);
    body.case_frame = accounts_body->case_frame;
    // While this constructor runs, table_head is still null, so the fit_columns() it triggers
    // returns without effect; the widths come with later calls.
    table_head = std::make_unique<AccountsTableHead>(header_inner, main_app, *this);
    // The columns share the width the view shows.
    new EventWatch(table_scroll.get_body_area()->viewport(), {QEvent::Resize}, [this] { fit_columns(); });
    // The header row is laid out before its canvas takes its height.
    table_head->main_frame->ensurePolished();
    table_scroll.set_header_height(table_head->main_frame->sizeHint().height());
    // The cast gives null when the viewport is no MyCanvas, and then no press on it is connected.
    // With the canvas as context object the connection ends when the canvas does.
    if (auto* canvas = qobject_cast<MyCanvas*>(table_scroll.get_body_area()->viewport())) {
        QObject::connect(canvas, &MyCanvas::pressed, canvas, [this] { empty_body_clicked(); });
    }
}

void AccountsTab::activate() { table_scroll.activate(); }

void AccountsTab::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    // Every styled widget of the tab first; the parts then set their own colours and texts again.
    refresh_style_tree(main_frame);
    head->refresh();
    table_scroll.refresh_scroll_frame();
    table_head->refresh();
    // Measured again after the captions have their new texts and style, since either may change
    // the height of the row.
    table_scroll.set_header_height(table_head->main_frame->sizeHint().height());
    accounts_body->refresh();
    option_menu_->refresh();
    // The fitting inside table_head->refresh() came before the list was refreshed, so it may have
    // used widths of the old texts.
    fit_columns();
}

// Collects one need per column from caption and contents, shares the viewport's width among them
// and hands the same result to captions and rows. Called from events as well as from the tab's own
// steps, so it has to be harmless at any time.
void AccountsTab::fit_columns() {
    // Calls also arrive while the tab is still being built; without the full set of captions or
    // the scroll area there is nothing to share.
    if (!table_head || table_head->captions.size() != account_columns::kCount || !table_scroll.get_body_area()) {
        return;
    }
    AccountTotal* list = accounts_body ? result_list() : nullptr;
    // Without a list the zeros stay, and the contents of a column ask for its padding alone: 6 px
    // at a padding of 3 on each side.
    std::array<int, account_columns::kCount> content{};
    if (list != nullptr) {
        content = list->content_widths();
    }
    std::vector<account_columns::Need> needs;
    for (int i = 0; i < account_columns::kCount; ++i) {
        needs.push_back(table_head->need(i, content[static_cast<std::size_t>(i)]));
    }
    // The view scrolls sideways where the row is wider.
    const std::vector<int> widths = column_share::share(needs, table_scroll.get_body_area()->viewport()->width(),
                                                        column_share::Narrow::scrolls);
    table_head->set_column_widths(widths);
    if (list != nullptr) {
        list->set_column_widths(widths);
    }
}

// The selection is dropped even when there is no search to repeat; an empty last_modus stands for
// that case.
void AccountsTab::reload() {
    selection_.reset();
    if (!last_modus.isEmpty()) {
        load_data_by_search(last_modus, last_search_input);
    }
}

void AccountsTab::load_data_by_search(const QString& search_key, const QString& input) {
    // reload() passes these very members by reference, so they are assigned to themselves then,
    // which changes nothing.
    last_modus = search_key;
    last_search_input = input;
    // Has to come before the loading frame replaces the list whose rows are selected.
    selection_.reset();
    CaseFrameManagerTA* switcher = accounts_body->case_frame;
    switcher->show_loading_frame();
    // The query below runs in this thread and holds up the event loop, so the loading frame is
    // drawn by hand before it starts.
    switcher->draw_now();
    QList<AccountListEntry> found;
    try {
        // For a fixed kind the entry shows only a describing text, so the query gets an empty
        // input; last_search_input still keeps what was passed.
        found = data_manager.get_account_dict_list_by_search(search_key,
                                                              AccountsHead::is_fixed_kind(search_key) ? QString() : input);
    } catch (const std::exception& error) {
        // A failed search goes on with an empty result, so the loading frame still gives way to a
        // list.
        qWarning() << "account search:" << error.what();
    }
    // An entry with id 0 gets no row: rows re-read their record and are matched for the export by
    // this id.
    found.removeIf([](const AccountListEntry& entry) { return entry.account_id == 0; });
    // Set before the switcher builds the list, which takes its entries from here.
    account_dict_list = found;
    switcher->show_accounts_total();
    fit_columns();
}

// With last_modus cleared, reload() does nothing until the next search.
void AccountsTab::show_empty_frame() {
    last_modus.clear();
    last_search_input.clear();
    selection_.reset();
    accounts_body->case_frame->show_empty_frame();
}

// Only the remembered input changes here; no search runs, and the next reload() uses the new name.
void AccountsTab::group_renamed(const QString& old_name, const QString& new_name) {
    if (last_modus != "group_name" || last_search_input != old_name) {
        return;
    }
    // The group search for the accounts without group is the empty one.
    last_search_input = new_name == " - " ? QString() : new_name;
    // The entry follows only while it is editable and still shows the old name, so a text typed
    // since then is kept.
    if (head && head->search_entry->isEnabled() && head->search_entry->text() == old_name) {
        head->search_entry->setText(last_search_input);
    }
}

QList<AccountFrame*> AccountsTab::get_clicked_account_frame_list() const {
    QList<AccountFrame*> rows;
    // The cast is unchecked: whatever is put into this selection has to be an AccountFrame, as it
    // is in the rows' click handlers and in activate_all_account_frames().
    for (SelectableRow* row : selection_.rows()) {
        rows.append(static_cast<AccountFrame*>(row));
    }
    return rows;
}

void AccountsTab::reset_clicked_account_frame_list() { selection_.clear(); }

void AccountsTab::activate_all_account_frames(const QList<AccountFrame*>& rows) {
    if (rows.isEmpty()) {
        selection_.clear();
        return;
    }
    QList<SelectableRow*> selectable;
    for (AccountFrame* row : rows) {
        selectable.append(row);
    }
    // The address of the result list serves as the scope, the same one the rows pass with a click.
    // It is taken from the first row, so the rows given have to belong to one list.
    selection_.select_all(selectable, &rows.front()->account_scope);
}

void AccountsTab::empty_body_clicked() { selection_.clear(); }

// Needs accounts_body, which is why fit_columns() tests for it before calling.
AccountTotal* AccountsTab::result_list() const { return accounts_body->case_frame->frame(); }

// Shows the message itself, so a caller only has to return on false.
bool AccountsTab::check_unlocked() {
    QString state = main_app.get_action_state();
    if (state == "normal" || state == "endofwork") {
        return true;
    }
    show_info(data_manager.language_text("locked_function"), 350, 200);
    return false;
}

void AccountsTab::show_info(const QString& text, int w, int h) {
    new InfoWindow(main_app, gui, dialog_opener(), text, w, h);
}

CaptureBody* AccountsTab::capture_body() const {
    CaptureTab* capture = gui.capture_tab();
    return capture == nullptr ? nullptr : capture->body.get();
}

bool AccountsTab::check_close_account(const AccountRecord& account_dict) {
    CaptureBody* capture = capture_body();
    return capture != nullptr && capture->check_close_account(account_dict.group, account_dict.account_id);
}

void AccountsTab::close_account(const AccountRecord& account_dict) {
    CaptureBody* capture = capture_body();
    try {
        // Without a capture tab, or when it does not close the account, the rows stay as they are.
        // An exception is only logged, and the method goes on to re-read them.
        if (capture == nullptr || !capture->close_account(account_dict.group, account_dict.account_id)) {
            return;
        }
    } catch (const std::exception& error) {
        qWarning() << "closing an account:" << error.what();
    }
    TabManager* tabs = case_frame_manager.notebook_frame ? case_frame_manager.notebook_frame->tab_manager.get() : nullptr;
    if (tabs != nullptr && tabs->get_active_tab_nbr() == 3) {
        reload_family_rows(account_dict.main_id);
    }
}

void AccountsTab::close_sub_account_without_main(const AccountRecord& account_dict) {
    // The question window calls this after the menu has gone, and the action state may have
    // changed in between; so it is tested here again.
    const QString state = main_app.get_action_state();
    if (state != "normal" && state != "endofwork") {
        QWidget* opener = gui.main_window != nullptr ? gui.main_window->main_frame : dialog_opener();
        new InfoWindow(main_app, gui, opener, data_manager.language_text("account_closing_denied"), 450, 200);
        return;
    }
    try {
        data_manager.get_user_db().account_set_closed(account_dict.account_id);
    } catch (const std::exception& error) {
        qWarning() << "closing a sub-account:" << error.what();
    }
    reload_family_rows(account_dict.main_id);
}

void AccountsTab::open_account(const AccountRecord& account_dict) {
    try {
        data_manager.open_account(account_dict);
        bool registered = false;
        // The clocks are searched by main_id, while a new one is loaded by account_id; for a main
        // account both have to be the same number.
        for (MainAccountClock* clock : data_manager.get_main_account_clock_list()) {
            registered = registered || clock->get_id() == account_dict.main_id;
        }
        // An account that has its clock already (reopened meanwhile) gets no second one.
        if (account_dict.account_kind == 1 && !registered) {
            MainAccountClock* clock = data_manager.load_main_account_clock(account_dict.account_id);
            if (CaptureBody* capture = capture_body()) {
                capture->add_main_account_frame(account_dict.group, clock);
                capture->update_work_window_group_main_account_list();
            }
        }
    } catch (const std::exception& error) {
        qWarning() << "reopening an account:" << error.what();
    }
    // Also reached after a failure, so that the rows show what is stored and not what was
    // intended.
    reload_family_rows(account_dict.main_id);
}

void AccountsTab::delete_account(const AccountRecord& account_dict, bool transfer) {
    try {
        data_manager.delete_account(account_dict, transfer);
        // A closed sub-account of an open main account has a clock in its main account's clock; it goes
        // with the account, and moved hours show under the main account.
        data_manager.update_clocks();
        if (CaptureTab* capture = gui.capture_tab()) {
            capture->update_clock_properties();
        }
    } catch (const std::exception& error) {
        qWarning() << "deleting an account:" << error.what();
    }
    // The deleted account's row has to disappear, which re-reading single rows cannot do; so the
    // whole search runs again.
    reload();
}

void AccountsTab::edit_selected_account(const AccountRecord& account_dict) {
    if (account_dict.account_kind == 1) {
        case_frame_manager.add_new_account("edit_main", nullptr, account_dict);
    } else {
        // Editing a sub-account needs the record of its main account as well. A failing lookup is
        // not caught here but by AccountsOptionMenu::edit_account().
        AccountRecord main_account_dict = data_manager.get_account_dict_by_account_id(account_dict.main_id);
        case_frame_manager.add_new_account("edit_sub", nullptr, main_account_dict, account_dict);
    }
}

void AccountsTab::reload_family_rows(int main_id) {
    if (AccountTotal* total = result_list()) {
        total->reload_account_dict_by_main_id(main_id);
    }
}
