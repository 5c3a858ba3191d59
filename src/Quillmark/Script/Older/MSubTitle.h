// MSubTitle: a "SubTitle" block of an older workstation script, subtitle
// pictures grouped in sub-picture sets ("SubPicSet" blocks, MSubPicSet.h),
// each placed at an offset within the subtitle: the start of the set's
// play duration as written. The subtitle converts into a data folder of
// its own name holding its sets' folders; the track conversion places the
// sets on the tracks that name the subtitle.
//
//   SubTitle English {
//     BaseTime = 00:00:00:00
//     SubPicSet Part1 {
//       PlayDuration = (00:00:10:00, 00:00:14:29)
//       SubPicSetMode = Subtitle
//       StreamID 0 { SubPic { StartTime = 00:00:00:00  FilePath = "one.bmp" } }
//     }
//   }
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MDataFile.h"
#include "MString.h"
#include "Timecode.h"

class CSGIScriptFile;
class MSubPicSet;
class ODataGroup;

class MSubTitle : public MDataFile {
 public:
  MSubTitle();
  ~MSubTitle() override;

  // A PAL subtitle re-times its durations, its base time, its sets'
  // offsets and every set; true.
  bool Check() override;
  // "SubPicSet" and "BaseTime", after the media file's own.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Every set's files; in a script of version 13 or lower each set then
  // becomes a plain subtitle set. With a directory the subtitle's own path
  // goes under "<directory>/<kindWord>" too, unless its first set is an
  // overlay subtitle or it has no sets. False when a set or the path
  // fails.
  bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) override;
  // A data sub-folder named after the subtitle in folder, each set
  // converted into it with the subtitle's drop type, a progress mark after
  // each. False when a set fails (the sets converted before stay).
  bool ConvertInto(ODataGroup* folder);
  // Appends a set with its offset.
  void AddSet(const CTimecode& offset, std::unique_ptr<MSubPicSet> set);

  const CTimecode& GetBaseTime() const { return mBaseTime; }
  int32_t GetSetCount() const { return static_cast<int32_t>(mSets.size()); }
  MSubPicSet& GetSet(int32_t index) const { return *mSets[size_t(index)].set; }
  const CTimecode& GetSetOffset(int32_t index) const { return mSets[size_t(index)].offset; }

 private:
  struct SPlacedSet {
    CTimecode offset;
    std::unique_ptr<MSubPicSet> set;
  };

  int32_t ReadSet(CSGIScriptFile& file);

  CTimecode mBaseTime;
  std::vector<SPlacedSet> mSets;
};
