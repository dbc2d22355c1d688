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
}

App& AppFixture::make_app() {
    AppServices services{
        time,
        scheduler,
        random,
        platform,
        message_box,
        nullptr,
        &desktop,
        [this](App&) -> std::unique_ptr<Gui> { return std::move(pending_gui); },
        dir.path(),
        dir.filePath("program"),
    };
    app = std::make_unique<App>(std::move(services));
    return *app;
}
