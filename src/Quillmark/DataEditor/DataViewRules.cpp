// The data module views' rules.
#include "DataViewRules.h"

#include "BatchCreateDataObjectThread.h"

#include "OAudio.h"
#include "ODefaultInfoDE.h"
#include "OData.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "dmListReads.h"
#include "ooDataModelFaces.h"
#include "ooObj.h"
#include "ooObjectSelect.h"

#include <algorithm>
#include <numeric>
#include <string_view>

namespace {

// DataDropOperation compares against this table by exact class id, not by inheritance, so each
// concrete still and audio class has to be listed beside its base. A new class gets 0, and
// MoveDataInto refuses it, until its id is added here.
constexpr int32_t kDataDropClasses[] = {kODataGroupClassId, kOVideoClassId,    kOStillClassId,
                                        kOYuvStillClassId,  kOMpiStillClassId, kOSubPicClassId,
                                        kOAudioClassId,     kOAC3AudioClassId, kOPcmAudioClassId,
                                        kOMpegAudioClassId, kODtsAudioClassId};

bool IsDataPlaceHolder(ooObj* object) {
  auto* data = dynamic_cast<ODataFile*>(object);
  return data && data->IsPlaceHolder();
}

// 5 stands both for a sub-picture of a type other than 0 and for an object that does not cast to
// OSubPic.
int32_t DataSubPictureImage(ooObj* object) {
  auto* subPicture = dynamic_cast<OSubPic*>(object);
  return subPicture && subPicture->GetType() == 0 ? 4 : 5;
}

// The view borrows the string's buffer, so the MString must outlive it. The sort keys own their
// names for that reason. Comparing such views goes by character code, which puts "Zoo" before
// "apple" (Z is 0x5A, a is 0x61).
std::u16string_view NameView(const MString& text) { return {text.c_str(), size_t(text.GetLength())}; }

}  // namespace

// The value is more than a label: DataTypeLess ranks by it and DataTypeText uses it as an array
// index, so the enumerators must keep their numbers. Null is accepted and falls into
// kDataGroupNone, which lets the icon, text and colour functions take null as well.
data_sort_group_t DataSortGroup(ooObj* object) {
  if (!object) return kDataGroupNone;
  if (object->IsInstanceOf(kODataGroupClassId)) return kDataGroupFolder;
  if (object->IsInstanceOf(kOVideoClassId)) return kDataGroupVideo;
  if (object->IsInstanceOf(kOAudioClassId)) return kDataGroupAudio;
  if (object->IsInstanceOf(kOStillClassId)) return kDataGroupStill;
  if (object->IsInstanceOf(kOSubPicClassId)) return kDataGroupSubPicture;
  return kDataGroupNone;
}

SDataSortKey MakeDataSortKey(ooObj* object) { return {DataSortGroup(object), dmNameOrEmpty(object)}; }

// The name counts only within one group: a video "Z" comes before an audio "A" because 1 is less
// than 2. With equal group and name neither is less, and the sort keeps their given order.
bool DataTypeLess(const SDataSortKey& a, const SDataSortKey& b) {
  if (a.group != b.group) return a.group < b.group;
  return NameView(a.name) < NameView(b.name);
}

bool DataNameLess(const SDataSortKey& a, const SDataSortKey& b) {
  return NameView(a.name) < NameView(b.name);
}

// The match is exact and case-sensitive, so "type" is refused, as is null.
bool IsDataSortKey(const char16_t* key) {
  if (!key) return false;
  const std::u16string_view text(key);
  return text == std::u16string_view(u"Type") || text == std::u16string_view(u"Name");
}

// The result lists positions in the input, not ranks. For an audio "B", a video "C" and a video
// "A", "Type" gives 2, 1, 0 and "Name" gives 2, 0, 1. Any key other than "Type", null included,
// sorts by name; IsDataSortKey is the place to refuse unknown keys.
std::vector<size_t> SortDataObjects(const std::vector<ooObj*>& objects, const char16_t* key) {
  std::vector<SDataSortKey> keys;
  keys.reserve(objects.size());
  // Group and name are read once per object here, so the comparisons below work on fixed values
  // and ask the objects nothing.
  for (ooObj* object : objects) keys.push_back(MakeDataSortKey(object));
  std::vector<size_t> order(objects.size());
  std::iota(order.begin(), order.end(), size_t(0));
  const bool byType = key && std::u16string_view(key) == std::u16string_view(u"Type");
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    return byType ? DataTypeLess(keys[a], keys[b]) : DataNameLess(keys[a], keys[b]);
  });
  return order;
}

int32_t DataTreeImage(ooObj* object) {
  switch (DataSortGroup(object)) {
    case kDataGroupFolder:
      return 0;
    case kDataGroupVideo:
      return 1;
    case kDataGroupAudio:
      return 2;
    case kDataGroupStill:
      return 3;
    case kDataGroupSubPicture:
      return DataSubPictureImage(object);
    default:
      return 6;
  }
}

// Place holders take the tree's number plus 5 (video 1 becomes 6), and a sub-picture place holder
// is 9 whatever its type. That uses up 6, the tree's number for anything else, so the list answers
// 10 there; the two numberings are not interchangeable.
int32_t DataListImage(ooObj* object) {
  const bool placeHolder = IsDataPlaceHolder(object);
  switch (DataSortGroup(object)) {
    case kDataGroupFolder:
      return 0;
    case kDataGroupVideo:
      return placeHolder ? 6 : 1;
    case kDataGroupAudio:
      return placeHolder ? 7 : 2;
    case kDataGroupStill:
      return placeHolder ? 8 : 3;
    case kDataGroupSubPicture:
      return placeHolder ? 9 : DataSubPictureImage(object);
    default:
      return 10;
  }
}

// The texts stand in the order of data_sort_group_t and are indexed by it without a range check. A
// new group needs its text at the same position, with "Error" staying at kDataGroupNone.
MString DataTypeText(ooObj* object) {
  static constexpr const char16_t* kTexts[] = {u"Folder", u"Video",       u"Audio",
                                               u"Still",  u"Sub Picture", u"Error"};
  return MString(kTexts[DataSortGroup(object)]);
}

void DataBorderColor(ooObj* object, uint8_t& red, uint8_t& green, uint8_t& blue) {
  // All three channels are cleared first, so each case below sets only the ones that are not 0.
  red = green = blue = 0;
  switch (DataSortGroup(object)) {
    case kDataGroupVideo:
      red = green = blue = 63;
      return;
    case kDataGroupStill:
      green = blue = 255;
      return;
    case kDataGroupSubPicture:
      red = blue = 255;
      return;
    default:
      return;
  }
}

// These are the same three groups that DataBorderColor gives a colour; the two lists have to
// change together.
bool HasDataBorder(ooObj* object) {
  const data_sort_group_t group = DataSortGroup(object);
  return group == kDataGroupVideo || group == kDataGroupStill || group == kDataGroupSubPicture;
}

int32_t DataDropOperation(int32_t classId) {
  return std::find(std::begin(kDataDropClasses), std::end(kDataDropClasses), classId) !=
                 std::end(kDataDropClasses)
             ? 2
             : 0;
}

ODataGroup* DataFolderOf(ooObj* object) {
  if (!object) return nullptr;
  // The object itself is tried before its parents, so a drop on a folder aims at that folder and
  // not at the one holding it.
  if (auto* folder = dynamic_cast<ODataGroup*>(object)) return folder;
  return dynamic_cast<ODataGroup*>(object->FindParentOfClass(kODataGroupClassId));
}

bool MoveDataInto(ooObj* dragged, ooObj* target) {
  ODataGroup* folder = DataFolderOf(target);
  if (!folder || !dragged || DataDropOperation(int32_t(dragged->GetClassID())) == 0) return false;
  // The holder is looked up anew at each call, because the answer after MoveData must come from
  // where the object then is. A move that did not take place therefore answers false.
  const auto holder = [dragged] { return dragged->FindParentOfClass(kODataGroupClassId); };
  // Dropping an object on its own folder, or on a neighbour in that folder, ends here without a
  // change.
  if (holder() == folder) return false;
  folder->MoveData(dragged);
  return holder() == folder;
}

bool AddDataToFolder(ooObj* parent, ooObj* child, bool nearest) {
  // Without nearest the parent must be a folder itself; a data file as parent is then refused
  // instead of being replaced by its folder.
  ODataGroup* folder = nearest ? DataFolderOf(parent) : dynamic_cast<ODataGroup*>(parent);
  if (!folder || !child || !child->IsInstanceOf(kODataAbstractClassId)) return false;
  folder->AddData(child);
  return true;
}

bool RemoveDataFromFolder(ooObj* parent, ooObj* child) {
  auto* folder = dynamic_cast<ODataGroup*>(parent);
  if (!folder || !child || !child->IsInstanceOf(kODataAbstractClassId)) return false;
  folder->RemoveData(child);
  if (ooObjectSelect* selection = ooObjectSelect::Get()) selection->DeselectAll();
  return true;
}

bool CanMultiplexDataAlone(ooObj* object) {
  const data_sort_group_t group = DataSortGroup(object);
  return group != kDataGroupNone && group != kDataGroupFolder;
}

bool StartDataImport(ODataGroup* folder, const std::vector<MString>& paths) {
  if (!folder || paths.empty()) return false;
  // NTSC stays in force when the project's database has no default info.
  resolution_t standard = kResolutionNTSC;
  if (ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(folder->GetDatabase()))
    standard = resolution_t(defaults->GetResolution());
  auto* task = new CBatchCreateDataObjectThread(folder, standard);
  for (const MString& path : paths) task->AddFile(path);
  return task->Execute();
}
