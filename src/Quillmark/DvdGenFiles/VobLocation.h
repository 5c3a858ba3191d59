// The records of the VOB location information file: a segment group
// (the video manager menus, or one title set's menus or titles) with one
// entry per track, naming where the track's VOB starts and ends in the
// VIDEO_TS files.
#pragma once

#include <string>
#include <vector>

class MFile;

class CVobLocationEntry {
 public:
  CVobLocationEntry(int kind, int number) : mKind(kind), mNumber(number) {}

  bool SetMuxFile(const std::string& text) {
    mMuxFile = text;
    return true;
  }
  bool SetStartVobFile(const std::string& text) {
    mStartVobFile = text;
    return true;
  }
  bool SetStartRelSector(int value) {
    mStartRel = value;
    return true;
  }
  bool SetStartAbsSector(int value) {
    mStartAbs = value;
    return true;
  }
  bool SetEndVobFile(const std::string& text) {
    mEndVobFile = text;
    return true;
  }
  bool SetEndRelSector(int value) {
    mEndRel = value;
    return true;
  }
  bool SetEndAbsSector(int value) {
    mEndAbs = value;
    return true;
  }

  // The entry's lines (kind 1, a track, only); true on success.
  bool Write(MFile& file) const;

 private:
  int mKind;
  int mNumber;
  std::string mMuxFile;
  std::string mStartVobFile;
  int mStartRel = 0;
  int mStartAbs = 0;
  std::string mEndVobFile;
  int mEndRel = 0;
  int mEndAbs = 0;
};

class CVobLocationGroup {
 public:
  enum group_kind_t { kVmg = 1, kVtsMenu = 2, kVtsTitle = 3 };

  CVobLocationGroup(int kind, int number) : mKind(kind), mNumber(number) {}

  bool Add(CVobLocationEntry entry) {
    mEntries.push_back(std::move(entry));
    return true;
  }
  // The header line, "{", the entries each followed by an empty line, "}".
  bool Write(MFile& file) const;

 private:
  int mKind;
  int mNumber;
  std::vector<CVobLocationEntry> mEntries;
};
