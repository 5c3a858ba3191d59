// The subtitle blocks of an older workstation script.
#include "MSubTitle.h"

#include "MSubPicSet.h"
#include "MVolManager.h"
#include "OData.h"
#include "SGIConversionServices.h"
#include "SGIMediaPreparation.h"
#include "SGIMemberReaders.h"
#include "SGIRetime.h"
#include "SGIScriptFile.h"
#include "ZuzSwizzler.h"

namespace {

// The last format version whose sets all count as plain subtitles.
constexpr int32_t kSGILastModelessVersion = 13;

}  // namespace

MSubTitle::MSubTitle() : MDataFile(7) {}

MSubTitle::~MSubTitle() = default;

bool MSubTitle::Check() {
  // The subtitle's resolution decides for its sets too; a set's own resolution is not asked.
  if (GetResolution() != kResolutionPAL) return true;
  MDataFile::RetimeForPAL();
  RetimeTimecodeForPAL(mBaseTime);
  // The offsets are times of the subtitle: they count as its times do.
  for (SPlacedSet& placed : mSets) {
    RetimeTimecodeForPAL(placed.offset);
    placed.set->RetimeForPAL();
  }
  return true;
}

int32_t MSubTitle::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDataFile::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"SubPicSet")) return ReadSet(file);
  if (IsSGIKeyword(key, u"BaseTime")) return file.ReadTimecode(mBaseTime) == 1 ? 1 : 0;
  return -1;
}

int32_t MSubTitle::ReadSet(CSGIScriptFile& file) {
  auto set = std::make_unique<MSubPicSet>();
  if (set->ReadBlock(file) != 1) return 0;
  // The start is copied before the play duration is moved, which would lose it. A duration of
  // (00:00:10:00, 00:00:14:29) gives the offset 00:00:10:00.
  const CTimecode offset = set->GetPlayDuration().GetStartTime();
  set->MovePlayDurationToStart();
  AddSet(offset, std::move(set));
  return 1;
}

void MSubTitle::AddSet(const CTimecode& offset, std::unique_ptr<MSubPicSet> set) {
  // A null set is dropped, so the loops over mSets can use placed.set untested.
  if (set) mSets.push_back(SPlacedSet{offset, std::move(set)});
}

bool MSubTitle::PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) {
  for (SPlacedSet& placed : mSets) {
    if (!placed.set->PrepareFiles(root, directory, kindWord)) return false;
    // The set's files come first, while its mode is still the one written. The change has to
    // precede the test of the first set below: in a version 13 script that set no longer counts as
    // an overlay, so the subtitle's own path is relocated.
    if (root.GetVersion() <= kSGILastModelessVersion) placed.set->SetSetMode(MSubPicSet::kModeSubtitle);
  }
  // The first set decides; a subtitle without sets keeps its path.
  if (!directory || mSets.empty()) return true;
  if (mSets.front().set->GetSetMode() == MSubPicSet::kModeOverlaySubtitle) return true;
  MString path = GetFilePath();
  const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
  SetFilePath(path);
  return inside;
}

bool MSubTitle::ConvertInto(ODataGroup* folder) {
  TZuzSwizzler<ODataGroup> subFolder(folder ? folder->CreateSubFolder(GetName()) : nullptr);
  // The sets' folders go inside this one, so a null folder or a sub-folder that cannot be made
  // ends the conversion before a set is touched.
  if (!subFolder) return false;
  uint32_t progress = 0;
  for (const SPlacedSet& placed : mSets) {
    if (!placed.set->ConvertInto(subFolder.Get(), GetDropType())) return false;
    StepProgress(progress);
  }
  EndProgress(progress);
  return true;
}
