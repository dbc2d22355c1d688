#pragma once

#include <QString>
#include <optional>

// Number helpers. Rounding sends a half to the even neighbour; shown numbers follow the interface
// language; stored numbers are always in the C form ("8.0"), whatever the language.
namespace numbers {

// Rounds to the given decimals, a half going to the even neighbour.
double round_half_even(double value, int decimals);

// The decimals the number carries in its shortest form of at most 15 significant digits, as many as a
// double holds for every decimal it was read from: 2 for 1.25, 0 for 40, 15 for 1/3.
int decimals_of(double value);

// The text of a rounded number in the C form with exactly the given decimals ("2.20").
QString fixed_c(double value, int decimals);

// The number as shown in the interface language ("english" or "german"): rounded to the given
// decimals, then written in the general form with six significant digits ("1234,5", "33"); with
// `grouped` thousands are grouped ("1.234,5").
QString format_for_language(double value, int decimals, const QString& language_name, bool grouped = false);

// Parses a number typed in the interface language's form; no value for anything else.
std::optional<double> parse_for_language(const QString& text, const QString& language_name);

// Stored numbers: written and read in the C form.
QString to_stored(double value);
std::optional<double> from_stored(const QString& text);

}  // namespace numbers
