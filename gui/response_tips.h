#pragma once

#include <QLabel>
#include <QString>
#include <functional>
#include <optional>

#include "core/clock.h"
#include "core/data_tables.h"
#include "gui/tips.h"

class App;
class DataManager;
class GuiShell;

// The tips that their owner shows, not the pointer: the answers to a press (a correction, a copy), the
// tip an owner schedules from its own pointer handlers, and the copy button.

// The correction summary of a capture row: net minutes and each step; it closes 250 ticks of 10 ms
// after the last step and then logs the net correction.
class CurrentAddedTimeTip : public TipBase {
    Q_OBJECT
public:
    // `append_event` hands the net correction to the row's clock.
    CurrentAddedTimeTip(QWidget* widget, App& main_app, int rel_x, int rey_y,
                        std::function<void(const CorrectionEvent&)> append_event);
    void showresponse(const QString& sign, int minutes);
    void reset_count_down() { count_down = 0; }
    void set_count_down_near_end() { count_down = 220; }
    void hide_count_down();
    void hidetip();
    void dismiss() override;
    bool is_active() const { return active; }
    int get_count_down() const { return count_down; }

protected:
    bool is_response() const override { return true; }

private:
    std::function<void(const CorrectionEvent&)> append_event;
    int count_down = 0;
    bool active = false;
    QString operation_text;
    int added_full_time = 0;
};

// A short confirmation, hidden after 1000 ms.
class CreateToolResponse : public TipBase {
    Q_OBJECT
public:
    CreateToolResponse(QWidget* widget, App& main_app, int rel_x, int rey_y, const QString& text);
    void showresponse();
    QString text;

protected:
    bool is_response() const override { return true; }
};

// A tip that its owner schedules and hides from its own pointer handlers.
class CreateInfo : public TipBase {
    Q_OBJECT
public:
    CreateInfo(QWidget* widget, App& main_app, int rel_x, int rey_y, const QString& text = QString(),
               bool highlight = false, int waittime = 500);
    void scheduleinfo(const std::optional<QString>& info_text = std::nullopt);
    void showinfo();
    void hideinfo();
    QString text;
};

// A small label that copies a text to the clipboard and flashes "copied". The empty-text marker
// " - " is copied as the empty text.
class MyCopyBtn : public QLabel {
    Q_OBJECT
public:
    MyCopyBtn(QWidget* parent, App& main_app, GuiShell& gui, const QString& copy_text);
    void enter_copy();
    void leave_copy();
    void activate_copy();
    void refresh_style();
    CreateToolResponse* get_response() const { return btn_copy_ttp; }

    QString copy_text;
    // Runs after each copy (a row selects itself, say).
    std::function<void()> on_copied;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void apply_colors(const QString& text_key);

    App& main_app;
    DataManager& data_manager;
    GuiShell& gui;
    TextTable style_dict;
    CreateToolResponse* btn_copy_ttp;
};
