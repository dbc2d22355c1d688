/*
 * Wraps event delivery in a try block and turns an escaping exception into a call of the
 * replaceable `report` function.
 */
#include "gui/guarded_application.h"

#include <QDebug>
#include <exception>

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {
    report = [](const QString& what) { qCritical().noquote() << "an exception reached the event loop:" << what; };
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    // Called only after a throw, so ordinary events never pay for the text, such as " (event 2 to
    // QPushButton)".
    auto where = [receiver, event]() {
        QString name = receiver != nullptr ? QString::fromLatin1(receiver->metaObject()->className()) : "none";
        return QString(" (event %1 to %2)").arg(static_cast<int>(event->type())).arg(name);
    };
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        report(QString::fromUtf8(error.what()) + where());
    } catch (...) {
        report("an unknown exception" + where());
    }
    return false;
}
