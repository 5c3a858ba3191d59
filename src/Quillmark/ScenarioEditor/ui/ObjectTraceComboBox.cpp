// The object-trace combo and the colour combo.
#include "ObjectTraceComboBox.h"

#include <QPainter>

#include <algorithm>
#include <charconv>

#include "ButtonLogic.h"
#include "Image.h"
#include "ScenarioEditorUiServices.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ObjectQt.h"
#include "ViewUtils.h"
#include "ZuzObjectAccess.h"

namespace {

// The fill of an owner-drawn item: raised with the focus, sunken when
// selected, flat otherwise.
Draw_Affect ItemEdge(uint32_t state) {
  // Focus is tested first, so an item both focused and selected is drawn raised.
  if (state & kItemFocus) return kDrawRaised;
  if (state & kItemSelected) return kDrawSunken;
  return kDrawFill;
}

// The text as a number the way the C library's atoi reads it: blanks,
// a sign, digits; 0 when it does not begin with one.
int32_t LeadingNumber(const QString& text) {
  const std::string bytes = text.trimmed().toStdString();
  const char* first = bytes.data();
  const char* last = first + bytes.size();
  // from_chars accepts a minus but no plus, so the plus is skipped here. It stops at the first
  // character that is no digit: " +7 Sky" gives 7. Without digits, or with a number too large for
  // 32 bits, value keeps its 0.
  if (first != last && *first == '+') ++first;
  int32_t value = 0;
  std::from_chars(first, last, value);
  return value;
}

}  // namespace

// -- CObjectTraceComboBox -----------------------------------------------------

int32_t CObjectTraceComboBox::sIndent = 4;

CObjectTraceComboBox::CObjectTraceComboBox(QWidget* parent) : CCustomComboBox(parent) {
  SetObjectAccess(new CZuzObjectAccess);
  SetOwnerDrawn(true);
  // Qt emits activated for the user's choice only, so the setCurrentIndex call in SelectIndex does
  // not lead back here.
  connect(this, &QComboBox::activated, this, [this](int index) { SelectIndex(int32_t(index), true); });
}

CObjectTraceComboBox::~CObjectTraceComboBox() {
  const QSignalBlocker quiet(this);
  mSelectedObject = nullptr;
  ClearObjectListSelf();
}

uint32_t CObjectTraceComboBox::GetEntryImage(int32_t index) {
  CPropertyObject* object = GetObjectW(index);
  if (!object) return 0;
  CPropertyObject* above = GetObjectW(GetParentIndex(index));
  // The first entry has nothing above it and counts as linked. A later one is linked only if the
  // access confirms the entry above as its parent.
  const bool linked = index == 0 || (GetObjectAccess() && GetObjectAccess()->IsParent(object, above));
  const STraceComboImages& images = *ScenarioEditorUiServices().traceComboImages;
  if (object == GetSelectedObject()) return linked ? images.currentLinked : images.currentUnlinked;
  return linked ? images.linked : images.unlinked;
}

void CObjectTraceComboBox::SelectIndex(int32_t index, bool) {
  // ValidIndex checks only the lower bound, so the count is tested as well.
  if (!ValidIndex(index) || index >= count()) return;
  setCurrentIndex(index);
  // Must be set before the entries below are cleared, since ClearObjectListAfterSelectionSelf
  // finds its starting point from mSelectedObject.
  mSelectedObject = GetObjectW(index);
  ClearObjectListAfterSelection();
  if (!mQuiet) ChangeSelection();
}

int32_t CObjectTraceComboBox::SetSelectedObject(CPropertyObject* object) {
  // The trace announces the new selection itself.
  mQuiet = true;
  // While mQuiet is set, SelectIndex leaves out its own ChangeSelection, so one selection is not
  // broadcast twice.
  const int32_t index = CObjectTrace::SetSelectedObject(object);
  mQuiet = false;
  return index;
}

void CObjectTraceComboBox::ClearObjectListSelf() {
  // Nothing is removed in this loop, so the indexes hold still; clear() then drops the emptied
  // entries. Calling clear() alone would leak the references, as Qt does not delete what a stored
  // pointer points to.
  for (int32_t i = 0; i < count(); ++i) ClearObjectListItem(i, false, false);
  clear();
}

void CObjectTraceComboBox::ClearObjectListAfterSelectionSelf() {
  const int32_t selected = GetObjectIndex(static_cast<CPropertyObject*>(mSelectedObject));
  if (!ValidIndex(selected)) return;
  // Runs from the end because each removal shifts the entries after it. With five entries and
  // entry 1 selected, 4, 3 and 2 go. If the selected object is not in the combo, nothing is
  // removed.
  for (int32_t i = count() - 1; i > selected; --i) ClearObjectListItem(i, true, false);
}

void CObjectTraceComboBox::ClearObjectListItem(int32_t index, bool remove, bool) {
  if (index < 0 || index >= count()) return;
  // Fetched before the entry changes, since the item data is the only way to it here. An entry
  // that stays gets empty data, so it does not keep a pointer to the deleted reference.
  CObjectReference* reference = GetObjectReference(index);
  if (remove)
    removeItem(index);
  else
    setItemData(index, QVariant());
  delete reference;
}

int32_t CObjectTraceComboBox::CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t) {
  // From here on the entry owns the reference; ClearObjectListItem deletes it.
  addItem(ToQString(name), VariantOf(reference));
  return int32_t(count() - 1);
}

CObjectReference* CObjectTraceComboBox::GetObjectReference(int32_t index) {
  if (index < 0 || index >= count()) return nullptr;
  return ReferenceOf(itemData(index));
}

int32_t CObjectTraceComboBox::GetObjectIndex(CObjectReference* reference) {
  for (int32_t i = 0; reference && i < count(); ++i)
    if (GetObjectReference(i) == reference) return i;
  return GiveBadIndex();
}

// The first entry with the object wins. A null object skips the loop and gives the bad index.
int32_t CObjectTraceComboBox::GetObjectIndex(CPropertyObject* object) {
  for (int32_t i = 0; object && i < count(); ++i) {
    CObjectReference* reference = GetObjectReference(i);
    if (reference && reference->GetObjectW() == object) return i;
  }
  return GiveBadIndex();
}

bool CObjectTraceComboBox::ValidIndex(int32_t index) { return index >= 0; }

// The trace is one path, each entry standing below the one before it. Entry 0 gives -1, which
// ValidIndex rejects.
int32_t CObjectTraceComboBox::GetParentIndex(int32_t index) { return index - 1; }

void CObjectTraceComboBox::UpSelection() {
  const int32_t current = currentIndex();
  const int32_t above = GetParentIndex(current);
  // Going up from entry 3 selects entry 2 and drops entry 3. At entry 0, or with no current entry,
  // nothing happens.
  if (ValidIndex(current) && ValidIndex(above)) SelectIndex(above, true);
}

void CObjectTraceComboBox::AddListItem(CPropertyObject* list, CPropertyObject* item) {
  CObjectTrace::AddListItem(list, item);
  FollowCurrentEntry();
}

void CObjectTraceComboBox::RemoveListItem(CPropertyObject* list, CPropertyObject* item) {
  CObjectTrace::RemoveListItem(list, item);
  FollowCurrentEntry();
}

void CObjectTraceComboBox::FollowCurrentEntry() {
  // Adding or removing entries can shift what the combo shows as current, so the selected object
  // is taken again from the widget.
  mSelectedObject = GetObjectW(currentIndex());
  ChangeSelection();
}

void CObjectTraceComboBox::SetItemValueSelf(int32_t index, int32_t, MString& text, int32_t, intptr_t) {
  if (index >= 0 && index < count()) setItemText(index, ToQString(text));
}

void CObjectTraceComboBox::ChangeSelection() {
  BroadcastMessage(kMessageTraceSelectionChanged, static_cast<CObjectTraceComboBox*>(this));
}

void CObjectTraceComboBox::DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect,
                                    const QString& text) {
  if (!GetObjectW(index)) {
    CCustomComboBox::DrawItem(dc, index, state, rect, text);
    return;
  }
  // Each level moves in by sIndent. At entry 3 the indent is 12, so the bitmap starts at left + 14
  // and the text at left + 32.
  const int32_t indent = sIndent * index;
  UViewUtils::FillRect(dc, rect, ItemEdge(state), kColorLightGrey, kColorBlack);
  // The application's own bitmap resources (a null module).
  if (const uint32_t id = GetEntryImage(index)) {
    const CImage bitmap(id, nullptr);
    if (bitmap.IsLoaded()) bitmap.Draw(dc, rect.left() + 2 + indent, rect.top() + 1, 1.0);
  }
  // Keeps this item's font and pen from carrying over to whatever is drawn next with the same
  // painter.
  dc->save();
  if (const QFont* font = UViewUtils::GetFont()) dc->setFont(*font);
  dc->setPen(*UViewUtils::PickPen(kColorBlack));
  dc->drawText(rect.adjusted(20 + indent, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
               text);
  dc->restore();
}

// -- CColorComboBox -----------------------------------------------------------

CColorComboBox::CColorComboBox(QWidget* parent) : CCustomComboBox(parent) { SetOwnerDrawn(true); }

CColorComboBox::~CColorComboBox() = default;

void CColorComboBox::SetPalette(OColorPalette* palette) { mPalette = palette; }

OColorPalette* CColorComboBox::GetPalette() const { return mPalette.Get(); }

void CColorComboBox::DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect,
                              const QString& text) {
  const int32_t number = LeadingNumber(text);
  // Texts count colours from 1, the palette from 0: "5" takes GetColor(4). Without a palette, or
  // for 0, 17 or a text without a number, the base draws the item.
  ORGBColor* color = mPalette && number >= 1 && number <= 16 ? mPalette->GetColor(number - 1) : nullptr;
  if (!color) {
    CCustomComboBox::DrawItem(dc, index, state, rect, text);
    return;
  }
  // The components are 16-bit and may lie outside what QColor takes: -3 becomes 0 and 300 becomes
  // 255.
  const auto channel = [](int16_t value) { return std::clamp(int(value), 0, 255); };
  const QBrush fill(QColor(channel(color->GetRed()), channel(color->GetGreen()), channel(color->GetBlue())));
  UViewUtils::FillRect(dc, rect, ItemEdge(state), &fill, UViewUtils::PickBrush(kColorBlack));
}
