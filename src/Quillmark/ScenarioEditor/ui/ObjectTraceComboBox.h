// CObjectTraceComboBox: a drop-down list showing a path of objects, the
// trace's root first and each entry below it indented one level further;
// the base of the scenario editor's action combos and of the property
// window's object combo. Each entry holds its object's reference; choosing
// an entry makes its object the selected one, drops the entries below it
// and announces the change (245403). An entry is drawn with the bitmap of
// its kind: the selected object's or another's, linked to the entry above
// (that entry's object is its parent or a further ancestor, or it is the
// first) or not.
//
// CColorComboBox: a drop-down list whose items "1" to "16" are drawn as the
// colours of a sub-picture colour palette.
#pragma once

#include <cstdint>

#include "Broadcaster.h"
#include "CustomComboBox.h"
#include "ObjectTrace.h"
#include "ZuzSwizzler.h"

class OColorPalette;

// The selection of an object-trace combo changed (the combo).
inline constexpr int32_t kMessageTraceSelectionChanged = 245403;

class CObjectTraceComboBox : public CCustomComboBox, public CObjectTrace, public LBroadcaster {
 public:
  // The indent of each level of the path, in pixels.
  static int32_t sIndent;

  // Owner-drawn, with its own CZuzObjectAccess; an entry the user chooses
  // is selected.
  explicit CObjectTraceComboBox(QWidget* parent = nullptr);
  // Deletes the entries' references.
  ~CObjectTraceComboBox() override;

  // The bitmap the entry is drawn with (the traceComboImages service,
  // ScenarioEditorUiServices.h; 0 for an invalid entry).
  uint32_t GetEntryImage(int32_t index);

  // -- the trace ---------------------------------------------------------------
  // Selects the entry, makes its object the selected one, removes the
  // entries below it and announces the change.
  void SelectIndex(int32_t index, bool notify) override;
  // The trace's selection of the object, announced once.
  int32_t SetSelectedObject(CPropertyObject* object) override;
  // Every entry's reference deleted, then the list emptied.
  void ClearObjectListSelf() override;
  // Removes the entries below the selected object's.
  void ClearObjectListAfterSelectionSelf() override;
  // Deletes the entry's reference; removes the entry when asked, else
  // leaves it without data.
  void ClearObjectListItem(int32_t index, bool remove, bool wasSelected) override;
  using CObjectTrace::ClearObjectListItem;
  // Appends the text with the reference as its data; the new index.
  int32_t CreateObjectListItemSelf(CObjectReference* reference, MString& name, int32_t follow) override;
  // Null for an invalid index.
  CObjectReference* GetObjectReference(int32_t index) override;
  using CObjectTrace::GetObjectReference;
  // The first entry with the reference or object; else the bad index.
  int32_t GetObjectIndex(CObjectReference* reference) override;
  int32_t GetObjectIndex(CPropertyObject* object) override;
  // Not negative.
  bool ValidIndex(int32_t index) override;
  // The entry above.
  int32_t GetParentIndex(int32_t index) override;
  // Selects the entry above the current one, when both are valid.
  void UpSelection() override;
  // The base's, then the current entry's object (or none) becomes the
  // selected object, announced.
  void AddListItem(CPropertyObject* list, CPropertyObject* item) override;
  void RemoveListItem(CPropertyObject* list, CPropertyObject* item) override;
  // The entry's text, in place, keeping its reference.
  void SetItemValueSelf(int32_t index, int32_t column, MString& text, int32_t value1,
                        intptr_t value2) override;
  // Broadcasts 245403 with the combo.
  void ChangeSelection() override;

  // -- drawing -----------------------------------------------------------------
  // An entry without an object the default way; otherwise light grey
  // framed in black (raised with the focus, sunken when selected, flat
  // else), its bitmap at 2 + indent and its text from 20 + indent.
  using CCustomComboBox::DrawItem;
  void DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect, const QString& text) override;

 private:
  // The current entry's object becomes the selected one, announced.
  void FollowCurrentEntry();

  bool mQuiet = false;  // SelectIndex announces nothing while set
};

class CColorComboBox : public CCustomComboBox {
 public:
  // Owner-drawn.
  explicit CColorComboBox(QWidget* parent = nullptr);
  ~CColorComboBox() override;

  // Holds the palette (none for null).
  void SetPalette(OColorPalette* palette);
  OColorPalette* GetPalette() const;

  // Items "1" to "16" with a palette: filled with the palette's colour of
  // that number less one (raised with the focus, sunken when selected,
  // flat else); anything else the default way.
  using CCustomComboBox::DrawItem;
  void DrawItem(QPainter* dc, int32_t index, uint32_t state, const QRect& rect, const QString& text) override;

 private:
  TZuzSwizzler<OColorPalette> mPalette;
};
