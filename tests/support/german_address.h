#pragma once

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>

// The words of a German text that address the reader formally ("Wählen Sie", "Ihre Daten"). "Sie" and
// "Ihr..." at the start of a sentence may as well mean "it", "they" or "their" and are left out.
inline QStringList formal_address(const QString& text) {
    static const QRegularExpression word(R"(\b(Sie|Ihnen|Ihr|Ihre|Ihrem|Ihren|Ihrer|Ihres)\b)");
    QStringList found;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        QRegularExpressionMatch match = it.next();
        QString before = text.left(match.capturedStart()).trimmed();
        bool sentence_start = before.isEmpty() || before.endsWith('.') || before.endsWith('!') ||
                              before.endsWith('?') || before.endsWith(':') || before.endsWith(';');
        if (!sentence_start || match.captured(1) == "Ihnen") {
            found.append(match.captured(1) + " in \"" + text.mid(std::max<qsizetype>(0, match.capturedStart() - 20), 45) + "\"");
        }
    }
    return found;
}
