#include "support/app_fixture.h"

#include <QDir>
#include <QFile>

QByteArray read_bytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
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
    QDir(dir.path()).mkpath("json");
    install_data_files(dir.path());
}

void install_data_files(const QString& working_folder) {
    for (const char* name : {"json/style.json", "json/language.json"}) {
        QString source = QString(TIDRELLO_SOURCE_DIR) + "/" + name;
        QString target = QDir(working_folder).filePath(name);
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

App& AppFixture::make_app() {
    AppServices services{
        time,        scheduler,
        random,      platform,
        message_box, image_factory,
        &desktop,    [this](App&) -> std::unique_ptr<Gui> { return std::move(pending_gui); },
        dir.path(),  program_folder.isEmpty() ? dir.filePath("program") : program_folder,
    };
    app = std::make_unique<App>(std::move(services));
    if (booking_link_access) {
        app->set_booking_link_access(*booking_link_access);
    }
    return *app;
}
