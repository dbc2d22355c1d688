#pragma once

#include <vector>

// How a row's width is shared among columns by what they hold: the accounts table and the booking rows.
namespace column_share {

// What one column asks of the row, each in pixels with its padding.
struct Need {
    // The caption, which is never cut: the column's least width.
    int caption = 0;
    // The widest value of the list.
    int content = 0;
    // How wide the column grows for its values while others need the room.
    int upper = 0;
};

// The widths of the columns in a row of `room` pixels. Every column first gets its values up to its
// upper width, and never less than its caption. When that is more than the room, the widest columns give
// way first, evenly, down to their captions (and when the captions alone are wider than the room, the
// row is theirs and scrolls sideways). Room left over goes to the columns whose values are still cut,
// evenly, until they show whole; whatever stays after that is left at the row's end.
std::vector<int> share(const std::vector<Need>& needs, int room);

}  // namespace column_share
