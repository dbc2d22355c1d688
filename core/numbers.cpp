#include "core/numbers.h"

#include <QLocale>
#include <array>
#include <charconv>
#include <cmath>

namespace numbers {

static QLocale locale_for(const QString& language_name, bool grouped = false) {
    QLocale locale = language_name == "german" ? QLocale(QLocale::German, QLocale::Germany)
                                               : QLocale(QLocale::English, QLocale::UnitedStates);
    if (!grouped) {
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    }
    return locale;
}

QString fixed_c(double value, int decimals) {
    // to_chars rounds on the exact binary value, ties to even.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed,
                                decimals);
    QString text = QString::fromLatin1(buffer.data(), static_cast<int>(result.ptr - buffer.data()));
    // "-0.0" says nothing a user can act on.
    bool all_zero = true;
    for (QChar c : text) {
        if (c.isDigit() && c != '0') {
            all_zero = false;
        }
    }
    if (all_zero && text.startsWith('-')) {
        text.remove(0, 1);
    }
    return text;
}

double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    QByteArray text = fixed_c(value, decimals).toLatin1();
    double rounded = 0.0;
    std::from_chars(text.constData(), text.constData() + text.size(), rounded);
    return rounded;
}

QString format_for_language(double value, int decimals, const QString& language_name, bool grouped) {
    return locale_for(language_name, grouped).toString(round_half_even(value, decimals), 'g', 6);
}

std::optional<double> parse_for_language(const QString& text, const QString& language_name) {
    QLocale locale = language_name == "german" ? QLocale(QLocale::German, QLocale::Germany)
                                               : QLocale(QLocale::English, QLocale::UnitedStates);
    bool ok = false;
    double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

QString to_stored(double value) {
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::OmitGroupSeparator);
    QString text = c.toString(value, 'g', 15);
    if (!text.contains('.') && !text.contains('e') && !text.contains("inf") && !text.contains("nan")) {
        text += ".0";
    }
    return text;
}

std::optional<double> from_stored(const QString& text) {
    bool ok = false;
    double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok) {
        return std::nullopt;
    }
    return value;
}

}  // namespace numbers
