#pragma once

#include <QString>
#include <functional>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/readable_file.h"

using ordered_json = nlohmann::ordered_json;

// JSON files keep their member order; ours are written in one plain line.
namespace json_util {

// The plain one-line form: members separated by ", ", key and value by ": ", every character
// outside ASCII as a \u escape.
std::string dump_plain(const ordered_json& value);

// Deeper nesting than any of our files has: anything deeper is refused before it is built, so that no
// later walk over the value can run out of stack.
inline constexpr int kMaxDepth = 32;

// Parses UTF-8 JSON text in member order, in time linear in its size; no value when it is not valid JSON
// or nests objects and arrays deeper than `max_depth` (1: one object or array of plain values).
std::optional<ordered_json> parse(const QByteArray& text, int max_depth = kMaxDepth);

// What `parse_records` found in a text.
enum class RecordsFound {
    // An object of flat records, each handed to the taker.
    records,
    // The taker wanted no more.
    stopped,
    // No JSON text, as far as it was read.
    not_json,
    // The top level is no object.
    not_object,
    // A record is no object.
    record_not_object,
    // A member of a record holds an object or array.
    nested,
    // A member of a record holds a text, or a number, longer than the reader's limit allows.
    text_too_long,
    number_too_long,
};

// The longest text and number that `parse_records` reads. A text is counted in the characters a Qt text
// holds (UTF-16 code units, an escape as the one character it stands for), a number in the characters it
// is written with.
struct TokenLimits {
    std::size_t longest_text = std::numeric_limits<std::size_t>::max();
    std::size_t longest_number = std::numeric_limits<std::size_t>::max();
};

struct RecordsRead {
    RecordsFound found = RecordsFound::not_json;
    // For `nested`, `text_too_long` and `number_too_long`: the member, and the kept members of its record
    // that stood before it.
    std::string member;
    ordered_json partial_record;
    // The bytes of the text that were read: the reading stops as soon as it can tell.
    std::size_t bytes_read = 0;
};

// Hands one record to the reader of `parse_records`: its member name in the outer object and its value.
// True while more records are wanted.
using RecordTaker = std::function<bool(std::string&& name, ordered_json&& record)>;

// Reads JSON text that is one object of flat records (objects whose values are neither objects nor
// arrays) without ever holding the whole value: each record is handed to `take` as soon as it ends, in
// file order, holding only the members that `kept` names (a later one of a name replaces an earlier).
// Reading stops at the first value that does not fit that form, as soon as it begins, within the first
// name or kept member's value that goes past `limits` (a record's or member's name that does so makes
// the record or the text no such object), and when `take` returns false; so a text costs the memory of
// one record and of its longest unread value, and time in proportion to what was read, whatever it
// holds. The values of members that are not kept are read whatever their length. A NUL byte, which JSON
// text never holds, is not taken for its end: the text is no JSON.
RecordsRead parse_records(const QByteArray& text, const std::vector<std::string>& kept,
                          const RecordTaker& take, const TokenLimits& limits = {});

// The largest JSON file the program reads whole (settings, login, language, style, booking links): many
// times what any of them holds (a settings file of 200,000 keys takes 4.6 MB), and little enough to read
// at once. A larger one is refused unread, as
// a damaged one is, and costs neither its size in memory nor the time to read it.
inline constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

// Reads a JSON file in member order. No value when it is missing, no regular file (read_regular_file),
// larger than kMaxFileBytes, not valid JSON or nested deeper than `max_depth`; the reason goes to
// `error` and what stands at the path to `kind` when given (a file too large is a regular one).
std::optional<ordered_json> read_file(const QString& path, QString* error = nullptr, int max_depth = kMaxDepth,
                                      FileKind* kind = nullptr);

// Writes the plain form through a temporary file that replaces the target, so a crash never leaves
// a torn file. True only when every byte was written and the file replaced; otherwise the old file
// stays and the reason goes to `error`. With `durable` the bytes and the rename are on the disk when it
// returns.
bool write_file(const QString& path, const ordered_json& value, QString* error = nullptr, bool durable = false,
                int* error_number = nullptr);

// Text helpers between Qt and the JSON library.
inline std::string to_std(const QString& text) { return text.toStdString(); }
inline QString to_q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace json_util
