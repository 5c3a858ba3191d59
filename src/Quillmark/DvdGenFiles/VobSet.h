// C_VobSet: one VOB set (the video manager's menus, or a title set's menus
// or titles). It collects the multiplexed VOB files of its tracks and the
// VOB units of their out lists, shifting the VOBU numbers and sectors of
// later tracks so that all tracks form one continuous set; writes the
// set's cell address table (C_ADT) and VOBU address map (VOBU_ADMAP) into
// an IFO; and copies the VOB data into the VIDEO_TS files, splitting a set
// into files below 1 GiB and marking where layer 1 begins.
#pragma once

#include <string>
#include <vector>

#include "DvdGenFilesCommon.h"
#include "LinkNode.h"

class C_CellPiece;
class C_VobList;
class C_VobUnit;
class MFile;
struct SVobUnitRecord;

class C_VobSet : public U_LinkNode, public CDvdGenFilesCommon {
 public:
  static constexpr int kCancelled = -10000;
  // A title set's file index starts a new file before a unit's last sector
  // reaches file base + this many sectors (files stay below 1 GiB).
  static constexpr int kFileSectorLimit = 524287;

  explicit C_VobSet(const std::string& name = std::string());
  ~C_VobSet() override;

  // Appends a multiplexed VOB file; a part-list file contributes its parts.
  void AddVobFile(const std::string& path);
  // Reads one track's out list into the set: 0, or a negative status (-1
  // for a list without rows). first and last take the list's first and
  // last sector as written.
  int ReadOutList(const std::string& path, int* first, int* last);

  int GetTotalSectors() const;
  int GetCAdtSize() const;
  int GetVobuAdmapSize() const;
  // C_ADT and VOBU_ADMAP, each padded to a sector; 0 or a negative status.
  int WriteAddressTables(MFile& file);
  // Copies the VOB units into dir/<nameFormat with the file index>; the
  // sectors written or a negative status (kCancelled when stopped). Where
  // the set's sources are exactly the files the split makes (one track's
  // VOB in one file, or multiplexed in parts of those sizes), each file is
  // a link to its source instead (or a copy in the kernel). isTitle
  // selects the message texts; a non-empty layerScene places the layer
  // marker at the file holding the first unit of that scene.
  int WriteVobFiles(const std::string& dir, const std::string& nameFormat, const int* isTitle,
                    const std::string& copyField, const std::string& layerScene);

  C_VobUnit* FindUnitByScene(const std::string& scene) const;
  C_VobUnit* FindUnitBySceneAndStream(const std::string& scene, int stream) const;
  C_VobList* FindVobList(int vobId) const;
  // The list holding a cell piece of that scene.
  C_VobList* FindVobListByScene(const std::string& scene) const;

  const std::string& GetName() const { return mName; }
  int GetVobIdCount() const { return mVobIdCount; }
  int GetVobuCount() const { return mVobuCount; }
  int GetFilesWritten() const { return mFilesWritten; }
  int GetNextVobId() const { return mNextVobId; }
  int GetNextStartSector() const { return mNextStartSector; }
  C_VobList* GetFirstList() const { return mListHead; }
  C_VobUnit* GetFirstUnit() const { return mUnitHead; }
  const std::vector<std::string>& GetSourceFiles() const { return mSourceFiles; }

  int subPictureStreams = 0;
  int audioStreams = 0;
  int angles = 1;

 private:
  int ReadRows(const std::string& path, const std::string& text, int* first, int* last);
  int AddUnit(const SVobUnitRecord& row);

  std::string mName;
  int mVobIdCount = 0;
  int mVobuCount = 0;
  int mFilesWritten = 0;
  int mVobuOffset = 0;
  int mNextVobId = 0;
  int mNextStartSector = 0;
  C_VobList* mListHead = nullptr;
  C_VobList* mListTail = nullptr;
  C_VobUnit* mUnitHead = nullptr;
  C_VobUnit* mUnitTail = nullptr;
  std::vector<std::string> mSourceFiles;
  bool mHasSourceList = false;
};
