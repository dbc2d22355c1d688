#include "gui/qt_desktop_services.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QUrl>

bool QtDesktopServices::open_url(const QString& url) {
    QUrl address(url, QUrl::StrictMode);
    // Only web addresses: any other scheme could start a program or open a local file.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        return false;
    }
    return QDesktopServices::openUrl(address);
}

bool QtDesktopServices::open_folder(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QString QtDesktopServices::choose_folder(const QString& start_folder, const QString& title) {
    // A chosen link stays the link: its owner may point it elsewhere later.
    return QFileDialog::getExistingDirectory(nullptr, title, start_folder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString QtDesktopServices::choose_file(const QString& start_folder, const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, QString(), start_folder, filter);
}
