#include "core/user_files.h"

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "core/database_names.h"
#include "core/file_copy.h"

namespace user_files {

using database_names::endings;

const QStringList& copy_suffixes() {
    static const QStringList suffixes = {"_backup", "_backup_2"};
    return suffixes;
}

QStringList journals_beside(const QString& live_file) {
    QStringList journals;
    const QString stem = database_names::companions_stem(live_file);
    for (const QString& suffix : database_names::sqlite_journals()) {
        if (inspect_path(stem + suffix).present()) {
            journals.append(stem + suffix);
        }
    }
    return journals;
}

QString import_staging_folder() { return temporary_file_name(".tidrello_import"); }

namespace {

// "<prefix>XXXXXX", the staging folders earlier versions made with random letters and digits.
bool is_earlier_staging_folder(const QString& name) {
    static const QString prefix = ".tidrello_import_";
    return name.size() == prefix.size() + 6 && name.startsWith(prefix) &&
           std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return c.isDigit() || (c.isLetter() && c.unicode() < 128); });
}

void append_staying(QList<StayingEntry>& staying, const std::optional<StayingEntry>& entry) {
    if (entry) {
        staying.append(*entry);
    }
}

}  // namespace

StagingFolder::StagingFolder(const QString& working_folder)
    : working_(QDir(working_folder).absolutePath(), OpenFolder::OwnLink::followed) {
    if (!working_.is_open()) {
        error_ = working_.error();
        return;
    }
    const QList<StayingEntry> in_the_way = remove_own_folder(working_, import_staging_folder());
    if (!in_the_way.isEmpty()) {
        const StayingEntry& entry = in_the_way.first();
        error_ =
            entry.path + (entry.foreign()
                              ? " is " + (entry.link ? QString("a link") : file_kind_words(entry.kind)) +
                                    ", not a folder of Tidrello's own"
                              : " cannot be removed: " + QString::fromLocal8Bit(std::strerror(entry.error)));
        return;
    }
    // Only its user may read the copy of the login and the data while it lies here.
    if (::mkdirat(working_.descriptor(), QFile::encodeName(import_staging_folder()).constData(), 0700) != 0) {
        error_ = path() + " cannot be made: " + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    made_ = true;
}

StagingFolder::~StagingFolder() {
    if (made_) {
        remove_own_folder(working_, import_staging_folder());
    }
}

QList<StayingEntry> remove_leftovers(const QString& working_folder, LinkedFolders linked) {
    const auto own_link =
        linked == LinkedFolders::followed ? OpenFolder::OwnLink::followed : OpenFolder::OwnLink::refused;
    const QString base = QDir(working_folder).absolutePath();
    QList<StayingEntry> staying;
    const OpenFolder working(base, OpenFolder::OwnLink::followed);
    staying.append(remove_stale_temporaries(working, "login.json"));
    staying.append(remove_own_folder(working, import_staging_folder()));
    for (const QString& name :
         QDir(base).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (is_earlier_staging_folder(name)) {
            staying.append(remove_own_folder(working, name));
        }
    }
    const OpenFolder json(QDir(base).filePath("json"), own_link);
    staying.append(remove_own_folder(json, import_staging_folder()));
    for (const char* name : {"settings.json", "booking_link.json"}) {
        staying.append(remove_stale_temporaries(json, name));
    }
    const OpenFolder database(QDir(base).filePath(database_names::folder()), own_link);
    staying.append(remove_own_folder(database, import_staging_folder()));
    for (const QString& ending : endings()) {
        staying.append(remove_stale_temporaries(database, database_names::file_name(ending)));
        for (const QString& suffix : copy_suffixes()) {
            staying.append(remove_stale_temporaries(database, database_names::file_name(ending, suffix)));
        }
        // The rotation of earlier versions wrote its whole copy here first.
        const QString earlier_copy = database_names::file_name(ending, "_backup") + ".new";
        append_staying(staying, remove_own_entry(database, earlier_copy));
        staying.append(remove_stale_temporaries(database, earlier_copy));
    }
    return staying;
}

std::optional<MissingDatabase> find_missing_database(const QString& working_folder, const QString& login_ending) {
    const QDir base(working_folder);
    MissingDatabase found;
    for (const QString& ending : endings()) {
        if (inspect_path(base.filePath(database_names::file(ending))).present()) {
            return std::nullopt;
        }
        for (const QString& suffix : copy_suffixes()) {
            const QString copy = base.filePath(database_names::file(ending, suffix));
            if (PathEntry entry = inspect_path(copy); entry.present()) {
                found.copies.append({copy, ending, entry});
                if (found.ending.isEmpty() || ending == login_ending) {
                    found.ending = ending;
                }
            }
        }
    }
    if (found.copies.isEmpty()) {
        return std::nullopt;
    }
    return found;
}

std::optional<LinkedDatabaseFolder> find_unreachable_database_folder(const QString& working_folder) {
    const QDir base(QDir(working_folder).absolutePath());
    const QString folder = base.filePath(database_names::folder());
    // Only the entry itself is looked at without following it: the working folder may well lie behind a link.
    const PathEntry entry = inspect_path(folder);
    if (!entry.link) {
        return std::nullopt;
    }
    for (const QString& ending : endings()) {
        if (inspect_path(base.filePath(database_names::file(ending))).present()) {
            return std::nullopt;
        }
    }
    return LinkedDatabaseFolder{folder, entry.target, entry.kind == FileKind::folder};
}

Deletion delete_all_data(const QString& working_folder, const QString& login_ending) {
    const QString base = QDir(working_folder).absolutePath();
    const QString resolved_base = file_copy::canonical_path(base);
    Deletion deletion;
    QList<Remaining>& remaining = deletion.remaining;
    // Notes an entry that stays, with where it leads when it is a link or lies behind a linked folder.
    auto stays = [&](const QString& relative) {
        const QString path = QDir(base).filePath(relative);
        QFileInfo info(path);
        QString target = info.isSymLink() ? info.symLinkTarget() : file_copy::canonical_path(path);
        remaining.append({path, target == QDir(resolved_base).filePath(relative) ? QString() : target});
    };
    // True when the entry is gone.
    auto remove = [&](const QString& relative, file_copy::AtLink at_link) {
        switch (file_copy::remove_own_file(base, relative, at_link)) {
        case file_copy::Removal::done:
            return true;
        case file_copy::Removal::behind_link:
            // A name with nothing behind the link was never there.
            if (inspect_path(QDir(base).filePath(relative)).present()) {
                stays(relative);
            }
            return false;
        case file_copy::Removal::link_kept:
        case file_copy::Removal::failed:
            stays(relative);
            return false;
        }
        return false;
    };
    for (const StayingEntry& entry : remove_leftovers(base, LinkedFolders::refused)) {
        remaining.append({entry.path, entry.link ? QFileInfo(entry.path).symLinkTarget() : QString()});
    }
    // A database file that is a link stays a link: the data lies at its target, and removing the link
    // alone would tell the user nothing while the data stayed.
    constexpr auto keep = file_copy::AtLink::keep_link;
    auto present = [&base](const QString& relative) { return inspect_path(QDir(base).filePath(relative)).present(); };
    // The order is such that a deletion cut short at any removal (a kill, a power cut) or stopped by one
    // that fails leaves what a start takes for the whole installation or for a sign-up: every copy goes
    // before any live file, since copies that stand without one stop every later start as a file that was
    // moved; and the live file of the login file's configuration goes last, since while it stands the
    // next start opens it. A copy that stays keeps every live file, and so the login file, with it.
    bool copies_gone = true;
    for (const QString& ending : endings()) {
        for (const QString& suffix : copy_suffixes()) {
            const QString copy = database_names::file(ending, suffix);
            remove(copy, keep);
            copies_gone = copies_gone && !present(copy);
        }
    }
    QStringList login_last = endings();
    if (login_last.removeAll(login_ending) > 0) {
        login_last.append(login_ending);
    }
    bool live_gone = true;
    for (const QString& ending : login_last) {
        const QString live = database_names::file(ending);
        const QString live_path = QDir(base).filePath(live);
        const bool was_there = present(live);
        bool gone = !was_there;
        if (copies_gone) {
            gone = remove(live, keep);
        } else if (was_there) {
            stays(live);
        }
        live_gone = live_gone && gone;
        if (gone && was_there && ending == login_ending) {
            deletion.deleted_login_database = live_path;
        } else if (!gone && ending != login_ending && present(live)) {
            deletion.staying_database = live_path;
        }
        // SQLite's rollback journal belongs to its database: a database that stays needs it to undo a
        // half-written change.
        if (gone) {
            remove(live + "-journal", keep);
        } else if (present(live + "-journal")) {
            stays(live + "-journal");
        }
        remove(database_names::folder() + "/previous version/" + database_names::file_name(ending), keep);
    }
    remove(database_names::folder() + "/previous version/login.json", keep);
    // Nothing behind a linked database folder is deleted. Where nothing could be found there either (a
    // drive not mounted), the link itself is what stays: the data may lie at its target.
    const QString folder = QDir(base).filePath(database_names::folder());
    if (const PathEntry entry = inspect_path(folder); entry.link) {
        const bool named =
            std::any_of(remaining.cbegin(), remaining.cend(),
                        [&folder](const Remaining& left) { return left.path.startsWith(folder + "/"); });
        if (!named) {
            remaining.prepend({folder, entry.target});
        }
    }
    if (deletion.deleted_login_database.isEmpty() || deletion.staying_database.isEmpty()) {
        deletion.deleted_login_database.clear();
        deletion.staying_database.clear();
    }
    // A database file without its login file would block every later start.
    if (live_gone) {
        remove("login.json", file_copy::AtLink::remove_link);
        remove("json/settings.json", file_copy::AtLink::remove_link);
    }
    return deletion;
}

QStringList files_kept_by_deletion(const QString& working_folder) {
    const QDir folder(QDir(QDir(working_folder).absolutePath()).filePath(database_names::folder()));
    QSet<QString> own;
    // The names whose leftovers of cut-short writes go with them: their temporaries, and the whole copy of
    // the rotation of earlier versions.
    QStringList written;
    for (const QString& ending : endings()) {
        written.append(database_names::file_name(ending));
        for (const QString& suffix : copy_suffixes()) {
            written.append(database_names::file_name(ending, suffix));
        }
        written.append(database_names::file_name(ending, "_backup") + ".new");
        own.insert(database_names::file_name(ending) + "-journal");
        own.insert("previous version/" + database_names::file_name(ending));
    }
    own.insert("previous version/login.json");
    QStringList escaped;
    for (const QString& name : written) {
        own.insert(name);
        escaped.append(QRegularExpression::escape(name));
    }
    const QString temporary = QRegularExpression::escape(temporary_file_name({}));
    const QRegularExpression leftover_name(QRegularExpression::anchoredPattern(
        "(" + escaped.join('|') + ")(" + temporary + "(-journal|" + temporary + ")?|\\.[0-9a-f]{8}\\.new)"));
    own.insert(import_staging_folder());
    // An entry at an own name, or inside one (a folder in a database file's place), which stays with it
    // and is named with it.
    auto owned = [&own, &leftover_name](const QString& relative) {
        QString part;
        for (const QString& piece : relative.split('/')) {
            part = part.isEmpty() ? piece : part + "/" + piece;
            if (own.contains(part) || leftover_name.match(part).hasMatch()) {
                return true;
            }
        }
        return false;
    };
    QStringList kept;
    QDirIterator it(folder.path(), QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!owned(folder.relativeFilePath(path))) {
            kept.append(path);
        }
    }
    kept.sort();
    return kept;
}

}  // namespace user_files
