#pragma once

#include <QByteArray>

struct sqlite3;

// The pieces of the encrypted container around the Fernet token: the gzip stream and the SQL dump.
// Every failure throws DbError.
namespace container {

// One gzip stream at level 9 with Huffman coding only: the token is base64 text of ciphertext, in which
// string matching finds nothing worth the time.
QByteArray gzip_compress(const QByteArray& data);

// The content of a gzip file (concatenated members included); throws when it is damaged, truncated, or
// would inflate beyond `limit` bytes.
QByteArray gzip_decompress(const QByteArray& data, qint64 limit);

// The whole database as UTF-8 SQL: "BEGIN TRANSACTION;", each table's stored CREATE statement and its
// rows as INSERT statements in storage order, each index, "COMMIT;", each statement ended by a line feed.
// The text starts after `front` bytes left for the caller and has room for `back` more bytes, so that it
// can be encrypted where it lies; `size_hint` is the expected size (the last dump's), reserved at once.
// No text value carries a NUL character: other readers of the format stop at one.
QByteArray dump_database(sqlite3* db, qsizetype size_hint = 0, qsizetype front = 0, qsizetype back = 0);

// Loads a dump into `db` (an empty database). Only the dump's own form is read: an optional leading
// PRAGMA line (not run), "BEGIN TRANSACTION;", the program's tables, each as created by the program, with
// "INSERT INTO <table> VALUES(<literals>);" rows, indexes on their columns, and "COMMIT;". Names may be
// quoted or bare. Anything else refuses the script as damaged, and so does a script without all four
// tables.
void load_script(sqlite3* db, const char* script, qsizetype size);
inline void load_script(sqlite3* db, const QByteArray& script) {
    load_script(db, script.constData(), script.size());
}

}  // namespace container
