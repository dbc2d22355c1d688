#pragma once

#include <QString>

#include "core/json_util.h"

// What the booking tab hands to the outside booking system: the clipboard texts and the
// booking-website links built from the booking-link map.
namespace booking {

// The empty-text marker of stored texts.
inline constexpr const char* empty_marker = " - ";

// A stored text as the booking system receives it: the marker and blank texts are the empty text.
QString sent_text(const QString& stored);

// Hours as the booking rows show and copy them: three decimals, six significant digits, in the
// interface language's form with grouping.
QString hours_text(double hours, const QString& language_name);

// The combined copy: response text, hours and response code joined by "__"; an empty text or code
// goes with its separator.
QString clipboard_text(const QString& response_text, const QString& hours, const QString& response_code);

// Percent-encodes every byte of the UTF-8 form except the unreserved characters (letters, digits
// and "-", "._~").
QString percent_encoded(const QString& value);

// The URL of one row: the map's `booking_url_sequence` walked in order, the three value names
// (`response_code`, `hours`, `response_text`) replaced by the row's values percent-encoded, every
// other item by the map's value under that key inserted as it stands (a text as is, a number or
// flag in its JSON form; a missing key adds nothing). A map without a sequence list gives the
// empty text.
QString compose_url(const ordered_json& link_dict, const QString& response_code, const QString& hours,
                    const QString& response_text);

// Only an http or https URL with a host that parses in strict mode is handed to the browser.
bool openable_url(const QString& url);

// The pause after each link in milliseconds, 0 when the wait is off. A wait time that is not a
// number, is negative or longer than a minute counts as the default of 2 seconds.
int wait_ms(const QString& wait_setting, const QString& wait_time_setting);

// The booking-link map with its defaults: six empty fixed pieces and the default sequence.
ordered_json default_link_dict();

// The map read from the file: the defaults, overridden by the file's members. A missing file is
// written with the defaults first; a file that cannot be read leaves the defaults.
ordered_json load_link_file(const QString& path);

}  // namespace booking
