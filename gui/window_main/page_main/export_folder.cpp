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

bool show_export_folder(App& main_app, GuiShell& gui, QWidget* opener, const QString& file_path) {
    const QFileInfo file(file_path);
    const QString folder = file.absolutePath();
    DesktopServices* desktop = main_app.desktop();
    if (desktop != nullptr && desktop->open_folder(folder)) {
        return true;
    }
    const QString text = main_app.get_data_manager()->language_text("export_folder_not_opened") + "\n\n" +
                         file.fileName() + "\n" + QDir::toNativeSeparators(folder);
    new InfoWindow(main_app, gui, opener, text, 400, 250);
    return false;
}

void show_export_failure(App& main_app, const QString& words, const SavingFailure& failure) {
    qWarning() << "export:" << failure.detail;
    DataManager& data_manager = *main_app.get_data_manager();
    main_app.message_box().show_info(
        "Faild", failure.beneath(words, [&data_manager](const QString& key) { return data_manager.language_text(key); }));
}
