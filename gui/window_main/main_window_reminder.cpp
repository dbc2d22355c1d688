/*
 * Builds the yellow reminder rows of the main window and keeps the list of their notes.
 * MainWindowReminder sets up a frame with a separator strip, then runs its three start checks, and
 * add_reminder_frame puts a Reminder row above the strip for those that hold. A row turns its
 * note's language keys into text through the data manager, so refresh can write it anew after a
 * change of language or style. Notes are also kept apart from the rows, which lets
 * get_reminder_notes_list return closed reminders too. Both refresh methods reload the style table
 * before they recolour, because apply_colors reads the stored copy.
 */
#include "gui/window_main/main_window_reminder.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>
#include <exception>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/time_source.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"

namespace {

// The two joining blanks are fixed, so a note with an empty text has two blanks in a row between
// its language parts.
QString reminder_text(const DataManager& data_manager, const ReminderNote& note) {
    return data_manager.language_text(note.dict_entry) + " " + note.text + " " +
           data_manager.language_text(note.dict_entry_2);
}

}  // namespace

// ================================================================================================
// Reminder
// ================================================================================================

Reminder::Reminder(QWidget* container, App& app, Gui_Manager& gui_manager, MainWindow& window,
                   const ReminderNote& reminder_note)
    : note(reminder_note),
      main_app(app),
      data_manager(gui_manager.data_manager),
      gui(gui_manager),
      main_window(window) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame = new MyFrame(container, data_manager);
    auto* row_layout = new QVBoxLayout(main_frame);
    row_layout->setContentsMargins(0, 0, 0, 0);
    destroy_frame = new MyFrame(main_frame, data_manager);
    destroy_frame->set_highlight_thickness(1);
    row_layout->addWidget(destroy_frame);
    auto* bar_layout = new QHBoxLayout(destroy_frame);
    bar_layout->setContentsMargins(1, 1, 1, 1);
    bar_layout->setSpacing(0);
    lbl_reminder = new MyLabel(destroy_frame, data_manager);
    lbl_reminder->setTextFormat(Qt::PlainText);
    lbl_reminder->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lbl_close_reminder = new MyLabel(destroy_frame, data_manager, "    x    ");
    lbl_close_reminder->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    bar_layout->addWidget(lbl_reminder);
    bar_layout->addStretch(1);
    bar_layout->addWidget(lbl_close_reminder);
    // main_frame is the context object, so the connection ends with the frame. The lambda holds
    // this, so the Reminder must stay at its address; the list stores it by unique_ptr, and
    // growing the vector does not move it.
    QObject::connect(lbl_close_reminder, &MyLabel::clicked, main_frame, [this] { close_reminder(); });
    reach_by_tab({lbl_close_reminder});
    HoverHook::watch(
        lbl_close_reminder,
        [this] { lbl_close_reminder->set_background_color(style_color(style_dict, "caution_color_red")); },
        [this] {
            lbl_close_reminder->set_background_color(style_color(style_dict, "highlight_color_yellow"));
        });
    lbl_reminder_ttp = new CreateToolTip(lbl_reminder, main_app, 5, 30);
    lbl_reminder->setText(" " + note_text());
    lbl_reminder_ttp->text = note_text();
    apply_colors();
}

QString Reminder::note_text() const { return reminder_text(data_manager, note); }

// Needs style_dict loaded and both labels built, hence its place at the end of the constructor and
// after the reload in refresh.
void Reminder::apply_colors() {
    QColor yellow = style_color(style_dict, "highlight_color_yellow");
    QColor black = style_color(style_dict, "font_color_black");
    destroy_frame->set_background_color(yellow);
    destroy_frame->set_highlight_color(style_color(style_dict, "btn_color_grey"));
    for (MyLabel* label : {lbl_reminder, lbl_close_reminder}) {
        label->set_background_color(yellow);
        label->set_text_color(black);
    }
}

// Hides the widgets without deleting them, so refresh can still write to a closed row. The flag is
// set first: is_closed() is already true while process_pending runs.
void Reminder::close_reminder() {
    closed = true;
    destroy_frame->hide();
    gui.process_pending();
    main_frame->hide();
}

void Reminder::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_style_tree(main_frame);
    lbl_reminder_ttp->refresh();
    apply_colors();
    // The label gets a leading blank as a small indent, the tip the bare text; both must be
    // renewed together or they would show different languages.
    lbl_reminder->setText(" " + note_text());
    lbl_reminder_ttp->text = note_text();
}

// ================================================================================================
// MainWindowReminder
// ================================================================================================

MainWindowReminder::MainWindowReminder(QWidget* container, App& app, Gui_Manager& gui_manager,
                                       MainWindow& window)
    : main_app(app), gui(gui_manager), main_window(window), data_manager(gui_manager.data_manager) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame = new MyFrame(container, data_manager);
    main_frame->setObjectName("reminder_frame");
    layout_ = new QVBoxLayout(main_frame);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    separator_strip = new MyFrame(main_frame, data_manager);
    separator_strip->set_highlight_thickness(1);
    separator_strip->setFixedHeight(4);
    layout_->addWidget(separator_strip);
    apply_colors();

    // The order of these checks is the order of the rows from top to bottom.
    if (main_app.get_version_update()) {
        add_reminder_frame("update_installed", main_app.get_app_version());
    }
    if (end_of_month_check()) {
        add_reminder_frame("booking_reminder");
    }
    if (many_hours_check()) {
        add_reminder_frame("booking_reminder_2");
    }
}

MainWindowReminder::~MainWindowReminder() = default;

void MainWindowReminder::apply_colors() {
    separator_strip->set_background_color(style_color(style_dict, "highlight_color_yellow"));
    separator_strip->set_highlight_color(style_color(style_dict, "btn_color_grey"));
}

// Stores the note twice, in the row and in reminder_notes_list_list. With two rows present the
// strip has index 2, so the new row takes index 2 and the strip moves to 3.
void MainWindowReminder::add_reminder_frame(const QString& dict_entry, const QString& text,
                                            const QString& dict_entry_2) {
    ReminderNote note{dict_entry, text, dict_entry_2};
    auto row = std::make_unique<Reminder>(main_frame, main_app, gui, main_window, note);
    // Below the earlier rows, above the separator strip.
    layout_->insertWidget(layout_->indexOf(separator_strip), row->main_frame);
    // The move empties row, so its main_frame has to go into the layout before this.
    reminder_frame_list.push_back(std::move(row));
    reminder_notes_list_list.append(note);
}

// The texts are put together at the call from the stored keys, so they follow the current language
// without a refresh.
QStringList MainWindowReminder::get_reminder_notes_list() const {
    QStringList notes;
    for (const ReminderNote& note : reminder_notes_list_list) {
        notes.append(reminder_text(data_manager, note));
    }
    return notes;
}

void MainWindowReminder::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    main_frame->refresh_style();
    separator_strip->refresh_style();
    apply_colors();
    for (const auto& row : reminder_frame_list) {
        row->refresh();
    }
}

// The limit itself does not count: exactly 12 hours give no reminder.
bool MainWindowReminder::many_hours_check() {
    try {
        return data_manager.check_unbooked_hours() > 12;
    } catch (const std::exception& error) {
        // No reminder is better than no main window.
        qWarning() << "unbooked hours:" << error.what();
        return false;
    }
}

// April gives 30 - 4 = 26, so the 26th to the 30th hold, five days. February starts at the 24th,
// and a 29th passes as well. The date must be valid, as month() is used as an index.
bool MainWindowReminder::end_of_month(const QDate& day) {
    static constexpr std::array<int, 12> month_length = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return day.day() >= month_length[day.month() - 1] - 4;
}

// Takes the local date from the app's time source, not from the system clock directly.
bool MainWindowReminder::end_of_month_check() const {
    return end_of_month(main_app.time().now_local().date());
}
