/*
 * Builds the settings form and turns what is picked in it into stored settings. A ChoiceRow pairs
 * a combo box with an apply button: a pick is first compared with the stored value and is saved
 * only when apply() runs, which then calls the row's after_apply hook. SetupBody lays these rows
 * out in sections, adds rows for links, folders and websites, and holds the handlers of their
 * buttons. The hooks for style, font size and language load the new data and then call
 * gui.refresh(). For the form itself, refresh() renews texts, colours and marks, while
 * reload_settings() drops picks that were not applied.
 */
#include "gui/window_main/page_main/tab_setup/tab_setup_body.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QUrl>
#include <QVBoxLayout>

#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/numbers.h"
#include "core/settings.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/tips.h"
#include "gui/window_main/main_window.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "sqlite_db_conn/sqlite_user_db.h"

namespace {

// Hours on offer for both sleep mode periods. The smallest, 0.02, is 72 seconds; the others run
// from half an hour to 16 hours. A stored value that is not in the list leaves the combo box
// without a selection.
const QList<double> hour_values = {0.02, 0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
const QList<double> opacity_values = {40, 45, 50, 55, 60, 65, 70, 75, 80, 85, 90, 95};

// Sets the fields that each row needs. The fields for special cases (numeric, stored, after_apply,
// locked) are left for the caller to set on the returned definition.
ChoiceRow::Definition choice(const QString& label_key, const QString& label_suffix, const QString& info_key,
                       const QString& setting, std::function<QList<ChoiceOption>()> options) {
    ChoiceRow::Definition definition;
    definition.label_key = label_key;
    definition.label_suffix = label_suffix;
    definition.info_key = info_key;
    definition.setting = setting;
    definition.options = std::move(options);
    return definition;
}

void place(QGridLayout* grid, QWidget* widget, int row, int column, int vertical = 5) {
    widget->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(widget, row, column, Qt::AlignLeft | Qt::AlignVCenter);
    // Vertical spacing belongs to the whole grid, not to one row, so the last call decides for the
    // section. The calls here all leave it at 5.
    grid->setVerticalSpacing(vertical);
}

}  // namespace

// ================================================================================================
// ChoiceRow
// ================================================================================================

ChoiceRow::ChoiceRow(SetupBody& setup_body, QGridLayout* grid_layout, int grid_row, Definition row_definition)
    : definition(std::move(row_definition)), body(setup_body), grid(grid_layout), row(grid_row) {
    DataManager& dm = body.data_manager;
    // Without an info key the label is still created, only empty: with its width of 3 characters
    // it keeps column 0 as wide as in rows that have a mark.
    lbl_info = new MyLabel(body.main_frame, dm, definition.info_key.isEmpty() ? QString() : kInfoMark);
    lbl_info->set_width_chars(3);
    if (!definition.info_key.isEmpty()) {
        info_tip = new CreateToolTip(lbl_info, body.main_app, 0, 30, dm.language_text(definition.info_key), true);
        info_tip->show_on_keyboard_focus();
    }
    place(grid, lbl_info, row, 0);
    lbl_name = new MyLabel(body.main_frame, dm, dm.language_text(definition.label_key) + definition.label_suffix);
    // Rows with a unit in brackets get a narrower name label, except for the percent sign. A
    // suffix such as " [h]" gives 20 characters, while " [%]" and an empty suffix give 25.
    lbl_name->set_width_chars(definition.label_suffix.startsWith(" [") && definition.label_suffix != " [%]" ? 20 : 25);
    lbl_name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(grid, lbl_name, row, 1);
    cbox = new MyCombobox(body.main_frame, 30);
    cbox->setEditable(false);
    grid->addWidget(cbox, row, 2, Qt::AlignLeft | Qt::AlignVCenter);
    // activated is sent only when the user chooses an item, not when code sets the index. So
    // fill() and refresh() can move the selection without running check().
    QObject::connect(cbox, &QComboBox::activated, cbox, [this] { check(); });
    btn_apply = new MyButton(body.main_frame, dm, dm.language_text("apply"), 12);
    // The button starts hidden and outside the grid. check() puts it into column 3 the first time
    // a pick differs from the stored value.
    btn_apply->hide();
    QObject::connect(btn_apply, &QPushButton::clicked, btn_apply, [this] { apply(); });
    // Has to come last, because fill() uses both the combo box and the apply button.
    fill();
}

QString ChoiceRow::stored_value() const {
    // The style and language rows supply their own stored function, which reads the loaded
    // dictionary instead of the setting. For them a new value counts as stored only after
    // after_apply has loaded that dictionary.
    return definition.stored ? definition.stored() : body.main_app.get_setting(definition.setting);
}

bool ChoiceRow::same(const QString& a, const QString& b) const {
    if (!definition.numeric) {
        return a == b;
    }
    // Numbers are compared after parsing, so two spellings of the same number count as equal. If
    // either text cannot be parsed the result is false, even when both texts are identical.
    std::optional<double> x = numbers::from_stored(a);
    std::optional<double> y = numbers::from_stored(b);
    return x && y && *x == *y;
}

void ChoiceRow::select_value(const QString& value) {
    // Clearing the selection first means that an unlisted value ends as an empty box and not as
    // the previous pick. With a stored opacity of 42, for example, no item matches (the list goes
    // 40, 45, 50), the index stays -1 and apply() has nothing to save.
    cbox->setCurrentIndex(-1);
    for (int i = 0; i < cbox->count(); ++i) {
        if (same(cbox->itemData(i).toString(), value)) {
            cbox->setCurrentIndex(i);
            return;
        }
    }
}

void ChoiceRow::fill() {
    // The items are rebuilt on each fill, which is also when the style and language lists move
    // their current entry to the top.
    cbox->clear();
    for (const ChoiceOption& option : definition.options()) {
        cbox->addItem(option.text, option.value);
    }
    if (definition.locked) {
        // A locked row is forced to "on" in the settings, not just on screen. This has to happen
        // before stored_value() is read below, or the box would still select the old value.
        body.main_app.change_settings(definition.setting, "on");
    }
    select_value(stored_value());
    cbox->setEnabled(!definition.locked);
    btn_apply->setEnabled(!definition.locked);
}

QString ChoiceRow::picked_value() const {
    // An empty text stands for "nothing picked"; check() and apply() both stop when they get it.
    return cbox->currentIndex() < 0 ? QString() : cbox->currentData().toString();
}

void ChoiceRow::check() {
    QString picked = picked_value();
    if (!picked.isEmpty() && same(picked, stored_value())) {
        // Only the text changes here, not the visibility. After apply() the button is already
        // showing and turns into a tick; if the user just picks the stored value again while the
        // button is hidden, it stays hidden.
        btn_apply->setText(QString::fromUtf8("✓"));
        return;
    }
    if (picked.isEmpty()) {
        return;
    }
    btn_apply->setText(body.data_manager.language_text("apply"));
    // indexOf gives -1 before the button is first shown and again after hide_apply(). In the other
    // cases it already has its cell and only needs its text.
    if (grid->indexOf(btn_apply) < 0) {
        grid->addWidget(btn_apply, row, 3, Qt::AlignLeft | Qt::AlignVCenter);
    }
    btn_apply->show();
}

void ChoiceRow::apply() {
    QString picked = picked_value();
    if (definition.locked || picked.isEmpty()) {
        return;
    }
    // The setting is written before the hook runs, because set_style(), set_font_size() and
    // set_language() read the new value back from the settings. check() follows the hook so that
    // the comparison sees the dictionary the hook has loaded, and the button becomes a tick.
    body.main_app.change_settings(definition.setting, picked);
    if (definition.after_apply) {
        definition.after_apply();
    }
    check();
}

void ChoiceRow::hide_apply() {
    btn_apply->hide();
    // removeWidget only takes the button out of the layout. It remains a child of the main frame,
    // so check() can add the same button again later.
    grid->removeWidget(btn_apply);
}

void ChoiceRow::refresh() {
    DataManager& dm = body.data_manager;
    lbl_name->setText(dm.language_text(definition.label_key) + definition.label_suffix);
    if (info_tip != nullptr) {
        info_tip->text = dm.language_text(definition.info_key);
        info_tip->refresh();
    }
    // A value that is already applied keeps showing so in the new language.
    QString picked = picked_value();
    // A pick that differs from the stored value, or an empty box, gets the word for "apply" in the
    // current language. The button's visibility is not touched, so a hidden button is reworded but
    // stays hidden.
    bool applied = !picked.isEmpty() && same(picked, stored_value());
    btn_apply->setText(applied ? QString::fromUtf8("✓") : dm.language_text("apply"));
    // The texts follow the language at once; the pick stays what it was.
    int picked_index = cbox->currentIndex();
    // Each item by its value: the style and language lists keep their order until the next fill.
    const QList<ChoiceOption> options = definition.options();
    // Suppose the box holds A, B and B has just been applied: the options now come as B, A.
    // Matching by position would swap the two texts while the values behind them stayed, so a
    // later pick would save the wrong one. An item whose value is no longer among the options
    // keeps its old text.
    for (int i = 0; i < cbox->count(); ++i) {
        for (const ChoiceOption& option : options) {
            if (option.value == cbox->itemData(i).toString()) {
                cbox->setItemText(i, option.text);
                break;
            }
        }
    }
    cbox->setCurrentIndex(picked_index);
}

// ================================================================================================
// SetupBody
// ================================================================================================

SetupBody::SetupBody(MyFrame* container, App& app, Gui_Manager& gui_manager, SetupTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      setup_tab(tab),
      main_frame(container),
      style_list(data_manager.get_style_list()),
      language_list(data_manager.get_language_list()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    // These fields must be set before create_main_frame(), which builds the link rows and at once
    // calls link_status(), where place is used. place is a pointer to an App method, called anew
    // for each action, so no handler works with a place read at start-up. The desktop row gets its
    // keys even if it is never built.
    start_up_row.place = &App::start_up_link_place;
    start_up_row.manual_key = "set_start_up_link_manual";
    start_up_row.picker_title_key = "choose_start_up_folder";
    desktop_row.place = &App::desktop_link_place;
    desktop_row.manual_key = "set_desktop_link_manual";
    desktop_row.picker_title_key = "choose_desktop_folder";
    create_main_frame();
}

SetupBody::~SetupBody() = default;

QGridLayout* SetupBody::add_section(QVBoxLayout* column, const QString& key) {
    // The first section has no line above it. Later ones get a rule of one pixel, kept in
    // separators so that refresh() can colour it after a change of style.
    if (!sections.isEmpty()) {
        auto* rule = new MyFrame(main_frame, data_manager);
        rule->setFixedHeight(1);
        rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        auto* holder = new QVBoxLayout();
        holder->setContentsMargins(0, 10, 0, 10);
        holder->addWidget(rule);
        column->addLayout(holder);
        separators.append(rule);
    }
    Section section;
    section.key = key;
    section.head = new MyLabel(main_frame, data_manager, data_manager.language_text(key));
    section.head->set_width_chars(35);
    section.head->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* head_row = new QHBoxLayout();
    head_row->setContentsMargins(15, 0, 15, 0);
    head_row->addWidget(section.head);
    head_row->addStretch(1);
    column->addLayout(head_row);
    section.grid = new QGridLayout();
    section.grid->setContentsMargins(5, 5, 5, 5);
    section.grid->setHorizontalSpacing(10);
    // The rows use columns 0 to 5 at most. Giving the empty column 6 all the stretch keeps the
    // others packed to the left when the window grows.
    section.grid->setColumnStretch(6, 1);
    column->addLayout(section.grid);
    sections.append(section);
    // The heading is kept with its key in sections so that refresh() can reword it. The grid
    // belongs to the column layout; callers only fill it.
    return section.grid;
}

MyLabel* SetupBody::info_mark(QGridLayout* grid, int row, const QString& tip_key) {
    auto* mark = new MyLabel(main_frame, data_manager, tip_key.isEmpty() ? QString() : kInfoMark);
    mark->set_width_chars(3);
    if (!tip_key.isEmpty()) {
        auto* tip = new CreateToolTip(mark, main_app, 0, 30, data_manager.language_text(tip_key), true);
        tip->show_on_keyboard_focus();
        // Tip and key are kept together because the tip holds finished text: refresh() looks the
        // key up again after a change of language.
        info_tips.append({tip, tip_key});
    }
    place(grid, mark, row, 0);
    return mark;
}

MyLabel* SetupBody::name_label(QGridLayout* grid, int row, const QString& text, int width) {
    auto* label = new MyLabel(main_frame, data_manager, text);
    label->set_width_chars(width);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(grid, label, row, 1);
    return label;
}

MyButton* SetupBody::button(QGridLayout* grid, int row, int column, const QString& text, int width,
                            std::function<void()> command) {
    auto* b = new MyButton(main_frame, data_manager, text, width);
    // The button is also the context object of the connection, so the connection ends with the
    // button. The command is moved into the lambda, which owns it from then on.
    QObject::connect(b, &QPushButton::clicked, b, [command = std::move(command)] { command(); });
    place(grid, b, row, column);
    return b;
}

void SetupBody::add_choice(QGridLayout* grid, int row, ChoiceRow::Definition definition) {
    // The rows are held through pointers because their signal handlers capture this. A ChoiceRow
    // must keep its address when choice_rows grows.
    choice_rows.push_back(std::make_unique<ChoiceRow>(*this, grid, row, std::move(definition)));
}

QList<ChoiceOption> SetupBody::on_off() const {
    // The translated word is only for display. What gets stored and compared is the fixed "on" or
    // "off", so a change of language does not affect saved settings.
    return {{data_manager.language_text("on"), "on"}, {data_manager.language_text("off"), "off"}};
}

QList<ChoiceOption> SetupBody::numbers_list(const QList<double>& values) const {
    // The language is looked up on each call, so the numbers are formatted anew when refresh()
    // asks for the options. The stored form made by to_stored does not take the language into
    // account.
    QString language = data_manager.get_language_dict().value("language_name");
    QList<ChoiceOption> options;
    for (double value : values) {
        options.append({numbers::format_for_language(value, 3, language), numbers::to_stored(value)});
    }
    return options;
}

void SetupBody::create_main_frame() {
    auto* column = new QVBoxLayout(main_frame);
    column->setContentsMargins(0, 10, 0, 10);
    column->setSpacing(0);
    const QString hours_suffix = " [" + data_manager.language_text("hours_abbreviation") + "]";

    QGridLayout* appearance = add_section(column, "appearance");
    // The current style and language come first in their lists, and are what a pick is compared with.
    // A style or language is stored by its name and shown in the words of the language file.
    auto current_first = [this](const QString& current, const QStringList& names) {
        QList<ChoiceOption> options{{data_manager.language_text(current), current}};
        for (const QString& name : names) {
            if (name != current) {
                options.append({data_manager.language_text(name), name});
            }
        }
        return options;
    };
    // current_first is captured by copy, since this function is called on later fills and
    // refreshes, when the local variable no longer exists. The current name is also read at that
    // time, not fixed here.
    ChoiceRow::Definition style = choice("style", "", "", "style_name", [this, current_first] {
        return current_first(data_manager.get_style_dict().value("name"), style_list);
    });
    style.stored = [this] { return data_manager.get_style_dict().value("name"); };
    style.after_apply = [this] { set_style(); };
    add_choice(appearance, 0, style);
    ChoiceRow::Definition font = choice("font_size", "", "", "font_size", [] {
        QList<ChoiceOption> options;
        for (const QString& size : setting_values::font_size_list()) {
            options.append(ChoiceOption{size, size});
        }
        return options;
    });
    font.after_apply = [this] { set_font_size(); };
    add_choice(appearance, 1, font);
    ChoiceRow::Definition language = choice("language", "", "", "language_name", [this, current_first] {
        return current_first(data_manager.get_language_dict().value("language_name"), language_list);
    });
    language.stored = [this] { return data_manager.get_language_dict().value("language_name"); };
    language.after_apply = [this] { set_language(); };
    add_choice(appearance, 2, language);

    QGridLayout* links = add_section(column, "app_links");
    build_link_row(start_up_row, links, 0, "start_up_link");
    // If desktop links are not managed, the row is not built and desktop_row.grid stays null. The
    // other methods test that pointer before they touch the row's widgets.
    if (main_app.get_manage_desktop_link()) {
        build_link_row(desktop_row, links, 1, "desktop_link");
    }

    QGridLayout* folders = add_section(column, "folder");
    info_mark(folders, 0, "");
    name_label(folders, 0, "Tidrello");
    lbl_program_status = new MyLabel(main_frame, data_manager, QString::fromUtf8("✓"));
    lbl_program_status->set_width_chars(3);
    place(folders, lbl_program_status, 0, 2);
    btn_program_folder = button(folders, 0, 3, QString::fromUtf8("📁"), 3, [this] { show_tidrello_directory(); });
    new CreateToolTip(btn_program_folder, main_app, 0, 30, main_app.get_filepath());
    info_mark(folders, 1, "back_up_folder_info");
    // Labels outside the choice rows are listed in retexts with their language key; refresh() goes
    // through the list to reword them.
    retexts.append({name_label(folders, 1, data_manager.language_text("back_up_2")), "back_up_2"});
    lbl_back_up_status = new MyLabel(main_frame, data_manager);
    lbl_back_up_status->set_width_chars(3);
    place(folders, lbl_back_up_status, 1, 2);
    btn_back_up_folder = button(folders, 1, 3, QString::fromUtf8("📁"), 3, [this] { show_second_back_up_directory(); });
    // Unlike the tip of the program folder, this one is kept in a member, because its text follows
    // the chosen folder.
    back_up_folder_tip = new CreateToolTip(btn_back_up_folder, main_app, 0, 30);
    btn_back_up_choose = button(folders, 1, 4, data_manager.language_text("choose_folder"), 15,
                                [this] { choose_second_back_up_folder(); });
    btn_back_up_remove = button(folders, 1, 5, data_manager.language_text("remove"), 12,
                                [this] { remove_back_up_folder(); });
    // Sets the mark, the tip and the visibility of the remove button, so it can only run once all
    // of them have been created.
    refresh_back_up_folder_path();

    QGridLayout* websites = add_section(column, "websites");
    for (int n = 1; n <= 4; ++n) {
        QString url = main_app.get_setting(QString("web_link_%1_url").arg(n));
        if (url.isEmpty()) {
            continue;
        }
        // Links without an address are skipped, so grid row and link number can differ. If only
        // links 1 and 3 are set, link 3 lands in row 1. That is why the button captures n and not
        // the row.
        int row = static_cast<int>(web_rows.size());
        WebRow web;
        web.number = n;
        info_mark(websites, row, "");
        web.lbl_name = name_label(websites, row, main_app.get_setting(QString("web_link_%1_name").arg(n)));
        // The name comes from the settings. Without this format a QLabel guesses whether its text
        // is rich text and would interpret tags in the name instead of showing them.
        web.lbl_name->setTextFormat(Qt::PlainText);
        web.btn_open = button(websites, row, 2, data_manager.language_text("open_up"), 12, [this, n] { open_url(n); });
        new CreateToolTip(web.btn_open, main_app, 0, 30, url);
        web_rows.append(web);
    }

    // Takes the definition by value and returns it with the flag set, so that numeric rows can be
    // written in a single expression below.
    auto numeric = [](ChoiceRow::Definition definition) {
        definition.numeric = true;
        return definition;
    };
    QGridLayout* sleep = add_section(column, "sleep_mode");
    add_choice(sleep, 0, choice("status", "", "sleep_mode_info", "sleep_mode", [this] { return on_off(); }));
    add_choice(sleep, 1,
               numeric(choice("recording_period", hours_suffix, "sleep_mode_period_info",
                              "sleep_mode_recording_period_hours", [this] { return numbers_list(hour_values); })));
    add_choice(sleep, 2,
               numeric(choice("last_interaction", hours_suffix, "sleep_mode_interaction_info",
                              "sleep_mode_without_interaction_hours", [this] { return numbers_list(hour_values); })));

    QGridLayout* rate = add_section(column, "rate");
    add_choice(rate, 0, choice("display", "", "rate_info", "booking_rate_details", [this] { return on_off(); }));

    QGridLayout* working = add_section(column, "working_window");
    add_choice(working, 0,
               numeric(choice("dynamic_opacity", " [%]", "dynamic_opacity_info", "dynamic_opacity",
                              [this] { return numbers_list(opacity_values); })));
    add_choice(working, 1,
               choice("auto_minimize", "", "auto_minimize_info", "auto_minimize_mode", [this] { return on_off(); }));

    QGridLayout* database = add_section(column, "database");
    ChoiceRow::Definition simplify = choice("compression_of_data", "", "compression_of_data_info",
                                      "simplify_after_two_month", [this] { return on_off(); });
    // Read once, when the form is built. If it is true, the row shows "on" with its box and button
    // disabled, and each fill() writes "on" to the setting again.
    simplify.locked = main_app.get_simplify_passed_times_on();
    add_choice(database, 0, simplify);
    info_mark(database, 1, "delete_data_info");
    retexts.append({name_label(database, 1, data_manager.language_text("delete_data")), "delete_data"});
    btn_delete = button(database, 1, 2, data_manager.language_text("delete"), 12, [this] { delete_database(); });

    // The stretch takes the spare height, so the sections stay together at the top.
    column->addStretch(1);
    // Comes after all widgets exist, because refresh() uses most of them without a null check. It
    // also gives headings, rules and marks their first fonts and colours.
    refresh();
}

// --- appearance ----------------------------------------------------------------------------------

void SetupBody::set_style() {
    QString name = main_app.get_setting("style_name");
    data_manager.load_style_dict(name);
    // The images depend on font size as well as style, so both hooks load them again.
    // gui.refresh() comes last, when the new dictionary and images are in place.
    data_manager.load_image_dict(main_app.get_setting("font_size"), main_app.get_setting("style_name"));
    gui.refresh();
}

void SetupBody::set_font_size() {
    data_manager.load_image_dict(main_app.get_setting("font_size"), main_app.get_setting("style_name"));
    // myttk may be null; then only the images are loaded and the refresh runs.
    if (gui.myttk) {
        gui.myttk->set_defaultFont_size(main_app.get_setting("font_size").toInt());
    }
    gui.refresh();
}

void SetupBody::set_language() {
    data_manager.load_language_dict(main_app.get_setting("language_name"));
    // As at start: the lists and work windows that show the default account read its stored name.
    data_manager.name_default_account();
    main_app.set_local_format();
    gui.refresh();
}

// --- shortcuts ------------------------------------------------------------------------------------

void SetupBody::build_link_row(LinkRow& link, QGridLayout* grid, int row, const QString& label_key) {
    // A grid that is set marks the row as built for the desktop methods and for refresh().
    link.grid = grid;
    link.row = row;
    info_mark(grid, row, "");
    link.lbl_name = name_label(grid, row, data_manager.language_text(label_key));
    link.lbl_status = new MyLabel(main_frame, data_manager);
    link.lbl_status->set_width_chars(3);
    place(grid, link.lbl_status, row, 2);
    // The handlers keep a reference to link, so it must outlive the buttons. Both rows passed in
    // are members of SetupBody; a local LinkRow would leave the reference dangling.
    link.btn_folder = button(grid, row, 3, QString::fromUtf8("📁"), 3, [this, &link] { link_show(link); });
    link.folder_tip = new CreateToolTip(link.btn_folder, main_app, 0, 30);
    link.btn_add = button(grid, row, 4, data_manager.language_text("add"), 15, [this, &link] { link_add(link); });
    link.btn_remove = button(grid, row, 5, data_manager.language_text("remove"), 12, [this, &link] { link_remove(link); });
    link_status(link);
}

void SetupBody::set_mark(MyLabel* mark, const QString& symbol, const char* color_key) {
    mark->setText(symbol);
    // The colour is looked up at the moment of the call and does not follow a later change of
    // style. refresh() therefore sets each of the marks again.
    mark->set_text_color(style_color(data_manager.get_style_dict(), color_key));
}

void SetupBody::link_status(LinkRow& link) {
    // Three states are shown: a red "?" when no folder is known, a green tick when the link exists
    // in the folder, and a red cross when the folder is known but holds no link. Remove is offered
    // only if there is a link.
    App::LinkPlace place = (main_app.*link.place)();
    QString folder = main_app.find_link_folder(place);
    if (folder.isEmpty()) {
        set_mark(link.lbl_status, "?", "caution_color_red");
        link.folder_tip->text = data_manager.language_text("no_folder");
        return;
    }
    link.folder_tip->text = folder;
    bool present = main_app.link_exists(place);
    set_mark(link.lbl_status, QString::fromUtf8(present ? "✓" : "🗙"), present ? "highlight_color_green" : "caution_color_red");
    link.btn_remove->setVisible(present);
}

QString SetupBody::link_choose_folder(LinkRow& link) {
    DesktopServices* desktop = main_app.desktop();
    if (desktop == nullptr) {
        return {};
    }
    QString chosen = desktop->choose_folder(QDir::homePath(), data_manager.language_text(link.picker_title_key));
    // This local variable hides the method info() for the rest of the function, so no message can
    // be shown from here by that name.
    QFileInfo info(chosen);
    // An empty path means that nothing was chosen. A folder that is itself a link is refused too,
    // and in each of these cases the setting stays as it was and the result is empty.
    if (chosen.isEmpty() || !info.isDir() || info.isSymLink()) {
        return {};
    }
    // The canonical path is stored: absolute, with links in the parent folders resolved.
    main_app.change_settings((main_app.*link.place)().setting, info.canonicalFilePath());
    return info.canonicalFilePath();
}

void SetupBody::link_add(LinkRow& link) {
    App::LinkPlace place = (main_app.*link.place)();
    if (main_app.find_link_folder(place).isEmpty()) {
        link_choose_folder(link);
        // The place is fetched again because the choice may just have changed the setting behind
        // it. If there is still no folder, the choice was cancelled or refused and no link is
        // made.
        place = (main_app.*link.place)();
        if (main_app.find_link_folder(place).isEmpty()) {
            return;
        }
    }
    if (main_app.set_link(place) == App::LinkResult::failed) {
        info(data_manager.language_text(link.manual_key), 400, 300);
        // When the link cannot be made, both ends are opened after the message: the program's
        // folder and the folder the link belongs in.
        if (DesktopServices* desktop = main_app.desktop()) {
            desktop->open_folder(main_frame, main_app.get_filepath());
            desktop->open_folder(main_frame, main_app.find_link_folder(place));
        }
    }
    // Runs after success and failure alike, so the mark shows what is really in the folder and not
    // what was attempted.
    link_status(link);
}

void SetupBody::link_remove(LinkRow& link) {
    App::LinkPlace place = (main_app.*link.place)();
    // Fetched before the removal, since it is also the folder to open if the link cannot be
    // removed.
    QString folder = main_app.find_link_folder(place);
    if (folder.isEmpty()) {
        return;
    }
    if (!main_app.remove_link(place)) {
        info(data_manager.language_text("delete_app_link"), 300, 200);
        if (DesktopServices* desktop = main_app.desktop()) {
            desktop->open_folder(main_frame, folder);
        }
    }
    link_status(link);
}

void SetupBody::link_show(LinkRow& link) {
    QString folder = main_app.find_link_folder((main_app.*link.place)());
    // The start-up folder may not be made yet: there is nothing to show then.
    if (folder.isEmpty() || !QFileInfo(folder).isDir() || main_app.desktop() == nullptr) {
        return;
    }
    open_folder_then_minimize(folder);
}

// These methods apply the general link functions to one of the two rows. The start-up row is
// always built and needs no check; desktop methods that touch widgets first test that their row
// exists.
QString SetupBody::get_start_up_link() const { return main_app.get_start_up_link(); }
QString SetupBody::choose_start_up_folder() { return link_choose_folder(start_up_row); }
void SetupBody::set_start_up_link() { link_add(start_up_row); }
void SetupBody::remove_start_up_link() { link_remove(start_up_row); }
void SetupBody::show_start_up_directory() { link_show(start_up_row); }
void SetupBody::update_start_up_link_status() { link_status(start_up_row); }
QString SetupBody::get_desktop_link() const { return main_app.find_link_folder(main_app.desktop_link_place()); }
QString SetupBody::choose_desktop_folder() { return link_choose_folder(desktop_row); }
void SetupBody::set_desktop_link() {
    if (desktop_row.grid != nullptr) {
        link_add(desktop_row);
    }
}
void SetupBody::remove_desktop_link() {
    if (desktop_row.grid != nullptr) {
        link_remove(desktop_row);
    }
}
void SetupBody::show_desktop_directory() {
    if (desktop_row.grid != nullptr) {
        link_show(desktop_row);
    }
}
void SetupBody::update_desktop_link_status() {
    if (desktop_row.grid != nullptr) {
        link_status(desktop_row);
    }
}

// --- folders and links -----------------------------------------------------------------------------

void SetupBody::minimize_main_window() { gui.minimize_main_window(); }

void SetupBody::info(const QString& text, int w, int h) { new InfoWindow(main_app, gui, main_frame, text, w, h); }

void SetupBody::open_folder_then_minimize(const QString& folder) {
    // A folder that cannot be opened leaves the window as it is.
    main_app.desktop()->open_folder(main_frame, folder, [this](bool opened) {
        if (opened) {
            minimize_main_window();
        }
    });
}

void SetupBody::show_tidrello_directory() {
    if (main_app.desktop() != nullptr) {
        open_folder_then_minimize(main_app.get_filepath());
    }
}

void SetupBody::show_second_back_up_directory() {
    QString folder = main_app.get_setting("sec_back_up_path");
    // A back-up folder that is set but cannot be found at the moment, such as one on a drive that
    // is not connected, is passed over without a message.
    if (folder.isEmpty() || main_app.desktop() == nullptr || !QFileInfo(folder).isDir()) {
        return;
    }
    open_folder_then_minimize(folder);
}

void SetupBody::choose_second_back_up_folder() {
    DesktopServices* desktop = main_app.desktop();
    if (desktop == nullptr) {
        return;
    }
    QString chosen = desktop->choose_folder(main_app.get_setting("sec_back_up_path"));
    if (chosen.isEmpty()) {
        return;
    }
    // The copies of every end of work go there: the program's own folder, a folder inside it, and a
    // folder that is missing or cannot be written would copy the data onto itself or nowhere. The
    // refusal says which it is. Where a link leads is checked, but the link is kept: a link to a synced
    // folder or a drive is followed at each end of work, to wherever it points then.
    QFileInfo info_chosen(chosen);
    // canonicalFilePath resolves links and returns an empty text for a path that does not exist. A
    // link leading into the program folder is thus recognised, and the empty case is caught by the
    // first test below.
    QString canonical = info_chosen.canonicalFilePath();
    QString program = QFileInfo(main_app.get_filepath()).canonicalFilePath();
    QString working = QFileInfo(main_app.working_folder()).canonicalFilePath();
    auto is = [&canonical](const QString& folder) { return !folder.isEmpty() && canonical == folder; };
    auto inside = [&canonical](const QString& folder) {
        // The added slash limits the match to whole folder names: with a program folder /a/prog,
        // the path /a/prog/x is inside but /a/prog2 is not. The test for empty matters as well,
        // because a bare "/" would match every absolute path that starts with it.
        return !folder.isEmpty() && canonical.startsWith(folder + "/");
    };
    auto text = [this](const char* key) { return data_manager.language_text(key); };
    const QString shown = QDir::toNativeSeparators(chosen);
    QString refusal;
    if (canonical.isEmpty() || !info_chosen.isDir()) {
        refusal = text("back_up_folder_missing") + "\n" + shown;
    } else if (is(program) || is(working)) {
        refusal = text("back_up_folder_is_program_folder");
    } else if (inside(program) || inside(working)) {
        refusal = text("back_up_folder_inside_program_folder");
    } else if (!info_chosen.isWritable()) {
        refusal = text("back_up_folder_not_writable") + "\n" + shown;
    }
    if (!refusal.isEmpty()) {
        // The refusal leaves the stored folder as it was. The cross stands for the refused pick
        // and lasts until refresh_back_up_folder_path() next sets the mark from the setting.
        set_mark(lbl_back_up_status, QString::fromUtf8("🗙"), "caution_color_red");
        info(refusal, 350, 200);
        return;
    }
    main_app.change_settings("sec_back_up_path", chosen);
    refresh_back_up_folder_path();
}

void SetupBody::remove_back_up_folder() {
    main_app.change_settings("sec_back_up_path", "");
    refresh_back_up_folder_path();
}

void SetupBody::refresh_back_up_folder_path() {
    QString folder = main_app.get_setting("sec_back_up_path");
    bool set = !folder.isEmpty();
    // The tick means that a folder is set. Whether it still exists or can be written to is not
    // tested here, only when it is chosen.
    set_mark(lbl_back_up_status, QString::fromUtf8(set ? "✓" : "🗙"), set ? "highlight_color_green" : "caution_color_red");
    btn_back_up_remove->setVisible(set);
    back_up_folder_tip->text = set ? folder : data_manager.language_text("no_folder");
}

void SetupBody::open_url(int link_number) {
    // The address is read at the time of the click, so a changed setting is used even though the
    // row was built with the earlier one.
    QString text = main_app.get_setting(QString("web_link_%1_url").arg(link_number)).trimmed();
    if (text.isEmpty()) {
        return;
    }
    // Strict mode makes a malformed address invalid instead of repairing it. Only http and https
    // with a host pass the next test; a file address or a host name without a scheme ends in the
    // message.
    QUrl url(text, QUrl::StrictMode);
    bool web = url.isValid() && (url.scheme() == "http" || url.scheme() == "https") && !url.host().isEmpty();
    // text is captured by copy and the lambda itself is copied into the callback below, so the
    // message can still be built if the callback runs after this method has returned.
    auto not_opened = [this, text] { info(data_manager.language_text("web_link_open_failed") + "\n" + text, 350, 200); };
    if (!web || main_app.desktop() == nullptr) {
        not_opened();
        return;
    }
    main_app.desktop()->open_url(main_frame, url.toString(), [this, not_opened](bool opened) {
        if (opened) {
            minimize_main_window();
        } else {
            not_opened();
        }
    });
}

void SetupBody::delete_database() {
    // The request is only handed on to the main window. Without one the click has no effect.
    if (gui.main_window != nullptr) {
        gui.main_window->open_delete_database(setup_tab.main_frame);
    }
}

// --- reload and refresh ----------------------------------------------------------------------------

ChoiceRow* SetupBody::choice_row(const QString& setting) const {
    // Finds a row by the key of its setting. The row still belongs to choice_rows, so the returned
    // pointer must not be deleted, and it is null if no row has that key.
    for (const auto& row : choice_rows) {
        if (row->definition.setting == setting) {
            return row.get();
        }
    }
    return nullptr;
}

void SetupBody::reload_settings() {
    for (const auto& row : choice_rows) {
        // After fill() the pick is either the stored value or empty, so check() cannot bring up
        // the button here. hide_apply() then removes one that is still showing from an earlier
        // pick.
        row->fill();
        row->check();
        row->hide_apply();
    }
}

void SetupBody::refresh() {
    // The copies are renewed first, because the colours of the separators below are taken from
    // style_dict.
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    // Goes before the single fonts and colours, so that the bold headings and the grey rules are
    // set last.
    refresh_style_tree(main_frame);
    QFont bold(main_app.get_setting("font_family"), main_app.get_setting("font_size").toInt());
    bold.setBold(true);
    for (const Section& section : sections) {
        section.head->setFont(bold);
        section.head->setText(data_manager.language_text(section.key));
    }
    for (MyFrame* rule : separators) {
        rule->set_background_color(style_color(style_dict, "highlight_color_grey"));
    }
    for (const auto& row : choice_rows) {
        row->refresh();
    }
    for (auto& [tip, key] : info_tips) {
        tip->text = data_manager.language_text(key);
        tip->refresh();
    }
    for (auto& [label, key] : retexts) {
        label->setText(data_manager.language_text(key));
    }
    // Needs no check, as this row is always built. The desktop label is set further down, only if
    // its row exists.
    start_up_row.lbl_name->setText(data_manager.language_text("start_up_link"));
    for (LinkRow* link : {&start_up_row, &desktop_row}) {
        if (link->grid != nullptr) {
            link->btn_add->setText(data_manager.language_text("add"));
            link->btn_remove->setText(data_manager.language_text("remove"));
        }
    }
    if (desktop_row.grid != nullptr) {
        desktop_row.lbl_name->setText(data_manager.language_text("desktop_link"));
    }
    btn_back_up_choose->setText(data_manager.language_text("choose_folder"));
    btn_back_up_remove->setText(data_manager.language_text("remove"));
    // Only the button is reworded: the name of a website comes from the settings and is the same
    // in each language.
    for (const WebRow& web : web_rows) {
        web.btn_open->setText(data_manager.language_text("open_up"));
    }
    btn_delete->setText(data_manager.language_text("delete"));
    set_mark(lbl_program_status, QString::fromUtf8("✓"), "highlight_color_green");
    // The last three calls set texts and colours of the marks again and also look up the current
    // state, so a link added or removed outside the program shows up at the next refresh.
    refresh_back_up_folder_path();
    update_start_up_link_status();
    update_desktop_link_status();
}
