#pragma once

#include <QFontMetrics>
#include <QString>
#include <Qt>
#include <array>

// The twelve columns of the accounts tab. The header row and the rows read their widths, paddings and
// alignments from this one table, so that every caption stands over its values.
namespace account_columns {

enum Index { kStatus, kName, kProject, kOrder, kProcess, kDescription, kBookable, kExternal, kResponseCode,
             kTemplates, kExpiration, kHours, kCount };

struct Column {
    // The caption's language key.
    const char* key;
    // The room for values, in characters of the font (digits).
    int width_chars;
    // Pixels on either side of the text; a header cell's border is part of it.
    int padding;
    bool centred;
};

const std::array<Column, kCount>& columns();

Qt::Alignment alignment(int index);
// A column's width: its characters or its caption, whichever is wider, and the padding on both sides.
// The caption is measured so that it never has to be cut.
int width(int index, const QFontMetrics& metrics, const QString& caption);

}  // namespace account_columns
