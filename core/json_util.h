#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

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

// Reads a JSON file in member order. No value when it is missing, not valid JSON or nested deeper than
// `max_depth`; the reason goes to `error` when given.
std::optional<ordered_json> read_file(const QString& path, QString* error = nullptr, int max_depth = kMaxDepth);

// Writes the plain form through a temporary file that replaces the target, so a crash never leaves
// a torn file. True only when every byte was written and the file replaced; otherwise the old file
// stays and the reason goes to `error`.
bool write_file(const QString& path, const ordered_json& value, QString* error = nullptr);

// Text helpers between Qt and the JSON library.
inline std::string to_std(const QString& text) { return text.toStdString(); }
inline QString to_q(const std::string& text) { return QString::fromStdString(text); }

}  // namespace json_util
