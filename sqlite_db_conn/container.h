#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <functional>

class QFile;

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
// The same content handed to `sink` piece by piece as it is inflated (the pieces are not kept), so that a
// reader can take it on without holding the whole of it; what `sink` throws ends the inflating. The
// stream comes whole, or piece by piece from `source` until it gives an empty piece.
void gzip_inflate(QByteArrayView data, qint64 limit, const std::function<void(const char*, qsizetype)>& sink);
void gzip_inflate(const std::function<QByteArrayView()>& source, qint64 limit,
                  const std::function<void(const char*, qsizetype)>& sink);
// The size the trailer of a gzip stream of `stream_size` bytes gives for its content (from the stream's
// last four bytes), at most `limit`; 0 for a stream too short to have one.
qint64 gzip_size_hint(qint64 stream_size, QByteArrayView last_four, qint64 limit);

// The most a container may inflate to: a larger one counts as damaged.
inline constexpr qint64 kMaxInflatedSize = qint64(1) << 29;

// The token of a container file open for reading, base64url decoded: its gzip stream inflated whole, at
// most `limit` bytes, and the token text it holds. The file is read in pieces and decoded as it is
// inflated, so that neither the file nor the token text is ever held whole. Throws when the file cannot
// be read, is larger than `limit`, its stream is damaged or cut short, or it holds no token text.
QByteArray read_token(QFile& file, qint64 limit);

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
