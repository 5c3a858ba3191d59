// The VOB location information file (see VobLocationInfo.h).
#include "VobLocationInfo.h"

#include "File.h"
#include "GenFormat.h"

namespace {

bool PutLocationLine(MFile& file, const std::string& text) {
  return file.FWrite(text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
}

}  // namespace

// A negative depth counts as 0, because the cast to size_t would turn it into a huge tab count.
// Depth 2 with "{" gives two tabs, the brace and a line feed.
bool WriteIndented(MFile& file, int depth, const std::string& text) {
  return PutLocationLine(file, std::string(static_cast<size_t>(depth > 0 ? depth : 0), '\t') + text + "\n");
}

bool WriteOpenBrace(MFile& file, int depth) { return WriteIndented(file, depth, "{"); }

bool WriteCloseBrace(MFile& file, int depth) { return WriteIndented(file, depth, "}"); }

// The result is kept until the file is closed, so a failed write closes it too; the lines already
// written stay on disk.
bool CVobLocationInfo::Write() const {
  if (mFilePath.empty()) return false;
  MFileUniv file;
  if (file.FOpen(GenWide(mFilePath), MFile::kCreateBinary) < 0) return false;
  const bool good = WriteTo(file);
  file.FClose();
  return good;
}

bool CVobLocationInfo::WriteTo(MFile& file) const {
  const auto path = [&](const char* key, const std::string& value) {
    return PutLocationLine(file, GenFormat("%s = \"%s\"\n", key, value.c_str()));
  };
  // The marker line comes first, then the three folders, then an empty line made by writing empty
  // text at depth 0.
  if (!WriteIndented(file, 0, "#VOB_LOCATION_INFO") || !path("TargetDirPath", mTargetDir) ||
      !path("DVD_VIDEOFilesDirPath", mDvdVideoFilesDir) || !path("MuxFilesDirPath", mMuxFilesDir) ||
      !WriteIndented(file, 0, "")) {
    return false;
  }
  // Groups come out in the order AddGroup received them, each followed by an empty line.
  for (const CVobLocationGroup& group : mGroups) {
    if (!group.Write(file) || !WriteIndented(file, 0, "")) return false;
  }
  return true;
}
