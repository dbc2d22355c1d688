#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

#include "core/app.h"
#include "core/data_manager.h"
#include "gui/gui_shell.h"
#include "gui/input_gate.h"
#include "gui/scroll_frame.h"
#include "support/app_fixture.h"

// Two styles whose every colour differs, and a language table whose texts are their keys (with a
// few real words), written into the test's working folder.
inline void write_shell_tables(const QString& working_folder) {
    const char* keys[] = {"background_color_grey", "font_color", "font_color_white", "font_color_black",
                          "btn_color_grey", "btn_hover_color_grey", "highlight_color_grey",
                          "highlight_color_yellow", "highlight_color_green", "caution_color_red",
                          "header_color_blue", "info_color_light_blue", "selected_color_grey",
                          "frame_hover_color_grey", "cbox_color_grey", "titlebar_color", "window_border_color",
                          "recording_color_green", "pause_color_orange"};
    auto style = [&](const char* name, int base) {
        QString text = QString("\"%1\": {\"name\": \"%1\"").arg(name);
        int i = 0;
        for (const char* key : keys) {
            QColor color = QColor::fromHsv((i * 19) % 360, 160, base + (i % 3) * 20);
            text += QString(", \"%1\": \"%2\"").arg(key, color.name());
            ++i;
        }
        return text + "}";
    };
    write_bytes(working_folder + "/json/style.json",
                ("{" + style("light", 200) + ", " + style("dark", 60) + "}").toUtf8());
    QString english = R"("": "", "language_name": "english", "min": "min", "copied": "copied", "info": "info")";
    for (const char* key : {"ok", "warning", "no", "yes", "back", "loading", "exit_window_text", "delete_record",
                            "delete_record_text", "delete", "transfer_delete", "delete_time_account_text",
                            "delete_time_account_text_2", "close_time_account", "close_time_account_text_1",
                            "close_time_account_text_2", "recording_closed_saved", "close_tidrello", "booking",
                            "without_correction_time"}) {
        english += QString(", \"%1\": \"%1\"").arg(key);
    }
    write_bytes(working_folder + "/json/language.json",
                ("{\"english\": {" + english + "}, \"german\": {" + english + "}}").toUtf8());
}

// The GUI manager as the shared widgets see it: a real gate and wheel router, and a record of what
// the dialogs asked for.
class FakeShell : public GuiShell {
public:
    WheelRouter& wheel_router() override { return router; }
    void disable_main_window() override { gate.disable(); }
    void enable_main_window() override {
        ++interaction_stamps;
        gate.enable();
    }
    void enable_login_window() override {
        ++interaction_stamps;
        ++login_enables;
        gate.enable();
    }
    void activate_current_tab() override {
        ++tab_activations;
        if (current_tab) {
            current_tab->activate();
        }
    }
    void release_main_window_hold() override { gate.enable(); }
    void change_to_booking_tab() override { ++booking_changes; }
    void end_main_loop() override { ++loop_ends; }
    void end_main_loop_telling(const QString& text) override {
        last_words = text;
        end_main_loop();
    }

    InputGate gate;
    WheelRouter router;
    Scroll_Frame* current_tab = nullptr;
    int interaction_stamps = 0;
    int login_enables = 0;
    int tab_activations = 0;
    int booking_changes = 0;
    int loop_ends = 0;
    QString last_words;
};

class ShellFixture : public AppFixture {
protected:
    // `program_tables` keeps the program's own style and language tables, for what the eye must see.
    explicit ShellFixture(bool program_tables = false) {
        if (!program_tables) {
            write_shell_tables(dir.path());
        }
        App& app = make_app();
        app.run();  // no database: the start ends at sign-up, after the data facade is built
        data_manager = app.get_data_manager();
    }

    const TextTable& style() const { return data_manager->get_style_dict(); }
    QColor color(const char* key) const { return QColor::fromString(style().value(key)); }
    void switch_style(const char* name) { ASSERT_TRUE(data_manager->load_style_dict(name)); }
    static void drain() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    DataManager* data_manager = nullptr;
    FakeShell shell;
};

// The colour drawn at a point of a widget.
inline QColor pixel_of(QWidget* widget, QPoint at = QPoint(1, 1)) {
    return QColor(widget->grab().toImage().pixel(at));
}
