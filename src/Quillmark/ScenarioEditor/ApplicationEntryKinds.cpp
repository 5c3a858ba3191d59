// The application's entry kind table and its registration.
#include "ApplicationEntryKinds.h"

#include <cstdint>
#include <new>

#include "ButtonReferencePropertyEntry.h"
#include "ChapterBreaksPropertyEntry.h"
#include "FieldPropertyEntry.h"
#include "FilepathPropertyEntry.h"
#include "NamePropertyEntry.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "ValueObjectPropertyEntry.h"
#include "ooListEntry.h"
#include "ooReferenceEntry.h"

namespace {

// Who registers a kind of the table.
enum class EKindOwner { kEngine, kObjectLayer, kHere };

// One kind of the table: its code, its parent's, its class's registration
// pointer and factory, and who registers it.
struct SEntryKindRow {
  uint32_t kind;
  // Written as 0 only in the "gnrl" row, the root of the chain. "bref", for instance, leads to
  // "ref ", "obj ", "grp " and then "gnrl".
  uint32_t parentKind;
  // The address of the class's static pointer rather than its value, so registering can fill the
  // pointer and unregistering can clear it although the table is const.
  CPropertyEntryMetaClass** meta;
  NewPropertyEntryFunc factory;
  // Only kHere rows are created and deleted by the two functions below; they pass over rows of the
  // other owners.
  EKindOwner owner;
};

// Both codes go through PropertyKind, which is why the "gnrl" row, whose parent is a plain 0, is
// written out without the macro.
#define QM_KIND_ROW(code, parent, Class, owner) \
  { PropertyKind(code), PropertyKind(parent), &Class::sMeta, &Class::New, EKindOwner::owner }

// In registration order.
const SEntryKindRow kEntryKindRows[] = {
    QM_KIND_ROW("blob", "obj ", CBlobPropertyEntry, kEngine),
    QM_KIND_ROW("schr", "num ", CCharPropertyEntry, kEngine),
    QM_KIND_ROW("clst", "fld ", CChecklistPropertyEntry, kHere),
    QM_KIND_ROW("dble", "num ", CDoublePropertyEntry, kEngine),
    QM_KIND_ROW("enum", "slng", CEnumPropertyEntry, kEngine),
    QM_KIND_ROW("fld ", "gnrl", CFieldPropertyEntry, kEngine),
    QM_KIND_ROW("name", "text", CNamePropertyEntry, kHere),
    QM_KIND_ROW("path", "text", CFilepathPropertyEntry, kHere),
    QM_KIND_ROW("save", "path", CFileSavePropertyEntry, kHere),
    QM_KIND_ROW("font", "text", CFontPropertyEntry, kEngine),
    QM_KIND_ROW("dir ", "text", CDirectoryPathPropertyEntry, kHere),
    QM_KIND_ROW("flt ", "num ", CFloatPropertyEntry, kEngine),
    QM_KIND_ROW("grp ", "gnrl", CGroupPropertyEntry, kEngine),
    QM_KIND_ROW("icon", "obj ", CIconPropertyEntry, kHere),
    QM_KIND_ROW("slng", "num ", CLongPropertyEntry, kEngine),
    QM_KIND_ROW("num ", "fld ", CNumericPropertyEntry, kEngine),
    QM_KIND_ROW("obj ", "grp ", CObjectPropertyEntry, kEngine),
    QM_KIND_ROW("ref ", "obj ", CReferencePropertyEntry, kObjectLayer),
    QM_KIND_ROW("bref", "ref ", CButtonReferencePropertyEntry, kHere),
    {PropertyKind("gnrl"), 0, &CPropertyEntry::sMeta, &CPropertyEntry::New, EKindOwner::kEngine},
    QM_KIND_ROW("rtf ", "blob", CRTFPropertyEntry, kEngine),
    QM_KIND_ROW("ssht", "num ", CShortPropertyEntry, kEngine),
    QM_KIND_ROW("text", "fld ", CStringPropertyEntry, kEngine),
    QM_KIND_ROW("time", "fld ", CTimecodePropertyEntry, kEngine),
    QM_KIND_ROW("ubyt", "num ", CUCharPropertyEntry, kEngine),
    QM_KIND_ROW("ulng", "num ", CULongPropertyEntry, kEngine),
    QM_KIND_ROW("usht", "num ", CUShortPropertyEntry, kEngine),
    QM_KIND_ROW("bool", "fld ", CBooleanPropertyEntry, kEngine),
    QM_KIND_ROW("colr", "obj ", CColorPropertyEntry, kHere),
    QM_KIND_ROW("ctst", "obj ", CContrastPropertyEntry, kHere),
    QM_KIND_ROW("pxar", "obj ", CPixelAreaPropertyEntry, kHere),
    QM_KIND_ROW("rect", "obj ", CRectPropertyEntry, kHere),
    QM_KIND_ROW("size", "obj ", CSizePropertyEntry, kHere),
    QM_KIND_ROW("conv", "obj ", CConversionPropertyEntry, kHere),
    QM_KIND_ROW("list", "obj ", CListPropertyEntry, kObjectLayer),
    QM_KIND_ROW("rlst", "obj ", CReferenceListPropertyEntry, kObjectLayer),
    QM_KIND_ROW("ilst", "list", CInteractiveListPropertyEntry, kHere),
    QM_KIND_ROW("chap", "ilst", CChapterBreaksPropertyEntry, kHere),
};

#undef QM_KIND_ROW

}  // namespace

void RegisterApplicationEntryKinds() {
  // The engine and the object layer go first because rows created below name their kinds as
  // parents: "name" sits under "text", "ilst" under "list" and "bref" under "ref ".
  RegisterPropertyEntryKinds();
  ooRegisterListEntryKind();
  ooRegisterReferenceEntryKind();
  const CPropertyEntryMetaList& registry = CPropertyEntryMetaList::GetMetaList();
  // A kHere row whose parent is also a kHere row stands after it, as "save" after "path" and
  // "chap" after "ilst". Keep that order when adding a row, so a parent's turn comes before its
  // child's.
  for (const SEntryKindRow& row : kEntryKindRows) {
    // A pointer that is already set makes a second call create nothing. The registry is asked as
    // well, because the code may be taken while this class's own pointer is still null; the
    // pointer then stays null.
    if (row.owner != EKindOwner::kHere || *row.meta || registry.GetMetaClass(row.kind)) continue;
    *row.meta = new (std::nothrow) CPropertyEntryMetaClass(row.kind, row.parentKind, row.factory);
  }
}

void UnregisterApplicationEntryKinds() {
  for (const SEntryKindRow& row : kEntryKindRows) {
    if (row.owner != EKindOwner::kHere) continue;
    // Deleting null does nothing, so rows that were never created need no test. The pointer is
    // cleared afterwards because a set one would make a later registration skip the row.
    delete *row.meta;  // leaves the registry
    *row.meta = nullptr;
  }
}
