// The value rows of a property sheet (see ValuePropertyDisplay.h).
#include "ValuePropertyDisplay.h"

#include "PropertyEntry.h"
#include "PropertyEntryView.h"
#include "ScrollWindow.h"

// Opens an in-place editor for a value row and later hands the editor's value to the row's entry.
// Each ActivateEdit passes its own editor factory to OpenEditor, which keeps the new editor in
// mEditor. GetDataSelf reads that same editor, so it returns false until an ActivateEdit has
// opened one. Rows differ in what the entry receives: value text, an MString or a CTimecode. Font
// rows change only the editor and inherit the write back of string rows.
CPropertyDisplayMetaClass* CBooleanPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CNumericPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CStringPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CEnumPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CFontPropertyDisplay::sMeta = nullptr;
CPropertyDisplayMetaClass* CTimecodePropertyDisplay::sMeta = nullptr;

namespace {
// The editor's text given to the entry as value text; false without an
// editor or entry, or when the entry refuses it.
bool WriteValueText(CPropertyEntryView* editor, CPropertyEntry* entry) {
  if (!editor || !entry) return false;
  MString text = editor->GetString();
  return entry->SetValueString(text);
}
}  // namespace

void CValuePropertyDisplay::OpenEditor(CScrollWindow* view, NewEditorFunc factory) {
  // A row that already has an editor keeps it, so a repeated activation neither replaces nor moves
  // it.
  if (mEditor || !view) return;
  mEditor = factory(view);
  // The editor starts where the tag column ends and is as high as the row: mTop 20 and mBottom 40
  // give 20.
  view->PositionWindow(mEditor, mTagWidth, mTop, mValueWidth, mBottom - mTop, false);
  mEditor->SetControlFont(&view->font());
  mEditor->SetPropertyDisplay(this);
  mEditor->show();
}

CPropertyDisplay* CBooleanPropertyDisplay::New() { return new CBooleanPropertyDisplay; }

void CBooleanPropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CBooleanPropertyEntryView::New);
  // With a null view OpenEditor makes nothing, so mEditor can still be null here.
  if (mEditor) mEditor->StartAccepting();
}

bool CBooleanPropertyDisplay::GetDataSelf() { return WriteValueText(mEditor, mEntry); }

CPropertyDisplay* CNumericPropertyDisplay::New() { return new CNumericPropertyDisplay; }

void CNumericPropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CStringPropertyEntryView::New);
}

bool CNumericPropertyDisplay::GetDataSelf() { return WriteValueText(mEditor, mEntry); }

CPropertyDisplay* CStringPropertyDisplay::New() { return new CStringPropertyDisplay; }

void CStringPropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CStringPropertyEntryView::New);
}

bool CStringPropertyDisplay::GetDataSelf() {
  if (!mEditor || !mEntry) return false;
  MString text = mEditor->GetString();
  // SetValue takes the address of the value itself, unlike SetValueString, which takes text.
  return mEntry->SetValue(&text);
}

CPropertyDisplay* CEnumPropertyDisplay::New() { return new CEnumPropertyDisplay; }

void CEnumPropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CEnumPropertyEntryView::New);
}

bool CEnumPropertyDisplay::GetDataSelf() { return WriteValueText(mEditor, mEntry); }

CPropertyDisplay* CFontPropertyDisplay::New() { return new CFontPropertyDisplay; }

void CFontPropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CFontPropertyEntryView::New);
}

CPropertyDisplay* CTimecodePropertyDisplay::New() { return new CTimecodePropertyDisplay; }

void CTimecodePropertyDisplay::ActivateEdit(CScrollWindow* view) {
  OpenEditor(view, &CTimecodePropertyEntryView::New);
}

bool CTimecodePropertyDisplay::GetDataSelf() {
  // The cast of a null mEditor is null too, so one test covers both a missing and a different
  // editor.
  auto* editor = dynamic_cast<CTimecodePropertyEntryView*>(mEditor);
  if (!editor || !mEntry) return false;
  CTimecode time = editor->GetTimecode();
  return mEntry->SetValue(&time);
}
