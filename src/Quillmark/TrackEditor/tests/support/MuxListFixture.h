// A fixture for the list writers (the track's and the preview
// generator's): a project with a video track built through the data
// model's builders, assets with file paths of our own or pictures written
// at test time, and the job's files read back line by line (each line
// checked for its CR LF end) and through the multiplexer's list reader.
#pragma once

#include "CMakeMuxList.h"
#include "CMuxListGenerator.h"
#include "FileTestSupport.h"
#include "dmTrackTest.h"

#include "MuxEntry.h"
#include "MuxList.h"
#include "OAudio.h"
#include "OHighlightPlay.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "OverlexTestSupport.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class MuxListFixture : public dmTrackTest {
 protected:
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  // The time at 25 frames a second.
  static CTimecode AtPal(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType25) + frames; }

  OVideoTrack* NewTrack(const std::u16string& name) {
    return dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
  }

  // An asset of the class whose own time runs from 00:00:00:00 for the
  // frames, with the file and name given.
  template <class Asset>
  Asset* NewAsset(int32_t classId, const std::u16string& file, const std::u16string& name, int32_t frames,
                  resolution_t resolution = kResolutionNTSC) {
    auto* asset = Keep(dynamic_cast<Asset*>(ooObj::CreateHeld(classId)));
    root->AddData(asset);
    const bool pal = resolution == kResolutionPAL;
    CDuration record = dmSpan(pal ? AtPal(0) : At(0), pal ? AtPal(frames) : At(frames));
    record.SetResolution(resolution);
    record.SetDropType(kNonDrop);
    asset->SetDurationRecord(record);
    dmPokeText(asset, kODataFileFileId, file);
    asset->SetName(name, false, false);
    return asset;
  }

  // A picture in the folder (BMP): a frame of emphasis 2 round a pattern
  // box on the background, in the sub-picture encoder's rule colours; the
  // codes of its pixels, top line first, in `codes` when given.
  MString Picture(const std::string& name, int width, int height, std::vector<int>* codes = nullptr) const {
    const std::vector<int> drawn = overlextest::FramedCodes(width, height);
    EXPECT_TRUE(overlextest::WriteBmp(folder.File(name), overlextest::FromCodes(width, height, drawn)));
    if (codes) *codes = drawn;
    return folder.Wide(name);
  }

  OVideo* NewClip(const std::u16string& file, int32_t frames) {
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, At(0), At(frames));
    dmPokeText(video, kODataFileFileId, file);
    return video;
  }

  // The track's main video: the clip played whole from the track's start.
  void MainVideo(OVideoTrack* track, OVideo* clip, int32_t start, int32_t frames) {
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, At(start), clip, At(0), At(frames));
  }

  bool Make(OTrack* track, bool generatorMode = false, bool field1 = false, bool field2 = false) {
    CMakeMuxList writer;
    return writer.MakeMuxList(track, MFileSpecWin(Base()), generatorMode, field1, field2);
  }

  // The preview generator's job for the object (and the stretch, when
  // given) at Base().
  bool Generate(ooObj* object, int32_t streamNumber = 0, const CDuration* stretch = nullptr) {
    CMuxListGenerator generator;
    generator.SetObject(object, streamNumber);
    if (stretch) generator.SetDuration(*stretch);
    return generator.MakeMuxList(MFileSpecWin(Base()));
  }
  // The line with the support-data folder written "<data>/", the project's
  // encoded-data folder "<enc>/" and the job's folder "<job>/".
  std::string Neutral(std::string line) const {
    const std::pair<std::string, const char*> folders[] = {
        {CQuillmarkDirectories::GetSupportDataDirectory().ToUtf8(), "<data>/"},
        {CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str()).ToUtf8(), "<enc>/"},
        {folder.File(""), "<job>/"}};
    for (const auto& [path, name] : folders)
      for (size_t at = line.find(path); at != std::string::npos; at = line.find(path, at))
        line.replace(at, path.size(), name);
    return line;
  }
  std::vector<std::string> NeutralList(const char* kind) const {
    std::vector<std::string> lines = List(kind, 1);
    for (std::string& line : lines) line = Neutral(line);
    return lines;
  }

  MString Base() const { return folder.Wide("T1-info.txt"); }
  std::string Path(const char* kind, int32_t n) const {
    return Base().ToUtf8() + "." + kind + "-" + std::to_string(n) + ".lst";
  }

  // The file's lines without their ends; every line must end with CR LF.
  static std::vector<std::string> Lines(const std::string& path) {
    const std::string bytes = filetest::ReadAll(path);
    std::vector<std::string> lines;
    size_t from = 0;
    while (from < bytes.size()) {
      const size_t end = bytes.find("\r\n", from);
      EXPECT_NE(end, std::string::npos) << path << " ends without CR LF";
      if (end == std::string::npos) break;
      EXPECT_EQ(bytes.substr(from, end - from).find('\n'), std::string::npos) << path << ": a bare line feed";
      lines.push_back(bytes.substr(from, end - from));
      from = end + 2;
    }
    return lines;
  }
  std::vector<std::string> Info() const { return Lines(Base().ToUtf8()); }
  std::vector<std::string> List(const char* kind, int32_t n) const { return Lines(Path(kind, n)); }

  // The list's entries as the multiplexer reads them: keyword and number.
  static std::vector<std::string> Read(const std::string& path) {
    MuxList list;
    EXPECT_EQ(list.ReadList(MString::FromUtf8(path).c_str()), 0) << path;
    std::vector<std::string> entries;
    for (MuxEntry* entry = list.GetHead(); entry; entry = list.GetNext())
      entries.push_back(entry->GetTypeName().ToUtf8() + " " + std::to_string(entry->GetId()));
    return entries;
  }

  filetest::TempFolder folder;
};
