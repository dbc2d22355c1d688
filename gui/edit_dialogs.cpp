#include "gui/edit_dialogs.h"

#include <QDebug>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/account_input.h"
#include "core/app.h"
#include "core/data_manager.h"
#include "core/data_views.h"
#include "core/database_names.h"
#include "core/message_box.h"
#include "core/numbers.h"
#include "core/record_input.h"
#include "core/time_source.h"
#include "core/user_files.h"
#include "gui/key_press.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// An error label of a dialog body: red text, empty at first.
MyLabel* error_label(QWidget* parent, DataManager& data_manager, const TextTable& style_dict) {
    auto* label = new MyLabel(parent, data_manager);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->set_text_color(style_color(style_dict, "caution_color_red"));
    return label;
}

// Writes and lets the opener bring its windows up to date; a failure shows in the dialog's error label
// and keeps the dialog open. True when it went through.
bool write_and_update(const std::function<void()>& write, const std::function<void()>& after,
                      MyLabel* error_info, const DataManager& data_manager, const char* what) {
    try {
        write();
        if (after) {
            after();
        }
        return true;
    } catch (const std::exception& error) {
        qWarning() << what << error.what();
        error_info->setText(data_manager.failed_change_text(error));
        return false;
    }
}

}  // namespace

DeleteDatabase::DeleteDatabase(App& app, GuiShell& gui_shell, QWidget* opener)
    : DialogFrame(app, gui_shell, opener, 350, 200) {
    widget_color = style_color(style_dict, "caution_color_red");
    title_fcolor = style_color(style_dict, "font_color");
    MyFrame* inner =
        run_main_frame(data_manager.language_text("warning"),
                       {{data_manager.language_text("delete_data"), 25, [this] { delete_database(); }},
                        {data_manager.language_text("back"), 8, [this] { return_window(); }, false, true}},
                       [this] { return_window(); });
    QString text = data_manager.language_text("delete_data_info");
    // The copies in the second backup folder are the user's to keep; say so before they confirm.
    if (QString second = main_app.get_setting("sec_back_up_path"); !second.isEmpty()) {
        text += "\n\n" + data_manager.language_text("delete_data_second_backup_stays") + "\n" + second;
    }
    // The user's own files in the database folder stay: a damaged database file set aside as the start's
    // notice advises still holds records.
    if (const QStringList kept = user_files::files_kept_by_deletion(main_app.working_folder()); !kept.isEmpty()) {
        text += "\n\n" + kept_files_text(kept);
    }
    // Space around the text, as in the other warnings: it must not touch the red frame.
    add_text_body(inner, text);
    open();
}

void DeleteDatabase::return_window() { close_plain(); }

QString DeleteDatabase::get_start_up_link() const { return main_app.get_start_up_link(); }

void DeleteDatabase::remove_start_up_link() { main_app.remove_start_up_link(); }

void DeleteDatabase::delete_database() {
    failed_files.clear();
    try {
        remove_start_up_link();
    } catch (const std::exception& error) {
        qWarning() << "start-up shortcut:" << error.what();
    }
    // Only the working folder's own files: a link, and what lies behind a linked folder, stay and are named
    // with where they lead.
    const user_files::Deletion deletion = user_files::delete_all_data(
        main_app.working_folder(), data_manager.get_user_db().get_db_name_ending());
    for (const user_files::Remaining& entry : deletion.remaining) {
        failed_files.append(entry.target.isEmpty() ? entry.path
                                                   : entry.path + QString::fromUtf8(" → ") + entry.target);
    }
    QStringList words;
    if (!failed_files.isEmpty()) {
        QString text = data_manager.language_text("delete_data_failed") + "\n\n" + failed_files.join("\n");
        // The login file stays for the database that stays, but names the one that went.
        if (!deletion.staying_database.isEmpty()) {
            text += "\n\n" + data_manager.language_text("delete_data_login_names_deleted")
                                 .arg(deletion.deleted_login_database, deletion.staying_database);
        }
        words.append(text);
    }
    if (const QStringList kept = user_files::files_kept_by_deletion(main_app.working_folder()); !kept.isEmpty()) {
        words.append(kept_files_text(kept));
    }
    // The program ends with the main loop, but not before the user has read what stays: the box waits
    // once the main window, and every timer of the day with it, is gone.
    close_quitting(words.join("\n\n"));
}

QString DeleteDatabase::kept_files_text(const QStringList& files) const {
    const QDir folder(main_app.path(database_names::folder()));
    QStringList names;
    for (const QString& file : files) {
        names.append(QDir::toNativeSeparators(folder.relativeFilePath(file)));
    }
    return data_manager.language_text("delete_data_database_files_stay")
               .arg(QDir::toNativeSeparators(folder.path())) +
           "\n" + names.join("\n");
}

EditGroupName::EditGroupName(App& app, GuiShell& gui_shell, QWidget* opener, const QString& group_name,
                             std::function<void(const QString&)> after)
    : DialogFrame(app, gui_shell, opener, 550, 200),
      current_group_name(group_name),
      after_rename(std::move(after)) {
    MyFrame* inner = run_editing_frame("rename_group", [this] { save_group_name(); });
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* row = new QHBoxLayout();
    auto* info_mark = new MyLabel(inner, data_manager, kInfoMark);
    info_mark->set_width_chars(3);
    (new CreateToolTip(info_mark, main_app, 0, 30, data_manager.language_text("edit_group_name"), true))
        ->show_on_keyboard_focus();
    group_cbox = new MyCombobox(inner, 50);
    group_cbox->setEditable(true);
    get_all_group_names();
    group_cbox->setCurrentText(current_group_name);
    row->addWidget(info_mark);
    row->addWidget(group_cbox);
    row->addStretch(1);
    layout->addLayout(row);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    // Opened to type a name: typing goes there, Escape still goes back.
    set_first_focus(group_cbox);
    open();
}

std::optional<QString> EditGroupName::check_characters(const QStringList& texts,
                                                       const DataManager& data_manager) {
    for (const QString& text : texts) {
        // The same set the account page refuses in a group: a group renamed to a name it refuses could
        // not be saved with any of its accounts.
        if (account_input::holds_any(text, account_input::group_reserved_characters())) {
            return data_manager.language_text("group_not_allowed_characters");
        }
    }
    return std::nullopt;
}

void EditGroupName::get_all_group_names() {
    group_cbox->clear();
    try {
        group_cbox->addItems(data_manager.get_all_account_groups(true));
    } catch (const std::exception& error) {
        qWarning() << "group names:" << error.what();
    }
}

QString EditGroupName::get_error_text() const { return lbl_error_info->text(); }

void EditGroupName::save_group_name() {
    QString new_name = group_cbox->currentText();
    if (new_name == current_group_name) {
        return_window();
        return;
    }
    if (std::optional<QString> refusal = check_characters({new_name}, data_manager)) {
        lbl_error_info->setText(*refusal);
        return;
    }
    lbl_error_info->clear();
    if (new_name.isEmpty()) {
        new_name = " - ";
    }
    auto write = [this, &new_name] {
        data_manager.get_user_db().account_set_group_name(current_group_name, new_name);
    };
    auto after = [this, &new_name] {
        if (after_rename) {
            after_rename(new_name);
        }
    };
    if (write_and_update(write, after, lbl_error_info, data_manager, "renaming a group:")) {
        return_window();
        return;
    }
    // The reason beneath "failed" takes lines of its own: the dialog grows to show it whole.
    fit_to_content(static_cast<MyFrame*>(lbl_error_info->parentWidget()));
}

void EditGroupName::return_window() { close_plain(); }

EditDataDate::EditDataDate(App& app, GuiShell& gui_shell, QWidget* opener, const QList<RecordView>& records,
                           std::function<void()> after)
    : DialogFrame(app, gui_shell, opener, 350, 150), after_move(std::move(after)) {
    MyFrame* inner = run_editing_frame("change_date", [this] { save_new_date(); });
    for (const RecordView& record : records) {
        passed_ids.append(record.passed_id);
    }
    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    date_cbox = new MyCombobox(inner, 25);
    date_cbox->setEditable(true);
    QStringList dates;
    if (!records.isEmpty()) {
        dates.append(records.first().date_record.toString("dd.MM.yyyy"));
    }
    QDate today = main_app.time().now_local().date();
    QDate first = QDate(today.year(), today.month(), 1).addDays(-1);
    first.setDate(first.year(), first.month(), 1);
    for (QDate day = today; day >= first; day = day.addDays(-1)) {
        dates.append(day.toString("dd.MM.yyyy"));
    }
    date_cbox->addItems(dates);
    date_cbox->setCurrentIndex(0);
    layout->addWidget(date_cbox, 0, Qt::AlignLeft);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    set_first_focus(date_cbox);
    open();
}

QString EditDataDate::get_error_text() const { return lbl_error_info->text(); }

std::optional<QDate> EditDataDate::parse_date(const QString& text) { return record_input::parse_date(text); }

void EditDataDate::save_new_date() {
    std::optional<QDate> date = parse_date(date_cbox->currentText());
    if (!date) {
        lbl_error_info->setText(data_manager.language_text("date_not_valid"));
        return;
    }
    auto write = [this, &date] {
        // One step: a failure part-way leaves every record on its day.
        data_manager.get_user_db().change_records_date(passed_ids, date->year(), date->month(), date->day());
    };
    if (write_and_update(write, after_move, lbl_error_info, data_manager, "moving records:")) {
        return_window();
        return;
    }
    // The reason beneath "failed" takes lines of its own: the dialog grows to show it whole.
    fit_to_content(static_cast<MyFrame*>(lbl_error_info->parentWidget()));
}

void EditDataDate::return_window() { close_plain(); }

EditRemainingTime::EditRemainingTime(App& app, GuiShell& gui_shell, QWidget* opener,
                                     MainAccountClock& account_clock, std::function<void()> after)
    : DialogFrame(app, gui_shell, opener, 600, 400), clock(account_clock), after_change(std::move(after)) {
    MyFrame* inner = run_editing_frame("edit_remaining_time", [this] { save_new_available_hours(); });
    auto [span_left, sign] = clock.get_time_left();
    QString shown_sign = sign.isEmpty() ? QString(" ") : sign;
    hours_left = sign.isEmpty() ? 0.0 : numbers::round_half_even(Clock::float_hourdelta(span_left), 1);
    hours_used =
        numbers::round_half_even(Clock::float_hourdelta(clock.get_recorded_time_with_sub_clocks()), 1);
    const QString language = main_app.get_setting("language_name");
    const QString abbreviation = " " + data_manager.language_text("hours_abbreviation");

    auto* layout = new QVBoxLayout(inner);
    layout->setContentsMargins(5, 5, 5, 5);
    auto* first = new QGridLayout();
    auto caption = [&](const QString& key, int width) {
        auto* label = new MyLabel(inner, data_manager, data_manager.language_text(key) + ":");
        label->set_width_chars(width);
        return label;
    };
    const QList<QPair<QString, QString>> block = {
        {"time_account", "  " + clock.get_full_name()},
        {"available_hours", "  " + numbers::to_stored(clock.get_available_hours())},
        {"hours_used", "  " + numbers::format_for_language(hours_used, 1, language, true) + abbreviation},
        {"hours_left", shown_sign + numbers::format_for_language(hours_left, 1, language, true) + abbreviation},
    };
    for (int r = 0; r < block.size(); ++r) {
        first->addWidget(caption(block[r].first, 25), r, 0);
        auto* value = new MyLabel(inner, data_manager, block[r].second);
        value->setTextFormat(Qt::PlainText);
        value->set_width_chars(50);
        value_labels.append(value);
        first->addWidget(value, r, 1);
    }
    layout->addLayout(first);
    layout->addSpacing(10);
    auto* separator = new MyFrame(inner, data_manager);
    separator->set_highlight_thickness(1);
    separator->set_highlight_color(style_color(style_dict, "selected_color_grey"));
    separator->setFixedHeight(2);
    layout->addWidget(separator);
    layout->addSpacing(10);
    auto* second = new QGridLayout();
    second->addWidget(caption("new_hours_left", 25), 0, 0);
    entry = new MyEntry(inner, data_manager, QString(), 10);
    second->addWidget(entry, 0, 1);
    auto* preview_button = new MyButton(inner, data_manager, data_manager.language_text("preview"), 10);
    QObject::connect(preview_button, &QPushButton::clicked, this, [this] { preview(); });
    second->addWidget(preview_button, 0, 2);
    second->addWidget(caption("new_available_hours", 25), 1, 0);
    lbl_new_available_hours_text = new MyLabel(inner, data_manager, "  ");
    lbl_new_available_hours_text->set_width_chars(10);
    second->addWidget(lbl_new_available_hours_text, 1, 1);
    second->setColumnStretch(3, 1);
    layout->addLayout(second);
    lbl_error_info = error_label(inner, data_manager, style_dict);
    layout->addWidget(lbl_error_info);
    layout->addStretch(1);
    set_first_focus(entry);
    open();
}

QStringList EditRemainingTime::get_value_texts() const {
    QStringList texts;
    for (MyLabel* label : value_labels) {
        texts.append(label->text());
    }
    return texts;
}

QString EditRemainingTime::get_result_text() const { return lbl_new_available_hours_text->text(); }

QString EditRemainingTime::get_error_text() const { return lbl_error_info->text(); }

double EditRemainingTime::calc_new_available_hours(double new_remaining_hours) const {
    // Taking the stored budget out and in again leaves a floating residue: -0.3 remaining with 0.3 used
    // came out just below zero and was refused.
    return new_remaining_hours + hours_used;
}

std::optional<QString> EditRemainingTime::check_input(const QString& text) {
    QString typed = text.trimmed().isEmpty() ? QString("0") : text;
    std::optional<double> value = numbers::parse_for_language(typed, main_app.get_setting("language_name"));
    if (!value) {
        return data_manager.language_text("nbr_for_hour_fields");
    }
    if (calc_new_available_hours(*value) < 0) {
        return data_manager.language_text("invalid_remaining_time");
    }
    return std::nullopt;
}

std::optional<double> EditRemainingTime::read_entry(QString* error) {
    if (std::optional<QString> refusal = check_input(entry->text())) {
        *error = *refusal;
        return std::nullopt;
    }
    QString typed = entry->text().trimmed().isEmpty() ? QString("0") : entry->text();
    return calc_new_available_hours(
        *numbers::parse_for_language(typed, main_app.get_setting("language_name")));
}

void EditRemainingTime::preview() {
    lbl_new_available_hours_text->setText("  ");
    lbl_error_info->setText("  ");
    QString error;
    std::optional<double> budget = read_entry(&error);
    if (!budget) {
        lbl_error_info->setText(error);
        return;
    }
    lbl_new_available_hours_text->setText(
        "  " + numbers::format_for_language(*budget, 6, main_app.get_setting("language_name"), true) + " " +
        data_manager.language_text("hours_abbreviation"));
}

void EditRemainingTime::save_new_available_hours() {
    QString error;
    std::optional<double> budget = read_entry(&error);
    if (!budget) {
        lbl_error_info->setText(error);
        return;
    }
    auto write = [this, &budget] {
        data_manager.get_user_db().account_set_available_hours(clock.get_id(), *budget);
    };
    if (write_and_update(write, after_change, lbl_error_info, data_manager, "hours budget:")) {
        return_window();
    }
}

bool EditRemainingTime::eventFilter(QObject* watched, QEvent* event) {
    // The entry opens empty and focused, and an empty entry means no hours left: a Return typed by
    // reflex would take the whole budget away. Return applies only what the user typed.
    if (watched == entry && event->type() == QEvent::KeyPress &&
        is_plain_return(*static_cast<QKeyEvent*>(event)) && entry->text().trimmed().isEmpty()) {
        return true;
    }
    return DialogFrame::eventFilter(watched, event);
}

void EditRemainingTime::return_window() { close_plain(); }
