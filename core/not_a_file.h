#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/path_entry.h"
#include "platform/temporary_file.h"

// The start-failure texts for a name the start must read where it cannot: something other than a file or
// a folder stands there (a FIFO there would hold the start for ever, a folder or a device can never be
// read), a link leads nowhere or round, or a permission is missing. Each names what stands there, so that
// nothing is taken for a missing file (and signed up over) or for a damaged one (and removed).
namespace not_a_file {

using Texts = std::function<QString(const QString&)>;

// The English texts of the keys used here, for a start that has no language file to read them from.
QString english_text(const QString& key);

// "Tidrello cannot read <file>: it is a named pipe (FIFO), not an ordinary file. ..." in the language of
// `text`, with `shown` for the file; no value for a file that can be read (or a link to one) and for
// nothing at all, which keep their own texts.
std::optional<QString> start_failure(const QString& shown, const PathEntry& entry, const Texts& text = english_text);

// The same for what stands at `path` now.
std::optional<QString> start_failure_at(const QString& path, const QString& shown, const Texts& text = english_text);

// What stands at a name where an ordinary file belongs, in the words of these texts ("a named pipe (FIFO)",
// "a link to <target>"); no value for an ordinary file, for nothing at all and for a folder on the way
// that cannot be entered, which are no such thing.
std::optional<QString> kind_words(const PathEntry& entry, const Texts& text = english_text);

// The same for a file SQLite opens beside the database (its journal, write-ahead log, shared memory):
// what is no file there is never SQLite's own, and moving it aside is the remedy.
std::optional<QString> companion_failure(const QString& shown, const PathEntry& entry,
                                         const Texts& text = english_text);

// The same where the start must look into a folder; no value for a folder it can enter and list (or a link
// to one) and for nothing at all.
std::optional<QString> folder_failure(const QString& shown, const PathEntry& entry, const Texts& text = english_text);

// The same where the start must be able to write, since the day's times are saved there: a folder or a file
// it can read but not write (a permission missing, or a drive mounted read-only). No value for anything
// else, which the other texts name.
std::optional<QString> write_failure(const QString& shown, const PathEntry& entry, const Texts& text);

// "Tidrello cannot start: <path> is a folder. ..." for what stands at a name of the program's leftovers of
// unfinished writes and is not the program's own, which the start leaves where it is.
QString leftover_failure(const StayingEntry& entry, const Texts& text = english_text);

// The lock file cannot be used where something other than a file it can read stands: named with what stands
// there, a link with where it leads.
QString lock_failure_at(const QString& path, const QString& shown, const Texts& text = english_text);

}  // namespace not_a_file
