#pragma once

#include <QString>
#include <optional>

// The program's SQLite opens its files through this VFS, which lays itself over the system's default one.
// SQLite opens a database's journal by its name at the start of a transaction whenever something stands
// there, so what the program looks at before a connection opens is not enough: a FIFO that appears there
// later would hold that open until some writer came, with the lock held, for ever. So every open of the
// default VFS goes without waiting, and where SQLite opens a file for the program's database, only a
// regular file is taken: anything else, or a link at the name, is refused at that moment, whenever it
// appeared.
namespace regular_file_vfs {

// The name to hand to sqlite3_open_v2; the VFS is registered at the first call.
const char* name();

// The file that this thread's SQLite last refused to open, once: the failure it causes is told as what
// stands there instead of SQLite's "unable to open database file". Taken by the first call after it.
std::optional<QString> take_refused();
// Forgets a refusal that was not told (SQLite went on without the file), before an operation begins.
void forget_refused();

}  // namespace regular_file_vfs
