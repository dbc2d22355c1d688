// The import of an earlier installation: the copy of its files and the moves that put them in place.
#include "core/installation_import.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <vector>

#include "core/database_names.h"
#include "core/file_copy.h"
#include "core/user_files.h"
#include "platform/open_folder.h"
#include "platform/temporary_file.h"

namespace {

// The absolute path with links and "." / ".." resolved; for a path that does not exist yet, its
// existing parent resolved and the rest appended.
QString canonical(const QString& path) {
    QFileInfo info(path);
    QString resolved = info.canonicalFilePath();
    if (!resolved.isEmpty()) {
        return resolved;
    }
    QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty()) {
        return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir(parent).filePath(info.fileName());
}

// True when the two paths name the same entry or one lies inside the other.
bool paths_overlap(const QString& first, const QString& second) {
    QString a = canonical(first);
    QString b = canonical(second);
    auto inside = [](const QString& inner, const QString& outer) {
        return inner.startsWith(outer.endsWith('/') ? outer : outer + '/');
    };
    return a == b || inside(a, b) || inside(b, a);
}

// Copies a file's bytes through a temporary file that then replaces the target, and gives the copy
// the source's permissions and time stamps. On failure `error` names the file and the cause.
bool copy_file_replacing(const QString& source, const QString& target, QString* error = nullptr) {
    if (!file_copy::copy_atomically(source, target, error)) {
        return false;
    }
    QFile::setPermissions(target, QFileInfo(source).permissions());
    QFileInfo source_info(source);
    QFile copy(target);
    if (copy.open(QIODevice::ReadOnly)) {
        copy.setFileTime(source_info.lastRead(), QFileDevice::FileAccessTime);
        copy.setFileTime(source_info.lastModified(), QFileDevice::FileModificationTime);
    }
    return true;
}

// The recursive part of copytree; `open_folders` holds the folders being copied, so that a link back
// to one of them cannot make the copy endless. Stops at the first entry that cannot be copied.
bool copy_folder_entries(const QString& source, const QString& destination, bool symlinks,
                         const QString& skip_name, QSet<QString>& open_folders, QString* error) {
    auto fail = [error](const QString& text) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    };
    if (!QDir().mkpath(destination)) {
        return fail(QDir::toNativeSeparators(destination) + ": the folder could not be made");
    }
    QString canonical_source = canonical(source);
    if (open_folders.contains(canonical_source)) {
        return fail(QDir::toNativeSeparators(source) + ": a link leads back into the folder being copied");
    }
    open_folders.insert(canonical_source);
    const QFileInfoList entries =
        QDir(source).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo& entry : entries) {
        if (!skip_name.isEmpty() && entry.fileName() == skip_name) {
            continue;
        }
        QString target = QDir(destination).filePath(entry.fileName());
        bool ok = true;
        if (symlinks && entry.isSymLink()) {
            QFile::remove(target);
            ok = QFile::link(entry.symLinkTarget(), target) ||
                 fail(QDir::toNativeSeparators(entry.filePath()) + ": the link could not be made");
        } else if (entry.isDir()) {
            ok = copy_folder_entries(entry.filePath(), target, symlinks, {}, open_folders, error);
        } else {
            ok = copy_file_replacing(entry.filePath(), target, error);
        }
        if (!ok) {
            open_folders.remove(canonical_source);
            return false;
        }
    }
    open_folders.remove(canonical_source);
    return true;
}

// A folder that entries are moved into, with a folder on the same drive for what they replace.
struct Destination {
    const OpenFolder& folder;
    const OpenFolder& aside;
};

// Moves staged entries into place, each by one rename between two open folders on one drive: an entry it
// replaces is first moved aside into the destination's aside folder, and a failed move puts everything
// back. The folders are the caller's and stay open while the placement lasts.
class Placement {
public:
    bool move(const OpenFolder& from, const QString& name, const Destination& to, const QString& target,
              QString* error) {
        if (!from.is_open() || !to.folder.is_open() || !to.aside.is_open()) {
            const OpenFolder& closed = !from.is_open() ? from : !to.folder.is_open() ? to.folder : to.aside;
            return fail(closed.error(), error);
        }
        Step step{from, QFile::encodeName(name), to, QFile::encodeName(target), {}};
        struct stat standing {};
        if (::fstatat(to.folder.descriptor(), step.target.constData(), &standing, AT_SYMLINK_NOFOLLOW) == 0) {
            step.aside = QByteArray::number(steps_.size());
            if (!rename(to.folder, step.target, to.aside, step.aside)) {
                return fail(why(to.folder, step.target), error);
            }
        }
        if (!rename(from, step.name, to.folder, step.target)) {
            const QString text = why(to.folder, step.target);
            if (!step.aside.isEmpty()) {
                rename(to.aside, step.aside, to.folder, step.target);
            }
            return fail(text, error);
        }
        steps_.push_back(step);
        return true;
    }

    void undo() {
        for (auto it = steps_.rbegin(); it != steps_.rend(); ++it) {
            rename(it->to.folder, it->target, it->from, it->name);
            if (!it->aside.isEmpty()) {
                rename(it->to.aside, it->aside, it->to.folder, it->target);
            }
        }
        steps_.clear();
    }

private:
    struct Step {
        const OpenFolder& from;
        QByteArray name;
        Destination to;
        QByteArray target;
        // The name in the aside folder of what stood at the target.
        QByteArray aside;
    };
    static bool rename(const OpenFolder& from, const QByteArray& name, const OpenFolder& to,
                       const QByteArray& target) {
        return ::renameat(from.descriptor(), name.constData(), to.descriptor(), target.constData()) == 0;
    }
    // The target with the reason of the system call that just failed.
    static QString why(const OpenFolder& to, const QByteArray& target) {
        return QDir::toNativeSeparators(to.path() + "/" + QFile::decodeName(target)) + ": " +
               QString::fromLocal8Bit(std::strerror(errno));
    }
    static bool fail(const QString& text, QString* error) {
        if (error != nullptr) {
            *error = text;
        }
        return false;
    }

    std::vector<Step> steps_;
};

// The folders that an import makes to put entries into. Unless the import kept them, they go again when it
// ends, while they are empty: a refused import leaves the working folder as it was.
class MadeFolders {
public:
    explicit MadeFolders(const QStringList& folders) {
        for (const QString& folder : folders) {
            if (!inspect_path(folder).present() && QDir().mkpath(folder)) {
                made_.append(folder);
            }
        }
    }
    ~MadeFolders() {
        if (!kept_) {
            for (const QString& folder : made_) {
                QDir().rmdir(folder);
            }
        }
    }
    MadeFolders(const MadeFolders&) = delete;
    MadeFolders& operator=(const MadeFolders&) = delete;

    void keep() { kept_ = true; }

private:
    QStringList made_;
    bool kept_ = false;
};

}  // namespace

InstallationImport::InstallationImport(QString working_folder, std::function<QString(const QString&)> text)
    : working_folder_(std::move(working_folder)), text_(std::move(text)) {}

QString InstallationImport::path(const QString& relative) const {
    return QDir(working_folder_).filePath(relative);
}

bool InstallationImport::copy_tree(const QString& source, const QString& destination, bool symlinks,
                                   const QString& skip_name, QString* error) {
    if (!QFileInfo(source).isDir() || paths_overlap(source, destination)) {
        if (error != nullptr) {
            *error = QDir::toNativeSeparators(source) + ": not a folder apart from the destination";
        }
        return false;
    }
    QSet<QString> open_folders;
    return copy_folder_entries(source, destination, symlinks, skip_name, open_folders, error);
}

std::pair<bool, QString> InstallationImport::run(const Sources& sources,
                                                 const std::function<void()>& before_placing) const {
    const QString& login_source = sources.login_file;
    const QString& database_source = sources.database_folder;
    const QString& settings_source = sources.settings_file;
    auto refused = [this](const QString& reason) {
        return std::pair<bool, QString>{false, text_("start_sign_up_failed") + "\n" + reason};
    };
    // Everything is checked before anything is copied. An earlier installation that is this working
    // folder, or lies inside it or around it, would copy files onto themselves.
    if (!QFileInfo(login_source).isFile() || !QFileInfo(database_source).isDir() ||
        !QFileInfo(settings_source).isFile()) {
        return refused(text_("sign_up_import_incomplete"));
    }
    for (const QString& source : {login_source, database_source, settings_source}) {
        if (paths_overlap(source, working_folder_)) {
            return refused(text_("sign_up_import_overlaps"));
        }
    }

    // Everything is copied into staging folders first and moved into place only when every entry copied:
    // a half-copied installation (a database without its login file) would end every later start. Each
    // folder the import puts entries into has a staging folder of its own, on its own drive: a rename
    // cannot carry an entry to another drive, and the database folder may be a link to one.
    const QString database_folder = path(database_names::folder());
    const QString json_folder = path("json");
    // Made before the staging folders in them, and so removed after them.
    MadeFolders made({database_folder, json_folder});
    const user_files::StagingFolder working_staging(working_folder_);
    const user_files::StagingFolder json_staging(json_folder);
    const user_files::StagingFolder database_staging(database_folder);
    for (const user_files::StagingFolder* staging : {&working_staging, &json_staging, &database_staging}) {
        if (!staging->isValid()) {
            return refused(text_("sign_up_import_staging_failed").arg(staging->errorString()));
        }
    }
    const QString staged_database_path = QDir(database_staging.path()).filePath(database_names::folder());
    QString error;
    bool copied =
        copy_file_replacing(login_source, QDir(working_staging.path()).filePath("login.json"), &error) &&
        copy_tree(database_source, staged_database_path, false, "previous version", &error) &&
        copy_file_replacing(settings_source, QDir(json_staging.path()).filePath("settings.json"), &error);
    if (!copied) {
        return refused(text_("sign_up_import_copy_failed").arg(error));
    }

    if (before_placing) {
        before_placing();
    }

    // Every move is one rename between the open folders. The live database files come first, under their
    // temporary names: a start that finds one there takes the folder for a sign-up cut short, whatever
    // login file stands beside it, and removes it with the staging folders. They take their own names only
    // once the settings and the login file are in place, and the copies follow them, since copies without
    // their database stop the start. So a kill at any step leaves either the sign-up for the next start or
    // the installation with its database and login file.
    const OpenFolder& working = working_staging.folder();
    const OpenFolder& json = json_staging.folder();
    const OpenFolder& database = database_staging.folder();
    const OpenFolder staged = working.sub_folder(user_files::import_staging_folder());
    const OpenFolder staged_json = json.sub_folder(user_files::import_staging_folder());
    const OpenFolder database_stage = database.sub_folder(user_files::import_staging_folder());
    const OpenFolder staged_database = database_stage.sub_folder(database_names::folder());
    const OpenFolder working_aside = staged.sub_folder("aside");
    const OpenFolder json_aside = staged_json.sub_folder("aside");
    const OpenFolder database_aside = database_stage.sub_folder("aside");
    const Destination to_working{working, working_aside};
    const Destination to_json{json, json_aside};
    const Destination to_database{database, database_aside};

    QStringList database_entries =
        QDir(staged_database_path)
            .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    QStringList live_files;
    for (const QString& ending : database_names::endings()) {
        const QString live = database_names::file_name(ending);
        if (database_entries.removeAll(live) > 0) {
            live_files.append(live);
        }
    }
    Placement placement;
    bool placed = true;
    for (const QString& live : live_files) {
        placed =
            placed && placement.move(staged_database, live, to_database, temporary_file_name(live), &error);
    }
    placed = placed && placement.move(staged_json, "settings.json", to_json, "settings.json", &error) &&
             placement.move(staged, "login.json", to_working, "login.json", &error);
    for (const QString& live : live_files) {
        placed = placed && placement.move(database, temporary_file_name(live), to_database, live, &error);
    }
    for (const QString& entry : database_entries) {
        placed = placed && placement.move(staged_database, entry, to_database, entry, &error);
    }
    if (!placed) {
        placement.undo();
        return refused(text_("sign_up_import_placing_failed").arg(error));
    }
    made.keep();
    return {false, QString::fromUtf8("Um die Anmeldung abzuschließen, starte Tidrello erneut.\n"
                                     "To complete the registration, start Tidrello again.")};
}
