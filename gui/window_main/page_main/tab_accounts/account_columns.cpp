#include "gui/window_main/page_main/tab_accounts/account_columns.h"

#include <algorithm>

namespace account_columns {

const std::array<Column, kCount>& columns() {
    // The three text columns give the rest of the row what it needs to fit the window at the default
    // font size; their texts end in "…" when longer. The others hold short values, and their captions
    // widen them where a caption is longer.
    static const std::array<Column, kCount> table{{
        {"status", 8, 3, true},
        {"name", 26, 3, false},
        {"project", 10, 3, true},
        {"order", 10, 3, true},
        {"process", 10, 3, true},
        {"description", 14, 20, false},
        {"bookable", 6, 3, true},
        {"external_booking", 6, 3, true},
        {"response_code", 10, 3, true},
        {"response_text_templates", 14, 20, false},
        {"expiration_date", 10, 3, true},
        {"available_hours", 10, 3, true},
    }};
    return table;
}

Qt::Alignment alignment(int index) {
    return columns()[static_cast<std::size_t>(index)].centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

int width(int index, const QFontMetrics& metrics, const QString& caption) {
    const Column& column = columns()[static_cast<std::size_t>(index)];
    const int room = std::max(column.width_chars * metrics.horizontalAdvance(QLatin1Char('0')),
                              metrics.horizontalAdvance(caption));
    return room + 2 * column.padding;
}

}  // namespace account_columns
