/*
 * Implements tips that code elsewhere triggers, and a label that copies a text. Each tip draws
 * through TipBase and uses start_timer for what comes later: the correction tip ticks itself
 * towards closing, the confirmation hides after one wait, and the info tip appears after one. The
 * correction tip also gathers steps while it is open and reports their sum once, on closing. The
 * copy label owns a confirmation tip and shows it after each copy.
 */
#include "gui/response_tips.h"

#include <QClipboard>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <cstdlib>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/time_source.h"
#include "gui/style_classes/style_classes.h"

// ---- CurrentAddedTimeTip --------------------------------------------------------------------------------

CurrentAddedTimeTip::CurrentAddedTimeTip(QWidget* w, App& app, int x, int y,
                                         std::function<void(const CorrectionEvent&)> append)
    : TipBase(w, app, x, y, 10), append_event(std::move(append)) {}

// Adds one step to the open summary, or opens it. The heading is the running net and the steps are
// listed below it: "+" 5 and then "-" 8 give the heading "- 3", followed by "+ 5" and "- 8". Any
// sign other than "+" subtracts, so minutes is expected without a sign of its own.
void CurrentAddedTimeTip::showresponse(const QString& sign, int minutes) {
    count_down = 0;
    // Only the first step starts the tick chain. Starting it again for a later step would run a
    // second chain on the same counter and close the tip early; later steps just set the counter
    // back to 0.
    if (!active) {
        draw(QString());
        hide_count_down();
        active = true;
    }
    QString min_text = data_manager.language_text("min");
    operation_text += "\n" + sign + " " + QString::number(minutes) + " " + min_text;
    added_full_time += sign == "+" ? minutes : -minutes;
    QString net_sign = added_full_time > 0 ? "+" : (added_full_time < 0 ? "-" : "");
    if (label) {
        label->setText(net_sign + " " + QString::number(std::abs(added_full_time)) + " " + min_text + "\n" +
                       QString(14, '_') + operation_text);
        tw->adjustSize();
    }
}

// Each tick schedules the next one. The test for equality is enough because the counter is only
// set to 0 or 220 and otherwise grows by one; from 220 some 30 ticks of 10 ms remain, about 300
// ms.
void CurrentAddedTimeTip::hide_count_down() {
    if (count_down == 250) {
        hidetip();
        return;
    }
    ++count_down;
    start_timer(waittime, [this] { hide_count_down(); });
}

// Goes through hidetip(), so a dismissed tip still reports its net correction.
void CurrentAddedTimeTip::dismiss() { hidetip(); }

void CurrentAddedTimeTip::hidetip() {
    // The event must be built before the reset below clears the sum. Steps that cancel out, such
    // as +5 and -5, report nothing, and a second call finds 0 and reports nothing either. The
    // event carries the fixed unit "min", while the label shows the translated word.
    if (added_full_time != 0 && append_event) {
        append_event(CorrectionEvent{main_app.time().now_local(), "correction",
                                     added_full_time > 0 ? "+" : "-",
                                     QString::number(std::abs(added_full_time)), "min"});
    }
    unschedule();
    TipBase::hidetip();
    count_down = 0;
    active = false;
    added_full_time = 0;
    operation_text.clear();
}

// ---- CreateToolResponse, CreateInfo ---------------------------------------------------------------------

CreateToolResponse::CreateToolResponse(QWidget* w, App& app, int x, int y, const QString& response_text)
    : TipBase(w, app, x, y, 1000), text(response_text) {}

void CreateToolResponse::showresponse() {
    unschedule();
    if (text.isEmpty()) {
        return;
    }
    draw(text);
    start_timer(waittime, [this] { hidetip(); });
}

CreateInfo::CreateInfo(QWidget* w, App& app, int x, int y, const QString& info_text, bool highlight_on,
                       int wait)
    : TipBase(w, app, x, y, wait), text(info_text) {
    highlight = highlight_on;
}

// Without an argument the present text stays; an empty string replaces it. The timer starts even
// for an empty text, since showinfo() reads the text only when it fires and then draws nothing if
// it is still empty.
void CreateInfo::scheduleinfo(const std::optional<QString>& info_text) {
    if (info_text) {
        text = *info_text;
    }
    unschedule();
    if (!text.isEmpty()) {
        highlight_label(true);
    }
    start_timer(waittime, [this] { showinfo(); });
}

void CreateInfo::showinfo() {
    if (text.isEmpty()) {
        return;
    }
    draw(text);
}

void CreateInfo::hideinfo() {
    unschedule();
    hidetip();
    highlight_label(false);
}

// ---- MyCopyBtn ------------------------------------------------------------------------------------------

MyCopyBtn::MyCopyBtn(QWidget* parent, App& app, GuiShell& gui_shell, const QString& text)
    : QLabel(QString::fromUtf8("\u274F"), parent),
      copy_text(text),
      main_app(app),
      data_manager(*app.get_data_manager()),
      gui(gui_shell),
      style_dict(data_manager.get_style_dict()) {
    // QLabel paints the palette's Window colour set in apply_colors() only with this switched on.
    setAutoFillBackground(true);
    setAlignment(Qt::AlignCenter);
    setFixedWidth(char_width_pixels(this, 2, 2));
    btn_copy_ttp = new CreateToolResponse(this, main_app, 10, 10, data_manager.language_text("copied"));
    apply_colors("highlight_color_grey");
}

void MyCopyBtn::apply_colors(const QString& text_key) {
    QPalette p = palette();
    p.setColor(QPalette::Window, style_color(style_dict, "background_color_grey"));
    p.setColor(QPalette::WindowText, style_color(style_dict, text_key));
    setPalette(p);
}

void MyCopyBtn::enter_copy() { apply_colors("font_color"); }

void MyCopyBtn::leave_copy() { apply_colors("highlight_color_grey"); }

void MyCopyBtn::activate_copy() {
    // The marker of an empty text is not the text itself.
    QString text = copy_text == " - " ? QString() : copy_text;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
    btn_copy_ttp->showresponse();
    // An unset std::function would throw when called.
    if (on_copied) {
        on_copied();
    }
}

void MyCopyBtn::refresh_style() {
    style_dict = data_manager.get_style_dict();
    // The pointer may rest on the label during a refresh, and no enter event would follow to
    // restore the hover colour.
    apply_colors(underMouse() ? "font_color" : "highlight_color_grey");
    // The tip keeps its own copy of the word, so a changed language has to be handed to it.
    btn_copy_ttp->text = data_manager.language_text("copied");
    btn_copy_ttp->refresh();
}

void MyCopyBtn::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    enter_copy();
}

void MyCopyBtn::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    leave_copy();
}

void MyCopyBtn::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // An accepted press does not travel on to the parent widget; other buttons keep QLabel's
        // handling.
        event->accept();
        activate_copy();
        return;
    }
    QLabel::mousePressEvent(event);
}
