/*
 * Builds and reads the record form. The account list is made first, then the widgets, and the last
 * step fills them either from the stored record or from the rules of the first account. Choosing
 * an account applies that account's rules again, which resets status and response text. The
 * account combo box and account_dict_list share one order, so a position in the box identifies the
 * account both here and in the page's user_input. Nothing is stored here: finish passes the field
 * values on and submit deals with the answer.
 */
#include "gui/window_main/page_create_edit_record/page_create_edit_record_body.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/record_input.h"
#include "core/time_source.h"
#include "gui/form_rows.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_create_edit_record/page_create_edit_record.h"

namespace {

// Stands for "no text" in stored values and is compared exactly, spaces included. It is turned
// into an empty field or an empty template, so the user does not see it as text.
const QString kEmptyMarker = " - ";

// An account without a main name goes under its own name. The two overloads let list_entry work on
// both record types, whose main_name fields differ in type.
QString main_name_of(const AccountRecord& record) { return record.main_name.value_or(record.name); }
QString main_name_of(const RecordView& record) { return record.main_name; }

// A stored account, or the account of a record whose account row is missing as the record's view shows
// it (saving the record then keeps it there until another account is chosen).
template <typename Account>
AccountListEntry list_entry(const Account& record) {
    AccountListEntry entry;
    entry.account_id = record.account_id;
    entry.main_id = record.main_id;
    entry.main_name = main_name_of(record);
    entry.account_kind = record.account_kind;
    entry.name = record.name;
    entry.group = record.group;
    entry.description_text = record.description_text;
    entry.project_label = record.project_label;
    entry.order_label = record.order_label;
    entry.process_label = record.process_label;
    entry.response_code = record.response_code;
    entry.response_texts_main = record.response_texts_main;
    entry.response_texts = record.response_texts;
    entry.external_booking = record.external_booking;
    entry.status = record.status;
    entry.bookable = record.bookable;
    entry.date_expiration = record.date_expiration;
    entry.available_hours = record.available_hours;
    return entry;
}

// The templates of an account; one empty entry when it has none.
QStringList templates_of(const AccountListEntry& account) {
    // Empty text, text of spaces alone and the marker all count as no templates. The single empty
    // entry returned then means callers can rely on a first item.
    if (account.response_texts.trimmed().isEmpty() || account.response_texts == kEmptyMarker) {
        return {QString()};
    }
    // Parts are kept as they are, without trimming: "call;mail" gives two templates, "call; mail"
    // keeps the space before the second, and "call;;mail" has an empty one in the middle.
    return account.response_texts.split(';');
}

}  // namespace

// The record is kept only in the mode "edit_record", so everywhere below a set record_dict means
// editing. The list has to exist before the form, which fills its account box from it.
CreateEditRecordBody::CreateEditRecordBody(QWidget* container, App& app, Gui_Manager& gui_manager,
                                           CreateEditRecord& record_page, const QString& mode,
                                           const std::optional<RecordView>& record)
    : FormPageBody(app, gui_manager, mode),
      page(record_page),
      record_dict(mode == "edit_record" ? record : std::nullopt) {
    build_account_list();
    create_main_frame(container);
}

void CreateEditRecordBody::build_account_list() {
    account_dict_list = data_manager.get_account_dict_list_by_search("open");
    if (record_dict) {
        // The record's own account stands first, so that a closed or a missing one is offered at all.
        AccountListEntry own =
            record_dict->account_missing
                ? list_entry(*record_dict)
                : list_entry(data_manager.get_account_dict_by_account_id(record_dict->account_id));
        // Under the name the lists give it: the record's view names a missing main account by its
        // stand-in, where the stored account has none.
        own.main_name = record_dict->main_name;
        // Being first matters beyond the order shown: the form selects position 0, which in an
        // edit must be the record's own account.
        account_dict_list.prepend(own);
    }
}

// Creates all rows from top to bottom and fills them only at the end, because the filling steps
// write to the status and response boxes and need both to exist.
void CreateEditRecordBody::create_main_frame(QWidget* container) {
    QVBoxLayout* layout = create_form_frame(create_form_container(container));
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    auto line = [&] { form_rows::add_line(layout, data_manager, style_dict, false, 10); };

    form_rows::add_row(layout, main_app, QString(), QString(), 15);

    form_rows::Row account_row = form_rows::add_row(layout, main_app, text("create_record_account_text"),
                                                    text("time_account"), 15);
    account_cbox = new MyCombobox(account_row.frame, 40);
    // One item per entry in list order. Skipping or sorting items here would make the chosen
    // position point at another account, while two accounts with the same shown name still stay
    // apart.
    for (const AccountListEntry& account : account_dict_list) {
        account_cbox->addItem(record_input::full_name(account));
    }
    account_cbox->setCurrentIndex(0);
    account_row.layout->addWidget(account_cbox);
    account_marker = form_rows::add_arrow(account_row.frame, account_row.layout, data_manager, style_dict);
    account_row.layout->addStretch(1);

    form_rows::Row date_row = form_rows::add_row(layout, main_app, QString(), text("date"), 15);
    date_cbox = new MyCombobox(date_row.frame, 25);
    date_cbox->addItems(record_input::date_list(main_app.time().now_local().date(),
                                                record_dict ? std::optional<QDate>(record_dict->date_record)
                                                            : std::nullopt));
    date_cbox->setCurrentIndex(0);
    date_row.layout->addWidget(date_cbox);
    date_marker = form_rows::add_arrow(date_row.frame, date_row.layout, data_manager, style_dict);
    date_row.layout->addStretch(1);

    line();

    form_rows::Row hours_row = form_rows::add_row(
        layout, main_app, QString(), text("hours") + " [" + text("hours_abbreviation") + "]", 15);
    hours_entry = new MyEntry(hours_row.frame, data_manager, QString(), 36);
    apply_hours_frame();
    hours_row.layout->addWidget(hours_entry);
    hours_row.layout->addStretch(1);

    form_rows::Row status_row =
        form_rows::add_row(layout, main_app, text("booked_status_info"), text("status"), 15);
    status_cbox = new MyCombobox(status_row.frame, 25);
    status_row.layout->addWidget(status_cbox);
    status_marker = form_rows::add_arrow(status_row.frame, status_row.layout, data_manager, style_dict);
    status_row.layout->addStretch(1);

    // The note appears only for a record that is both bookable and booked. Otherwise the label is
    // not created, which is why refresh tests the pointer.
    if (record_dict && record_dict->bookable == 1 && record_dict->booked == 1) {
        form_rows::Row note_row = form_rows::add_row(layout, main_app, QString(), QString(), 15);
        lbl_booked_note = new MyLabel(note_row.frame, data_manager, text("time_already_booked"));
        lbl_booked_note->set_text_color(style_color(style_dict, "caution_color_red"));
        note_row.layout->addWidget(lbl_booked_note);
        note_row.layout->addStretch(1);
    }

    line();

    form_rows::Row response_row =
        form_rows::add_row(layout, main_app, text("edit_response_text"), text("response_text"), 15);
    response_cbox = new MyCombobox(response_row.frame, 40);
    // Editable, so the templates are only suggestions: the user can change one or type a text of
    // their own, and form_values takes whatever stands in the field.
    response_cbox->setEditable(true);
    response_row.layout->addWidget(response_cbox);
    response_marker = form_rows::add_arrow(response_row.frame, response_row.layout, data_manager, style_dict);
    response_row.layout->addStretch(1);

    line();

    auto* legend = new MyFrame(main_frame, data_manager);
    layout->addWidget(legend);
    auto* legend_layout = new QHBoxLayout(legend);
    legend_layout->setContentsMargins(10, 5, 10, 5);
    legend_layout->setSpacing(0);
    legend_layout->addWidget(form_rows::char_space(legend, data_manager, 3 + 15));
    legend_layout->addSpacing(10);
    legend_box = new MyFrame(legend, data_manager);
    legend_box->set_highlight_thickness(1);
    legend_box->set_highlight_color(style_color(style_dict, "highlight_color_yellow"));
    auto* box_layout = new QHBoxLayout(legend_box);
    box_layout->setContentsMargins(2, 2, 2, 2);
    MyLabel* fillable = form_rows::char_space(legend_box, data_manager, 12, text("fillable"));
    fillable->setAlignment(Qt::AlignCenter);
    box_layout->addWidget(fillable);
    legend_layout->addWidget(legend_box);
    legend_layout->addStretch(1);

    create_finish_row(layout, {5}, text(record_dict ? "complete_editing" : "add"), 50);

    // A choice, even of the account already shown, applies the account's rules.
    QObject::connect(account_cbox, &QComboBox::activated, account_cbox, [this] { cbox_selected(); });
    // An edit must not go through cbox_selected, which would set the status to not booked and
    // replace the stored response text with the first template. A new record has nothing to keep
    // and starts with the rules of the first account.
    if (record_dict) {
        hours_entry->setText(record_input::hours_text(record_dict->hours, main_app.get_setting("language_name")));
        apply_edit_state();
    } else {
        cbox_selected();
    }
}

// Gives null when nothing is selected, as in an empty box. The pointer leads into
// account_dict_list and is valid only until that list changes.
const AccountListEntry* CreateEditRecordBody::chosen_account() const {
    int index = account_cbox->currentIndex();
    if (index < 0 || index >= account_dict_list.size()) {
        return nullptr;
    }
    return &account_dict_list.at(index);
}

void CreateEditRecordBody::apply_hours_frame() {
    // The yellow ring is the only frame the entry has (no border of its own in any style): without it
    // the field would not show at all on a dark page. It looks as the account page's fillable entries.
    hours_entry->set_highlight_thickness(1);
    hours_entry->set_highlight_color(style_color(style_dict, "highlight_color_yellow"));
}

// Clears first, since it runs again for each account chosen. An account that is not bookable gets
// one fixed entry in a disabled box; otherwise "booked" is at position 0 and "not booked" at 1, an
// order the index set below depends on.
void CreateEditRecordBody::offer_statuses(bool bookable, bool booked) {
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    status_cbox->clear();
    if (!bookable) {
        status_cbox->addItem(text("not_bookable"));
    } else {
        status_cbox->addItems({text("booked"), text("not_booked")});
        status_cbox->setCurrentIndex(booked ? 0 : 1);
    }
    status_cbox->setEnabled(bookable);
}

void CreateEditRecordBody::apply_edit_state() {
    // The status rules come from the record's own values, not from the account entry, so the form
    // opens with the state that was stored.
    offer_statuses(record_dict->bookable != 0, record_dict->booked == 1);
    get_response_text_list();
    response_cbox->setEnabled(true);
    // Written after the template list is filled, because clearing an editable combo box and adding
    // items to it change the text in its field. The other way round, the stored text would be
    // lost.
    response_cbox->setEditText(record_dict->response_text == kEmptyMarker ? QString() : record_dict->response_text);
}

void CreateEditRecordBody::get_response_text_list() {
    response_cbox->clear();
    if (const AccountListEntry* account = chosen_account()) {
        response_cbox->addItems(templates_of(*account));
    }
}

void CreateEditRecordBody::cbox_selected() {
    const AccountListEntry* account = chosen_account();
    if (account == nullptr) {
        // With no account to choose there are no rules to apply, and the status and response boxes
        // are left as they are.
        return;
    }
    offer_statuses(account->bookable != 0, false);
    // External booking overrides what offer_statuses has just set, even for an account that is not
    // bookable. The one locked entry is "booked", so saving such a record stores booked as 1.
    if (account->external_booking == 1) {
        status_cbox->clear();
        status_cbox->addItem(data_manager.language_text("booked"));
        status_cbox->setEnabled(false);
    }
    // The account with id 0 takes no response text: the field is emptied and locked, so
    // form_values reads an empty text. Choosing another account unlocks it again in the other
    // branch.
    if (account->account_id == 0) {
        response_cbox->clear();
        response_cbox->setEditText(QString());
        response_cbox->setEnabled(false);
    } else {
        response_cbox->setEnabled(true);
        get_response_text_list();
        // A first item exists here because templates_of returns at least one entry. Templates
        // "call;mail" put "call" in the field and offer both; an account without templates leaves
        // it empty, so a text typed for the previous account does not carry over.
        response_cbox->setCurrentIndex(0);
        response_cbox->setEditText(response_cbox->itemText(0));
    }
}

// The account is passed as a position and the rest as shown text; checking and converting are left
// to the page.
RecordFormValues CreateEditRecordBody::form_values() const {
    RecordFormValues values;
    values.account_index = account_cbox->currentIndex();
    values.date = date_cbox->currentText();
    values.hours = hours_entry->text();
    values.status = status_cbox->currentText();
    values.response_text = response_cbox->currentText();
    return values;
}

// The fields are read when submit runs the lambda, not before. The list goes along because the
// account position has a meaning only within it.
void CreateEditRecordBody::finish() { submit([this] { return page.user_input(form_values(), account_dict_list); }); }

// The general restyling comes first and the form's special colours after it, so that the yellow
// frames, the arrows and the red texts have the last word. A new widget with a colour of its own
// has to be added here too, or it keeps the colour of the former style.
void CreateEditRecordBody::refresh() {
    FormPageBody::refresh();
    refresh_style_tree(main_frame);
    apply_hours_frame();
    for (MyLabel* marker : {account_marker, date_marker, status_marker, response_marker}) {
        form_rows::paint_arrow(marker, style_dict);
    }
    legend_box->set_highlight_color(style_color(style_dict, "highlight_color_yellow"));
    lbl_message->set_text_color(style_color(style_dict, "caution_color_red"));
    if (lbl_booked_note != nullptr) {
        lbl_booked_note->set_text_color(style_color(style_dict, "caution_color_red"));
    }
}
