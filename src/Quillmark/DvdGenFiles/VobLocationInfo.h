// CVobLocationInfo: the VOB location information file
// ("#VOB_LOCATION_INFO"): the target, DVD-Video files and multiplex
// folders, then for every segment group (the video manager menus, each
// title set's menus and titles) where each multiplexed track lies in the
// VIDEO_TS files. Also the indented line writers of its group writers.
#pragma once

#include <string>
#include <vector>

#include "VobLocation.h"

class MFile;

// Writes text after depth tabs, then a line feed; false when the write fails.
bool WriteIndented(MFile& file, int depth, const std::string& text);
// The lines "{" and "}" at depth tabs.
bool WriteOpenBrace(MFile& file, int depth);
bool WriteCloseBrace(MFile& file, int depth);

class CVobLocationInfo {
 public:
  void SetTargetDir(const std::string& dir) { mTargetDir = dir; }
  void SetDvdVideoFilesDir(const std::string& dir) { mDvdVideoFilesDir = dir; }
  void SetMuxFilesDir(const std::string& dir) { mMuxFilesDir = dir; }
  void SetFilePath(const std::string& path) { mFilePath = path; }
  const std::string& GetFilePath() const { return mFilePath; }

  void AddGroup(CVobLocationGroup group) { mGroups.push_back(std::move(group)); }

  // Creates the file and writes it: false for an empty path, a file that
  // cannot be created, or a failed write.
  bool Write() const;
  // The file's lines into an open file; false at the first failed write.
  bool WriteTo(MFile& file) const;

 private:
  std::string mTargetDir;
  std::string mDvdVideoFilesDir;
  std::string mMuxFilesDir;
  std::string mFilePath;
  std::vector<CVobLocationGroup> mGroups;
};
