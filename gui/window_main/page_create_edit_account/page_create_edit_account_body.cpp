/*
 * Builds the account form in one of two layouts and keeps its fields consistent while the user
 * works on it. A main account gets the full set of fields; a sub-account gets a few, and the rest
 * is copied unseen from the main record into hidden. Each toggle changes an integer member and
 * then calls an update method that derives captions, colours and locked fields from it. The date
 * pickers refill one another through their signals, with filling_dates holding back the signals of
 * the form's own refills. At the end form_values lays the widgets' contents over hidden, and
 * finish passes the result to the page's user_input.
 */
#include "gui/window_main/page_create_edit_account/page_create_edit_account_body.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/account_input.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/numbers.h"
#include "core/time_source.h"
#include "gui/form_rows.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// Stands in stored records for an empty optional text. It is compared as a whole string, so the
// spaces on both sides count.
const QString kMarker = " - ";

using form_rows::char_space;

// A state text at least so many characters wide: a longer text of a language still shows whole.
MyLabel* state_text(QWidget* parent, DataManager& data_manager, int chars) {
    auto* label = new MyLabel(parent, data_manager);
    label->set_min_width_chars(chars);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

}  // namespace

CreateEditAccountBody::CreateEditAccountBody(QWidget* container, App& app, Gui_Manager& gui_manager,
                                             CreateEditAccount& account_page, const QString& mode,
                                             const std::optional<AccountRecord>& main_record,
                                             const std::optional<AccountRecord>& sub_record)
    : FormPageBody(app, gui_manager, mode),
      page(account_page),
      main_account_dict(main_record),
      sub_account_dict(sub_record) {
    MyFrame* outer = create_form_container(container);
    // Only one layout is built, and the widgets of the other are never created. Code that serves
    // both layouts has to ask for the mode or test the pointer before it touches such a widget.
    if (account_input::is_sub_mode(modus)) {
        create_sub_account(outer);
    } else {
        create_main_account(outer);
    }
}

// ---- building blocks ----------------------------------------------------------------------------------

CreateEditAccountBody::Row CreateEditAccountBody::add_row(QVBoxLayout* column, const QString& tip_text,
                                                          const QString& caption, int caption_width) {
    return form_rows::add_row(column, main_app, tip_text, caption, caption_width);
}

MyEntry* CreateEditAccountBody::add_entry(QVBoxLayout* column, const QString& tip_text,
                                          const QString& caption, int caption_width) {
    Row row = add_row(column, tip_text, caption, caption_width);
    auto* entry = new MyEntry(row.frame, data_manager, QString(), 36);
    entry->set_highlight_thickness(1);
    row.layout->addWidget(entry);
    // The stretch takes up the spare width, so the field keeps its own width next to the caption.
    row.layout->addStretch(1);
    return entry;
}

MyLabel* CreateEditAccountBody::add_arrow(QWidget* parent, QHBoxLayout* row) {
    return form_rows::add_arrow(parent, row, data_manager, style_dict);
}

MyFrame* CreateEditAccountBody::add_line(QBoxLayout* layout, bool vertical, int margin) {
    return form_rows::add_line(layout, data_manager, style_dict, vertical, margin);
}

// Places two columns side by side with a vertical line between them and returns their layouts for
// the caller to fill. Both are aligned to the top, so the column with fewer rows does not spread
// them over the height of the other.
std::pair<QVBoxLayout*, QVBoxLayout*> CreateEditAccountBody::create_data_area(QVBoxLayout* layout) {
    auto* data_frame = new MyFrame(main_frame, data_manager);
    layout->addWidget(data_frame);
    auto* data_layout = new QHBoxLayout(data_frame);
    data_layout->setContentsMargins(0, 0, 0, 0);
    data_layout->setSpacing(0);
    auto* left_frame = new MyFrame(data_frame, data_manager);
    auto* left = new QVBoxLayout(left_frame);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(0);
    data_layout->addWidget(left_frame, 0, Qt::AlignTop);
    add_line(data_layout, true, 20);
    auto* right_frame = new MyFrame(data_frame, data_manager);
    auto* right = new QVBoxLayout(right_frame);
    right->setContentsMargins(0, 0, 0, 0);
    right->setSpacing(0);
    data_layout->addWidget(right_frame, 0, Qt::AlignTop);
    data_layout->addStretch(1);
    return {left, right};
}

// Has to be called after the data area, because it appends the line, the legend and the finish
// button below whatever the layout already holds.
void CreateEditAccountBody::create_bottom_area(QVBoxLayout* layout) {
    add_line(layout, false, 10);
    auto* legend = new MyFrame(main_frame, data_manager);
    layout->addWidget(legend);
    auto* legend_layout = new QHBoxLayout(legend);
    legend_layout->setContentsMargins(10, 5, 10, 5);
    legend_layout->setSpacing(5);
    legend_layout->addWidget(char_space(legend, data_manager, 17));
    // The colours must match the borders of the fields: red is set on the name entry, yellow by
    // set_fillable on fields open for input.
    const std::pair<const char*, const char*> keys[] = {{"mandatory_field", "caution_color_red"},
                                                        {"fillable", "highlight_color_yellow"}};
    for (const auto& [key, color_key] : keys) {
        auto* box = new MyFrame(legend, data_manager);
        box->set_highlight_thickness(1);
        box->set_highlight_color(style_color(style_dict, color_key));
        auto* box_layout = new QHBoxLayout(box);
        box_layout->setContentsMargins(2, 2, 2, 2);
        MyLabel* text = char_space(box, data_manager, QString(key) == "fillable" ? 12 : 17,
                                   data_manager.language_text(key));
        text->setAlignment(Qt::AlignCenter);
        box_layout->addWidget(text);
        legend_layout->addWidget(box);
    }
    legend_layout->addStretch(1);

    // Duplicating is not editing here: it creates an account, so its button reads "add".
    bool editing = modus == "edit_main" || modus == "edit_sub";
    create_finish_row(layout, {3, 5}, data_manager.language_text(editing ? "complete_editing" : "add"), 46);
}

// Only an exact marker turns into an empty field; any other stored text is shown unchanged. On
// saving, the page puts the marker back for a field left empty.
void CreateEditAccountBody::prefill(MyEntry* entry, const QString& stored) {
    entry->setText(stored == kMarker ? QString() : stored);
}

// Locks or opens a field and colours its border in the same step, so that the yellow of the legend
// is never seen on a field that takes no input.
void CreateEditAccountBody::set_fillable(MyEntry* entry, bool fillable) {
    entry->setEnabled(fillable);
    entry->set_highlight_thickness(1);
    entry->set_highlight_color(
        style_color(style_dict, fillable ? "highlight_color_yellow" : "highlight_color_grey"));
}

// The number is padded to two digits, so month 3 looks up "month_03". The pickers show these names
// and the date is later read back from them, so both directions need the same language table.
QString CreateEditAccountBody::month_name(int month) const {
    return data_manager.language_text(QString("month_%1").arg(month, 2, 10, QChar('0')));
}

// Written under the same language setting with which the page parses the hours again, so a value
// that was only shown comes back readable.
QString CreateEditAccountBody::budget_text(double hours) const {
    return numbers::format_for_language(hours, 3, main_app.get_setting("language_name"), true);
}

// ---- main-account layout ------------------------------------------------------------------------------

void CreateEditAccountBody::create_main_account(QWidget* parent) {
    QVBoxLayout* layout = create_form_frame(parent);
    auto [left, right] = create_data_area(layout);
    // Duplicating and editing start from the stored record, a new account starts empty. The record
    // is optional, so it is part of the condition before it is dereferenced below.
    bool prefilled = (modus == "duplicate_main_account" || modus == "edit_main") && main_account_dict;
    auto text = [this](const char* key) { return data_manager.language_text(key); };

    name_entry = add_entry(left, text("create_account_name_text_A"), text("name"), 15);
    name_entry->set_highlight_color(style_color(style_dict, "caution_color_red"));

    Row group_row = add_row(left, text("create_account_group_text"), text("group"), 15);
    group_cbox = new MyCombobox(group_row.frame, 25);
    // Editable, so that a new group can be typed as well as an existing one picked.
    group_cbox->setEditable(true);
    group_cbox->addItems(data_manager.get_all_account_groups(true));
    group_row.layout->addWidget(group_cbox);
    add_arrow(group_row.frame, group_row.layout);
    group_row.layout->addStretch(1);

    // The tip's example is built from the key settings as they stand now.
    clipboard_tip_text = text("expected_clipboard_string") + "\n" +
                         account_input::clipboard_example(main_app.get_setting("project_label_map"),
                                                          main_app.get_setting("order_label_map"),
                                                          main_app.get_setting("process_label_map"),
                                                          main_app.get_setting("response_code_map"));
    Row clipboard_row = add_row(left, clipboard_tip_text, text("clipboard"), 15);
    btn_clipboard =
        new MyButton(clipboard_row.frame, data_manager, text("clipboard_paste_reference_data"), 26);
    QObject::connect(btn_clipboard, &QPushButton::clicked, btn_clipboard, [this] { paste_reference_data(); });
    clipboard_row.layout->addWidget(btn_clipboard);
    clipboard_row.layout->addStretch(1);

    project_entry = add_entry(left, QString(), text("project"), 15);
    order_entry = add_entry(left, QString(), text("order"), 15);
    process_entry = add_entry(left, QString(), text("process"), 15);
    description_entry = add_entry(left, text("create_account_description_text"), text("description"), 15);

    Row date_row = add_row(right, text("create_expiration_date_text"), text("expiration_date"), 22);
    year_cbox = new MyCombobox(date_row.frame, 6);
    month_cbox = new MyCombobox(date_row.frame, 10);
    day_cbox = new MyCombobox(date_row.frame, 4);
    date_row.layout->addSpacing(10);
    date_row.layout->addWidget(year_cbox);
    date_row.layout->addSpacing(2);
    date_row.layout->addWidget(month_cbox);
    date_row.layout->addSpacing(2);
    date_row.layout->addWidget(day_cbox);
    add_arrow(date_row.frame, date_row.layout);
    date_row.layout->addStretch(1);

    hours_entry = add_entry(right, text("create_available_hours_text"),
                            text("available_hours") + " [" + text("hours_abbreviation") + "]", 22);
    response_texts_entry =
        add_entry(right, text("create_response_texts"), text("response_text_templates"), 22);

    Row bookable_row = add_row(right, text("create_account_bookable_text"), text("bookable"), 22);
    lbl_bookable = state_text(bookable_row.frame, data_manager, 25);
    bookable_row.layout->addWidget(lbl_bookable);
    bookable_row.layout->addStretch(1);
    Row toggle_row = add_row(right, QString(), text("switch_to"), 22);
    // Has no caption yet; update_bookable sets it at the end, once the state is known.
    btn_bookable = new MyButton(toggle_row.frame, data_manager, QString(), 26);
    QObject::connect(btn_bookable, &QPushButton::clicked, btn_bookable, [this] { toggle_bookable(); });
    toggle_row.layout->addWidget(btn_bookable);
    toggle_row.layout->addStretch(1);

    Row external_row =
        add_row(right, text("create_account_external_booking_text"), text("external_booking"), 22);
    check_external_booking = new MyCheckbutton(external_row.frame, data_manager);
    external_row.layout->addWidget(check_external_booking);
    external_row.layout->addStretch(1);
    response_code_entry = add_entry(right, QString(), text("response_code"), 22);

    create_bottom_area(layout);

    // Fills the widgets and sets account_bookable, but does not apply that state to the fields
    // yet.
    if (prefilled) {
        const AccountRecord& record = *main_account_dict;
        name_entry->setText(record.name);
        group_cbox->setEditText(record.group == kMarker ? QString() : record.group);
        prefill(project_entry, record.project_label);
        prefill(order_entry, record.order_label);
        prefill(process_entry, record.process_label);
        prefill(description_entry, record.description_text);
        // A budget of 0 is shown as an empty field, and the page reads an empty field as "0"
        // again.
        hours_entry->setText(record.available_hours == 0 ? QString() : budget_text(record.available_hours));
        prefill(response_texts_entry, record.response_texts);
        account_bookable = record.bookable == 0 ? 0 : 1;
        check_external_booking->setChecked(record.external_booking != 0);
        prefill(response_code_entry, record.response_code);
    } else {
        group_cbox->setEditText(QString());
        account_bookable = 0;
    }
    // Connected before the pickers are filled. Clearing and filling a combo box raises this signal
    // too, so filling_dates has to be tested, or the day list would be rebuilt in the middle of a
    // refill.
    QObject::connect(month_cbox, &QComboBox::currentIndexChanged, month_cbox, [this] {
        if (!filling_dates) {
            update_expiration_day();
        }
    });
    QObject::connect(year_cbox, &QComboBox::currentIndexChanged, year_cbox, [this] {
        // February follows the year once one is chosen.
        if (!filling_dates) {
            // A new year only changes the length of February, so the chosen day is kept where it
            // still fits. A new month, in contrast, starts the day list afresh.
            update_expiration_day(true);
        }
    });
    // The year comes first because the length of the month depends on it, and the day list reads
    // both other pickers.
    update_expiration_year();
    update_expiration_month();
    update_expiration_day();
    // Comes after the prefill because it has the last word: for a record that is not bookable it
    // empties the response code and the external-booking tick, even if the record holds them.
    update_bookable();
}

// ---- sub-account layout -------------------------------------------------------------------------------

void CreateEditAccountBody::create_sub_account(QWidget* parent) {
    QVBoxLayout* layout = create_form_frame(parent);
    auto text = [this](const char* key) { return data_manager.language_text(key); };

    auto* head_frame = new MyFrame(main_frame, data_manager);
    layout->addWidget(head_frame);
    auto* head = new QVBoxLayout(head_frame);
    head->setContentsMargins(0, 0, 0, 0);
    head->setSpacing(0);
    QColor grey = style_color(style_dict, "highlight_color_grey");
    Row note_row = add_row(head, QString(), text("note"), 15);
    note_row.layout->setContentsMargins(10, 10, 10, 4);
    note_row.caption->set_text_color(grey);
    auto* note = new MyLabel(note_row.frame, data_manager, text("subaccount_creation_note"));
    note->setWordWrap(true);
    note->set_text_color(grey);
    note_row.layout->addWidget(note, 1);
    Row main_row = add_row(head, QString(), text("main_account"), 15);
    main_row.layout->setContentsMargins(10, 10, 10, 4);
    main_row.layout->addWidget(char_space(main_row.frame, data_manager, 25,
                                          main_account_dict ? main_account_dict->name : QString()));
    main_row.layout->addStretch(1);
    add_line(layout, false, 10);

    auto [left, right] = create_data_area(layout);
    name_entry = add_entry(left, text("create_account_name_text_B"), text("name"), 15);
    name_entry->set_highlight_color(style_color(style_dict, "caution_color_red"));
    description_entry = add_entry(left, text("create_account_description_text"), text("description"), 15);

    Row state_row = add_row(right, QString(), text("response_texts"), 22);
    lbl_response_texts_main = state_text(state_row.frame, data_manager, 25);
    state_row.layout->addWidget(lbl_response_texts_main);
    state_row.layout->addStretch(1);
    Row toggle_row = add_row(right, QString(), text("switch_to"), 22);
    btn_response_texts_main = new MyButton(toggle_row.frame, data_manager, QString(), 26);
    // The button is given both captions it can carry, since toggling swaps one for the other.
    btn_response_texts_main->set_fit_texts({text("independent_response_texts"), text("main_response_texts")});
    QObject::connect(btn_response_texts_main, &QPushButton::clicked, btn_response_texts_main,
                     [this] { toggle_response_text_main(); });
    toggle_row.layout->addWidget(btn_response_texts_main);
    toggle_row.layout->addStretch(1);
    response_texts_entry =
        add_entry(right, text("create_response_texts"), text("response_text_templates"), 22);

    create_bottom_area(layout);

    if (modus == "edit_sub" && sub_account_dict) {
        name_entry->setText(sub_account_dict->name);
        prefill(description_entry, sub_account_dict->description_text);
        account_response_texts_main = sub_account_dict->response_texts_main;
    } else {
        int main_id = main_account_dict ? main_account_dict->account_id : 0;
        // A new sub-account starts with a suggested name, worked out from the names this main
        // account's sub-accounts already have. The user can overwrite it.
        name_entry->setText(account_input::default_sub_account_name(
            data_manager.user_db.get_account_name_list("sub", main_id)));
        account_response_texts_main = 1;
    }
    update_response_texts();
    // Must follow update_response_texts, which empties the field in the independent state; filled
    // in earlier, the stored templates would be lost.
    if (modus == "edit_sub" && sub_account_dict && account_response_texts_main == 0) {
        prefill(response_texts_entry, sub_account_dict->response_texts);
    }
    if (main_account_dict) {
        set_hidden_values(*main_account_dict);
    }
}

// Supplies what the sub-account form does not show. The page reads these values as if they had
// been typed, so they must have the form's own shape: the 5th of March becomes "05" and the name
// for "month_03", a budget of 0 becomes "0", and other hours are written in the user's number
// format.
void CreateEditAccountBody::set_hidden_values(const AccountRecord& main_record) {
    hidden.account_project = main_record.project_label;
    hidden.account_order = main_record.order_label;
    hidden.account_process = main_record.process_label;
    hidden.account_response_code = main_record.response_code;
    hidden.account_external_booking = QString::number(main_record.external_booking);
    hidden.account_group = main_record.group;
    hidden.account_bookable = main_record.bookable;
    const QDate& date = main_record.date_expiration;
    hidden.expiration_year = QString::number(date.year());
    hidden.expiration_month = month_name(date.month());
    hidden.expiration_day = QString("%1").arg(date.day(), 2, 10, QChar('0'));
    hidden.available_hours =
        main_record.available_hours == 0 ? QString("0") : budget_text(main_record.available_hours);
}

// ---- states ---------------------------------------------------------------------------------------------

void CreateEditAccountBody::update_response_texts() {
    // Both widgets belong to the sub-account layout, though the main layout has a templates field
    // as well; the label is what tells the two apart.
    if (response_texts_entry == nullptr || lbl_response_texts_main == nullptr) {
        return;
    }
    if (account_response_texts_main == 0) {
        set_fillable(response_texts_entry, true);
        // Until now the field may have shown the main account's templates, which must not pass for
        // the sub-account's own. Templates the user typed before switching away are not brought
        // back either.
        response_texts_entry->clear();
        lbl_response_texts_main->setText(data_manager.language_text("independent_response_texts"));
        // The label names the present state, the button the state a click leads to.
        btn_response_texts_main->setText(data_manager.language_text("main_response_texts"));
    } else {
        lbl_response_texts_main->setText(data_manager.language_text("main_response_texts"));
        btn_response_texts_main->setText(data_manager.language_text("independent_response_texts"));
        // Shows the main account's templates for reading only. form_values still reads the locked
        // field, so they are handed over together with the flag 1. Without a main record the
        // marker makes the field empty.
        QString main_templates = main_account_dict ? main_account_dict->response_texts : kMarker;
        prefill(response_texts_entry, main_templates);
        set_fillable(response_texts_entry, false);
    }
}

void CreateEditAccountBody::toggle_response_text_main() {
    // Flips between 0 and 1; any value other than 0 counts as the main account's templates and
    // goes to 0.
    account_response_texts_main = account_response_texts_main == 0 ? 1 : 0;
    update_response_texts();
}

// Applies account_bookable to the fields that depend on it. It is called after the prefill, after
// each toggle and after a paste that brings a response code.
void CreateEditAccountBody::update_bookable() {
    if (account_input::is_sub_mode(modus) || lbl_bookable == nullptr) {
        return;
    }
    if (account_bookable == 0) {
        btn_bookable->setText(data_manager.language_text("bookable"));
        lbl_bookable->setText(data_manager.language_text("no"));
        // Tick and code are emptied and not just locked, because form_values reads both in either
        // state. Switching to not bookable and back therefore leaves them empty.
        check_external_booking->setChecked(false);
        check_external_booking->setEnabled(false);
        check_external_booking->refresh_style();
        response_code_entry->clear();
        set_fillable(response_code_entry, false);
    } else {
        check_external_booking->setEnabled(true);
        // The text is left alone here, so a code that was prefilled or pasted just before
        // survives.
        set_fillable(response_code_entry, true);
        btn_bookable->setText(data_manager.language_text("not_bookable"));
        lbl_bookable->setText(data_manager.language_text("yes"));
        // set_fillable only handles entries, so the tick box gets the yellow of the legend through
        // a changed copy of its palette.
        QPalette palette = check_external_booking->palette();
        palette.setColor(QPalette::Base, style_color(style_dict, "highlight_color_yellow"));
        palette.setColor(QPalette::WindowText, style_color(style_dict, "font_color_black"));
        check_external_booking->setPalette(palette);
    }
}

void CreateEditAccountBody::toggle_bookable() {
    account_bookable = account_bookable == 0 ? 1 : 0;
    update_bookable();
}

// ---- expiration-date pickers -------------------------------------------------------------------------

bool CreateEditAccountBody::stored_date_set() const {
    // True only where the form is prefilled and the record has a real expiration date. The pickers
    // dereference the main record on the strength of this answer, so the test for the record has
    // to stay in it.
    return (modus == "duplicate_main_account" || modus == "edit_main") && main_account_dict &&
           !account_input::is_no_date(main_account_dict->date_expiration);
}

// The empty entry does not convert to a number and so gives no value; the length of the month is
// then worked out without a year.
std::optional<int> CreateEditAccountBody::chosen_year() const {
    bool ok = false;
    int year = year_cbox->currentText().toInt(&ok);
    return ok ? std::optional<int>(year) : std::nullopt;
}

// Offers the stored year if there is one, then an empty entry, then the current year and the four
// after it. With 2031 stored and 2030 as the current year, the list reads 2031, empty, 2030 to
// 2034. The repeated year does no harm, as only the text of the entry is used.
void CreateEditAccountBody::update_expiration_year() {
    filling_dates = true;
    year_cbox->clear();
    if (stored_date_set()) {
        year_cbox->addItem(QString::number(main_account_dict->date_expiration.year()));
    }
    year_cbox->addItem(QString());
    int current_year = main_app.time().now_local().date().year();
    for (int year = current_year; year < current_year + 5; ++year) {
        year_cbox->addItem(QString::number(year));
    }
    // The first entry is the right start in both cases: the stored year, or the empty entry if no
    // date is stored.
    year_cbox->setCurrentIndex(0);
    filling_dates = false;
}

void CreateEditAccountBody::update_expiration_month() {
    filling_dates = true;
    month_cbox->clear();
    if (stored_date_set()) {
        month_cbox->addItem(month_name(main_account_dict->date_expiration.month()));
    }
    month_cbox->addItem(QString());
    for (int month = 1; month <= 12; ++month) {
        month_cbox->addItem(month_name(month));
    }
    month_cbox->setCurrentIndex(0);
    filling_dates = false;
    // The signal was held back during the refill, so the days are brought up to date by hand. The
    // flag is a plain bool that the call sets and clears itself, so it has to be released before.
    update_expiration_day();
}

// Rebuilds the day list for the chosen month and year. With keep_day the day shown before is
// selected again, cut to the length of the month; without it the first entry is selected, which is
// the stored day or the empty one.
void CreateEditAccountBody::update_expiration_day(bool keep_day) {
    std::optional<int> month = account_input::month_of_name(month_cbox->currentText(), language_dict);
    // Without a month the limit is 31, so a stored day is shown uncut, and apart from it the list
    // holds only the empty entry.
    int last_day = month ? account_input::days_in_month(*month, chosen_year()) : 31;
    auto within_month = [last_day](int day) {
        return QString("%1").arg(std::min(day, last_day), 2, 10, QChar('0'));
    };
    // Has to be read before the list is cleared, which empties the current text.
    QString shown = day_cbox->currentText();
    filling_dates = true;
    day_cbox->clear();
    if (stored_date_set()) {
        // A stored 31st offered in a month of 30 days becomes its last day.
        day_cbox->addItem(within_month(main_account_dict->date_expiration.day()));
    }
    day_cbox->addItem(QString());
    if (month) {
        for (int day = 1; day <= last_day; ++day) {
            day_cbox->addItem(QString::number(day));
        }
    }
    day_cbox->setCurrentIndex(0);
    if (keep_day && !shown.isEmpty()) {
        // With the 29th chosen in a leap February, a change to a year without one gives last_day
        // 28, and min(29, 28) selects the 28th.
        int target = std::min(shown.toInt(), last_day);
        for (int index = 0; index < day_cbox->count(); ++index) {
            // Compared as numbers, because the stored day is written with two digits and the
            // others without: "05" and "5" are the same day. The empty entry is ruled out first,
            // since it would convert to 0.
            if (!day_cbox->itemText(index).isEmpty() && day_cbox->itemText(index).toInt() == target) {
                day_cbox->setCurrentIndex(index);
                break;
            }
        }
    }
    filling_dates = false;
}

// ---- paste and finish -------------------------------------------------------------------------------------

void CreateEditAccountBody::paste_reference_data() {
    std::optional<account_input::ReferenceData> data = page.clipboard_input();
    // Without usable reference data the fields keep their contents and only the message changes.
    if (!data) {
        lbl_message->setText(data_manager.language_text("clipboard_paste_info"));
        return;
    }
    // The four fields are overwritten together, so a part that came back empty also empties its
    // field and nothing of an earlier reference is left among them.
    project_entry->setText(data->project_label);
    order_entry->setText(data->order_label);
    process_entry->setText(data->process_label);
    response_code_entry->setText(data->response_code);
    // A response code can only be entered for a bookable account, so pasting one makes the account
    // bookable and opens the field. Without a code the bookable state stays as it was.
    if (!data->response_code.isEmpty()) {
        account_bookable = 1;
        update_bookable();
    }
    // Takes away the message of an earlier paste that failed.
    lbl_message->setText(QString());
}

AccountFormValues CreateEditAccountBody::form_values() const {
    // Starts from the hidden values. For a sub-account, the labels, the group, the date and the
    // hours stay those of the main account; for a main account the block below replaces them from
    // the widgets.
    AccountFormValues values = hidden;
    values.account_name = name_entry->text();
    values.account_description_text = description_entry->text();
    values.account_response_texts_main = account_response_texts_main;
    values.account_response_texts = response_texts_entry->text();
    // The widgets read here do not exist in the sub-account layout, so the test for the mode also
    // guards the pointers.
    if (account_input::is_main_mode(modus)) {
        values.account_project = project_entry->text();
        values.account_order = order_entry->text();
        values.account_process = process_entry->text();
        values.account_response_code = response_code_entry->text();
        values.account_external_booking = check_external_booking->isChecked() ? "1" : "0";
        values.account_group = group_cbox->currentText();
        values.account_bookable = account_bookable;
        values.expiration_year = year_cbox->currentText();
        values.expiration_month = month_cbox->currentText();
        values.expiration_day = day_cbox->currentText();
        values.available_hours = hours_entry->text();
    }
    return values;
}

void CreateEditAccountBody::finish() {
    if (account_input::is_main_mode(modus)) {
        // Set before the form is read, so that a main account never hands over the state of a
        // sub-account without templates of its main account.
        account_response_texts_main = 1;
    }
    // The fields are read when submit runs the function, not before. The answer is the text of a
    // refusal, or no value once the account is stored.
    submit([this] { return page.user_input(form_values()); });
}
