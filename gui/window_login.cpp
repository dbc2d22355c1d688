/*
 * Builds either the sign-up or the sign-in form inside a top-level window given by the caller, and
 * hands what the user enters to App. The constructor copies the style and language dictionaries,
 * makes the fonts, sizes the window and then builds the widgets, each step using what the earlier
 * ones left. With the kind "sign_up" two forms share one scroll area, one for a new database and
 * one for an import, and sign_up_state says which of them is on view. A start button leads to
 * sign_up(), transfer_data() or sign_in(); the first two show a red message and stay open when a
 * check fails. On success the method writes its results into App, sets a flag there and closes the
 * window. Drop-down texts are turned back into keys through language_dict, so that copy has to
 * follow each change of language.
 */
#include "gui/window_login.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/database_names.h"
#include "core/desktop_services.h"
#include "gui/dialogs.h"
#include "gui/event_watch.h"
#include "gui/focus_ring.h"
#include "gui/form_keys.h"
#include "gui/gui_manager.h"
#include "gui/response_tips.h"
#include "gui/scroll_frame.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"

namespace {

// A spacer of a given width in characters.
MyLabel* spacer(QWidget* parent, DataManager& data_manager, int chars) {
    // The empty label takes up room only by its width in characters, so the indent is given in the
    // same unit as the captions beside it.
    auto* label = new MyLabel(parent, data_manager, "");
    label->set_width_chars(chars);
    return label;
}

// The form rows share these margins and this spacing; changing them here moves the rows of all
// forms together, so captions and entries stay in line.
QHBoxLayout* row_layout(QWidget* row) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(4);
    return layout;
}

// The red line under a form that says what is missing: indented like the form's rows, not at the frame.
MyLabel* add_message_row(QWidget* form_frame, DataManager& data_manager, const QColor& color) {
    // form_frame must have its layout already, as the finished row is added to it at the end. The
    // row takes its place below whatever the form holds at that moment, so the call belongs just
    // before the start button is added.
    auto* row = new MyFrame(form_frame, data_manager);
    auto* layout = row_layout(row);
    layout->addWidget(spacer(row, data_manager, 4));
    auto* message = new MyLabel(row, data_manager, "");
    message->set_text_color(color);
    message->setWordWrap(true);
    // The stretch factor gives the message all the width left of the indent, and a long text wraps
    // within it. The label starts empty; the caller keeps the pointer and sets the text when a
    // check fails.
    layout->addWidget(message, 1);
    form_frame->layout()->addWidget(row);
    return message;
}

}  // namespace

// The order of the calls matters: create_main_frame() reads the style colours and the fonts, and
// for a sign-up it also looks up the database choice in language_dict. The dictionaries and
// make_fonts() therefore come first.
LoginWindow::LoginWindow(App& app, GuiRoot& root_window, Gui_Manager& gui_manager, const QString& login_kind)
    : main_app(app),
      root(root_window),
      gui(gui_manager),
      data_manager(gui_manager.data_manager),
      kind(login_kind) {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    make_fonts();
    place_window();
    create_main_frame();
}

// Deleting scroll_ through its unique_ptr needs the complete Scroll_Frame type, which is included
// here.
LoginWindow::~LoginWindow() = default;

void LoginWindow::place_window() {
    // The sign-up window is 300 taller than the sign-in window, since it holds a header and a
    // longer form; both are 600 wide.
    WindowGeometry geometry = gui.centred_geometry(600, kind == "sign_up" ? 700 : 400);
    root.setGeometry(geometry.x, geometry.y, geometry.width, geometry.height);
}

// Derives the window's fonts from the two font settings. A size of 12 gives 12 for bold and link
// text, 17 for the headline and 11 for the small text.
void LoginWindow::make_fonts() {
    QString family = main_app.get_setting("font_family");
    bool ok = false;
    int size = main_app.get_setting("font_size").toInt(&ok);
    // A setting that is no number makes toInt() clear ok, and a number of zero or below is no
    // usable font size; both fall back to 11.
    if (!ok || size <= 0) {
        size = 11;
    }
    bold_font = QFont(family, size, QFont::Bold);
    head_font = QFont(family, size + 5, QFont::Bold);
    // A size of 1 would give 0 here, and QFont takes only point sizes above zero, so 1 is the
    // lower bound.
    small_font = QFont(family, std::max(1, size - 1));
    link_font = QFont(family, size);
    link_font.setUnderline(true);
}

// Closes the window once; a further call, also one made while root.close() is running, returns at
// the flag, which is set before the close.
void LoginWindow::close_window() {
    if (closed_) {
        return;
    }
    closed_ = true;
    root.close();
    // The start buttons call this from their own click handlers, and those buttons live inside
    // root. Deleting root directly would destroy a button while its signal is still being handled,
    // so the deletion waits until control is back in the event loop.
    root.deleteLater();
}

// --- layout -----------------------------------------------------------------------------------------------

void LoginWindow::create_main_frame() {
    auto* root_layout = new QVBoxLayout(&root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    // The outer frame: a border in the window colour, the grey strip at the bottom.
    main_frame = new MyFrame(&root, data_manager);
    main_frame->set_highlight_thickness(1);
    main_frame->set_highlight_color(style_color(style_dict, "window_border_color"));
    root_layout->addWidget(main_frame);
    auto* outer = new QVBoxLayout(main_frame);
    // The margin of 1 matches the highlight thickness of the frame, so the children leave its
    // border uncovered. The body below does the same.
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto* body = new MyFrame(main_frame, data_manager);
    body->set_highlight_thickness(1);
    body->set_highlight_color(style_color(style_dict, "header_color_blue"));
    // Only the body has a stretch factor: it takes the extra height when the window grows, while
    // the strip keeps its fixed 10.
    outer->addWidget(body, 1);
    auto* strip = new MyFrame(main_frame, data_manager);
    strip->set_background_color(style_color(style_dict, "btn_color_grey"));
    strip->setFixedHeight(10);
    outer->addWidget(strip);

    auto* body_layout = new QVBoxLayout(body);
    body_layout->setContentsMargins(1, 1, 1, 1);
    body_layout->setSpacing(0);
    auto* head = new MyFrame(body, data_manager);
    head->set_background_color(style_color(style_dict, "header_color_blue"));
    auto* head_layout = new QVBoxLayout(head);
    head_layout->setContentsMargins(10, 10, 10, 10);
    lbl_welcome = new MyLabel(head, data_manager, data_manager.language_text("welcome"));
    lbl_welcome->setFont(head_font);
    lbl_welcome->set_background_color(style_color(style_dict, "header_color_blue"));
    lbl_welcome->set_text_color(style_color(style_dict, "font_color_white"));
    head_layout->addWidget(lbl_welcome);
    body_layout->addWidget(head);

    auto* scroll_container = new MyFrame(body, data_manager);
    body_layout->addWidget(scroll_container, 1);
    (new QVBoxLayout(scroll_container))->setContentsMargins(0, 0, 0, 0);
    // The Scroll_Frame object is held by the window object, while the widgets it makes go into
    // scroll_container. Forms are added to the inner frame it returns, not to the container.
    scroll_ = std::make_unique<Scroll_Frame>(main_app, gui);
    MyFrame* inner = scroll_->create_scroll_frame(scroll_container);
    // This layout has to exist before any create_ call below: each of them adds its finished frame
    // through parent->layout().
    auto* forms = new QVBoxLayout(inner);
    forms->setContentsMargins(10, 10, 10, 10);
    if (kind == "sign_up") {
        create_sign_up_header(inner);
        create_new_db_form(inner);
        create_import_form(inner);
        // Both forms are built at once and only one is shown, so switching between them keeps what
        // was typed. The visible form has to agree with sign_up_state, which must be "new_db"
        // here.
        import_frame->hide();
        // This needs the drop-down and the tip that create_new_db_form() made. Filling the box
        // from code does not emit activated, so apply_db_config() is called by hand to show or
        // hide the password rows for the first choice.
        set_up_db_config_cbox();
        apply_db_config();
    } else {
        create_sign_in_form(inner);
    }
    // The stretch takes up the spare height below the forms, so a short form stays at the top
    // instead of being spread over the window.
    forms->addStretch(1);
    // This comes last because it gathers the controls of the finished window and needs the first
    // field to exist.
    take_keyboard();
}

void LoginWindow::take_keyboard() {
    // The controls were made in the order they are read: the language and the switch to the import at
    // the top, then each form from its first field to its start button.
    QWidget* first = kind == "sign_up" ? static_cast<QWidget*>(language_cbox) : sign_in_entry;
    // The information marks tell what a choice means, a lost password among it: Tab reaches them too,
    // and they keep their size.
    for (TipBase* mark : {static_cast<TipBase*>(db_config_tip_), static_cast<TipBase*>(transfer_info_tip_)}) {
        // The sign-in form makes neither of these tips, so both pointers are null there and the
        // loop does nothing.
        if (mark != nullptr) {
            reach_by_tab({mark->get_widget()});
            mark->show_on_keyboard_focus();
        }
    }
    // The marks are made reachable before keyboard_stops() gathers the controls. The start button
    // is passed as a function and not as a pointer, because the button it stands for changes when
    // the user switches between the two sign-up forms.
    new FormKeys(&root, keyboard_stops(&root), first, [this] { return start_button(); });
    // The window opens showing where the keys are, as a dialog does; a click then shows no ring on what
    // it pressed, until the next key.
    follow_keyboard_use();
    rings_follow_keyboard(&root);
    new EventWatch(&root, {QEvent::Show, QEvent::WindowActivate}, [this] {
        // Opening a window brings both Show and WindowActivate, and WindowActivate comes again at
        // each return to it. Only the first event counts; otherwise coming back from another
        // program would show the ring again after a click had put it away.
        if (!shown_once_) {
            shown_once_ = true;
            note_keyboard_use(&root);
        }
    });
}

// Gives the button that belongs to the form on view. In a sign-up window it depends on
// sign_up_state, so the answer holds only until the next switch and should be asked for anew each
// time.
QAbstractButton* LoginWindow::start_button() const {
    if (kind != "sign_up") {
        return btn_sign_in;
    }
    return sign_up_state == "new_db" ? btn_sign_up : btn_transfer;
}

MyFrame* LoginWindow::separator(QWidget* parent) {
    auto* line = new MyFrame(parent, data_manager);
    line->set_highlight_thickness(1);
    line->set_highlight_color(style_color(style_dict, "selected_color_grey"));
    // A height of 2 leaves room for just the upper and lower border of thickness 1, so the frame
    // appears as a plain line.
    line->setFixedHeight(2);
    return line;
}

void LoginWindow::create_sign_up_header(QWidget* parent) {
    auto* header = new MyFrame(parent, data_manager);
    auto* layout = row_layout(header);
    layout->addWidget(spacer(header, data_manager, 4), 0, Qt::AlignTop);
    lbl_description = new MyLabel(header, data_manager, description_text());
    lbl_description->setFont(small_font);
    lbl_description->setTextFormat(Qt::RichText);
    lbl_description->setWordWrap(true);
    lbl_description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(lbl_description, 1);

    auto* right = new MyFrame(header, data_manager);
    auto* right_layout = new QVBoxLayout(right);
    right_layout->setContentsMargins(0, 0, 0, 0);
    language_cbox = new MyCombobox(right, 10);
    QString current = data_manager.language_text("language_name");
    // The current language goes first and is skipped in the loop, so it appears once and index 0
    // is the right selection. With "B" current and the list A, B, C, the box holds B, A, C.
    QStringList names{current};
    for (const QString& name : data_manager.get_language_list()) {
        if (name != current) {
            names.append(name);
        }
    }
    // Each language by the words of the language file; the choice is its name.
    for (const QString& name : names) {
        language_cbox->addItem(data_manager.language_text(name), name);
    }
    language_cbox->setCurrentIndex(0);
    // The signal activated comes only from a choice of the user, not from setCurrentIndex() or
    // setItemText(). That keeps the set-up here and the relabelling in set_texts() from starting
    // another change of language.
    QObject::connect(language_cbox, &QComboBox::activated, language_cbox,
                     [this](int index) { update_language(language_cbox->itemData(index).toString()); });
    right_layout->addWidget(language_cbox);

    lbl_import_toggle = new MyLabel(right, data_manager, "⭲");
    lbl_import_toggle->setFont(head_font);
    lbl_import_toggle->set_width_chars(3);
    lbl_import_toggle->setAlignment(Qt::AlignCenter);
    lbl_import_toggle->set_text_color(style_color(style_dict, "highlight_color_grey"));
    import_info_ =
        new CreateInfo(lbl_import_toggle, main_app, 0, 30, data_manager.language_text("import_backup"));
    lbl_import_toggle->setAccessibleName(data_manager.language_text("import_backup"));
    // With the mouse, the sign darkens to the normal font colour and its tip is scheduled; leaving
    // undoes both.
    HoverHook::watch(
        lbl_import_toggle,
        [this]() {
            lbl_import_toggle->set_text_color(style_color(style_dict, "font_color"));
            import_info_->scheduleinfo();
        },
        [this]() {
            lbl_import_toggle->set_text_color(style_color(style_dict, "highlight_color_grey"));
            import_info_->hideinfo();
        });
    // The key tells what it does also to whoever reaches it by the keyboard; the focus ring marks it.
    HoverHook::watch_with_focus(
        lbl_import_toggle, [this]() { import_info_->scheduleinfo(); }, [this]() { import_info_->hideinfo(); });
    QObject::connect(lbl_import_toggle, &MyLabel::clicked, lbl_import_toggle,
                     [this]() { activate_already_using_tidrello(); });
    lbl_import_toggle->set_keyboard_reachable();
    right_layout->addWidget(lbl_import_toggle, 0, Qt::AlignLeft);
    layout->addWidget(right, 0, Qt::AlignTop);
    parent->layout()->addWidget(header);
}

// Puts the description together anew from the language texts, so set_texts() can call it after a
// change of language. Escaping turns a text such as "a < b" into "a &lt; b", which the rich-text
// label shows as written instead of reading it as a tag.
QString LoginWindow::description_text() const {
    // Rich text, for the information mark is a picture of its own; the language texts are plain.
    auto plain = [this](const char* key) { return data_manager.language_text(key).toHtmlEscaped(); };
    return plain("tidrello_short_description") + "<br><br>" + plain("info_description_1") +
           info_mark_html(small_font, style_color(style_dict, kInfoMarkColor)) + plain("info_description_2");
}

// Builds the row with the check box and the two links for one form. It is called once for each
// sign-up form, and the reference parameters fill that form's own members, which set_accept() and
// set_texts() use later.
QWidget* LoginWindow::create_accept_row(QWidget* parent, MyCheckbutton*& check, MyLabel*& label,
                                        MyLabel*& privacy, MyLabel*& licence, int licence_width) {
    auto* row = new MyFrame(parent, data_manager);
    auto* layout = row_layout(row);
    layout->addWidget(spacer(row, data_manager, 4));
    check = new MyCheckbutton(row, data_manager);
    check->setChecked(accept == 1);
    // Both this click and the one on the caption go through set_accept(), which keeps the check
    // boxes of the two forms alike. The box reports its new state; the caption has none and asks
    // for the opposite of accept.
    QObject::connect(check, &QCheckBox::clicked, check, [this](bool on) { set_accept(on); });
    layout->addWidget(check);
    label = new MyLabel(row, data_manager, data_manager.language_text("I_accept"));
    label->set_min_width_chars(15);
    QObject::connect(label, &MyLabel::clicked, label, [this]() { set_accept(accept == 0); });
    layout->addWidget(label);
    privacy = new MyLabel(row, data_manager, data_manager.language_text("privacy_policy"));
    privacy->set_width_chars(20);
    privacy->setFont(link_font);
    privacy->set_text_color(style_color(style_dict, "header_color_blue"));
    privacy->setCursor(Qt::PointingHandCursor);
    privacy->set_keyboard_reachable();
    QObject::connect(privacy, &MyLabel::clicked, privacy, [this]() { show_privacy_policy(); });
    layout->addWidget(privacy);
    licence = new MyLabel(row, data_manager, data_manager.language_text("license"));
    licence->set_width_chars(licence_width);
    licence->setFont(link_font);
    licence->set_text_color(style_color(style_dict, "header_color_blue"));
    licence->setCursor(Qt::PointingHandCursor);
    licence->set_keyboard_reachable();
    QObject::connect(licence, &MyLabel::clicked, licence, [this]() { show_liecense(); });
    layout->addWidget(licence);
    layout->addStretch(1);
    return row;
}

void LoginWindow::create_new_db_form(QWidget* parent) {
    new_db_frame = new MyFrame(parent, data_manager);
    auto* form = new QVBoxLayout(new_db_frame);
    form->setContentsMargins(0, 10, 0, 0);
    form->addWidget(separator(new_db_frame));
    lbl_db_config = new MyLabel(new_db_frame, data_manager, data_manager.language_text("db_config"));
    lbl_db_config->setFont(bold_font);
    lbl_db_config->set_width_chars(35);
    lbl_db_config->setAlignment(Qt::AlignCenter);
    form->addWidget(lbl_db_config, 0, Qt::AlignHCenter);

    auto* option_row = new MyFrame(new_db_frame, data_manager);
    auto* option_layout = row_layout(option_row);
    option_layout->addWidget(spacer(option_row, data_manager, 4));
    lbl_db_config_info = new MyLabel(option_row, data_manager, kInfoMark);
    lbl_db_config_info->set_width_chars(3);
    option_layout->addWidget(lbl_db_config_info);
    lbl_options = new MyLabel(option_row, data_manager, data_manager.language_text("options") + ":");
    lbl_options->set_min_width_chars(15);
    option_layout->addWidget(lbl_options);
    db_config_cbox = new MyCombobox(option_row, 25);
    QObject::connect(db_config_cbox, &QComboBox::activated, db_config_cbox,
                     [this](int) { apply_db_config(); });
    option_layout->addWidget(db_config_cbox);
    option_layout->addStretch(1);
    form->addWidget(option_row);
    // The tip starts empty: set_up_db_config_cbox() writes its text, which depends on the options
    // that are enabled.
    db_config_tip_ = new CreateToolTip(lbl_db_config_info, main_app, 0, 30, "", true);

    // The headline and both password rows sit in a frame of their own, so apply_db_config() can
    // show or hide them in one step.
    password_frame = new MyFrame(new_db_frame, data_manager);
    auto* password_layout = new QVBoxLayout(password_frame);
    password_layout->setContentsMargins(0, 10, 0, 0);
    lbl_set_password = new MyLabel(password_frame, data_manager, data_manager.language_text("set_password"));
    lbl_set_password->setFont(bold_font);
    password_layout->addWidget(lbl_set_password, 0, Qt::AlignHCenter);
    // Makes one caption with a hidden-text entry and stores both in the members passed by
    // reference. The colon is added here and is no part of the language text, so set_texts() has
    // to add it again.
    auto password_row = [this, password_layout](MyLabel*& label, MyEntry*& entry, const QString& text) {
        auto* row = new MyFrame(password_frame, data_manager);
        auto* layout = row_layout(row);
        layout->addWidget(spacer(row, data_manager, 4));
        label = new MyLabel(row, data_manager, text + ":");
        label->set_min_width_chars(15);
        layout->addWidget(label);
        entry = new MyEntry(row, data_manager, "", 35);
        entry->setEchoMode(QLineEdit::Password);
        // Without its ring an entry has the window's own colour and cannot be seen.
        entry->set_highlight_thickness(1);
        layout->addWidget(entry);
        layout->addStretch(1);
        password_layout->addWidget(row);
    };
    password_row(lbl_password, password_entry, data_manager.language_text("password"));
    password_row(lbl_repeat, repeat_entry, data_manager.language_text("repeat"));
    form->addWidget(password_frame);

    form->addSpacing(20);
    form->addWidget(
        create_accept_row(new_db_frame, accept_check, lbl_accept, lbl_privacy_policy, lbl_license, 10));
    lbl_new_db_message = add_message_row(new_db_frame, data_manager, style_color(style_dict, "caution_color_red"));
    btn_sign_up = new MyButton(new_db_frame, data_manager, data_manager.language_text("start_tidrello"), 40);
    btn_sign_up->setFont(bold_font);
    QObject::connect(btn_sign_up, &QPushButton::clicked, btn_sign_up, [this]() { sign_up(); });
    form->addWidget(btn_sign_up, 0, Qt::AlignHCenter);
    form->addSpacing(10);
    parent->layout()->addWidget(new_db_frame);
}

void LoginWindow::create_import_form(QWidget* parent) {
    import_frame = new MyFrame(parent, data_manager);
    auto* form = new QVBoxLayout(import_frame);
    form->setContentsMargins(0, 10, 0, 0);
    form->addWidget(separator(import_frame));
    lbl_transfer_data = new MyLabel(import_frame, data_manager, data_manager.language_text("transfer_data"));
    lbl_transfer_data->setFont(bold_font);
    form->addWidget(lbl_transfer_data, 0, Qt::AlignHCenter);

    auto* folder_row = new MyFrame(import_frame, data_manager);
    auto* folder_layout = row_layout(folder_row);
    folder_layout->addWidget(spacer(folder_row, data_manager, 4));
    lbl_transfer_info = new MyLabel(folder_row, data_manager, kInfoMark);
    lbl_transfer_info->set_width_chars(3);
    folder_layout->addWidget(lbl_transfer_info);
    transfer_info_tip_ = new CreateToolTip(lbl_transfer_info, main_app, 0, 30,
                                           data_manager.language_text("sign_up_transfer_data_info"), true);
    lbl_old_folder =
        new MyLabel(folder_row, data_manager, data_manager.language_text("old_tidrello_folder") + ":");
    // Captions are 15 characters wide, wider where a language's text is longer ("Earlier Tidrello
    // folder:" was cut).
    lbl_old_folder->set_min_width_chars(15);
    folder_layout->addWidget(lbl_old_folder);
    btn_choose_folder = new MyButton(folder_row, data_manager, "📁", 3);
    QObject::connect(btn_choose_folder, &QPushButton::clicked, btn_choose_folder,
                     [this]() { open_old_tidrello_folder(); });
    folder_layout->addWidget(btn_choose_folder);
    lbl_chosen_path = new MyLabel(folder_row, data_manager, "");
    lbl_chosen_path->set_text_color(style_color(style_dict, "highlight_color_grey"));
    lbl_chosen_path->setWordWrap(true);
    // A long path wraps within this width instead of pushing the row wider; the tip below carries
    // the same path, set by check_old_tidrello_folder().
    lbl_chosen_path->setMaximumWidth(250);
    folder_layout->addWidget(lbl_chosen_path);
    folder_layout->addStretch(1);
    chosen_path_tip_ = new CreateToolTip(lbl_chosen_path, main_app, 0, 30, "", false);
    form->addWidget(folder_row);

    // Adds a line with a caption and a mark, which starts as not found because no folder has been
    // looked at yet. The captions are fixed words and take no part in a change of language.
    auto mark_row = [this, form](const QString& text, MyLabel*& mark) {
        auto* row = new MyFrame(import_frame, data_manager);
        auto* layout = row_layout(row);
        layout->addWidget(spacer(row, data_manager, 3));
        auto* label = new MyLabel(row, data_manager, text);
        label->set_min_width_chars(15);
        layout->addWidget(label);
        mark = new MyLabel(row, data_manager, "");
        mark->set_width_chars(3);
        layout->addWidget(mark);
        layout->addStretch(1);
        set_mark(mark, false);
        form->addWidget(row);
    };
    mark_row("Login:", mark_login);
    mark_row("Database:", mark_database);
    mark_row("Settings:", mark_settings);

    form->addSpacing(20);
    form->addWidget(create_accept_row(import_frame, accept_check_2, lbl_accept_2, lbl_privacy_policy_2,
                                      lbl_license_2, 20));
    lbl_import_message = add_message_row(import_frame, data_manager, style_color(style_dict, "caution_color_red"));
    btn_transfer = new MyButton(import_frame, data_manager, data_manager.language_text("start_tidrello"), 40);
    btn_transfer->setFont(bold_font);
    QObject::connect(btn_transfer, &QPushButton::clicked, btn_transfer, [this]() { transfer_data(); });
    form->addWidget(btn_transfer, 0, Qt::AlignHCenter);
    form->addSpacing(10);
    parent->layout()->addWidget(import_frame);
}

// Builds the only form of a window that is not for sign-up. None of the sign-up members are filled
// here, so methods such as set_texts() must not run in this window.
void LoginWindow::create_sign_in_form(QWidget* parent) {
    auto* frame = new MyFrame(parent, data_manager);
    auto* form = new QVBoxLayout(frame);
    form->setContentsMargins(0, 20, 0, 0);
    lbl_sign_in_headline = new MyLabel(frame, data_manager, data_manager.language_text("password"));
    lbl_sign_in_headline->setFont(bold_font);
    lbl_sign_in_headline->set_width_chars(35);
    lbl_sign_in_headline->setAlignment(Qt::AlignCenter);
    form->addWidget(lbl_sign_in_headline, 0, Qt::AlignHCenter);
    auto* row = new MyFrame(frame, data_manager);
    auto* layout = row_layout(row);
    layout->addWidget(spacer(row, data_manager, 4));
    lbl_password_input = new MyLabel(row, data_manager, data_manager.language_text("password_input") + ":");
    lbl_password_input->set_min_width_chars(15);
    layout->addWidget(lbl_password_input);
    sign_in_entry = new MyEntry(row, data_manager, "", 35);
    sign_in_entry->setEchoMode(QLineEdit::Password);
    sign_in_entry->set_highlight_thickness(1);
    layout->addWidget(sign_in_entry);
    layout->addStretch(1);
    form->addWidget(row);
    form->addSpacing(20);
    btn_sign_in = new MyButton(frame, data_manager, data_manager.language_text("start_tidrello"), 40);
    btn_sign_in->setFont(bold_font);
    QObject::connect(btn_sign_in, &QPushButton::clicked, btn_sign_in, [this]() { sign_in(); });
    form->addWidget(btn_sign_in, 0, Qt::AlignHCenter);
    form->addSpacing(10);
    parent->layout()->addWidget(frame);
}

// --- sign-up -------------------------------------------------------------------------------------------

void LoginWindow::activate_already_using_tidrello() {
    new_db_frame->hide();
    import_frame->hide();
    if (sign_up_state == "new_db") {
        import_frame->show();
        sign_up_state = "import";
    } else {
        new_db_frame->show();
        sign_up_state = "new_db";
    }
}

// Fills the drop-down with the options that App allows and adds one paragraph to the tip for each.
// If only the second and third are allowed, the box has two entries and the unencrypted one is
// preselected. A refill puts the selection back to the first entry, so apply_db_config() has to
// follow.
void LoginWindow::set_up_db_config_cbox() {
    QString tip = data_manager.language_text("db_config_info");
    QStringList texts;
    if (main_app.get_sign_option_database_username_encrypted()) {
        texts.append(data_manager.language_text("database_username_encrypted"));
        tip += "\n\n" + data_manager.language_text("db_config_info_username_encrypted");
    }
    if (main_app.get_sign_option_database_unencrypted()) {
        texts.append(data_manager.language_text("database_unencrypted"));
        tip += "\n\n" + data_manager.language_text("db_config_info_unencrypted");
    }
    if (main_app.get_sign_option_database_password_encrypted()) {
        texts.append(data_manager.language_text("database_password_encrypted"));
        tip += "\n\n" + data_manager.language_text("db_config_info_password_encrypted");
    }
    db_config_tip_->text = tip;
    db_config_cbox->clear();
    db_config_cbox->addItems(texts);
    db_config_cbox->setCurrentIndex(0);
}

void LoginWindow::apply_db_config() {
    password_frame->hide();
    // language_dict leads from a shown text back to its key, the reverse of language_text(). This
    // works only while the texts in the box and the dictionary are of the same language.
    QString config = language_dict.value(db_config_cbox->currentText());
    // The password rows were hidden above and come back for this one key; any other result leaves
    // them hidden.
    if (config == "database_password_encrypted") {
        password_frame->show();
    }
}

// Keeps one answer for both forms: acceptance given in one is already ticked after a switch to the
// other.
void LoginWindow::set_accept(bool accepted) {
    accept = accepted ? 1 : 0;
    for (MyCheckbutton* check : {accept_check, accept_check_2}) {
        if (check != nullptr) {
            // setChecked() does not emit clicked, the signal the boxes are connected to, so this
            // does not call set_accept() again.
            check->setChecked(accepted);
        }
    }
}

// Checks the new-database form and passes it to App. The first check that fails sets the message
// and returns with the window still open, so the user can correct the entry and press the button
// again.
void LoginWindow::sign_up() {
    QString config = language_dict.value(db_config_cbox->currentText());
    main_app.sign_up_dict.sign_up_db_config = config;
    if (config == "database_password_encrypted") {
        QString password = password_entry->text();
        // Six characters are the least accepted: "abcde" is refused and "abcdef" goes on to the
        // comparison. The length comes first, so two short entries that differ get the message
        // about length.
        if (password.size() < 6) {
            lbl_new_db_message->setText(data_manager.language_text("passwords_len_too_short"));
            return;
        }
        if (password != repeat_entry->text()) {
            lbl_new_db_message->setText(data_manager.language_text("passwords_not_same"));
            return;
        }
        main_app.sign_up_dict.sign_up_password = password;
        lbl_new_db_message->setText("");
    }
    // Acceptance is required for each kind of database, so this check stands outside the password
    // branch.
    if (accept == 0) {
        lbl_new_db_message->setText(data_manager.language_text("please_accept_license_privacy_policy"));
        return;
    }
    // The values in sign_up_dict are written as the checks go along; this flag is set only after
    // the last one and marks the input as complete.
    main_app.sign_up_user_input_successful = true;
    // The window object lives on until the event loop deletes it, so the entries are emptied
    // before it closes.
    password_entry->clear();
    repeat_entry->clear();
    close_window();
}

void LoginWindow::open_old_tidrello_folder() {
    DesktopServices* desktop = main_app.desktop();
    if (desktop == nullptr) {
        return;
    }
    QString folder = desktop->choose_folder(QDir::homePath());
    // An empty path means that no folder was chosen; the earlier choice and its marks then stay as
    // they are.
    if (folder.isEmpty()) {
        return;
    }
    check_old_tidrello_folder(folder);
}

// Looks in the chosen folder for the three parts of an import and keeps their paths and results
// for transfer_data(). Each call overwrites all of them, so nothing found in an earlier folder
// carries over to the next.
void LoginWindow::check_old_tidrello_folder(const QString& folder) {
    lbl_chosen_path->setText(folder);
    chosen_path_tip_->text = folder;
    QDir dir(QFileInfo(folder).absoluteFilePath());
    login_file_path = dir.filePath("login.json");
    database_folder_path = dir.filePath(database_names::folder());
    settings_file_path = dir.filePath("json/settings.json");
    login_file_found = QFileInfo(login_file_path).isFile();
    const QStringList& endings = database_names::endings();
    // The folder alone is not enough: at least one database file, tried with each known ending,
    // has to be there too. One match suffices, and any_of stops at it.
    database_folder_found = QFileInfo(database_folder_path).isDir() &&
                            std::any_of(endings.begin(), endings.end(), [&dir](const QString& ending) {
                                return QFileInfo(dir.filePath(database_names::file(ending))).isFile();
                            });
    settings_file_found = QFileInfo(settings_file_path).isFile();
    set_mark(mark_login, login_file_found);
    set_mark(mark_database, database_folder_found);
    set_mark(mark_settings, settings_file_found);
}

void LoginWindow::set_mark(MyLabel* mark, bool found) {
    mark->setText(found ? "✓" : "🗙");
    mark->set_text_color(style_color(style_dict, found ? "highlight_color_green" : "caution_color_red"));
}

// Passes the paths to App only when all three parts were found and the terms are accepted; two of
// three parts are refused. It copies no data itself: App gets the paths and the flag
// sign_up_import_data, which differs from the one sign_up() sets.
void LoginWindow::transfer_data() {
    if (!login_file_found || !database_folder_found || !settings_file_found) {
        lbl_import_message->setText(data_manager.language_text("transfer_not_possible"));
        return;
    }
    if (accept == 0) {
        lbl_import_message->setText(data_manager.language_text("please_accept_license_privacy_policy"));
        return;
    }
    lbl_import_message->setText("");
    main_app.old_tidrello_path_dict.login_file_path = login_file_path;
    main_app.old_tidrello_path_dict.database_folder_path = database_folder_path;
    main_app.old_tidrello_path_dict.settings_file_path = settings_file_path;
    main_app.sign_up_import_data = true;
    close_window();
}

void LoginWindow::show_privacy_policy() {
    // The dictionary is keyed by the language's name as the loaded language file gives it, so the
    // text follows a change made in the drop-down.
    QString text = main_app.get_privacy_policy_dict().value(data_manager.language_text("language_name"));
    new InfoWindow(main_app, gui, main_frame, text, 700, 500, false, true);
}

void LoginWindow::show_liecense() {
    new InfoWindow(main_app, gui, main_frame, main_app.get_license(), 700, 500, false, true);
}

// The order counts: the data manager loads the new language first, then the copies here and in gui
// are renewed, and only then are texts set. apply_db_config() looks up the new drop-down text in
// language_dict, so with the old copy it would not find the key. The database choice returns to
// the first option on the way.
void LoginWindow::update_language(const QString& language_name) {
    main_app.default_language = language_name;
    data_manager.load_language_dict(language_name);
    language_dict = data_manager.get_language_dict();
    gui.language_dict = language_dict;
    set_texts();
    set_up_db_config_cbox();
    apply_db_config();
    main_app.set_local_format(language_name);
    gui.translate_toolkit();
}

// Writes every caption of the sign-up window again in the loaded language. It uses the widgets of
// both forms without testing them, so it may run only after both are built; its one caller starts
// from the language box, which exists only there.
void LoginWindow::set_texts() {
    for (int i = 0; language_cbox != nullptr && i < language_cbox->count(); ++i) {
        // Only the shown text changes; the item data keeps the language's name, which
        // update_language() needs at the next choice.
        language_cbox->setItemText(i, data_manager.language_text(language_cbox->itemData(i).toString()));
    }
    lbl_welcome->setText(data_manager.language_text("welcome"));
    lbl_description->setText(description_text());
    import_info_->text = data_manager.language_text("import_backup");
    lbl_import_toggle->setAccessibleName(import_info_->text);
    lbl_db_config->setText(data_manager.language_text("db_config"));
    lbl_options->setText(data_manager.language_text("options") + ":");
    lbl_set_password->setText(data_manager.language_text("set_password"));
    lbl_password->setText(data_manager.language_text("password") + ":");
    lbl_repeat->setText(data_manager.language_text("repeat") + ":");
    for (MyLabel* label : {lbl_accept, lbl_accept_2}) {
        label->setText(data_manager.language_text("I_accept"));
    }
    for (MyLabel* label : {lbl_privacy_policy, lbl_privacy_policy_2}) {
        label->setText(data_manager.language_text("privacy_policy"));
    }
    for (MyLabel* label : {lbl_license, lbl_license_2}) {
        label->setText(data_manager.language_text("license"));
    }
    btn_sign_up->setText(data_manager.language_text("start_tidrello"));
    btn_transfer->setText(data_manager.language_text("start_tidrello"));
    lbl_transfer_data->setText(data_manager.language_text("transfer_data"));
    transfer_info_tip_->text = data_manager.language_text("sign_up_transfer_data_info");
    lbl_old_folder->setText(data_manager.language_text("old_tidrello_folder") + ":");
}

// --- sign-in -----------------------------------------------------------------------------------------------

void LoginWindow::sign_in() {
    main_app.sign_in_password = sign_in_entry->text();
    main_app.sign_in_user_input_successful = true;
    sign_in_entry->clear();
    close_window();
}
