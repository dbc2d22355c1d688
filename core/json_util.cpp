#include "core/json_util.h"

#include <QFile>
#include <QSaveFile>

namespace json_util {

static void write_plain(const ordered_json& value, std::string& out) {
    if (value.is_object()) {
        out += '{';
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) {
                out += ", ";
            }
            first = false;
            out += ordered_json(it.key()).dump(-1, ' ', true);
            out += ": ";
            write_plain(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) {
                out += ", ";
            }
            first = false;
            write_plain(item, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', true, ordered_json::error_handler_t::replace);
    }
}

std::string dump_plain(const ordered_json& value) {
    std::string out;
    write_plain(value, out);
    return out;
}

std::optional<ordered_json> parse(const QByteArray& text) {
    ordered_json value = ordered_json::parse(text.constData(), text.constData() + text.size(), nullptr, false);
    if (value.is_discarded()) {
        return std::nullopt;
    }
    return value;
}

std::optional<ordered_json> read_file(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) {
            *error = QString("%1 cannot be read").arg(path);
        }
        return std::nullopt;
    }
    auto value = parse(file.readAll());
    if (!value && error) {
        *error = QString("%1 is not a valid JSON file").arg(path);
    }
    return value;
}

bool write_file(const QString& path, const ordered_json& value, QString* error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) {
            *error = QString("%1 cannot be written").arg(path);
        }
        return false;
    }
    std::string text = dump_plain(value);
    file.write(text.data(), static_cast<qint64>(text.size()));
    if (!file.commit()) {
        if (error) {
            *error = QString("%1 cannot be written").arg(path);
        }
        return false;
    }
    return true;
}

}  // namespace json_util
