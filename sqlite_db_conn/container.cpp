#include "sqlite_db_conn/container.h"

#include <sqlite3.h>
#include <zlib.h>

#include <QList>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

#include "sqlite_db_conn/sqlite_db.h"

namespace container {
namespace {

constexpr int kGzipWindow = 15 + 16;
constexpr int kAutoWindow = 15 + 32;
constexpr uInt kChunk = 1 << 20;

struct Stmt {
    sqlite3_stmt* stmt = nullptr;
    Stmt(sqlite3* db, const std::string& sql) {
        if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK) {
            throw DbError(std::string("dump: ") + sqlite3_errmsg(db));
        }
    }
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

std::string quoted_name(const char* name) {
    std::string out = "\"";
    for (const char* p = name; *p; ++p) {
        out += *p;
        if (*p == '"') {
            out += '"';
        }
    }
    return out + "\"";
}

// Appends a text literal in the form quote() gives it: single quotes, inner quotes doubled.
void append_text_literal(QByteArray& out, const char* text, int size) {
    out.append('\'');
    const char* start = text;
    const char* end = text + size;
    while (const void* hit = std::memchr(start, '\'', static_cast<size_t>(end - start))) {
        const char* quote = static_cast<const char*>(hit);
        out.append(start, quote - start + 1);
        out.append('\'');
        start = quote + 1;
    }
    out.append(start, end - start);
    out.append('\'');
}

void append_blob_literal(QByteArray& out, const void* blob, int size) {
    static const char kHex[] = "0123456789ABCDEF";
    out.append("X'");
    const auto* data = static_cast<const unsigned char*>(blob);
    for (int i = 0; i < size; ++i) {
        out.append(kHex[data[i] >> 4]);
        out.append(kHex[data[i] & 0xf]);
    }
    out.append('\'');
}

void dump_table(sqlite3* db, const char* table, QByteArray& out) {
    std::string name = quoted_name(table);
    int columns = 0;
    {
        Stmt probe(db, "SELECT * FROM " + name + " LIMIT 0");
        columns = sqlite3_column_count(probe.stmt);
    }
    // Text, integers and NULL are written here exactly as quote() writes them; a real number goes
    // through quote() itself, whose form reads back to the same value.
    std::string select = "SELECT ";
    {
        Stmt names(db, "SELECT * FROM " + name + " LIMIT 0");
        for (int i = 0; i < columns; ++i) {
            std::string column = quoted_name(sqlite3_column_name(names.stmt, i));
            if (i) {
                select += ", ";
            }
            select += column + ", CASE typeof(" + column + ") WHEN 'real' THEN quote(" + column + ") END";
        }
    }
    select += " FROM " + name + " ORDER BY rowid";
    Stmt rows(db, select);
    QByteArray prefix = QByteArray("INSERT INTO ") + QByteArray::fromStdString(name) + " VALUES(";
    int rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        out.append(prefix);
        for (int i = 0; i < columns; ++i) {
            if (i) {
                out.append(',');
            }
            int col = 2 * i;
            switch (sqlite3_column_type(rows.stmt, col)) {
                case SQLITE_INTEGER: {
                    char buffer[24];
                    auto result = std::to_chars(buffer, buffer + sizeof buffer, sqlite3_column_int64(rows.stmt, col));
                    out.append(buffer, result.ptr - buffer);
                    break;
                }
                case SQLITE_FLOAT:
                    out.append(reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, col + 1)),
                               sqlite3_column_bytes(rows.stmt, col + 1));
                    break;
                case SQLITE_TEXT: {
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, col));
                    append_text_literal(out, text, sqlite3_column_bytes(rows.stmt, col));
                    break;
                }
                case SQLITE_BLOB: {
                    const void* blob = sqlite3_column_blob(rows.stmt, col);
                    append_blob_literal(out, blob, sqlite3_column_bytes(rows.stmt, col));
                    break;
                }
                default:
                    out.append("NULL");
            }
        }
        out.append(");\n");
    }
    if (rc != SQLITE_DONE) {
        throw DbError(std::string("dump: ") + sqlite3_errmsg(db));
    }
}

// Lets a restored script do only what a dump does.
int script_authorizer(void*, int action, const char* first, const char*, const char*, const char*) {
    switch (action) {
        case SQLITE_TRANSACTION:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        // Creating an index fills it.
        case SQLITE_REINDEX:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
            // Creating a table or index writes its row of the schema table; other tables take inserts.
            if (action == SQLITE_UPDATE || std::strncmp(first ? first : "", "sqlite_", 7) == 0) {
                return first && (std::strcmp(first, "sqlite_master") == 0 || std::strcmp(first, "sqlite_temp_master") == 0)
                           ? SQLITE_OK
                           : SQLITE_DENY;
            }
            return SQLITE_OK;
        case SQLITE_READ:
            return SQLITE_OK;
        default:
            return SQLITE_DENY;
    }
}

}  // namespace

QByteArray gzip_compress(const QByteArray& data) {
    z_stream stream{};
    if (deflateInit2(&stream, 9, Z_DEFLATED, kGzipWindow, 9, Z_HUFFMAN_ONLY) != Z_OK) {
        throw DbError("gzip: no compressor");
    }
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&stream, Z_FINISH);
    qsizetype written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        throw DbError("gzip: compression failed");
    }
    out.truncate(written);
    return out;
}

QByteArray gzip_decompress(const QByteArray& data, qint64 limit) {
    z_stream stream{};
    if (inflateInit2(&stream, kAutoWindow) != Z_OK) {
        throw DbError("gzip: no decompressor");
    }
    QByteArray out;
    // The trailer holds the size modulo 4 GiB: a hint for one allocation, never trusted beyond the limit.
    if (data.size() >= 18) {
        const auto* tail = reinterpret_cast<const unsigned char*>(data.constData() + data.size() - 4);
        qint64 hint = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<qint64>(tail[3]) << 24);
        out.reserve(static_cast<qsizetype>(std::min(hint, limit)) + 1);
    }
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    int rc = Z_OK;
    bool ended = false;
    while (true) {
        if (static_cast<qint64>(out.size()) > limit) {
            inflateEnd(&stream);
            throw DbError("gzip: content too large");
        }
        qsizetype before = out.size();
        qsizetype room = std::max<qsizetype>(out.capacity() - before, kChunk);
        room = std::min<qsizetype>(room, static_cast<qsizetype>(limit - before + 1));
        out.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        rc = inflate(&stream, Z_NO_FLUSH);
        out.resize(before + room - static_cast<qsizetype>(stream.avail_out));
        if (rc == Z_STREAM_END) {
            ended = true;
            // Further members follow the first one as in any gzip file.
            if (stream.avail_in == 0) {
                break;
            }
            if (inflateReset(&stream) != Z_OK) {
                break;
            }
            ended = false;
            continue;
        }
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            break;
        }
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            break;
        }
    }
    inflateEnd(&stream);
    if (!ended) {
        throw DbError("gzip: damaged or truncated stream");
    }
    if (static_cast<qint64>(out.size()) > limit) {
        throw DbError("gzip: content too large");
    }
    return out;
}

QByteArray dump_database(sqlite3* db) {
    QByteArray out;
    out.append("BEGIN TRANSACTION;\n");
    QList<QByteArray> indexes;
    {
        Stmt schema(db,
                    "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND type IN ('table', 'index') "
                    "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
        int rc;
        QList<std::pair<QByteArray, QByteArray>> tables;
        while ((rc = sqlite3_step(schema.stmt)) == SQLITE_ROW) {
            QByteArray type(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 0)));
            QByteArray name(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 1)));
            QByteArray sql(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 2)));
            if (type == "table") {
                tables.append({name, sql});
            } else {
                indexes.append(sql);
            }
        }
        if (rc != SQLITE_DONE) {
            throw DbError(std::string("dump: ") + sqlite3_errmsg(db));
        }
        sqlite3_reset(schema.stmt);
        for (const auto& [name, sql] : tables) {
            out.append(sql);
            out.append(";\n");
            dump_table(db, name.constData(), out);
        }
    }
    for (const QByteArray& sql : indexes) {
        out.append(sql);
        out.append(";\n");
    }
    out.append("COMMIT;\n");
    return out;
}

void load_script(sqlite3* db, const QByteArray& script) {
    if (script.contains('\0')) {
        throw DbError("container: the script holds a NUL character");
    }
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, script_authorizer, nullptr);
    char* message = nullptr;
    int rc = sqlite3_exec(db, script.constData(), nullptr, nullptr, &message);
    std::string reason = message ? message : "";
    sqlite3_free(message);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        throw DbError("container: the script does not run: " + reason);
    }
    // A script may leave its transaction open; what it created is the database.
    if (!sqlite3_get_autocommit(db) && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        throw DbError("container: the script's transaction does not end");
    }
    Stmt tables(db, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
    if (sqlite3_step(tables.stmt) != SQLITE_ROW || sqlite3_column_int(tables.stmt, 0) == 0) {
        throw DbError("container: the script holds no table");
    }
}

}  // namespace container
