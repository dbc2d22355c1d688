#include "gui/window_main/page_main/tab_accounts/account_columns.h"


namespace account_columns {

const std::array<Column, kCount>& columns() {
    // The two wide text columns keep 20 px of padding: their texts run left-aligned up to the next
    // column's centred value.
    static const std::array<Column, kCount> table{{
        {"status", 8, 3, true},
        {"name", 50, 3, false},
        {"project", 15, 3, true},
        {"order", 15, 3, true},
        {"process", 15, 3, true},
        {"description", 40, 20, false},
        {"bookable", 15, 3, true},
        {"external_booking", 15, 3, true},
        {"response_code", 15, 3, true},
        {"response_text_templates", 40, 20, false},
        {"expiration_date", 15, 3, true},
        {"available_hours", 15, 3, true},
    }};
    return table;
}

Qt::Alignment alignment(int index) {
    return columns()[static_cast<std::size_t>(index)].centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
}

Need need(int index, const QFontMetrics& metrics, const QString& caption, int content_pixels) {
    const Column& column = columns()[static_cast<std::size_t>(index)];
    const int padding = 2 * column.padding;
    // A row is read by its account's name: that column keeps its values while the others give way.
    return {metrics.horizontalAdvance(caption) + padding, content_pixels + padding,
            column.width_chars * metrics.horizontalAdvance(QLatin1Char('0')) + padding, index == kName};
}

}  // namespace account_columns
