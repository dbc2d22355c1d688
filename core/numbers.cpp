/*
 * Rounds doubles and converts them to text and back, keeping shown text in the interface language
 * apart from stored text in the C form. Rounding goes through decimal text: fixed_c prints the
 * digits, round_half_even reads them back as a double, and format_for_language hands that result
 * to the locale. Nothing is kept between calls, and text that does not read gives no value.
 */
#include "core/numbers.h"

#include <QLocale>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace numbers {

// A name other than "german" gets the US English form.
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

// 2.5 at 0 decimals prints as "2" and returns 2.0; 2.675 at 2 decimals gives 2.67, since its
// binary value lies just below the half.
double round_half_even(double value, int decimals) {
    if (!std::isfinite(value)) {
        return value;
    }
    QByteArray text = fixed_c(value, decimals).toLatin1();
    double rounded = 0.0;
    std::from_chars(text.constData(), text.constData() + text.size(), rounded);
    return rounded;
}

int decimals_of(double value) {
    if (!std::isfinite(value) || value == 0.0) {
        return 0;
    }
    // "d.dddddddddddddde±x": fifteen significant digits, ties to even on the exact binary value.
    std::array<char, 64> buffer{};
    auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                std::chars_format::scientific, 14);
    std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    const size_t e = text.find('e');
    std::string_view mantissa = text.substr(0, e);
    int exponent = 0;
    // from_chars reads a minus sign but no leading plus, so a plus is stepped over.
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(), exponent);
    int fraction = 0;
    if (const size_t point = mantissa.find('.'); point != std::string_view::npos) {
        const size_t last = mantissa.find_last_not_of('0');
        fraction = last > point ? static_cast<int>(last - point) : 0;
    }
    // The exponent shifts the point: 1234.5 prints with mantissa 1.2345 and exponent 3, so 4 - 3 =
    // 1; 0.05 has exponent -2, so 0 + 2 = 2; 40 would give -1 and is held at 0.
    return std::max(0, fraction - exponent);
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
    // Only a bare whole number gets the ending: 8 becomes "8.0", while "1e+20" stays as it is.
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
