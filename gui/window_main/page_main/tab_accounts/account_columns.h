#pragma once

#include <QFontMetrics>
#include <QString>
#include <Qt>
#include <array>
#include <vector>

#include "gui/column_share.h"

// The twelve columns of the accounts tab. The header row and the rows read their widths, paddings and
// alignments from this one table, so that every caption stands over its values.
namespace account_columns {

enum Index { kStatus, kName, kProject, kOrder, kProcess, kDescription, kBookable, kExternal, kResponseCode,
             kTemplates, kExpiration, kHours, kCount };

struct Column {
    // The caption's language key.
    const char* key;
    // How wide the column grows for its values while others need the room, in characters of the font
    // (digits).
    int width_chars;
    // Pixels on either side of the text; a header cell's border is part of it.
    int padding;
    bool centred;
};

const std::array<Column, kCount>& columns();

Qt::Alignment alignment(int index);

using column_share::Need;

// A column's need from its caption and widest value as the font measures them.
Need need(int index, const QFontMetrics& metrics, const QString& caption, int content_pixels);

}  // namespace account_columns
