/*
 * Gives tests an App wired to fake services in a temporary working folder. The constructor fills
 * that folder with the style and language files, and make_app builds the App from the fixture's
 * fields, so ones such as program_folder and booking_link_access must be set before that call.
 * run_start builds and runs in one step, after which start_failure searches the recorded message
 * boxes. The free functions work on plain paths and need no fixture.
 */
#include "support/app_fixture.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "support/fifo_guard.h"

QByteArray read_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An empty file gives the same result, so a caller cannot tell the two apart.
        return {};
    }
    return file.readAll();
}

void write_bytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << path.toStdString();
        return;
    }
    file.write(bytes);
}

AppFixture::AppFixture() {
    gui = pending_gui.get();
    // QFile::copy and opening for writing do not create missing folders, so this one must exist
    // first.
    QDir(dir.path()).mkpath("json");
    install_data_files(dir.path());
}

void install_data_files(const QString& working_folder) {
    for (const char* name : {"json/style.json", "json/language.json"}) {
        QString source = QString(TIDRELLO_SOURCE_DIR) + "/" + name;
        QString target = QDir(working_folder).filePath(name);
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        if (QFile::exists(source)) {
            QFile::copy(source, target);
        } else if (QString(name) == "json/style.json") {
            write_bytes(target, R"({"light": {"name": "light"}, "dark": {"name": "dark"}})");
        } else {
            write_bytes(
                target,
                R"({"english": {"": "", "language_name": "english", "without_allocation": "Without allocation"}, )"
                R"("german": {"": "", "language_name": "german", "without_allocation": "Ohne Zuordnung"}})");
        }
    }
}

QMap<QString, QByteArray> files_with_bytes(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString entry = it.next();
        struct stat status {};
        // lstat describes a link itself rather than its target; an entry it cannot examine is left
        // out of the map.
        if (::lstat(QFile::encodeName(entry).constData(), &status) != 0) {
            continue;
        }
        // Octal, with the set-id and sticky bits kept: a file holding "abc" with mode 0644 is
        // recorded as "abc 644".
        const QByteArray rights = " " + QByteArray::number(status.st_mode & 07777, 8);
        QByteArray seen;
        if (S_ISLNK(status.st_mode)) {
            seen = "link to " + QFileInfo(entry).symLinkTarget().toUtf8();
        } else if (S_ISDIR(status.st_mode)) {
            seen = "folder" + rights;
        } else if (S_ISREG(status.st_mode)) {
            seen = read_bytes(entry) + rights;
        } else {
            // The full mode includes the type bits, so a FIFO with rights 0644 becomes "special
            // 10644".
            seen = "special " + QByteArray::number(status.st_mode, 8);
        }
        files.insert(QDir(folder).relativeFilePath(entry), seen);
    }
    return files;
}

std::optional<int> AppFixture::run_start(const QStringList& fifos, Platform* platform_in_use) {
    make_app(platform_in_use);
    int result = -1;
    if (!ends_in_time(fifos, [&] { result = app->run(); })) {
        ADD_FAILURE() << "the start waited at " << fifos.join(", ").toStdString();
        return std::nullopt;
    }
    return result;
}

QString AppFixture::start_failure() const {
    for (const auto& box : message_box.boxes) {
        if (box.title == "Tidrello start failed") {
            return box.text;
        }
    }
    return {};
}

App& AppFixture::make_app(Platform* platform_in_use) {
    // The GUI factory moves pending_gui out, so a second request gets null unless the test refills
    // it.
    AppServices services{
        time,        scheduler,
        random,      platform_in_use ? *platform_in_use : static_cast<Platform&>(platform),
        message_box, image_factory,
        &desktop,    [this](App&) -> std::unique_ptr<Gui> { return std::move(pending_gui); },
        working_folder,  program_folder.isEmpty() ? path("program") : program_folder,
    };
    app = std::make_unique<App>(std::move(services));
    if (booking_link_access) {
        app->set_booking_link_access(*booking_link_access);
    }
    return *app;
}
