#include "gui/window_main/form_page.h"

#include <QAbstractButton>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/form_keys.h"
#include "gui/form_rows.h"
#include "gui/gui_manager.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_frame.h"

FormPageFrame::FormPageFrame(CaseFrameManagerMW& switcher, Gui_Manager& gui_manager, App& app, const QString& mode,
                             const QString& object_name)
    : main_app(app),
      gui(gui_manager),
      case_frame_manager(switcher),
      data_manager(*app.get_data_manager()),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()),
      modus(mode) {
    frame = new MyFrame(&case_frame_manager, data_manager);
    frame->setObjectName(object_name);
}

void FormPageFrame::create_main_frame() { main_frame = add_page_main_frame(frame, data_manager); }

void FormPageFrame::discard_frame() {
    delete frame;
    frame = nullptr;
    main_frame = nullptr;
}

void FormPageFrame::refresh_frames() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    frame->refresh_style();
    main_frame->refresh_style();
}

void FormPageFrame::take_keyboard(QWidget* form, QAbstractButton* finish_button) {
    // The widgets were made in the order they stand (the head, then the form down the left column and
    // down the right, then the finish row). Typing starts in the first field or button: a mark that only
    // tells what its row is, which the mouse cannot give the focus to, is passed by.
    const QList<QWidget*> stops = keyboard_stops(frame);
    const auto first_field = std::find_if(stops.begin(), stops.end(), [form](QWidget* stop) {
        return form->isAncestorOf(stop) && (stop->focusPolicy() & Qt::ClickFocus) != 0;
    });
    auto* keys = new FormKeys(
        frame, stops, first_field == stops.end() ? nullptr : *first_field,
        [finish_button] { return finish_button; }, [this] { back(); });
    // A typing field shows where typing goes from the start; so does any first field here.
    keys->ring_first_field();
}

void FormPageFrame::back() {
    case_frame_manager.show_notebook_frame();
    gui.activate_current_tab();
}

FormPageBody::FormPageBody(App& app, Gui_Manager& gui_manager, const QString& mode)
    : main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_manager),
      modus(mode),
      scroll(app, gui_manager),
      style_dict(data_manager.get_style_dict()),
      language_dict(data_manager.get_language_dict()) {}

MyFrame* FormPageBody::create_form_container(QWidget* container) { return add_filling_frame(container, data_manager); }

QVBoxLayout* FormPageBody::create_form_frame(QWidget* form_container) {
    main_frame = scroll.create_scroll_frame(form_container);
    auto* layout = new QVBoxLayout(main_frame);
    layout->setContentsMargins(0, 5, 0, 5);
    layout->setSpacing(0);
    return layout;
}

void FormPageBody::create_finish_row(QVBoxLayout* layout, std::initializer_list<int> space_chars,
                                     const QString& text, int width_chars) {
    auto* finish_row = new MyFrame(main_frame, data_manager);
    layout->addWidget(finish_row);
    auto* finish_layout = new QHBoxLayout(finish_row);
    finish_layout->setContentsMargins(10, 4, 10, 4);
    finish_layout->setSpacing(0);
    for (int chars : space_chars) {
        finish_layout->addWidget(form_rows::char_space(finish_row, data_manager, chars));
    }
    btn_finish = new MyButton(finish_row, data_manager, text, width_chars);
    QObject::connect(btn_finish, &QPushButton::clicked, finish_row, [this] { finish(); });
    finish_layout->addWidget(btn_finish);
    finish_layout->addSpacing(10);
    lbl_message = new MyLabel(finish_row, data_manager);
    lbl_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // A long message (the hours rule in German, at a large font) wraps beside the button instead of
    // running past the window's edge.
    lbl_message->setWordWrap(true);
    lbl_message->set_text_color(style_color(style_dict, "caution_color_red"));
    finish_layout->addWidget(lbl_message, 1);
    layout->addStretch(1);
}

QString FormPageBody::failed_text(const std::exception& error) const {
    qWarning() << "storing the form:" << error.what();
    return data_manager.failed_change_text(error);
}

void FormPageBody::show_message(const QString& text) { lbl_message->setText(text); }

void FormPageBody::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    scroll.refresh_scroll_frame();
}
