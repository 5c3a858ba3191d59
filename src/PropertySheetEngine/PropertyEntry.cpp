// Base, group, object and blob entries and the enumerator.
#include "PropertyEntry.h"

#include <string>

#include "MessageIds.h"
#include "PropertyEntryMeta.h"

namespace {

// The property id of an ISRC entry's recording year, whose refusals are
// not reported.
constexpr uint32_t kRecordingYearId = 0x5AC06B0A;
// Class ids of the data model that ExportMessage tells apart.
constexpr int32_t kElementClassId = 60;
constexpr int32_t kButtonClassId = 140;
constexpr int32_t kCommandClassId = 262;

}  // namespace

// -- CPropertyEntry -------------------------------------------------------

CPropertyEntryMetaClass* CPropertyEntry::sMeta = nullptr;
const char16_t CPropertyEntry::kIndentTab[] = u"\t";
const char16_t CPropertyEntry::kEqualSign[] = u"=";
const char16_t CPropertyEntry::kTerminator[] = u"\r\n";
const char16_t CPropertyEntry::kLineBreak[] = u"\r\n";
const uint32_t CPropertyEntry::kIndentTabLength = std::char_traits<char16_t>::length(kIndentTab);
const uint32_t CPropertyEntry::kEqualSignLength = std::char_traits<char16_t>::length(kEqualSign);
const uint32_t CPropertyEntry::kTerminatorLength = std::char_traits<char16_t>::length(kTerminator);
const uint32_t CPropertyEntry::kLineBreakLength = std::char_traits<char16_t>::length(kLineBreak);
std::atomic<bool> CPropertyEntry::sValidPaste{true};
std::atomic<bool> CPropertyEntry::sContinueImport{true};
MString CPropertyEntry::mImportDirectory;
CExportFilePathList* CPropertyEntry::sExportFilePathList = nullptr;

CPropertyEntry::CPropertyEntry(const CPropertyEntry& other)
    : LResponder(other),
      mObject(other.mObject),
      mIndent(other.mIndent),
      mId(other.mId),
      mName(other.mName),
      mExclusive(other.mExclusive),
      mNameKnown(other.mNameKnown),
      mReadOnly(other.mReadOnly),
      mExporting(other.mExporting),
      mImporting(other.mImporting),
      mPasting(other.mPasting),
      mCopying(other.mCopying),
      mValueText(other.mValueText) {}

CPropertyEntry::~CPropertyEntry() = default;

CPropertyEntry* CPropertyEntry::New() { return new CPropertyEntry; }

uint32_t CPropertyEntry::KindOf(const CPropertyEntryMetaClass* meta) {
  return meta ? meta->GetType() : kPropertyKindError;
}

bool CPropertyEntry::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied) {
    SetObject(nullptr);
    return true;
  }
  return LResponder::ListenToMessage(message, parameter);
}

void CPropertyEntry::ExpandAll() { Expand(true); }
void CPropertyEntry::Expand(bool) {}
bool CPropertyEntry::IsExpanded() { return false; }

void CPropertyEntry::SetObject(CPropertyObject* object, uint32_t id) {
  SetObject(object);
  SetTag(id);
}

void CPropertyEntry::SetObject(CPropertyObject* object) {
  if (mObject) mObject->RemoveListener(this);
  mObject = object;
  if (mObject) mObject->AddListener(this);
}

bool CPropertyEntry::SetValue(void*) { return false; }
void* CPropertyEntry::GetValue() { return nullptr; }

MString& CPropertyEntry::GetName() {
  if (!mNameKnown && mObject) {
    mObject->GetPropertyName(mId, mName);
    mNameKnown = true;
  }
  return mName;
}

uint32_t CPropertyEntry::GetType() { return KindOf(sMeta); }
bool CPropertyEntry::SetValueStringSelf(MString&) { return false; }
MString CPropertyEntry::GetValueStringSelf() { return MString(); }
MString CPropertyEntry::GetStringFromValue(void*) { return MString(); }
void CPropertyEntry::AddEnum(int32_t, const char16_t*) {}
CPropertyEnum* CPropertyEntry::GetEnum(uint32_t) { return nullptr; }

CPropertyEntry* CPropertyEntry::AddEntry(CPropertyObject*, uint32_t, uint32_t, bool) { return nullptr; }

CPropertyEntry* CPropertyEntry::FindEntry(uint32_t id) {
  return (id == mId || id == kPropertySelf) ? this : nullptr;
}

CPropertyEntry* CPropertyEntry::FindEntry(CPropertyObject* object) {
  return object == mObject ? this : nullptr;
}

bool CPropertyEntry::CanModify() { return mObject ? mObject->CanModify(this, mId) : false; }
bool CPropertyEntry::CanShow() { return mObject ? mObject->CanShow(this, mId) : true; }

bool CPropertyEntry::SetValueString(const char16_t* text) {
  mValueText = text;
  return SetValueStringSelf(mValueText);
}

bool CPropertyEntry::SetValueString(MString& text) {
  mValueText = text;
  return SetValueStringSelf(mValueText);
}

MString& CPropertyEntry::GetValueString() {
  mValueText = GetValueStringSelf();
  return mValueText;
}

void CPropertyEntry::PrintErrorMessage() {
  if (!mImporting || mId == kRecordingYearId) return;
  MString objectName(u" ");
  MString propertyName(u" ");
  if (mObject) {
    objectName = mObject->GetObjectName();
    propertyName = u"";
    mObject->GetPropertyName(mId, propertyName);
  }
  MString text;
  text.Format(u"Class(%s)  Tag(%s, %d) failed to paste", objectName, propertyName, static_cast<int32_t>(mId));
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}

void CPropertyEntry::SetImportDirectory(const char16_t* folder) { mImportDirectory = folder; }

// -- CGroupPropertyEntry --------------------------------------------------

CPropertyEntryMetaClass* CGroupPropertyEntry::sMeta = nullptr;
const char16_t CGroupPropertyEntry::kBlockStart[] = u"{";
const char16_t CGroupPropertyEntry::kBlockEnd[] = u"}";
const uint32_t CGroupPropertyEntry::kBlockStartLength = std::char_traits<char16_t>::length(kBlockStart);
const uint32_t CGroupPropertyEntry::kBlockEndLength = std::char_traits<char16_t>::length(kBlockEnd);

CGroupPropertyEntry::~CGroupPropertyEntry() { DeleteChildren(); }

CPropertyEntry* CGroupPropertyEntry::New() { return new CGroupPropertyEntry; }

void CGroupPropertyEntry::DeleteChildren() {
  CPropertyEntry* child = nullptr;
  while (mChildren.FetchItemAt(mChildren.GetCount(), &child)) {
    mChildren.RemoveItemsAt(1, mChildren.GetCount());
    delete child;
  }
}

bool CGroupPropertyEntry::Respond(int32_t message, LNotifier*, int32_t value1, intptr_t value2) {
  Notify(message, value1, value2);
  return true;
}

void CGroupPropertyEntry::ForEachChild(void (CPropertyEntry::*setter)(bool), bool on) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) (child->*setter)(on);
}

void CGroupPropertyEntry::ExpandAll() {
  Expand(true);
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) child->ExpandAll();
}

void CGroupPropertyEntry::Expand(bool expand) {
  if (expand == mExpanded) return;
  mExpanded = expand;
  if (expand)
    ExpandSelf();
  else
    CollapsSelf();
}

void CGroupPropertyEntry::SetExporting(bool on) {
  CPropertyEntry::SetExporting(on);
  ForEachChild(&CPropertyEntry::SetExporting, on);
}

void CGroupPropertyEntry::SetImporting(bool on) {
  CPropertyEntry::SetImporting(on);
  ForEachChild(&CPropertyEntry::SetImporting, on);
}

void CGroupPropertyEntry::SetPasting(bool on) {
  CPropertyEntry::SetPasting(on);
  ForEachChild(&CPropertyEntry::SetPasting, on);
}

void CGroupPropertyEntry::SetCopying(bool on) {
  CPropertyEntry::SetCopying(on);
  ForEachChild(&CPropertyEntry::SetCopying, on);
}

uint32_t CGroupPropertyEntry::GetType() { return KindOf(sMeta); }

CPropertyEntry* CGroupPropertyEntry::AddEntry(CPropertyObject* object, uint32_t id, uint32_t kind,
                                              bool exclusive) {
  CPropertyEntry* entry = CPropertyEntryMetaList::GetMetaList().CreatePropertyEntry(kind);
  if (!entry) return nullptr;
  entry->SetExclusive(exclusive);
  entry->SetPasting(GetPasting());
  entry->SetCopying(GetCopying());
  entry->SetExporting(GetExporting());
  entry->SetImporting(GetImporting());
  entry->SetIndent(GetIndent() + 1);
  entry->SetTag(id);
  entry->SetParent(mObject);
  entry->SetObject(object);
  entry->GetValue();
  mChildren.InsertItemsAt(1, LArray::kLastIndex, &entry);
  return entry;
}

CPropertyEntry* CGroupPropertyEntry::FindEntry(uint32_t id) {
  if (CPropertyEntry* found = CPropertyEntry::FindEntry(id)) return found;
  if (CPropertyEntry* found = ShallowFindEntry(id)) return found;
  return DeepFindEntry(id);
}

CPropertyEntry* CGroupPropertyEntry::FindEntry(CPropertyObject* object) {
  if (CPropertyEntry* found = CPropertyEntry::FindEntry(object)) return found;
  if (CPropertyEntry* found = ShallowFindEntry(object)) return found;
  return DeepFindEntry(object);
}

CPropertyEntry* CGroupPropertyEntry::ShallowFindEntry(uint32_t id) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    if (child->GetTag() == id) return child;
  }
  return nullptr;
}

CPropertyEntry* CGroupPropertyEntry::ShallowFindEntry(CPropertyObject* object) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    if (child->GetObjectW() == object) return child;
  }
  return nullptr;
}

CPropertyEntry* CGroupPropertyEntry::DeepFindEntry(uint32_t id) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    if (CPropertyEntry* found = child->FindEntry(id)) return found;
  }
  return nullptr;
}

CPropertyEntry* CGroupPropertyEntry::DeepFindEntry(CPropertyObject* object) {
  CPropertyEntry* child = nullptr;
  for (int32_t i = 1; mChildren.FetchItemAt(i, &child); ++i) {
    if (CPropertyEntry* found = child->FindEntry(object)) return found;
  }
  return nullptr;
}

CPropertyEntry* CGroupPropertyEntry::GetEntry(int32_t index) {
  CPropertyEntry* child = nullptr;
  if (index < 1 || index > mChildren.GetCount()) return nullptr;
  return mChildren.FetchItemAt(index, &child) ? child : nullptr;
}

// -- CObjectPropertyEntry -------------------------------------------------

CPropertyEntryMetaClass* CObjectPropertyEntry::sMeta = nullptr;

CPropertyEntry* CObjectPropertyEntry::New() { return new CObjectPropertyEntry; }

CObjectPropertyEntry::~CObjectPropertyEntry() { FinishPaste(); }

void CObjectPropertyEntry::FinishPaste() {
  if (!mPasting || !mObject || mPasteFinished) return;
  // The object still sees a pasting entry while it cleans up.
  mPasteFinished = true;
  const message_action_t where = mImporting ? kMessageTargetImport : kMessageTargetGeneral;
  CPropertyObject* object = mObject;
  const bool kept = object->CleanUp(this, where);
  mPasting = false;
  if (kept) return;
  if (where == kMessageTargetGeneral) {
    CMessageAction::Error(object, u"Failed to paste", kMessageTargetGeneral);
  }
  object->RemoveThisSelf();
  sValidPaste = false;
}

bool CObjectPropertyEntry::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageBroadcasterDied && mParent && parameter == static_cast<LBroadcaster*>(mParent)) {
    const bool objectToo = mParent == mObject;
    SetParent(nullptr);
    if (objectToo) SetObject(nullptr);
    return true;
  }
  return CGroupPropertyEntry::ListenToMessage(message, parameter);
}

void CObjectPropertyEntry::SetObject(CPropertyObject* object) {
  const bool refill = mExpanded && object != mObject;
  if (refill) CollapsSelf();
  if (mObject && mObject != mParent) mObject->RemoveListener(this);
  mObject = object;
  if (mObject) mObject->AddListener(this);
  if (refill) ExpandSelf();
}

MString& CObjectPropertyEntry::GetName() {
  if (!mParent) return CGroupPropertyEntry::GetName();
  mName = u"";
  mParent->GetPropertyName(mId, mName);
  return mName;
}

uint32_t CObjectPropertyEntry::GetType() { return KindOf(sMeta); }

MString CObjectPropertyEntry::GetValueStringSelf() { return mObject ? mObject->GetObjectName() : MString(); }

bool CObjectPropertyEntry::CanModify() {
  return mParent ? mParent->CanModify(this, mId) : CGroupPropertyEntry::CanModify();
}

bool CObjectPropertyEntry::CanShow() {
  return mParent ? mParent->CanShow(this, mId) : CGroupPropertyEntry::CanShow();
}

void CObjectPropertyEntry::SetParent(CPropertyObject* parent) {
  if (parent == mParent) return;
  if (mParent && mParent != mObject) mParent->RemoveListener(this);
  mParent = parent;
  // The name is asked of the parent, or of the object once there is none.
  mNameKnown = false;
  if (mParent) mParent->AddListener(this);
}

void CObjectPropertyEntry::ExportMessage(message_action_t target) {
  if (target == kMessageTargetDefault || !mObject) return;
  MString text = mObject->GetObjectText();
  if (text.IsEmpty() || !mObject->IsInstanceOf(kElementClassId) || mObject->IsInstanceOf(kButtonClassId) ||
      mObject->IsInstanceOf(kCommandClassId)) {
    return;
  }
  CMessageAction::Inform(mObject, MString(u"Exporting     ") + text, target);
}

void CObjectPropertyEntry::ExpandSelf() {
  if (mObject) mObject->AddPropertyEntry(this);
}

void CObjectPropertyEntry::CollapsSelf() { DeleteChildren(); }

// -- CBlobPropertyEntry ---------------------------------------------------

CPropertyEntryMetaClass* CBlobPropertyEntry::sMeta = nullptr;

CPropertyEntry* CBlobPropertyEntry::New() { return new CBlobPropertyEntry; }

uint32_t CBlobPropertyEntry::GetType() { return KindOf(sMeta); }

// -- CPropertyEnum --------------------------------------------------------

CPropertyEnum::~CPropertyEnum() = default;
