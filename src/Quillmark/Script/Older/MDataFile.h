// MDataFile: the element base of the media files of an older workstation
// script ("Video", "Audio", "Still", "SubPicSet" and "SubTitle" blocks):
// the file path, the data and play durations (kept as written too, so that
// PAL material can be re-timed once its block has been read), the
// resolution, the drop-frame type and two informative members; and the
// part of the conversion every media file shares.
#pragma once

#include <cstdint>

#include "Duration.h"
#include "MElement.h"
#include "MString.h"

class CSGIScriptFile;
class MVolManager;
class ODataFile;

class MDataFile : public MElement {
 public:
  explicit MDataFile(int32_t elementKind);

  // Re-times both durations when the material is PAL; true. It runs at the
  // block's "}", so "Resolution" may stand before or after the durations.
  bool Check() override;
  // "FilePath", "DataDuration", "PlayDuration", "Copyright", "Resolution",
  // "Source", "DropType", after the element's own.
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;
  // Moves the file paths under directory (or none) and reads the media
  // files, for the script check; the kind word names the media's folder.
  // Here nothing is done: true.
  virtual bool PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord);

  // Stores the drop type and sets it on both durations.
  void SetDropType(int32_t dropType);
  // Reads both durations again from their texts at 25 frames a second and
  // gives them the PAL resolution; a duration never given reads as zero.
  void RetimeForPAL();
  // Both durations become the play duration moved to start at 00:00:00:00
  // (its length kept), and so do their texts, which a later PAL re-timing
  // reads.
  void MovePlayDurationToStart();
  // The steps every media file's conversion shares: the file path (the
  // data model validates it and reads the file), the resolution, the drop
  // type, the element-name map; true (the data model reports what it
  // refuses).
  bool ConvertInto(ODataFile* data);

  const MString& GetFilePath() const { return mFilePath; }
  void SetFilePath(const MString& path) { mFilePath = path; }
  const CDuration& GetDataDuration() const { return mDataDuration; }
  const CDuration& GetPlayDuration() const { return mPlayDuration; }
  // The durations for the file preparation's correction.
  CDuration& GetDataDuration() { return mDataDuration; }
  CDuration& GetPlayDuration() { return mPlayDuration; }
  int32_t GetCopyright() const { return mCopyright; }
  int32_t GetResolution() const { return mResolution; }
  const MString& GetSource() const { return mSource; }
  int32_t GetDropType() const { return mDropType; }

 private:
  MString mFilePath;
  CDuration mDataDuration;
  MString mDataStartText;
  MString mDataEndText;
  CDuration mPlayDuration;
  MString mPlayStartText;
  MString mPlayEndText;
  int32_t mCopyright = 0;
  int32_t mResolution = 0;
  MString mSource;
  int32_t mDropType = 0;
};
