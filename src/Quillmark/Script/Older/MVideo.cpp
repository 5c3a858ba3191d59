// The "Video" block of an older workstation script.
#include "MVideo.h"

#include <vector>

#include "Duration.h"
#include "File.h"
#include "FileSpec.h"
#include "MFiles.h"
#include "MVolManager.h"
#include "MpegVideoData.h"
#include "OData.h"
#include "OVideo.h"
#include "QuillmarkFileType.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"
#include "UStringUtils.h"
#include "ZuzSwizzler.h"

namespace {

// The longest line of a multi-part list that is read whole (bytes).
constexpr int32_t kPartLineBytes = 256;

// The lines of a multi-part list after its "#" lines, without their line
// ends, read from the ANSI code page; false when it cannot be opened.
bool ReadSGIPartLines(const MString& path, std::vector<MString>& lines) {
  MFileUniv list;
  if (list.FOpen(path.c_str(), MFile::kReadText) != 0) return false;
  char line[kPartLineBytes + 1];
  while (list.FGets(line, sizeof line) == 0) {
    if (line[0] == '#') continue;
    std::string text(line);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    if (!text.empty()) lines.push_back(PathWithNativeSeparators(UStringUtils::AtoT(text.c_str()).c_str()));
  }
  list.FClose();
  return true;
}

// A new multi-part list of the parts, under the list's name made unique in
// the work folder; its path, or empty when it cannot be written.
MString WriteSGIPartList(const MString& workFolder, const MString& listPath,
                         const std::vector<MString>& parts) {
  if (workFolder.IsEmpty()) return MString();
  MString folder, name, extension;
  SplitPath(listPath.c_str(), folder, name, extension);
  MFileSpecWin wanted(DeleteTailDirectorySeparator(workFolder.c_str()) + u"/" + name + extension);
  MFileSpecWin copy;
  if (!MFileSpecWin::CreateUniqueFileSpec(wanted, extension.c_str(), copy)) return MString();
  MFiles list;
  if (list.NewInfo(copy) != 0) return MString();
  for (const MString& part : parts) {
    if (list.AddToInfoFile(MFileSpecWin(part)) != 0) return MString();
  }
  return copy.GetFilePath();
}

}  // namespace

MVideo::MVideo() : MDataFile(2) {}

MVideo::MVideo(int32_t elementKind) : MDataFile(elementKind) {}

bool MVideo::Check() {
  MDataFile::Check();
  if (GetResolution() == kResolutionPAL) mAttributes.iconTime.SetFrameType(kFrameType25);
  return true;
}

int32_t MVideo::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MDataFile::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"IconTime")) return file.ReadTimecode(mAttributes.iconTime) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"Line21File")) {
    if (file.ReadQuotedText(mLine21File) != 1) return 0;
    mHasLine21 = mLine21File.IsEmpty() ? 0 : 1;
    return 1;
  }
  if (IsSGIKeyword(key, u"ISRC")) return ReadSGIIsrcBlock(file);
  return -1;
}

bool MVideo::PrepareFiles(MVolManager& root, const MString* directory, const char16_t* kindWord) {
  if (directory) {
    MString path = GetFilePath();
    const bool inside = RelocateSGIMediaPath(path, *directory, kindWord);
    SetFilePath(path);
    if (!inside) return false;
    if (MFiles::IsQuillmarkMFiles(path) && !RelocatePartList(root, *directory)) return false;
    if (mHasLine21 == 1 && !RelocateSGIMediaPath(mLine21File, *directory, kindWord)) return false;
  }
  return ReadStream(root);
}

bool MVideo::RelocatePartList(MVolManager& root, const MString& directory) {
  const MString listPath = GetFilePath();
  std::vector<MString> lines;
  if (!ReadSGIPartLines(listPath, lines)) {
    ReportSGIImportError(u"Cannot open the multi-part file list (%s).", listPath);
    return false;
  }
  std::vector<MString> parts;
  for (const MString& line : lines) {
    const MString part = JoinSGIMediaPath(directory, u"video", BaseName(line));
    // A part that already reads as its new place: the list was moved before.
    if (part == line) return true;
    if (!CheckSGIMediaPath(part, directory)) return false;
    parts.push_back(part);
  }
  const MString copy = WriteSGIPartList(root.GetWorkFolder(), listPath, parts);
  if (copy.IsEmpty()) {
    ReportSGIImportError(u"Cannot write the relocated multi-part file list (%s).", listPath);
    return false;
  }
  SetFilePath(copy);
  return true;
}

bool MVideo::ReadStream(MVolManager& root) {
  const MString path = GetFilePath();
  const file_type_t type = UQuillmarkFileType::GetFileType(path.c_str());
  MpegVideoData stream;
  MFileSpecWin spec(path);
  if ((type != kFileTypeMpeg1Video && type != kFileTypeMpeg2Video) || stream.SetFile(spec) != 0) {
    ReportSGIImportError(u"%s is not video file.", path);
    return false;
  }
  if (stream.ShouldCreateMpegInfoFile()) ReportSGIImportInform(u"Creating video information file...");
  mAttributes.isMpeg1 = type == kFileTypeMpeg1Video ? 1 : 0;
  mAttributes.width = stream.GetHorizontalSize();
  mAttributes.height = stream.GetVerticalSize();
  mAttributes.bitRate = stream.GetBitrate();
  mAttributes.isVbr = stream.GetBitrateType() != 0 ? 1 : 0;
  stream.CheckCreateInfoFile(MpegVideoData::kWriteWhenStale);
  if (stream.CalculateDuration() < 0) {
    ReportSGIImportError(
        u"Failed to create MPEG information file(%s.info). Check directory permission or disk size", path);
    return false;
  }
  CDuration real;
  stream.GetDuration(&real);
  CorrectSGIDurations(*this, real, root.GetVersion() >= 12,
                      u"The data duration is different between script and actual MPEG stream. Fixed.");
  return true;
}

bool MVideo::ConvertInto(ODataGroup* folder) {
  TZuzSwizzler<OVideo> video(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
  if (!video) return true;
  // In the folder first: the object is then in the project, whose rules
  // (unique names, file checks) the conversion's setters follow.
  if (folder) folder->AddData(video.Get());
  MDataFile::ConvertInto(video.Get());
  video->SetLine21Switch1(static_cast<uint8_t>(mHasLine21));
  video->SetLine21File1(mLine21File);
  video->SetIconTime(mAttributes.iconTime, true);
  video->MakeIcon();
  return true;
}
