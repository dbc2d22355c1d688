/*
 * Turns a booking's hours, text and code into either a clipboard line or a URL, and supplies the
 * link settings and waiting time that go with it. The URL is driven by data: the loaded link
 * dictionary holds both the fixed pieces and the sequence in which they alternate with the
 * booking's values. Stored values that are blank or hold the empty marker count as absent in both
 * outputs.
 */
#include "core/booking_link.h"

#include <QFileInfo>
#include <QUrl>
#include <QtDebug>
#include <cmath>

#include "core/numbers.h"

namespace booking {

QString sent_text(const QString& stored) {
    return stored == empty_marker || stored.trimmed().isEmpty() ? QString() : stored;
}

QString hours_text(double hours, const QString& language_name) {
    return numbers::format_for_language(hours, 3, language_name, true);
}

// Absent parts drop out together with their separator, while the hours always stay: "a", "1.5" and
// "7" give "a__1.5__7", and without text and code just "1.5".
QString clipboard_text(const QString& response_text, const QString& hours, const QString& response_code) {
    QString text = sent_text(response_text);
    QString code = sent_text(response_code);
    QString joined = text.isEmpty() ? hours : text + "__" + hours;
    return code.isEmpty() ? joined : joined + "__" + code;
}

QString percent_encoded(const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); }

QString compose_url(const ordered_json& link_dict, const QString& response_code, const QString& hours,
                    const QString& response_text) {
    if (!link_dict.is_object()) {
        return {};
    }
    auto sequence = link_dict.find("booking_url_sequence");
    if (sequence == link_dict.end() || !sequence->is_array()) {
        return {};
    }
    QString url;
    for (const ordered_json& item : *sequence) {
        if (!item.is_string()) {
            continue;
        }
        const std::string key = item.get<std::string>();
        // The three value names are tested before the dictionary, so an entry stored under one of
        // them is never used as a piece.
        if (key == "response_code") {
            url += percent_encoded(sent_text(response_code));
        } else if (key == "hours") {
            url += percent_encoded(hours);
        } else if (key == "response_text") {
            url += percent_encoded(sent_text(response_text));
        } else if (auto piece = link_dict.find(key); piece != link_dict.end() && !piece->is_null()) {
            // Pieces go in unencoded because they carry the URL's own syntax, whereas values are
            // encoded: piece "?h=" and hours "1,5" give "?h=1%2C5". Unknown keys and nulls are
            // skipped.
            url += piece->is_string() ? json_util::to_q(piece->get<std::string>()) : json_util::to_q(piece->dump());
        }
    }
    return url;
}

bool openable_url(const QString& url) {
    if (url.isEmpty()) {
        return false;
    }
    // Strict mode rejects malformed input instead of repairing it.
    QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return false;
    }
    const QString scheme = parsed.scheme().toLower();
    return (scheme == "http" || scheme == "https") && !parsed.host().isEmpty();
}

int wait_ms(const QString& wait_setting, const QString& wait_time_setting) {
    if (wait_setting != "on") {
        return 0;
    }
    std::optional<double> seconds = numbers::from_stored(wait_time_setting.trimmed());
    // Zero and 60 are still accepted; 0.25 seconds gives 250 ms, while 61 falls back to 2000 ms.
    // The bounds also keep the result well within int.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 60) {
        seconds = 2.0;
    }
    return static_cast<int>(std::lround(*seconds * 1000));
}

ordered_json default_link_dict() {
    ordered_json d = ordered_json::object();
    for (int i = 1; i <= 6; ++i) {
        d["booking_url_" + std::to_string(i)] = "";
    }
    d["booking_url_sequence"] = {"booking_url_1", "booking_url_2", "booking_url_3", "response_code", "booking_url_4",
                                 "hours",         "booking_url_5", "response_text", "booking_url_6"};
    return d;
}

ordered_json load_link_file(const QString& path) {
    ordered_json links = default_link_dict();
    if (!QFileInfo::exists(path)) {
        QString error;
        // A failed write is only logged, as the defaults in memory are still usable.
        if (!json_util::write_file(path, links, &error)) {
            qWarning() << "booking links not written:" << error;
        }
        return links;
    }
    QString error;
    std::optional<ordered_json> read = json_util::read_file(path, &error);
    if (!read || !read->is_object()) {
        qWarning() << "booking links unreadable, defaults used:" << error;
        return links;
    }
    // File entries replace defaults key by key, the sequence as a whole; keys absent from the file
    // keep their default, and additional ones are kept for use in the sequence.
    for (auto it = read->begin(); it != read->end(); ++it) {
        links[it.key()] = it.value();
    }
    return links;
}

}  // namespace booking
