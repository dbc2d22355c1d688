/*
 * Reports how an export ended: the folder of the written file is opened, or an information window
 * names file and folder, while a failed export is logged and put into a message box.
 */
#include "gui/window_main/page_main/export_folder.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
#include "core/message_box.h"
#include "core/saving_failure.h"
#include "gui/dialogs.h"
#include "gui/style_classes/style_classes.h"

void show_export_folder(App& main_app, GuiShell& gui, QWidget* opener, const QString& file_path,
                        std::function<void()> after_shown) {
    const QFileInfo file(file_path);
    // For /data/out/list.csv the folder is /data/out; a relative path is resolved against the
    // current directory.
    const QString folder = file.absolutePath();
    // Pointers are copied into the lambda because the answer may come after this function has
    // returned; both objects must still exist then.
    App* app = &main_app;
    GuiShell* shell = &gui;
    auto not_shown = [app, shell, opener, file, folder] {
        const QString text = app->get_data_manager()->language_text("export_folder_not_opened") + "\n\n" +
                             file.fileName() + "\n" + QDir::toNativeSeparators(folder);
        new InfoWindow(*app, *shell, opener, text, 400, 250);
    };
    DesktopServices* desktop = main_app.desktop();
    // Without a desktop service the window appears at once and `after_shown` never runs.
    if (desktop == nullptr) {
        not_shown();
        return;
    }
    desktop->open_folder(opener, folder, [not_shown, after_shown = std::move(after_shown)](bool opened) {
        if (!opened) {
            not_shown();
        } else if (after_shown) {
            after_shown();
        }
    });
}

void show_export_failure(App& main_app, const QString& words, const SavingFailure& failure) {
    qWarning() << "export:" << failure.detail;
    DataManager& data_manager = *main_app.get_data_manager();
    main_app.message_box().show_info(
        "Faild", failure.beneath(words, [&data_manager](const QString& key) { return data_manager.language_text(key); }));
}
