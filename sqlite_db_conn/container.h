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
QByteArray dump_database(sqlite3* db);

// Runs a dump in `db` (an empty database). Only transactions, CREATE TABLE/INDEX and INSERT may run;
// a script that fails, runs anything else, or leaves no table is refused.
void load_script(sqlite3* db, const QByteArray& script);

}  // namespace container
