/*
 * Builds the settings header bar and opens an information window for each of its buttons, with the
 * text put together at the click. The constructor creates the widgets once; the header colours and
 * the button captions come from refresh_main_head, which runs at the end of creation and again on
 * each refresh. The version and configuration texts are rebuilt there by the same helpers that
 * gave the labels their first text, so a change of language reaches the whole bar with the next
 * refresh.
 */
#include "gui/window_main/page_main/tab_setup/tab_setup_head.h"

#include <QHBoxLayout>
#include <QLayout>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/dialogs.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_main/tab_setup/tab_setup.h"
#include "sqlite_db_conn/sqlite_user_db.h"

// Both tables are read through data_manager, so it has to be initialised before them; the
// declaration order in the class ensures that. The container must already have a layout, because
// create_main_frame adds the frame to it.
SetupHead::SetupHead(QWidget* container, App& app, Gui_Manager& gui_manager, CaseFrameManagerMW& switcher,
                     SetupTab& tab)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      case_frame_manager(switcher),
      setup_tab(tab),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {
    create_main_frame(container);
}

void SetupHead::create_main_frame(QWidget* container) {
    main_frame = new MyFrame(container, data_manager);
    container->layout()->addWidget(main_frame);
    create_main_head();
}

void SetupHead::create_main_head() {
    auto* layout = new QHBoxLayout(main_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto label = [this, layout](const QString& text) {
        auto* l = new MyLabel(main_frame, data_manager, text);
        l->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(l);
        return l;
    };
    lbl_version = label(version_text());
    lbl_db_config = label(config_text());
    layout->addStretch(1);
    // The field is passed by reference so that one helper can fill all four button members. With
    // main_frame as its context, the connection ends with the frame; the commands also use this
    // object, which has to live as long as a click can arrive.
    auto button = [this, layout](MyButton*& field, std::function<void()> command) {
        field = new MyButton(main_frame, data_manager, QString(), 15);
        QObject::connect(field, &QPushButton::clicked, main_frame, std::move(command));
        auto* holder = new QHBoxLayout();
        holder->setContentsMargins(10, 10, 10, 10);
        holder->addWidget(field);
        layout->addLayout(holder);
    };
    // Placed from the right edge: release notes, tips, about, your data; read from the left the other way round.
    button(btn_your_data, [this] { show_your_data(); });
    button(btn_about, [this] { show_about(); });
    button(btn_tips, [this] { show_tips(); });
    button(btn_release_notes, [this] { show_release_notes(); });
    // Has to come last: it writes to both labels and all four buttons, which must exist by then.
    refresh_main_head();
}

QString SetupHead::version_text() const {
    QString text = data_manager.language_text("version") + ": " + main_app.get_app_version();
    if (!main_app.get_customization_name().isEmpty()) {
        text += " - " + main_app.get_customization_name();
    }
    return text;
}

QString SetupHead::config_text() const {
    return data_manager.language_text("configuration") + ": " +
           data_manager.language_text(data_manager.get_user_db().get_db_config());
}

void SetupHead::update() { update_main_head(); }

void SetupHead::update_main_head() {}

void SetupHead::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    refresh_main_head();
}

void SetupHead::refresh_main_head() {
    QColor blue = style_color(style_dict, "header_color_blue");
    refresh_style_tree(main_frame);
    // Set after refresh_style_tree, so the blue and white have the last word over whatever that
    // call sets on these widgets.
    main_frame->set_background_color(blue);
    for (MyLabel* l : {lbl_version, lbl_db_config}) {
        l->set_background_color(blue);
        l->set_text_color(style_color(style_dict, "font_color_white"));
    }
    update_main_head();
    lbl_version->setText(version_text());
    lbl_db_config->setText(config_text());
    btn_release_notes->setText(data_manager.language_text("release_notes"));
    btn_tips->setText(data_manager.language_text("tips_and_tricks"));
    btn_about->setText(data_manager.language_text("about_Tidrello"));
    btn_your_data->setText(data_manager.language_text("your_data"));
}

QString SetupHead::release_notes_text() const {
    QString text = data_manager.language_text("release_notes") + ":";
    for (int i = 1; i <= 22; ++i) {
        text += "\n\n" + data_manager.language_text(QString("release_note_text_%1").arg(i));
    }
    return text;
}

QString SetupHead::tips_text() const {
    QStringList tips;
    // The keys are listed singly because the sequence skips 8; the texts keep this order, with a
    // blank line between them.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11}) {
        tips.append(data_manager.language_text(QString("tips_and_tricks_%1").arg(i)));
    }
    return tips.join("\n\n");
}

QString SetupHead::about_text() const {
    QStringList parts;
    for (int i = 1; i <= 4; ++i) {
        parts.append(data_manager.language_text(QString("about_Tidrello_text_%1").arg(i)));
    }
    return parts.join("\n\n");
}

QString SetupHead::your_data_text() const {
    // The entry language_name selects the privacy policy. It comes from the stored table and is
    // therefore as current as the last refresh, while the two texts below the line of underscores
    // are looked up at the click.
    QString language = language_dict.value("language_name");
    return main_app.get_privacy_policy_dict().value(language) + "\n" + QString(70, '_') + "\n\n" +
           data_manager.language_text("your_data_text_1") + "\n\n" + data_manager.language_text("your_data_text_2");
}

void SetupHead::show_info(const QString& text, int w, int h) {
    new InfoWindow(main_app, gui, setup_tab.main_frame, text, w, h);
}

void SetupHead::show_release_notes() { show_info(release_notes_text(), 700, 500); }
void SetupHead::show_tips() { show_info(tips_text(), 600, 400); }
void SetupHead::show_about() { show_info(about_text(), 600, 400); }
void SetupHead::show_your_data() { show_info(your_data_text(), 600, 400); }
