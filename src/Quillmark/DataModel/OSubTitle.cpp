// Subtitle assets: member table, stored values, owned parts and rows.
#include "OSubTitle.h"

#include "OSubPicDcs.h"
#include "dmAudioKinds.h"
#include "dmMemberChain.h"
#include "dmReach.h"
#include "dmSetters.h"
#include "dmText.h"

#include "OConversion.h"
#include "OIcon.h"

#include "PropertyEntry.h"
#include "ZuzPersist.h"
#include "ZuzTypes.h"

#include <string_view>

// Defines the subtitle asset on top of OImage: two plain values, a directory path and a format
// number, and two owned parts, a display start command and a conversion rule. Both values change
// through setters that validate, compare, store, run a hook, tell listeners and mark the object
// dirty. The parts are reached through getters, and their setters copy into the existing part
// rather than replace it. The property row methods answer for this class's own IDs, override a few
// of the base's rows, and pass the remaining IDs to OImage.
ooClassRegistration OSubTitle::sClass(kOSubTitleClassId, kOImageClassId, "OSubTitle", "Sub-Title",
                                      OSubTitle::New);

DM_DEFINE_PERSISTENT(OSubTitle, OImage, kOSubTitleClassId)

CZuzRecordMember* OSubTitle::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // Each entry ties a field's offset to its member ID and its data type or part class, so a field
  // whose type changes needs its entry changed too. The setters notify and mark dirty with the
  // same IDs.
  own.Handle(ZUZ_FIELD_OFFSET(OSubTitle, mDisplayStart), kOSubTitleDisplayStartId, "Display Start",
             kOSubPicDcsDisplayStartClassId)
      .Handle(ZUZ_FIELD_OFFSET(OSubTitle, mConversionRule), kOSubTitleConversionRuleId, "Conversion Rule",
              kOConversionRuleClassId)
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OSubTitle, mDirectoryPath), kOSubTitleDirectoryPathId,
             "Directory Path")
      .Value(kZuzLongDataType, ZUZ_FIELD_OFFSET(OSubTitle, mFormat), kOSubTitleFormatId, "Format");
  return dmFinishMetaClass<OImage>(sClass, own.Take(), members, classId);
}

// The other methods here still test the result for null before using it.
OSubPicDcsDisplayStart* OSubTitle::GetDisplayStart() {
  return dmReachPart<OSubPicDcsDisplayStart>(this, mDisplayStart, kOSubPicDcsDisplayStartClassId);
}

OConversionRule* OSubTitle::GetConversionRule() {
  return dmReachPart<OConversionRule>(this, mConversionRule, kOConversionRuleClassId);
}

MString OSubTitle::GetDirectoryPath() { return dmReadText(mDirectoryPath); }
int32_t OSubTitle::GetFormat() { return mFormat; }

namespace {

// The row of the asset's whole duration record.
constexpr uint32_t kDurationRowId = 0x68C01F40;

// SetFormat does not check against this table, so mFormat can hold a number without a text, such
// as its initial 0.
constexpr dmEnumText kFormatTexts[] = {{2, u"st_format 2"}, {3, u"Video Tron"}};

}  // namespace

// A path of more than 255 characters keeps its first 255.
bool OSubTitle::SetDirectoryPath(const MString& path) {
  // The cut comes before validation, so an overriding validator sees the shortened path.
  const MString checked =
      ValidateDirectoryPath(MString(std::u16string_view(path.c_str()).substr(0, kdmTextLongest)));
  // The comparison uses the cut path: setting the same 300-character path twice stores 255
  // characters the first time and returns false the second.
  if (checked == GetDirectoryPath()) return false;
  dmStoreText(mDirectoryPath, checked.c_str(), kdmTextLongest);
  // The hook runs after the store, so an override already reads the new path through
  // GetDirectoryPath.
  OnDirectoryPathChanged();
  Notify(int32_t(kOSubTitleDirectoryPathId), 0, 0);
  MakeDirty(kOSubTitleDirectoryPathId);
  return true;
}

MString OSubTitle::ValidateDirectoryPath(const MString& path) { return path; }
void OSubTitle::OnDirectoryPathChanged() {}

bool OSubTitle::SetFormat(int32_t format) {
  // The validator runs before the comparison with the stored number, so a format that validates to
  // the current one counts as unchanged.
  return dmSetNumber(this, mFormat, ValidateFormat(format), kOSubTitleFormatId,
                     [this] { OnFormatChanged(); });
}

int32_t OSubTitle::ValidateFormat(int32_t format) { return format; }
void OSubTitle::OnFormatChanged() {}

// The own command takes the given one's values, and the resolution of
// the given one's timing: PAL at 25 frames a second, else NTSC.
void OSubTitle::SetDisplayStart(OSubPicDcsDisplayStart* command) {
  OSubPicDcsDisplayStart* own = GetDisplayStart();
  // A null command leaves the own one as it is; this method cannot clear it.
  if (!own || !command || own == command) return;
  own->Assign(*command);
  const bool pal = command->GetStartTimeToVideo().GetFrameType() == kFrameType25;
  // Set after the copy, so the resolution chosen here is the one that stands. A later
  // ResolutionChanged replaces it with the asset's own.
  own->SetResolution(pal ? kResolutionPAL : kResolutionNTSC);
}

void OSubTitle::SetConversionRule(OConversionRule* rule) {
  OConversionRule* own = GetConversionRule();
  // Only the contents are copied: mConversionRule keeps pointing at the asset's own part, and the
  // caller keeps its rule.
  if (own && rule && own != rule) own->CopyFrom(*rule);
}

// The base's rule, then the display start follows the asset's resolution.
void OSubTitle::ResolutionChanged() {
  OImage::ResolutionChanged();
  if (OSubPicDcsDisplayStart* command = GetDisplayStart()) command->SetResolution(GetResolution());
}

void OSubTitle::DeleteContents() {
  // The base goes first, then each owned part. A further part needs a line here as well as an
  // entry in InitMetaClass.
  OImage::DeleteContents();
  dmLetPartGo(this, mDisplayStart, kOSubPicDcsDisplayStartClassId);
  dmLetPartGo(this, mConversionRule, kOConversionRuleClassId);
}

// ---- rows ------------------------------------------------------------------------------------------

bool OSubTitle::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The ID decides what value must point to: an int32_t for the format, an MString for the path.
  // Nothing checks this, so the caller must match them.
  switch (id) {
    case kOSubTitleFormatId:
      *static_cast<int32_t*>(value) = mFormat;
      return true;
    case kOSubTitleDirectoryPathId:
      *static_cast<MString*>(value) = GetDirectoryPath();
      return true;
    default:
      return OImage::GetPropertyValue(entry, id, value);
  }
}

bool OSubTitle::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  // The result is the setter's, so false can also mean that the value was the same as before.
  switch (id) {
    case kOSubTitleFormatId:
      return SetFormat(*static_cast<const int32_t*>(value));
    case kOSubTitleDirectoryPathId:
      return SetDirectoryPath(*static_cast<const MString*>(value));
    default:
      return OImage::SetPropertyValue(entry, id, value);
  }
}

// The format and path rows are locked for editing, although SetPropertyValue still accepts both
// IDs from code. Resolution and drop type are locked here whatever the base would answer.
bool OSubTitle::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubTitleFormatId:
    case kOSubTitleDirectoryPathId:
    case kODataResolutionId:
    case kODataDropTypeId:
      return false;
    case kOSubTitleConversionRuleId:
      return true;
    default:
      return OImage::CanModify(entry, id);
  }
}

// The directory path row is hidden even though AddPropertyEntry adds it; the other hidden IDs are
// not among the rows this class adds.
bool OSubTitle::CanShow(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOSubTitleDirectoryPathId:
    case kOIconElementIconId:
    case kODataFileFileId:
    case kODataFileCommentId:
    case kODataStartTimeId:
    case kODataEndTimeId:
    case kDurationRowId:
      return false;
    default:
      return OImage::CanShow(entry, id);
  }
}

void OSubTitle::AddPropertyEntry(CPropertyEntry* group) {
  OImage::AddPropertyEntry(group);
  if (!group) return;
  // Part rows name the part as their object, while the path and format rows name the asset.
  // Building the rows can therefore create a missing part through its getter.
  group->AddEntry(GetConversionRule(), kOSubTitleConversionRuleId, PropertyKind("obj "), false);
  group->AddEntry(GetDisplayStart(), kOSubTitleDisplayStartId, PropertyKind("obj "), false);
  group->AddEntry(this, kOSubTitleDirectoryPathId, PropertyKind("dir "), false);
  group->AddEntry(this, kOSubTitleFormatId, PropertyKind("enum"), false);
}

void OSubTitle::AddEnum(CPropertyEntry* entry) {
  // The entry's tag is the member ID it was added with. Other tags, and a null entry, go to the
  // base.
  if (entry && entry->GetTag() == kOSubTitleFormatId) {
    dmAddEnumTexts(entry, kFormatTexts);
    return;
  }
  OImage::AddEnum(entry);
}
