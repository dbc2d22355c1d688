#pragma once

#include <QString>
#include <memory>

class QTranslator;

// The texts the toolkit draws itself (the file and folder choosers, standard buttons, the context menu
// of an entry) in the interface language. Qt's own translation files come with the system's Qt; a
// language without a file, and English, leave the toolkit's texts as they are built in.
class ToolkitTranslation {
public:
    explicit ToolkitTranslation(QString folder);
    ~ToolkitTranslation();
    ToolkitTranslation(const ToolkitTranslation&) = delete;
    ToolkitTranslation& operator=(const ToolkitTranslation&) = delete;

    // The folder where the system's Qt keeps its translation files.
    static QString system_folder();
    // Follows an interface language ("english", "german"); a repeated call for the same language changes
    // nothing.
    void follow(const QString& language_name);
    // The language whose toolkit texts are installed, or the empty text when the built-in English stand.
    QString installed_language() const { return installed_; }

private:
    QString folder_;
    std::unique_ptr<QTranslator> translator_;
    QString installed_;
};
