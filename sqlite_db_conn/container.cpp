/*
 * Turns a SQLite database into a SQL script and back, and packs and unpacks gzip streams.
 * dump_database writes the schema and each row as literals into one buffer. load_script reads such
 * a script token by token: its CREATE statements run as written under an authorizer, its rows are
 * bound to prepared inserts, and one transaction holds it all, so a script that does not fit
 * leaves nothing behind. read_token pulls a file piece by piece through gzip_inflate into a base64
 * decoder. Input that does not match the expected form ends in a DbError.
 */
#include "sqlite_db_conn/container.h"

#include <openssl/crypto.h>
#include <sqlite3.h>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QFile>

#include "sqlite_db_conn/fernet.h"
#include "sqlite_db_conn/schema.h"
#include "sqlite_db_conn/sqlite_db.h"

namespace container {
namespace {

// zlib takes the format through its window argument: 15 is the largest window, 32 KiB, and adding
// 16 asks for a gzip header and trailer.
constexpr int kGzipWindow = 15 + 16;
// Adding 32 instead lets inflate tell a gzip header from a zlib one by itself.
constexpr int kAutoWindow = 15 + 32;
constexpr qsizetype kChunk = 1 << 20;
// zlib counts in 32 bits: larger inputs go in pieces.
constexpr qsizetype kZlibPiece = qsizetype(1) << 30;

// Owns one prepared statement. A move leaves null behind, which sqlite3_finalize accepts, so a
// LoadedTable can live in a vector that grows.
struct Stmt {
    sqlite3_stmt* stmt = nullptr;
    Stmt() = default;
    // With a size of -1 the SQL is read up to its NUL; a given size allows a statement to be
    // prepared from the middle of a script. Text without any statement in it gives a null stmt and
    // no error, which run_statement checks for.
    Stmt(sqlite3* db, const char* sql, qsizetype size = -1) {
        if (sqlite3_prepare_v2(db, sql, static_cast<int>(size), &stmt, nullptr) != SQLITE_OK) {
            throw DbError(std::string("database: ") + sqlite3_errmsg(db));
        }
    }
    ~Stmt() { sqlite3_finalize(stmt); }
    Stmt(Stmt&& other) noexcept : stmt(std::exchange(other.stmt, nullptr)) {}
    Stmt& operator=(Stmt&&) = delete;
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
};

// --- the dump ------------------------------------------------------------------------------------------

// The dump's text, written straight into one buffer that grows rarely. A buffer that must grow is wiped
// before it is freed: it holds plaintext.
class Buffer {
  public:
    // The first `front` bytes are zeroed and stay free for the caller; the text starts behind
    // them.
    Buffer(qsizetype reserve, qsizetype front) : data_(std::max<qsizetype>(reserve + front, 4096), Qt::Uninitialized) {
        std::memset(data_.data(), 0, static_cast<size_t>(front));
        pos_ = front;
    }
    // A dump that fails half way leaves no plaintext behind either.
    ~Buffer() { OPENSSL_cleanse(data_.data(), static_cast<size_t>(data_.size())); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    // Gives the place where at least n more bytes fit. They count only after advance(), and the
    // next room() may move the buffer, so the pointer must not be kept across it.
    char* room(qsizetype n) {
        if (pos_ + n > data_.size()) {
            grow(n);
        }
        return data_.data() + pos_;
    }
    void advance(qsizetype n) { pos_ += n; }
    void put(const char* text, qsizetype n) {
        std::memcpy(room(n), text, static_cast<size_t>(n));
        pos_ += n;
    }
    void put(std::string_view text) { put(text.data(), static_cast<qsizetype>(text.size())); }
    void put(char c) {
        *room(1) = c;
        ++pos_;
    }
    // Room for `back` bytes is made before the cut, and truncating keeps the capacity: the caller
    // can add that many bytes without the text being moved. The object is spent afterwards.
    QByteArray take(qsizetype back) {
        room(back);
        data_.truncate(pos_);
        return std::move(data_);
    }

  private:
    // Doubling keeps the number of copies low; the second term covers a single large request. With
    // 4096 bytes allocated, 4000 used and 10000 wanted, doubling gives only 8192, so 4000 + 10000
    // + 4096 = 18096 is taken.
    void grow(qsizetype n) {
        QByteArray bigger(std::max(data_.size() * 2, pos_ + n + 4096), Qt::Uninitialized);
        std::memcpy(bigger.data(), data_.constData(), static_cast<size_t>(pos_));
        OPENSSL_cleanse(data_.data(), static_cast<size_t>(data_.size()));
        data_ = std::move(bigger);
    }

    QByteArray data_;
    // End of the written text. What lies between here and data_.size() is uninitialized.
    qsizetype pos_ = 0;
};

// Doubles inner quotes, so the name a"b becomes "a""b" and cannot end the identifier early.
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

// A text literal in the form quote() gives it: single quotes, inner quotes doubled. A NUL character is
// left out: quote() and every other reader of the script would end the text there.
void put_text(Buffer& out, const char* text, qsizetype size) {
    // Each byte becomes at most two.
    char* start = out.room(size * 2 + 2);
    char* o = start;
    *o++ = '\'';
    // Runs without a quote or NUL are copied in one go. The four bytes of it's reserve 4 * 2 + 2 =
    // 10 characters and use seven: 'it''s'.
    const char* end = text + size;
    for (const char* p = text; p < end;) {
        const char* stop = p;
        while (stop < end && *stop != '\'' && *stop != '\0') {
            ++stop;
        }
        std::memcpy(o, p, static_cast<size_t>(stop - p));
        o += stop - p;
        if (stop == end) {
            break;
        }
        if (*stop == '\'') {
            *o++ = '\'';
            *o++ = '\'';
        }
        p = stop + 1;
    }
    *o++ = '\'';
    // The space was reserved at once and filled through `o`, so the position moves only now, by
    // what was really written.
    out.advance(o - start);
}

// quote()'s form of a real number, through SQLite's own formatter: 15 significant digits when they read
// back to the same value, else 20 digits after the point in exponent form. Read back with from_chars,
// which, unlike strtod, does not follow the process locale's decimal point.
void put_real(Buffer& out, double value) {
    // Only infinities arrive here from a table, as SQLite stores a NaN as NULL.
    if (!std::isfinite(value)) {
        // SQLite reads this literal back as the infinity it stands for.
        out.put(value < 0 ? std::string_view("-9.0e+999") : std::string_view("9.0e+999"));
        return;
    }
    char buffer[64];
    // The "!" flag makes SQLite's formatter keep a decimal point: 1 is written as 1.0 and so comes
    // back as a real and not as an integer.
    sqlite3_snprintf(sizeof buffer, buffer, "%!0.15g", value);
    size_t length = std::strlen(buffer);
    double back = 0;
    // The short form is tried by reading it back. 0.1 survives; the sum 0.1 + 0.2 prints as 0.3,
    // which is another double, and so takes the long form.
    auto [end, error] = std::from_chars(buffer, buffer + length, back);
    if (error != std::errc() || end != buffer + length || back != value) {
        sqlite3_snprintf(sizeof buffer, buffer, "%!0.20e", value);
        length = std::strlen(buffer);
    }
    out.put(buffer, static_cast<qsizetype>(length));
}

// Two hex digits for a byte, plus the X and two quotes: the bytes 0A FF become X'0AFF', which is 2
// * 2 + 3 = 7 characters.
void put_blob(Buffer& out, const void* blob, qsizetype size) {
    static const char kHex[] = "0123456789ABCDEF";
    char* start = out.room(size * 2 + 3);
    char* o = start;
    *o++ = 'X';
    *o++ = '\'';
    const auto* data = static_cast<const unsigned char*>(blob);
    for (qsizetype i = 0; i < size; ++i) {
        *o++ = kHex[data[i] >> 4];
        *o++ = kHex[data[i] & 0xf];
    }
    *o++ = '\'';
    out.advance(o - start);
}

// Writes one INSERT for each row, in rowid order. The statements name no columns, so the values
// fit only a table with the same columns in the same order. The table needs a rowid: on one
// declared WITHOUT ROWID the prepare fails.
void dump_table(sqlite3* db, const char* table, Buffer& out) {
    const std::string name = quoted_name(table);
    const std::string select = "SELECT * FROM " + name + " ORDER BY rowid";
    Stmt rows(db, select.c_str());
    const int columns = sqlite3_column_count(rows.stmt);
    const std::string prefix = "INSERT INTO " + name + " VALUES(";
    int rc;
    while ((rc = sqlite3_step(rows.stmt)) == SQLITE_ROW) {
        out.put(prefix);
        for (int i = 0; i < columns; ++i) {
            if (i) {
                out.put(',');
            }
            // Goes by the type of the stored value and not by the column's declaration, as SQLite
            // lets the two differ from row to row.
            switch (sqlite3_column_type(rows.stmt, i)) {
                case SQLITE_INTEGER: {
                    // The longest 64-bit integer, -9223372036854775808, has 20 characters, so
                    // to_chars cannot run out of room.
                    char* at = out.room(24);
                    auto result = std::to_chars(at, at + 24, sqlite3_column_int64(rows.stmt, i));
                    out.advance(result.ptr - at);
                    break;
                }
                case SQLITE_FLOAT:
                    put_real(out, sqlite3_column_double(rows.stmt, i));
                    break;
                case SQLITE_TEXT: {
                    // The text is fetched before its size: sqlite3_column_text may convert the
                    // value to UTF-8, and sqlite3_column_bytes then counts that form.
                    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(rows.stmt, i));
                    put_text(out, text, sqlite3_column_bytes(rows.stmt, i));
                    break;
                }
                case SQLITE_BLOB: {
                    const void* blob = sqlite3_column_blob(rows.stmt, i);
                    put_blob(out, blob, sqlite3_column_bytes(rows.stmt, i));
                    break;
                }
                default:
                    out.put("NULL", 4);
            }
        }
        out.put(");\n", 3);
    }
    // The loop ends on an error just as it does after the last row. Without this check a table
    // read half way would pass for a whole one.
    if (rc != SQLITE_DONE) {
        throw DbError(std::string("dump: ") + sqlite3_errmsg(db));
    }
}

// --- the loader ----------------------------------------------------------------------------------------

[[noreturn]] void refuse(const std::string& why) { throw DbError("container: damaged script: " + why); }

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\v'; }
// Bytes from 0x80 up count as part of a name, as they do in SQLite, which keeps UTF-8 names in one
// piece.
bool is_ident_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           static_cast<unsigned char>(c) >= 0x80;
}

// One table the script has created: its statement that takes the rows.
struct LoadedTable {
    // create_table compares this pointer to find a table that is created twice.
    const user_schema::Table* table;
    Stmt insert;
};

// Reads the script token by token; every read either matches the form or refuses.
class Reader {
  public:
    // Copies nothing: the script has to outlive the reader, and also the inserts that have texts
    // bound straight from it.
    Reader(const char* text, qsizetype size) : begin_(text), p_(text), end_(text + size) {}

    bool at_end() {
        skip_space();
        return p_ == end_;
    }
    const char* position() const { return p_; }

    // The keyword (ASCII letters in any case) when it comes next, consumed.
    bool keyword(std::string_view word) {
        // The character behind the word must not continue a name, so INTO does not match the start
        // of INTOX. A mismatch consumes white space at most, and the caller can go on to try
        // another word.
        skip_space();
        if (end_ - p_ < static_cast<qsizetype>(word.size()) ||
            !user_schema::same_name(std::string_view(p_, word.size()), word) ||
            (end_ - p_ > static_cast<qsizetype>(word.size()) && is_ident_char(p_[word.size()]))) {
            return false;
        }
        p_ += word.size();
        return true;
    }
    void expect_keyword(std::string_view word) {
        if (!keyword(word)) {
            // Appending in steps: GCC 12's -O2 flags the "lit" + string form with a bogus -Wrestrict.
            std::string message(1, '"');
            message.append(word);
            message.append("\" expected");
            refuse(message);
        }
    }
    bool punct(char c) {
        skip_space();
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }
    void expect(char c) {
        if (!punct(c)) {
            refuse(std::string("\"") + c + "\" expected");
        }
    }

    // A name, bare or quoted in any of SQLite's ways, with its quotes undone.
    std::string_view name(std::string& scratch) {
        // A bare name comes back as a view into the script, a quoted one as a view into `scratch`.
        // The latter holds only until `scratch` is used again, so callers that read on make a
        // copy.
        skip_space();
        if (p_ == end_) {
            refuse("a name expected");
        }
        char open = *p_;
        // A '\0' here stands for a bare name; an opening [ is closed by ], the two other quotes by
        // themselves.
        char close = open == '"' ? '"' : open == '`' ? '`' : open == '[' ? ']' : '\0';
        if (!close) {
            const char* start = p_;
            while (p_ < end_ && is_ident_char(*p_)) {
                ++p_;
            }
            if (p_ == start || (*start >= '0' && *start <= '9')) {
                refuse("a name expected");
            }
            return {start, static_cast<size_t>(p_ - start)};
        }
        ++p_;
        scratch.clear();
        while (true) {
            const char* stop = static_cast<const char*>(std::memchr(p_, close, static_cast<size_t>(end_ - p_)));
            if (!stop) {
                refuse("an unterminated name");
            }
            scratch.append(p_, static_cast<size_t>(stop - p_));
            p_ = stop + 1;
            // A doubled closing quote stands for one character of the name: "a""b" gives a"b.
            // Brackets have no such escape, so the first ] ends the name.
            if (close != ']' && p_ < end_ && *p_ == close) {
                scratch += close;
                ++p_;
                continue;
            }
            break;
        }
        if (scratch.empty() || scratch.find('\0') != std::string::npos) {
            refuse("an empty name");
        }
        return scratch;
    }

    // Passes over the rest of a statement up to its ";" (quotes and brackets respected; `depth` brackets are
    // open already); gives its end.
    const char* statement_end(int depth) {
        while (p_ < end_) {
            char c = *p_;
            // A semicolon or bracket within quotes must not count. Doubled quotes need no case of
            // their own: 'it''s' is passed over as two literals side by side, which ends at the
            // same place.
            if (c == '\'' || c == '"' || c == '`' || c == '[') {
                char close = c == '[' ? ']' : c;
                const char* stop =
                    static_cast<const char*>(std::memchr(p_ + 1, close, static_cast<size_t>(end_ - p_ - 1)));
                if (!stop) {
                    refuse("an unterminated literal");
                }
                p_ = stop + 1;
                continue;
            }
            // SQLite skips comments, but this scan would count the quotes and brackets inside
            // them, and the two could then disagree about where the statement ends.
            if (c == '\0' || (c == '-' && p_ + 1 < end_ && p_[1] == '-') ||
                (c == '/' && p_ + 1 < end_ && p_[1] == '*')) {
                refuse("a comment or NUL character in a statement");
            }
            if (c == '(') {
                ++depth;
            } else if (c == ')') {
                --depth;
            } else if (c == ';' && depth == 0) {
                // Gives the position of the semicolon and steps behind it, so the text up to the
                // result is the statement without its ";".
                return p_++;
            }
            ++p_;
        }
        refuse("a statement without its \";\"");
    }

    // Binds the next value literal as parameter `index` of `stmt`.
    void bind_value(sqlite3_stmt* stmt, int index) {
        // The first character picks the kind of literal. The hex form is tested together with its
        // quote, and the words NULL and replace match only as whole keywords.
        skip_space();
        if (p_ == end_) {
            refuse("a value expected");
        }
        int rc = SQLITE_OK;
        char c = *p_;
        if (c == '\'') {
            // A text inside the script, which outlives the step, is bound where it lies; one whose quotes or
            // NULs had to be undone lies in the scratch buffer that the next value reuses, and is copied.
            std::string_view text = text_literal(text_scratch_);
            bool in_script = text.data() >= begin_ && text.data() < end_;
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(),
                                     in_script ? SQLITE_STATIC : SQLITE_TRANSIENT, SQLITE_UTF8);
        } else if ((c == 'X' || c == 'x') && p_ + 1 < end_ && p_[1] == '\'') {
            blob_literal(blob_scratch_);
            rc = sqlite3_bind_blob64(stmt, index, blob_scratch_.data(), blob_scratch_.size(), SQLITE_TRANSIENT);
        } else if (keyword("NULL")) {
            rc = sqlite3_bind_null(stmt, index);
        } else if (c == '-' || c == '+' || c == '.' || (c >= '0' && c <= '9')) {
            rc = bind_number(stmt, index);
        } else if (keyword("replace")) {
            // The sqlite3 shell writes line breaks as replace('a\nb','\n',char(10)).
            std::string text = replace_call(0);
            rc = sqlite3_bind_text64(stmt, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
        } else {
            refuse("a literal value expected");
        }
        if (rc != SQLITE_OK) {
            refuse("a value cannot be bound");
        }
    }

  private:
    void skip_space() {
        while (p_ < end_ && is_space(*p_)) {
            ++p_;
        }
    }

    // A '...' literal with '' for a quote. Earlier builds could store a NUL character in a text; it is
    // dropped, so that such a file opens again.
    std::string_view text_literal(std::string& scratch) {
        // The first pass finds the end and notes whether anything has to be undone. If not, the
        // result is a view into the script and no byte is copied.
        const char* start = ++p_;
        const char* stop = start;
        bool plain = true;
        while (true) {
            while (stop < end_ && *stop != '\'' && *stop != '\0') {
                ++stop;
            }
            if (stop == end_) {
                refuse("an unterminated text");
            }
            // A quote ends the text unless another one follows directly. In 'it''s' the scan stops
            // behind "it", sees the pair and steps over both.
            if (*stop == '\'' && !(stop + 1 < end_ && stop[1] == '\'')) {
                break;
            }
            plain = false;
            stop += *stop == '\'' ? 2 : 1;
        }
        p_ = stop + 1;
        if (plain) {
            return {start, static_cast<size_t>(stop - start)};
        }
        scratch.clear();
        for (const char* q = start; q < stop; ++q) {
            if (*q == '\0') {
                continue;
            }
            scratch += *q;
            // A quote inside the text is the first of a pair, as the first pass made sure; the
            // second one is skipped.
            if (*q == '\'') {
                ++q;
            }
        }
        return scratch;
    }

    void blob_literal(std::vector<unsigned char>& out) {
        // The X and the opening quote were already seen by bind_value.
        p_ += 2;
        const char* stop = static_cast<const char*>(std::memchr(p_, '\'', static_cast<size_t>(end_ - p_)));
        // Two digits make a byte, so an odd count means that something is lost. It also keeps q[1]
        // below within the literal.
        if (!stop || (stop - p_) % 2 != 0) {
            refuse("a damaged blob");
        }
        auto nibble = [](char h) -> int {
            if (h >= '0' && h <= '9') return h - '0';
            if (h >= 'a' && h <= 'f') return h - 'a' + 10;
            if (h >= 'A' && h <= 'F') return h - 'A' + 10;
            return -1;
        };
        out.clear();
        out.reserve(static_cast<size_t>((stop - p_) / 2));
        for (const char* q = p_; q < stop; q += 2) {
            int hi = nibble(q[0]);
            int lo = nibble(q[1]);
            if (hi < 0 || lo < 0) {
                refuse("a damaged blob");
            }
            // The digits 4F give 4 << 4 | 15 = 79.
            out.push_back(static_cast<unsigned char>(hi << 4 | lo));
        }
        p_ = stop + 1;
    }

    // An integer or real literal with its sign, read as SQLite reads it: an integer beyond 64 bits
    // becomes a real, a real beyond the range becomes an infinity.
    int bind_number(sqlite3_stmt* stmt, int index) {
        const char* start = p_;
        bool negative = *p_ == '-';
        if (*p_ == '-' || *p_ == '+') {
            ++p_;
        }
        // Start of the number without its sign. from_chars takes no plus, and for a real the sign
        // is applied at the very end.
        const char* digits = p_;
        bool real = false;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            ++p_;
        }
        // At least one digit must stand before or after the point: "5." and ".5" pass, a lone "."
        // or "-" does not.
        bool whole = p_ > digits;
        if (p_ < end_ && *p_ == '.') {
            real = true;
            ++p_;
            const char* fraction = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                ++p_;
            }
            whole = whole || p_ > fraction;
        }
        if (!whole) {
            refuse("a damaged number");
        }
        if (p_ < end_ && (*p_ == 'e' || *p_ == 'E')) {
            real = true;
            ++p_;
            if (p_ < end_ && (*p_ == '-' || *p_ == '+')) {
                ++p_;
            }
            const char* exponent = p_;
            while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
                ++p_;
            }
            if (p_ == exponent) {
                refuse("a damaged number");
            }
        }
        // Without this, 12abc would be read as 12 and the rest left for the next token.
        if (p_ < end_ && is_ident_char(*p_)) {
            refuse("a damaged number");
        }
        if (!real) {
            // The minus has to be part of the parse: -9223372036854775808 fits in 64 bits, while
            // its digits alone are one too large. A whole number that does not fit falls through
            // and is read as a real.
            std::int64_t value = 0;
            // from_chars takes a leading minus only.
            auto [end, error] = std::from_chars(negative ? start : digits, p_, value);
            if (error == std::errc() && end == p_) {
                return sqlite3_bind_int64(stmt, index, value);
            }
        }
        double value = 0;
        auto [end, error] = std::from_chars(digits, p_, value);
        if (error == std::errc::result_out_of_range) {
            // Too large or too small for a double: the exponent's sign tells which.
            const char* e = std::find_if(digits, p_, [](char ch) { return ch == 'e' || ch == 'E'; });
            // The dump's own infinity, 9.0e+999, comes this way: a plus follows the e, so the
            // value becomes infinity. 1e-400 becomes 0.
            value = e != p_ && e[1] == '-' ? 0.0 : std::numeric_limits<double>::infinity();
        } else if (error != std::errc() || end != p_) {
            refuse("a damaged number");
        }
        return sqlite3_bind_double(stmt, index, negative ? -value : value);
    }

    // replace(<text>, '<text>', char(<code>)), nested as the shell nests it; replace( is consumed.
    std::string replace_call(int depth) {
        // Depths 0 to 4 pass, so at most five calls stand inside one another, which bounds the
        // recursion for any script.
        if (depth > 4) {
            refuse("replace() nested too deep");
        }
        expect('(');
        std::string text;
        std::string scratch;
        skip_space();
        if (p_ < end_ && *p_ == '\'') {
            // Copied, because the view may lie in `scratch`, which takes the second text further
            // down.
            text = std::string(text_literal(scratch));
        } else if (keyword("replace")) {
            text = replace_call(depth + 1);
        } else {
            refuse("replace() of something else than a text");
        }
        expect(',');
        skip_space();
        if (p_ == end_ || *p_ != '\'') {
            refuse("replace() without its text");
        }
        std::string from(text_literal(scratch));
        expect(',');
        expect_keyword("char");
        expect('(');
        skip_space();
        const char* digits = p_;
        while (p_ < end_ && *p_ >= '0' && *p_ <= '9') {
            ++p_;
        }
        int code = 0;
        auto [end, error] = std::from_chars(digits, p_, code);
        // Codes from 1 to 127 are a single byte in UTF-8, so the result can be appended below as
        // one char. A missing number fails here too, since from_chars then reports an error.
        if (error != std::errc() || end != p_ || code <= 0 || code > 127) {
            refuse("char() of something else than a control character");
        }
        // The first bracket closes char(, the second closes replace(.
        expect(')');
        expect(')');
        // An empty search text would be found at each position without moving on. SQLite's
        // replace() returns the text unchanged here as well.
        if (from.empty()) {
            return text;
        }
        std::string out;
        out.reserve(text.size());
        // The search goes on behind each hit, so inserted characters are not looked at again. In
        // the four characters a, backslash, n, b the two-character pattern is found at 1, `at`
        // moves to 3 and b follows: a, line break, b.
        for (size_t at = 0;;) {
            size_t hit = text.find(from, at);
            if (hit == std::string::npos) {
                out.append(text, at, std::string::npos);
                break;
            }
            out.append(text, at, hit - at);
            out += static_cast<char>(code);
            at = hit + from.size();
        }
        return out;
    }

    // Needed only to tell whether a text lies in the script or in the scratch buffer.
    const char* begin_;
    // Stays between begin_ and end_. The text need not end in a NUL, so each read through p_ is
    // preceded by a check against end_.
    const char* p_;
    const char* end_;
    std::string text_scratch_;
    std::vector<unsigned char> blob_scratch_;
};

// Lets the script's CREATE statements do nothing but create.
int script_authorizer(void*, int action, const char* first, const char*, const char*, const char*) {
    // SQLite calls this while it prepares a statement, once for each action that the statement
    // would take. A denial makes the prepare fail, so nothing of the statement has run by then.
    // For reads, inserts and updates `first` is the table's name.
    switch (action) {
        // load_script's own BEGIN, COMMIT and ROLLBACK can run while the authorizer is set and
        // need this.
        case SQLITE_TRANSACTION:
        case SQLITE_CREATE_TABLE:
        case SQLITE_CREATE_INDEX:
        // Creating an index fills it.
        case SQLITE_REINDEX:
        case SQLITE_READ:
            return SQLITE_OK;
        case SQLITE_INSERT:
        case SQLITE_UPDATE:
            // Creating a table or index writes its row of the schema table; the tables take the rows.
            if (first && std::strncmp(first, "sqlite_", 7) == 0) {
                return std::strcmp(first, "sqlite_master") == 0 ? SQLITE_OK : SQLITE_DENY;
            }
            // Rows may be added to an ordinary table but not changed: a dump holds no UPDATE.
            return action == SQLITE_INSERT ? SQLITE_OK : SQLITE_DENY;
        default:
            return SQLITE_DENY;
    }
}

// Runs the piece of the script from `start` up to, but not including, `end`. A CREATE gives no
// rows, so the first step must already report that it is done.
void run_statement(sqlite3* db, const char* start, const char* end) {
    Stmt statement(db, start, end - start);
    if (!statement.stmt) {
        refuse("an empty statement");
    }
    if (sqlite3_step(statement.stmt) != SQLITE_DONE) {
        refuse(std::string("a statement fails: ") + sqlite3_errmsg(db));
    }
}

// CREATE [UNIQUE] INDEX [IF NOT EXISTS] <name> ON <table> (<column> [ASC|DESC], ...), read up to and
// with "INDEX". Only plain columns of a created table.
void create_index(sqlite3* db, Reader& reader, const char* start, const std::vector<LoadedTable>& tables) {
    std::string scratch;
    if (reader.keyword("IF")) {
        reader.expect_keyword("NOT");
        reader.expect_keyword("EXISTS");
    }
    reader.name(scratch);
    reader.expect_keyword("ON");
    // A copy, since the column names below reuse `scratch`.
    std::string table_name(reader.name(scratch));
    auto table = std::find_if(tables.begin(), tables.end(), [&](const LoadedTable& t) {
        return user_schema::same_name(table_name, t.table->name);
    });
    if (table == tables.end()) {
        refuse("an index on a table that is not created");
    }
    reader.expect('(');
    do {
        // The names are checked against the program's table, not just against the script. An
        // expression such as lower(x) fails either at the name or at the bracket behind it.
        std::string column(reader.name(scratch));
        bool known = std::any_of(table->table->columns.begin(), table->table->columns.end(),
                                 [&](const user_schema::Column& c) { return user_schema::same_name(column, c.name); });
        if (!known) {
            refuse("an index on an unknown column");
        }
        // Either word is optional and neither changes what is checked; SQLite reads them again
        // when the statement runs.
        if (!reader.keyword("ASC")) {
            reader.keyword("DESC");
        }
    } while (reader.punct(','));
    reader.expect(')');
    // Taken before the semicolon is consumed: the statement reaches from CREATE to its closing
    // bracket.
    const char* end = reader.position();
    reader.expect(';');
    run_statement(db, start, end);
}

// CREATE TABLE [IF NOT EXISTS] <name> (...), read up to and with "TABLE". The statement runs as written,
// so that its text stays the stored one; the table is then checked against the program's own before it
// takes a row.
void create_table(sqlite3* db, Reader& reader, const char* start, std::vector<LoadedTable>& tables) {
    std::string scratch;
    if (reader.keyword("IF")) {
        reader.expect_keyword("NOT");
        reader.expect_keyword("EXISTS");
    }
    const user_schema::Table* table = user_schema::find(reader.name(scratch));
    if (!table) {
        refuse("a table the program does not have");
    }
    // With IF NOT EXISTS SQLite would accept a second CREATE in silence, and the table would be
    // counted twice in load().
    if (std::any_of(tables.begin(), tables.end(), [&](const LoadedTable& t) { return t.table == table; })) {
        refuse(std::string("table ") + table->name + " twice");
    }
    reader.expect('(');
    // The 1 stands for the bracket that was consumed just above.
    const char* end = reader.statement_end(1);
    run_statement(db, start, end);
    // The check's own statements read the schema, which the script may not.
    sqlite3_set_authorizer(db, nullptr, nullptr);
    // A mismatch throws while the authorizer is off, but no more of the script is run after that:
    // load_script rolls back.
    user_schema::check_table(db, *table);
    sqlite3_set_authorizer(db, script_authorizer, nullptr);
    // For a table of two columns this ends in VALUES(?,?). The statement is prepared once and
    // serves all of the table's rows.
    std::string insert = std::string("INSERT INTO \"") + table->name + "\" VALUES(";
    for (size_t i = 0; i < table->columns.size(); ++i) {
        insert += i ? ",?" : "?";
    }
    insert += ")";
    // Later CREATE statements change the schema under this insert. sqlite3_step prepares a v2
    // statement again by itself in that case.
    tables.push_back({table, Stmt(db, insert.c_str())});
}

// INSERT INTO <table> VALUES(<literal>, ...), read up to and with "INSERT".
void insert_row(sqlite3* db, Reader& reader, std::vector<LoadedTable>& tables, std::string& scratch) {
    reader.expect_keyword("INTO");
    // May point into `scratch`, which nothing touches until the search below is over.
    std::string_view name = reader.name(scratch);
    LoadedTable* target = nullptr;
    for (LoadedTable& table : tables) {
        if (user_schema::same_name(name, table.table->name)) {
            target = &table;
            break;
        }
    }
    if (!target) {
        refuse("a row for a table that is not created");
    }
    reader.expect_keyword("VALUES");
    reader.expect('(');
    const int columns = static_cast<int>(target->table->columns.size());
    // SQLite counts parameters from 1. The row needs exactly one value for each column: with one
    // too few the comma is missing, with one too many the closing bracket.
    for (int i = 1; i <= columns; ++i) {
        if (i > 1) {
            reader.expect(',');
        }
        reader.bind_value(target->insert.stmt, i);
    }
    reader.expect(')');
    reader.expect(';');
    int rc = sqlite3_step(target->insert.stmt);
    // Done before the result is looked at, so the insert is ready for the next row either way. The
    // reset reports the step's error again, so sqlite3_errmsg below still describes it. Old
    // bindings stay until the next row overwrites them all.
    sqlite3_reset(target->insert.stmt);
    if (rc != SQLITE_DONE) {
        refuse(std::string("a row does not fit: ") + sqlite3_errmsg(db));
    }
}

void load(sqlite3* db, Reader& reader) {
    // The sqlite3 shell and newer Python start with "PRAGMA foreign_keys=OFF;": read, not run.
    if (reader.keyword("PRAGMA")) {
        std::string scratch;
        reader.name(scratch);
        reader.expect('=');
        reader.name(scratch);
        reader.expect(';');
    }
    // BEGIN and the closing COMMIT are read but not run: load_script keeps its own transaction
    // around the whole script.
    reader.expect_keyword("BEGIN");
    reader.keyword("TRANSACTION");
    reader.expect(';');
    std::vector<LoadedTable> tables;
    std::string scratch;
    while (true) {
        if (reader.keyword("INSERT")) {
            insert_row(db, reader, tables, scratch);
            continue;
        }
        // Called for its side effect: it passes over white space, so that `start` lies on the
        // first letter of CREATE.
        reader.at_end();
        const char* start = reader.position();
        if (reader.keyword("CREATE")) {
            if (reader.keyword("TABLE")) {
                create_table(db, reader, start, tables);
            } else {
                reader.keyword("UNIQUE");
                reader.expect_keyword("INDEX");
                create_index(db, reader, start, tables);
            }
            continue;
        }
        // END is SQLite's other word for COMMIT.
        if (reader.keyword("COMMIT") || reader.keyword("END")) {
            reader.keyword("TRANSACTION");
            reader.expect(';');
            break;
        }
        // A script that was cut off between two statements arrives here as well, because no
        // keyword matches at the end of the text.
        refuse("a statement that is not part of a dump");
    }
    if (!reader.at_end()) {
        refuse("statements after the commit");
    }
    // create_table accepts only the program's tables, each of them once, so equal counts mean that
    // the set is complete.
    if (tables.size() != user_schema::tables().size()) {
        refuse("not every table of the program is there");
    }
}

}  // namespace

QByteArray gzip_compress(const QByteArray& data) {
    z_stream stream{};
    // Z_HUFFMAN_ONLY codes single bytes and does not look for repeats. Base64 text still shrinks
    // to about three quarters that way, as each character carries 6 bits in 8.
    if (deflateInit2(&stream, 9, Z_DEFLATED, kGzipWindow, 9, Z_HUFFMAN_ONLY) != Z_OK) {
        throw DbError("gzip: no compressor");
    }
    // deflateBound gives the most that the result can take, so the buffer is allocated once and
    // cut to its real length at the end.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))),
                   Qt::Uninitialized);
    const auto* in = reinterpret_cast<const Bytef*>(data.constData());
    qsizetype left = data.size();
    // Set only once: deflate moves next_out along by itself, while the room behind it is counted
    // anew in each round.
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    int rc = Z_OK;
    while (rc == Z_OK) {
        qsizetype piece = std::min(left, kZlibPiece);
        stream.next_in = const_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(piece);
        qsizetype room = out.size() - static_cast<qsizetype>(stream.total_out);
        stream.avail_out = static_cast<uInt>(std::min(room, kZlibPiece));
        // 2.5 GiB of input begin with a piece of 1 GiB and Z_NO_FLUSH. Once no more than 1 GiB is
        // left, the piece equals `left` and Z_FINISH closes the stream. Empty input gets Z_FINISH
        // at once.
        rc = deflate(&stream, piece == left ? Z_FINISH : Z_NO_FLUSH);
        // deflate may stop before the end of the piece when the output is full, so only what it
        // really took is counted.
        qsizetype used = piece - static_cast<qsizetype>(stream.avail_in);
        in += used;
        left -= used;
        // With room still left in the output this is a real standstill; the check behind the loop
        // then throws.
        if (rc == Z_BUF_ERROR && stream.avail_out > 0) {
            break;
        }
        if (rc == Z_BUF_ERROR) {
            rc = Z_OK;
        }
    }
    qsizetype written = static_cast<qsizetype>(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END) {
        throw DbError("gzip: compression failed");
    }
    out.truncate(written);
    return out;
}

// A gzip header takes 10 bytes and the trailer 8, so a shorter stream has no size field to read. A
// result of 0 means that there is no hint.
qint64 gzip_size_hint(qint64 stream_size, QByteArrayView last_four, qint64 limit) {
    // The trailer holds the size modulo 4 GiB: a hint for one allocation, never trusted beyond the limit.
    if (stream_size < 18 || last_four.size() != 4) {
        return 0;
    }
    const auto* tail = reinterpret_cast<const unsigned char*>(last_four.data());
    // The lowest byte comes first: 00 00 10 00 gives 16 << 16 = 1048576. The last byte is widened
    // before the shift, because 128 or more shifted by 24 does not fit an int.
    qint64 hint = tail[0] | (tail[1] << 8) | (tail[2] << 16) | (static_cast<qint64>(tail[3]) << 24);
    return std::min(hint, limit);
}

// `source` is asked for input until it gives an empty view, and each view must stay valid until
// the next call. `sink` gets at most 64 KiB at a time and has to use them before it returns, as
// the same buffer is filled again.
void gzip_inflate(const std::function<QByteArrayView()>& source, qint64 limit,
                  const std::function<void(const char*, qsizetype)>& sink) {
    z_stream stream{};
    if (inflateInit2(&stream, kAutoWindow) != Z_OK) {
        throw DbError("gzip: no decompressor");
    }
    // Each piece is handed on while it is still in the cache.
    constexpr qsizetype kPiece = 64 * 1024;
    std::unique_ptr<Bytef[]> piece(new Bytef[kPiece]);
    const Bytef* in = nullptr;
    qsizetype in_left = 0;
    bool exhausted = false;
    // Counts the output of all members together; zlib's own total starts again at inflateReset.
    qint64 total = 0;
    auto feed = [&] {
        // Asks for more only when zlib and the last view are both used up, which is why a source
        // may refill one buffer, as read_token does.
        while (stream.avail_in == 0 && in_left == 0 && !exhausted) {
            QByteArrayView next = source();
            exhausted = next.isEmpty();
            in = reinterpret_cast<const Bytef*>(next.data());
            in_left = next.size();
        }
        // zlib takes at most 4 GiB at once: the rest follows in later pieces, never cut off.
        if (stream.avail_in == 0 && in_left > 0) {
            qsizetype next = std::min(in_left, kZlibPiece);
            stream.next_in = const_cast<Bytef*>(in);
            stream.avail_in = static_cast<uInt>(next);
            in += next;
            in_left -= next;
        }
    };
    bool ended = false;
    try {
        while (true) {
            feed();
            stream.next_out = piece.get();
            stream.avail_out = static_cast<uInt>(kPiece);
            int rc = inflate(&stream, Z_NO_FLUSH);
            qsizetype produced = kPiece - static_cast<qsizetype>(stream.avail_out);
            total += produced;
            // Checked before the piece is handed on, so the sink receives no more than `limit`
            // bytes, whatever the stream would expand to.
            if (total > limit) {
                throw DbError("gzip: content too large");
            }
            if (produced > 0) {
                sink(reinterpret_cast<const char*>(piece.get()), produced);
            }
            if (rc == Z_STREAM_END) {
                ended = true;
                // Looks ahead for more input. If avail_in is still 0 afterwards, the source is
                // exhausted and the stream is complete.
                feed();
                // Further members follow the first one as in any gzip file.
                if (stream.avail_in == 0) {
                    break;
                }
                if (inflateReset(&stream) != Z_OK) {
                    break;
                }
                // The next member has to reach its own end too. Stray bytes behind the last member
                // are therefore reported as damage.
                ended = false;
                continue;
            }
            // Damaged data, a wanted dictionary or a lack of memory leave the loop with `ended`
            // false.
            if (rc != Z_OK && rc != Z_BUF_ERROR) {
                break;
            }
            // Z_BUF_ERROR by itself only says that this call made no progress. It ends the loop
            // once there is nothing more to feed, which means a truncated stream.
            if (rc == Z_BUF_ERROR && stream.avail_in == 0 && in_left == 0 && exhausted) {
                break;
            }
        }
    } catch (...) {
        // The source and the sink may throw, as read_token's source does, and z_stream has no
        // destructor to free zlib's state.
        inflateEnd(&stream);
        throw;
    }
    inflateEnd(&stream);
    if (!ended) {
        throw DbError("gzip: damaged or truncated stream");
    }
}

// Wraps the data as a source that gives everything on the first call and an empty view, the sign
// of the end, on the second.
void gzip_inflate(QByteArrayView data, qint64 limit, const std::function<void(const char*, qsizetype)>& sink) {
    bool given = false;
    gzip_inflate(
        [&]() {
            QByteArrayView next = given ? QByteArrayView() : data;
            given = true;
            return next;
        },
        limit, sink);
}

QByteArray gzip_decompress(const QByteArray& data, qint64 limit) {
    QByteArray out;
    // last() must not ask for more than there is, hence the minimum for data under 4 bytes; the
    // hint is then 0. A hint that is too low costs a reallocation and nothing else, since append()
    // grows the array.
    out.reserve(static_cast<qsizetype>(gzip_size_hint(data.size(), QByteArrayView(data).last(std::min<qsizetype>(4, data.size())), limit)) + 1);
    gzip_inflate(data, limit, [&out](const char* piece, qsizetype size) { out.append(piece, size); });
    return out;
}

// The result holds `front` zero bytes, then the script, with unused capacity for `back` more bytes
// behind it. `size_hint` only sets the first allocation and may be wrong.
QByteArray dump_database(sqlite3* db, qsizetype size_hint, qsizetype front, qsizetype back) {
    Buffer out(size_hint + back, front);
    out.put("BEGIN TRANSACTION;\n");
    std::vector<std::string> indexes;
    std::vector<std::pair<std::string, std::string>> tables;
    {
        // Entries without SQL, such as the automatic indexes of UNIQUE columns, come back by
        // themselves with their table. The underscore is escaped because LIKE takes it for any
        // character: otherwise a table named sqlitex would be left out too.
        Stmt schema(
            db,
            "SELECT type, name, sql FROM sqlite_master WHERE sql IS NOT NULL AND type IN ('table', 'index') "
            "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid");
        int rc;
        while ((rc = sqlite3_step(schema.stmt)) == SQLITE_ROW) {
            std::string type(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 0)));
            std::string name(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 1)));
            std::string sql(reinterpret_cast<const char*>(sqlite3_column_text(schema.stmt, 2)));
            if (type == "table") {
                tables.emplace_back(std::move(name), std::move(sql));
            } else {
                indexes.push_back(std::move(sql));
            }
        }
        // As in dump_table, a failed read must not look like the end of the list, or the dump
        // would lack tables.
        if (rc != SQLITE_DONE) {
            throw DbError(std::string("dump: ") + sqlite3_errmsg(db));
        }
    }
    for (const auto& [name, sql] : tables) {
        // The schema table keeps the statement's text without a semicolon, so one is added.
        out.put(sql);
        out.put(";\n", 2);
        dump_table(db, name.c_str(), out);
    }
    // Indexes come after all the tables, since create_index refuses one whose table has not been
    // created yet.
    for (const std::string& sql : indexes) {
        out.put(sql);
        out.put(";\n", 2);
    }
    out.put("COMMIT;\n");
    return out.take(back);
}

// Needs a connection without an open transaction, as BEGIN fails within one. Each way out takes
// the authorizer off again; the three settings made first stay on the connection.
void load_script(sqlite3* db, const char* script, qsizetype size) {
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_set_authorizer(db, script_authorizer, nullptr);
    char* message = nullptr;
    if (sqlite3_exec(db, "BEGIN", nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        throw DbError("container: the script cannot begin");
    }
    try {
        Reader reader(script, size);
        load(db, reader);
    } catch (...) {
        // The prepared inserts were finalized when load() was left, so none of them is still open
        // when the rollback runs.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(db, nullptr, nullptr);
        throw;
    }
    int rc = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_set_authorizer(db, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        // A COMMIT can fail and leave the transaction open, for example on a deferred foreign key,
        // so it is closed here.
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw DbError("container: the script's rows cannot be kept");
    }
}

QByteArray read_token(QFile& file, qint64 limit) {
    const std::string shown = file.fileName().toStdString();
    // The gzip stream of a container is never larger than what it inflates to, and that is capped.
    const qint64 size = file.size();
    if (size > limit) {
        throw DbError("container: " + shown + " is larger than any database");
    }
    QByteArray last_four;
    // The size field sits at the end of the file, so it is read first and the file is wound back
    // afterwards. If fewer than four bytes come, gzip_size_hint answers 0 and the load goes on
    // without a hint.
    if (size >= 4 && file.seek(size - 4)) {
        last_four = file.read(4);
    }
    if (!file.seek(0)) {
        throw DbError("container: cannot read " + shown);
    }
    QByteArray token_bytes;
    // Four base64 characters hold three bytes: a hint of 1000 reserves 1000 / 4 * 3 + 3 = 753. The
    // last 3 make up for the remainder that the division drops.
    token_bytes.reserve(static_cast<qsizetype>(gzip_size_hint(size, last_four, limit) / 4 * 3 + 3));
    fernet::Base64UrlDecoder decoder(token_bytes);
    bool token_text = true;
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    auto next_piece = [&]() {
        // At the end of the file this gives 0 and so the empty view that ends the source. An error
        // is thrown instead, as it would otherwise be taken for a truncated stream.
        qint64 read = file.read(piece.data(), piece.size());
        if (read < 0) {
            throw DbError("container: cannot read " + shown);
        }
        return QByteArrayView(piece.constData(), read);
    };
    gzip_inflate(next_piece, limit, [&](const char* inflated, qsizetype inflated_size) {
        // After the first piece that is not base64 nothing more is decoded, but inflating goes on:
        // a damaged gzip stream is then reported as such and not as a wrong password.
        token_text = token_text && decoder.feed(inflated, inflated_size);
    });
    if (!token_text || !decoder.finish()) {
        throw DbError("container: wrong password or damaged token");
    }
    return token_bytes;
}

}  // namespace container
