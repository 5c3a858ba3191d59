// What the subtitle encoding task's tests share: a project with one track
// and its sub-picture streams, the test's thread as the engine thread
// (dmTaskScope: posted work served from the dispatcher's queue, changes
// off that thread counted), the run's log, pictures drawn in the encoder's
// built-in rule colours, and for each stream a format 2 list with its
// settings object read the way the import window reads it.
#pragma once

#include "dmTaskScope.h"
#include "dmTrackTest.h"

#include "EncodeSubTitleThread.h"
#include "SubtitleTextFile.h"

#include "OConversion.h"
#include "OData.h"
#include "ODefaultInfoDE.h"
#include "OSubTitle.h"
#include "OTrackDataStream.h"
#include "ooList.h"

#include "GlossenTestSupport.h"
#include "OverlexTestSupport.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

// A list record: start and end as frame counts at 30 frames a second.
struct StfRecord {
  int start, end;
  std::string file;
};

// A timecode's text at 30 frames a second.
inline std::string StfTime(int frames) {
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%02d", frames / 108000, frames / 1800 % 60,
                frames / 30 % 60, frames % 30);
  return text;
}

class SubtitleTaskFixture : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Subtitled"));
    pictures = folder.Path("pictures");
    std::filesystem::create_directories(pictures);
  }
  void TearDown() override {
    EXPECT_EQ(dmTaskScope::OffEngineChanges(), 0) << "a change ran off the engine thread";
    dmTrackTest::TearDown();
    CThreadDispatcher::DeleteAll();
  }

  // A picture of the codes (all background when none) in the pictures'
  // folder.
  std::string Picture(const std::string& name, int width, int height, std::vector<int> codes = {}) {
    if (codes.empty()) codes.assign(size_t(width) * size_t(height), 0);
    const std::string path = pictures + "/" + name;
    EXPECT_TRUE(overlextest::WriteBmp(path, overlextest::FromCodes(width, height, codes)));
    return path;
  }
  // A format 2 list of the records (with the header lines given) in the
  // project's folder.
  std::string List(const std::string& name, const std::vector<StfRecord>& records,
                   const std::string& header = "") {
    std::string text = "st_format 2\r\n" + header + "SP_NUMBER START_TIME END_TIME FILE_NAME\r\n";
    int n = 0;
    for (const StfRecord& r : records)
      text += std::to_string(++n) + " " + StfTime(r.start) + " " + StfTime(r.end) + " " + r.file + "\r\n";
    const std::string path = folder.Path(name);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    EXPECT_NE(file, nullptr);
    if (file) {
      std::fwrite(text.data(), 1, text.size(), file);
      std::fclose(file);
    }
    return path;
  }
  // Three pictures for a decoder to judge, 600 x 100 in the pictures'
  // folder: the glyphs, the same with their three colours turned round, and
  // a frame, shown 1.5 s, 1 s and 3 s; with the records that list them.
  struct JudgedPictures {
    std::vector<glossentest::Bitmap> bitmaps;
    std::vector<std::string> names;
    std::vector<StfRecord> records;
  };
  JudgedPictures ThreeJudgedPictures() {
    JudgedPictures three;
    glossentest::Bitmap turned = glossentest::Glyphs(600, 100);
    for (int& code : turned.codes) code = code == 0 ? 0 : code % 3 + 1;
    three.bitmaps = {glossentest::Glyphs(600, 100), turned, glossentest::Frame(600, 100)};
    three.names = {"glyphs.bmp", "turned.bmp", "frame.bmp"};
    const struct { int start, end; } spans[3] = {{30, 75}, {120, 150}, {210, 300}};
    for (size_t i = 0; i < 3; ++i) {
      Picture(three.names[i], 600, 100, three.bitmaps[i].codes);
      three.records.push_back({spans[i].start, spans[i].end, three.names[i]});
    }
    return three;
  }
  // The rule lines that name the colours the judged pictures are drawn in.
  static constexpr const char* kJudgedColorRules =
      "Color (2 3 4 1)\r\nContrast (15 15 15 0)\r\nBG ( 255 0 255 = = = )\r\n"
      "PA ( 0 0 0 = = = )\r\nE1 ( 255 0 0 = = = )\r\nE2 ( 0 0 255 = = = )\r\n";
  // Records of `count`, one second apart and half a second long from
  // second 1, all showing the picture.
  static std::vector<StfRecord> Spaced(int count, const std::string& picture) {
    std::vector<StfRecord> records;
    for (int i = 0; i < count; ++i) records.push_back({30 + 30 * i, 45 + 30 * i, picture});
    return records;
  }
  // The settings of an NTSC stream whose images are in the pictures'
  // folder, read from the list as the import window reads it.
  OSubTitle* Settings(const std::string& list) {
    OSubTitle* settings = Keep(OSubTitle::Create());
    root->AddData(settings);
    settings->SetResolution(kResolutionNTSC);
    settings->SetDirectoryPath(MString::FromUtf8(pictures));
    // The project's default sub-picture rule, as the window gives it.
    ODefaultInfoDE* defaults = ODefaultInfoDE::GetDefaultInfoDE(database.Get());
    if (ODefaultInfoSubPic* subPics = defaults ? defaults->GetDefaultSubPic() : nullptr)
      if (auto* rule = dynamic_cast<OConversionRule*>(subPics->GetDefaultSubpictureConversionRule()))
        settings->SetConversionRule(rule);
    if (auto reader = CSubtitleTextFile::Create(MString::FromUtf8(list))) reader->InitFromSubTitle(*settings);
    return settings;
  }
  OSubPicStream* Stream(int n) {
    while (static_cast<int>(streams.size()) < n)
      streams.push_back(Keep(dmAddSubPicStream(track, static_cast<int16_t>(streams.size() + 1))));
    return streams[size_t(n - 1)];
  }
  ODataGroup* Folder(int n) {
    return Keep(root->CreateSubFolder(MString::FromUtf8("subs-st" + std::to_string(n))));
  }
  // Stream n of the task takes the list, its settings, a folder and the
  // track's stream n.
  ODataGroup* SetUpStream(CEncodeSubTitleThread& task, int n, const std::string& list) {
    ODataGroup* made = Folder(n);
    task.SetSubtitleFile(n, MString::FromUtf8(list));
    task.SetSubTitleSettings(n, Settings(list));
    task.SetDataFolder(n, made);
    task.SetSubPicStream(n, Stream(n));
    return made;
  }
  // Executes the task and serves the queue until it ended.
  static void Run(CEncodeSubTitleThread* task) {
    ASSERT_TRUE(task->Execute());
    dmTaskScope::ServeUntilNoTask(kEncodeSubTitleThreadType);
  }
  // The start times of the stream's plays, in order.
  static std::vector<std::string> PlayTimes(OSubPicStream* stream) {
    std::vector<std::string> times;
    for (int32_t i = 0; i < stream->GetPlayCount(); ++i) {
      auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
      MString text;
      if (play) play->GetStartTimeToVideo().GetTime(text);
      times.push_back(text.ToUtf8());
    }
    return times;
  }
  static int32_t CountIn(ODataGroup* group) {
    ooOrderedList* list = group->GetDataList();
    return list ? list->GetCount() : 0;
  }

  std::string pictures;
  dmTaskScope scope;
  dmTaskMessages log;
  OTrack* track = nullptr;
  std::vector<OSubPicStream*> streams;
};
