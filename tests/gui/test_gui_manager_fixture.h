#pragma once

#include <QStringList>
#include <memory>

#include "core/data_manager.h"
#include "gui/gui_manager.h"
#include "gui/qt_image_factory.h"
#include "support/app_fixture.h"

// A monitor of a size the test chooses.
class FixedScreenProbe : public ScreenProbe {
public:
    ScreenMeasure measure(int x, int y, bool task_bar_height) override {
        calls.append(QPoint(x, y));
        ScreenMeasure m = screen;
        if (task_bar_height) {
            m.offset = 30;
        }
        return m;
    }
    ScreenMeasure screen{0, 0, 1920, 1040, std::nullopt};
    QList<QPoint> calls;
};

// A style file whose two styles give every key its own colour, and a language file in which every
// English text is its key and every German text is "de:" and the key.
void install_gui_test_tables(const QString& working_folder, const QStringList& extra_keys = {});
// The colour of a style key in the test style file.
QString test_color(const QString& style, const QString& key);

// The program's own images, copied into a working folder.
void install_program_images(const QString& working_folder);

// A working folder with the test tables (or the program's own, for pictures), an App on the fakes, its
// data facade and a GUI manager.
class GuiFixture : public AppFixture {
protected:
    // `booking_links` builds the App with booking-website links on.
    explicit GuiFixture(bool program_tables = false, bool booking_links = false);
    ~GuiFixture() override;

    // Builds the GUI manager; call after changing settings that its construction reads.
    Gui_Manager& make_gui();
    // Switches style and language as the settings page does, then runs the refresh walk.
    void switch_style(const QString& style_name);
    void switch_language(const QString& language_name);

    QtImageFactory program_images;
    FixedScreenProbe screen;
    // The tabs the notebook builds; none: its own.
    TabFactory* tabs = nullptr;
    std::unique_ptr<Gui_Manager> gui_manager;
    int main_loop_ends = 0;
};
