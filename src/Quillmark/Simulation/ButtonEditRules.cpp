// The button views' headless rules. See ButtonEditRules.h.
#include "ButtonEditRules.h"

#include <algorithm>
#include <limits>

#include "OHighlightPlay.h"
#include "ooObj.h"

int32_t ButtonEdgeOf(const MRect& area, EButtonEdge edge) {
  switch (edge) {
    case EButtonEdge::kLeft:
      return area.GetLeft();
    case EButtonEdge::kRight:
      return area.GetRight();
    case EButtonEdge::kTop:
      return area.GetTop();
    case EButtonEdge::kBottom:
      return area.GetBottom();
  }
  // Reached only by a value that is none of the four enumerators.
  return 0;
}

MRect ApplyButtonEdge(const MRect& area, EButtonEdge edge, int32_t value) {
  const int32_t l = area.GetLeft(), t = area.GetTop(), w = area.GetWidth(), h = area.GetHeight();
  switch (edge) {
    case EButtonEdge::kLeft:
      return MRect(value, t, w, h);
    case EButtonEdge::kRight:
      // A Right left of Left would store a negative width: refused.
      return value >= l ? MRect(l, t, int32_t(int64_t(value) - l + 1), h) : area;
    case EButtonEdge::kTop:
      return MRect(l, value, w, h);
    case EButtonEdge::kBottom:
      return value >= t ? MRect(l, t, w, int32_t(int64_t(value) - t + 1)) : area;
  }
  return area;
}

std::optional<int32_t> ParseButtonEdgeText(std::u16string_view text) {
  bool negative = false;
  if (!text.empty() && text.front() == u'-') {
    negative = true;
    text.remove_prefix(1);
  }
  // Tested after the sign is taken off, so a lone "-" is no number either.
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') return std::nullopt;
    // Capping at every digit keeps text of any length from overflowing. The cap is one above the
    // largest 32-bit value so that "-2147483648" still comes out exactly; without the minus sign
    // the final clamp brings it down to 2147483647.
    value = std::min<int64_t>(value * 10 + (c - u'0'), int64_t(std::numeric_limits<int32_t>::max()) + 1);
  }
  if (negative) value = -value;
  return int32_t(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

bool CommitButtonEdgeEdits(OButton* button, int32_t group, const SButtonEdgeEdits& edits) {
  if (!button) return false;
  bool stored = false;
  // Left comes before Right because moving Left keeps the width, while Right is turned into a
  // width from the current Left. For an area from 10 to 19, typing Left 20 and Right 39 first
  // gives 20 to 29, then width 39 - 20 + 1 = 20.
  const std::pair<EButtonEdge, const std::optional<int32_t>*> order[] = {
      {EButtonEdge::kLeft, &edits.left},
      {EButtonEdge::kBottom, &edits.bottom},
      {EButtonEdge::kRight, &edits.right},
      {EButtonEdge::kTop, &edits.top},
  };
  // A field is changed when it differs from the area it was filled from;
  // an untouched Right must not undo the width after a new Left.
  MRect shown;
  if (!button->GetHighlightAreaRect(group, shown)) return false;
  for (const auto& [edge, value] : order) {
    MRect area;
    if (!value->has_value() || ButtonEdgeOf(shown, edge) == **value) continue;
    // Read afresh for each edge, so a write that was refused is not built upon.
    if (!button->GetHighlightAreaRect(group, area)) continue;
    const MRect wanted = ApplyButtonEdge(area, edge, **value);
    // An edge that ApplyButtonEdge refused comes back as the same area and is not written.
    if (wanted != area) stored |= button->SetHighlightAreaRect(group, wanted, true);
  }
  return stored;
}

int32_t ColorIndexListItem(int32_t colorIndex, int32_t shownItem) {
  return colorIndex >= 0 && colorIndex < kOHighlightButtonGroups ? colorIndex : shownItem;
}

MString ButtonListName(ooObj* object) {
  auto* button = dynamic_cast<OButton*>(object);
  // A null object fails the cast too and is listed as "Error".
  if (!button) return MString(u"Error");
  MString name;
  name.Format(u"Button %d", int(button->GetButtonNumber()) + 1);
  return name;
}

int32_t CompareButtonNumbers(ooObj* first, ooObj* second) {
  auto* a = dynamic_cast<OButton*>(first);
  auto* b = dynamic_cast<OButton*>(second);
  // With a button first and something else second this is 0 - 1, so the button leads; two
  // non-buttons give 1 - 1 and count as equal.
  if (!a || !b) return int32_t(a == nullptr) - int32_t(b == nullptr);
  return int32_t(a->GetButtonNumber()) - int32_t(b->GetButtonNumber());
}

void SortButtonsByNumber(std::vector<ooObj*>& objects) {
  std::stable_sort(objects.begin(), objects.end(),
                   [](ooObj* a, ooObj* b) { return CompareButtonNumbers(a, b) < 0; });
}
