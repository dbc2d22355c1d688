#pragma once

#include <QString>
#include <functional>
#include <utility>

// The import of an earlier installation chosen in the sign-up window: its login file, its database folder
// and its settings file are copied into the working folder, whole or not at all.
class InstallationImport {
public:
    struct Sources {
        QString login_file;
        QString database_folder;
        QString settings_file;
    };
    // `text` gives the texts of the user's language by their keys.
    InstallationImport(QString working_folder, std::function<QString(const QString&)> text);

    // Copies the earlier installation and moves it into place; `before_placing` runs once everything is
    // copied and before anything of the working folder is replaced. Always false with the start's text:
    // the request for a restart once it is in place, or why nothing was changed.
    std::pair<bool, QString> run(const Sources& sources, const std::function<void()>& before_placing) const;

    // Copies every entry of `source` into `destination`: see App::copytree.
    static bool copy_tree(const QString& source, const QString& destination, bool symlinks,
                          const QString& skip_name, QString* error);

private:
    QString path(const QString& relative) const;

    QString working_folder_;
    std::function<QString(const QString&)> text_;
};
