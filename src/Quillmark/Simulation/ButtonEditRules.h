// The button edit view's and the button list's rules that need no window:
// the four edges a highlight area shows (Left = left, Right = left +
// width - 1, Top = top, Bottom = top + height - 1), what one edited edge
// makes of an area, the text of an edge field, the edges typed but not
// yet confirmed, and the list's names and order.
//
// Threads: the user-interface thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "MRect.h"
#include "MString.h"

class OButton;
class ooObj;

enum class EButtonEdge : int32_t { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

// The edge of the area.
int32_t ButtonEdgeOf(const MRect& area, EButtonEdge edge);
// The area with the edge at the value: Left and Top move the area, Right
// sets its width, Bottom its height. A Right left of Left or a Bottom
// above Top would make the area empty or negative: the area as it was.
MRect ApplyButtonEdge(const MRect& area, EButtonEdge edge, int32_t value);
// The value of an edge field's text: an optional minus sign and decimal
// digits, clamped to 32 bits; none for any other text (the empty text
// among them).
std::optional<int32_t> ParseButtonEdgeText(std::u16string_view text);

// The edges of a button's area as its fields hold them; none where a
// field holds no number.
struct SButtonEdgeEdits {
  std::optional<int32_t> left, right, top, bottom;
};

// Writes the edges that differ from the stored area of the group (the area
// the fields were filled from) into the button, in the order Left,
// Bottom, Right, Top, each on the area the write before it left (the data model validates every write and keeps
// its area when it refuses one). True when any write was stored.
bool CommitButtonEdgeEdits(OButton* button, int32_t group, const SButtonEdgeEdits& edits);

// The colour index list's item for the button's colour index: the index
// itself for 0 to 2; any other keeps the item shown.
int32_t ColorIndexListItem(int32_t colorIndex, int32_t shownItem);

// "Button <number + 1>" for a button, "Error" for anything else.
MString ButtonListName(ooObj* object);
// Buttons in number order (equal numbers compare equal), anything else
// after every button: negative, zero or positive.
int32_t CompareButtonNumbers(ooObj* first, ooObj* second);
// The objects in the list's order, equal ones kept as they came.
void SortButtonsByNumber(std::vector<ooObj*>& objects);
