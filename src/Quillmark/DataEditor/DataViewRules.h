// The rules of the data module's views, kept apart from the windows: how
// the tree and the list sort a folder's children ("Type" and "Name"),
// which icon and type text an object shows, the frame colour of its
// picture, which dragged classes the views take, the folder a command or
// a drop aims at and which assets can be multiplexed alone.
#pragma once

#include "MString.h"

#include <cstdint>
#include <vector>

class ODataGroup;
class ooObj;

// The sort groups of "Type", in order; kDataGroupNone sorts last.
enum data_sort_group_t : int32_t {
  kDataGroupFolder = 0,
  kDataGroupVideo = 1,
  kDataGroupAudio = 2,
  kDataGroupStill = 3,
  kDataGroupSubPicture = 4,
  kDataGroupNone = 5,
};

data_sort_group_t DataSortGroup(ooObj* object);

// What a sort compares of one object, read once.
struct SDataSortKey {
  data_sort_group_t group = kDataGroupNone;
  MString name;
};
SDataSortKey MakeDataSortKey(ooObj* object);
// "Type": the group, then the name by character code. "Name": the name
// alone. Either is a strict weak order.
bool DataTypeLess(const SDataSortKey& a, const SDataSortKey& b);
bool DataNameLess(const SDataSortKey& a, const SDataSortKey& b);
// Whether a folder sorts by the key: "Type" and "Name".
bool IsDataSortKey(const char16_t* key);
// The order of the objects for the key ("Type" or "Name"), as indexes into
// them; stable.
std::vector<size_t> SortDataObjects(const std::vector<ooObj*>& objects, const char16_t* key);

// The tree's icon: folder 0, video 1, audio 2, still 3, sub-picture 4
// (Type 0) or 5, anything else 6.
int32_t DataTreeImage(ooObj* object);
// The list's icon: as the tree's, place holders 6 (video), 7 (audio), 8
// (still) and 9 (sub-picture), anything else 10.
int32_t DataListImage(ooObj* object);
// "Folder", "Video", "Audio", "Still", "Sub Picture" or "Error".
MString DataTypeText(ooObj* object);
// The frame of a picture: video 63, 63, 63; still 0, 255, 255;
// sub-picture 255, 0, 255; anything else black (no frame).
void DataBorderColor(ooObj* object, uint8_t& red, uint8_t& green, uint8_t& blue);
bool HasDataBorder(ooObj* object);

// 2 (move) for folders, videos, stills, sub-pictures and audio of every
// kind; 0 for every other class.
int32_t DataDropOperation(int32_t classId);
// The object itself when it is a folder, else its nearest folder above;
// null when none.
ODataGroup* DataFolderOf(ooObj* object);
// Moves the dragged folder or data object into the folder aimed at (the
// object itself or its nearest folder): true when it is there afterwards
// and was not before. A folder into itself or one of its own folders
// stays where it is.
bool MoveDataInto(ooObj* dragged, ooObj* target);
// A data object (folder or data file) put into the parent when it is a
// folder or, with nearest, into the parent's nearest folder; false for
// anything else.
bool AddDataToFolder(ooObj* parent, ooObj* child, bool nearest);
// A data object taken out of the folder, and the application-wide
// selection cleared; false for anything else.
bool RemoveDataFromFolder(ooObj* parent, ooObj* child);
// A still, video, audio or sub-picture asset.
bool CanMultiplexDataAlone(ooObj* object);

// Starts the batch import of the files, in order, into the folder with
// the data editor's default standard of its project; false without a
// folder or a file, or when the task refused.
bool StartDataImport(ODataGroup* folder, const std::vector<MString>& paths);
