#include "gui/window_main/page_main/export_folder.h"

#include <QDir>
#include <QFileInfo>

#include "core/app.h"
#include "core/data_manager.h"
#include "core/desktop_services.h"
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
