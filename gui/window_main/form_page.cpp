#include "gui/window_main/form_page.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/form_rows.h"
#include "gui/gui_manager.h"
#include "gui/key_press.h"
#include "gui/style_classes/style_classes.h"
#include "gui/window_main/page_frame.h"

namespace {

// The keys of a form page. It watches the page frame for its first showing and every field and button
// of the page for the keys it handles itself; a key it leaves goes on to the widget.
class FormPageKeys : public QObject {
public:
    FormPageKeys(QWidget* page_frame, QList<QWidget*> order, QWidget* first_field, QAbstractButton* finish_button,
                 std::function<void()> back)
        : QObject(page_frame),
          page_frame_(page_frame),
          order_(std::move(order)),
          first_field_(first_field),
          finish_button_(finish_button),
          back_(std::move(back)) {
        page_frame_->installEventFilter(this);
        for (QWidget* widget : order_) {
            widget->installEventFilter(this);
        }
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == page_frame_) {
            if (event->type() == QEvent::Show) {
                // Typing starts in the first field, also when the window is activated only later.
                page_frame_->removeEventFilter(this);
                if (first_field_ != nullptr) {
                    first_field_->setFocus(Qt::OtherFocusReason);
                }
            }
            return false;
        }
        if (event->type() != QEvent::KeyPress || QApplication::activePopupWidget() != nullptr) {
            // An open drop-down list keeps its own Return and Escape.
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        switch (key->key()) {
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                if ((modifiers & ~Qt::ShiftModifier) != Qt::NoModifier) {
                    return false;
                }
                step(widget, key->key() == Qt::Key_Tab && modifiers == Qt::NoModifier);
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                if (!is_plain_return(*key)) {
                    return false;
                }
                press_return(widget);
                return true;
            case Qt::Key_Escape:
                if (modifiers != Qt::NoModifier) {
                    return false;
                }
                back_();
                return true;
            default:
                return false;
        }
    }

private:
    // The next field or button that takes the focus, round the page: the page is all the window shows
    // besides its bars, so Tab stays in it.
    void step(QWidget* from, bool forward) {
        const qsizetype count = order_.size();
        const qsizetype start = order_.indexOf(from);
        for (qsizetype n = 1; n <= count; ++n) {
            QWidget* next = order_[((start + (forward ? n : -n)) % count + count) % count];
            if (next->isEnabled() && next->isVisible() && (next->focusPolicy() & Qt::TabFocus) != 0) {
                next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                return;
            }
        }
    }

    void press_return(QWidget* focused) {
        // A focused button is the one the user chose; from any field Return finishes the form.
        auto* button = qobject_cast<QPushButton*>(focused);
        (button != nullptr ? button : finish_button_)->click();
    }

    QWidget* page_frame_;
    const QList<QWidget*> order_;
    QWidget* first_field_;
    QAbstractButton* finish_button_;
    std::function<void()> back_;
};

}  // namespace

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
    // down the right, then the finish row), which is the order of the window's focus chain.
    QList<QWidget*> order;
    QWidget* first_field = nullptr;
    for (QWidget* widget = frame->nextInFocusChain(); widget != frame; widget = widget->nextInFocusChain()) {
        if (!frame->isAncestorOf(widget)) {
            continue;
        }
        if (qobject_cast<QAbstractScrollArea*>(widget) != nullptr) {
            // The form's scroll area shows no focus: a stop on it would look like a lost Tab.
            widget->setFocusPolicy(Qt::NoFocus);
        } else if (qobject_cast<QAbstractButton*>(widget) != nullptr || qobject_cast<QComboBox*>(widget) != nullptr) {
            // The styled buttons and comboboxes take no keyboard focus elsewhere; in a form every field
            // and button is reached with Tab.
            widget->setFocusPolicy(Qt::StrongFocus);
        }
        if ((widget->focusPolicy() & Qt::TabFocus) == 0 || widget->focusProxy() != nullptr) {
            continue;
        }
        order.append(widget);
        if (first_field == nullptr && form->isAncestorOf(widget)) {
            first_field = widget;
        }
    }
    new FormPageKeys(frame, order, first_field, finish_button, [this] { back(); });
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

QString FormPageBody::failed_text() const { return data_manager.language_text("failed"); }

void FormPageBody::show_message(const QString& text) { lbl_message->setText(text); }

void FormPageBody::refresh() {
    style_dict = data_manager.get_style_dict();
    language_dict = data_manager.get_language_dict();
    scroll.refresh_scroll_frame();
}
