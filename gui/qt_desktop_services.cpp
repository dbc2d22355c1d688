#include "gui/qt_desktop_services.h"

#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QUrl>
#include <memory>

#include "core/scheduler.h"

void QtDesktopServices::open_url(QObject* owner, const QString& url, Opened opened) {
    QUrl address(url, QUrl::StrictMode);
    // Only web addresses: any other scheme could start a program or open a local file.
    if (!address.isValid() || (address.scheme() != "http" && address.scheme() != "https")) {
        if (opened) {
            opened(false);
        }
        return;
    }
    run_opener(owner, address.toString(QUrl::FullyEncoded), std::move(opened));
}

void QtDesktopServices::open_folder(QObject* owner, const QString& path, Opened opened) {
    // The path itself, absolute: every opener takes one, not every one a file URL.
    run_opener(owner, QFileInfo(path).absoluteFilePath(), std::move(opened));
}

void QtDesktopServices::run_opener(QObject* owner, const QString& target, Opened opened) {
    // QDesktopServices::openUrl answers true as soon as xdg-open has started, however it ends: the
    // answer comes from its exit status instead, while the window goes on.
    auto* process = new QProcess(&running_);
    struct Answer {
        QPointer<QObject> owner;
        Opened opened;
        bool given = false;
        Scheduler::TimerId still_opening = 0;
    };
    auto answer = std::make_shared<Answer>(Answer{owner, std::move(opened)});
    auto give = [this, answer](bool result) {
        if (answer->given) {
            return;
        }
        answer->given = true;
        scheduler_.cancel(answer->still_opening);
        if (answer->owner && answer->opened) {
            answer->opened(result);
        }
    };
    QObject::connect(process, &QProcess::finished, process,
                     [process, give, target](int code, QProcess::ExitStatus status) {
                         if (status != QProcess::NormalExit || code != 0) {
                             qWarning() << "xdg-open" << target << "ended with" << code;
                         }
                         process->deleteLater();
                         give(status == QProcess::NormalExit && code == 0);
                     });
    QObject::connect(process, &QProcess::errorOccurred, process, [process, give](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            qWarning() << "xdg-open could not be started:" << process->errorString();
            process->deleteLater();
            give(false);
        }
    });
    answer->still_opening = scheduler_.call_later(process, kStillOpeningMs, [give] { give(true); });
    // Nothing of the window's own is handed on: the opener reads no input.
    process->setStandardInputFile(QProcess::nullDevice());
    process->start("xdg-open", {target});
}

QString QtDesktopServices::choose_folder(const QString& start_folder, const QString& title) {
    // A chosen link stays the link: its owner may point it elsewhere later.
    return QFileDialog::getExistingDirectory(nullptr, title, start_folder,
                                             QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

QString QtDesktopServices::choose_file(const QString& start_folder, const QString& filter) {
    return QFileDialog::getOpenFileName(nullptr, QString(), start_folder, filter);
}
