// Projects for "Create DVD Video": a project file made with the data
// model's test builders whose layout folders lie in the test's folder,
// with video tracks over MPEG-2 streams and AC-3 audio that ffmpeg makes,
// titles whose program chains are made from the tracks as a drop makes
// them, and the run itself over the project file opened again. The test's
// thread is the engine thread throughout.
#pragma once

#include "CreateDvdVideo.h"

#include "OAudio.h"
#include "ODomain.h"
#include "OEncryptionInfo.h"
#include "OLayoutInfo.h"
#include "OPGC.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoStream.h"
#include "OVideoTrack.h"
#include "PgcBuilders.h"
#include "dmTrackTest.h"
#include "ooList.h"

#include "MuxProfileGuard.h"
#include "NVCommand.h"
#include "MuxRunSupport.h"
#include "MuxTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CreateDvdTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    ZuzSetEngineDispatch(&engine);
    OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
    ASSERT_NE(layout, nullptr);
    layout->SetTargetDirectory(MString::FromUtf8(media.File("target")).c_str(), false);
    layout->SetDiscImageDirectory(MString::FromUtf8(media.File("image")).c_str(), false);
    layout->SetMultiplexerDirectory(MString::FromUtf8(media.File("mux")).c_str(), false);
    layout->SetDVDRootDirectory(MString::FromUtf8(media.File("dvd")).c_str(), false);
    // The builder gives every video space a menu language; a project
    // starts without menus.
    for (OVideoSpace* space : VideoSpaces()) {
      std::vector<ooObj*> languages;
      std::unique_ptr<ooIterator> walk(space->NewLanguageIterator(nullptr, true, 0));
      for (ooObj* l = ooIterator::SafeCurrent(walk.get()); l; l = ooIterator::SafeNext(walk.get()))
        languages.push_back(l);
      for (ooObj* language : languages) space->RemoveChild(language, true);
    }
    AddTitleRecords();
  }
  // Gives every title set its copy-management record, as the project
  // keeps one per title set.
  void AddTitleRecords() {
    OEncryptionInfo* encryption = OEncryptionInfo::GetEncryptionInfo(database.Get());
    ASSERT_NE(encryption, nullptr);
    for (int32_t n = 1; TitleSet(n); ++n) {
      if (encryption->GetTitleCMI(uint16_t(n - 1))) continue;
      TZuzSwizzler<ooObj> cmi(ooObj::CreateHeld(kOCmiClassId));
      encryption->GetTitleCMIList()->Add(cmi.Get(), true);
    }
  }
  // The video manager, then the title sets.
  std::vector<OVideoSpace*> VideoSpaces() {
    std::vector<OVideoSpace*> spaces = {OVideoMgr::GetVideoManagerOf(database.Get())};
    for (int32_t n = 1; OVTS* set = TitleSet(n); ++n) spaces.push_back(set);
    return spaces;
  }
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    dmTrackTest::TearDown();
  }

  static std::u16string Wide(const std::string& text) {
    return std::u16string(MString::FromUtf8(text).view());
  }
  static CTimecode At(int32_t frames) { return CTimecode(0, 0, 0, 0, kFrameType30) + frames; }
  // A time of the video assets' standard (30 frames/s, or 25 with pal).
  CTimecode Frame(int32_t frames) const {
    return CTimecode(0, 0, 0, 0, pal ? kFrameType25 : kFrameType30) + frames;
  }

  // Makes the media file at path with ffmpeg's arguments (the path goes
  // last); ffmpeg's status. With a media cache the file is made there
  // once, named by its arguments, and linked (else copied) to the path.
  int MakeMedia(const std::string& path, std::vector<std::string> argv) {
    int status = -1;
    if (mediaCache.empty()) {
      argv.push_back(path);
      filetest::RunAndCapture(argv, &status);
      return status;
    }
    std::string key;
    for (const std::string& a : argv) key += a + '\n';
    const std::string name = std::filesystem::path(path).filename().string();
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>()(key));
    const std::string cached = mediaCache + "/" + hash + "-" + name;
    if (!filetest::Exists(cached)) {
      // Made under a passing name (same extension), so a stopped run never
      // leaves a partial file under the final one.
      const std::string making = mediaCache + "/" + hash + ".making-" + name;
      argv.push_back(making);
      filetest::RunAndCapture(argv, &status);
      if (status != 0 || std::rename(making.c_str(), cached.c_str()) != 0) {
        std::remove(making.c_str());
        return status != 0 ? status : -1;
      }
    }
    std::error_code failed;
    if (::link(cached.c_str(), path.c_str()) != 0)
      std::filesystem::copy_file(cached, path, std::filesystem::copy_options::overwrite_existing, failed);
    return failed ? -1 : 0;
  }

  // An NTSC (PAL with pal) 4:3 MPEG-2 video asset of the frames (closed
  // GOPs of 15, within the disc's rates) over ffmpeg's lavfi source, its
  // facts read from the file.
  OVideo* VideoAsset(const std::string& name, int32_t frames, const std::string& source = "testsrc") {
    const std::string path = media.File(name + ".m2v");
    std::vector<std::string> argv = muxtest::LavfiMpeg2Arguments(
        source + (pal ? "=size=720x576:rate=25" : "=size=720x480:rate=30000/1001"), frames, "4M");
    argv.insert(argv.end(), {"-maxrate", "8M", "-bufsize", "1835k", "-aspect", "4:3", "-g", "15", "-bf", "2",
                             "-flags", "+cgop", "-sc_threshold", "1000000000", "-f", "mpeg2video"});
    if (!videoFilter.empty()) argv.insert(std::find(argv.begin(), argv.end(), "-c:v"), {"-vf", videoFilter});
    const int status = MakeMedia(path, argv);
    EXPECT_EQ(status, 0) << name;
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    root->AddData(video);
    filetest::MessageLog log;
    EXPECT_TRUE(video->SetFilePath(MString::FromUtf8(path), true))
        << path << ::testing::PrintToString(log.messages);
    return video;
  }

  // A 48 kHz stereo AC-3 asset of the frames' length (a sine of the pitch).
  OAC3Audio* Ac3Asset(const std::string& name, int32_t frames, int pitch = 440) {
    const std::string path = media.File(name + ".ac3");
    const int status =
        MakeMedia(path, {muxtest::kFfmpeg, "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                         "sine=frequency=" + std::to_string(pitch) + ":sample_rate=48000", "-ac", "2", "-t",
                         std::to_string(frames * 1001.0 / 30000.0), "-c:a", "ac3", "-b:a", "192k"});
    EXPECT_EQ(status, 0) << path;
    auto* audio = Keep(dynamic_cast<OAC3Audio*>(ooObj::CreateHeld(kOAC3AudioClassId)));
    root->AddData(audio);
    filetest::MessageLog log;
    EXPECT_TRUE(audio->SetFilePath(MString::FromUtf8(path), true))
        << path << ::testing::PrintToString(log.messages);
    return audio;
  }

  // A video track of the frames playing its own video from its start, a
  // scene every `sceneFrames` frames ("<name>-s1", ...) and one AC-3
  // stream per pitch.
  OVideoTrack* MovieTrack(const std::string& name, int32_t frames, int32_t sceneFrames,
                          const std::vector<int>& pitches = {440}) {
    OVideoTrack* track = NewTrack(Wide(name));
    OVideo* video = VideoAsset(name, frames);
    Play(track->GetMainVideoStream(), kOMainVideoPlayClassId, Frame(0), video, Frame(0), Frame(frames));
    for (int32_t start = 0, n = 1; start < frames; start += sceneFrames, ++n) {
      const std::string scene = name + "-s" + std::to_string(n);
      OScene* made = start == 0 ? track->GetFirstScene() : nullptr;
      if (made) {
        made->SetName(Wide(scene), true, false);
      } else {
        Keep(dmAddScene(track, Frame(start), Wide(scene)));
      }
    }
    int n = 0;
    for (const int pitch : pitches)
      EXPECT_NE(track->AddAudioPlay(Ac3Asset(name + "-a" + std::to_string(++n), frames, pitch)), nullptr);
    return track;
  }

  OVideoTrack* NewTrack(const std::u16string& name) {
    return dmNewVideoTrack(database.Get(), name, [this](auto* made) { return Keep(made); });
  }

  OVTS* TitleSet(int32_t number) { return OVTS::GetVTSByNumber(database.Get(), number); }
  // Appends a title set of one title, with its copy-management record.
  OVTS* AddTitleSetOfOneTitle() {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* set = dynamic_cast<OVTS*>(dmAppendNamed(scenario->GetVTSList(), kOVTSClassId, u"VTS"));
    if (set) dmAppendNamed(set->GetTitleList(), kOTitleClassId, u"Title");
    AddTitleRecords();
    return set;
  }

  // The benchmarks' title: `frames` frames of test picture with noise,
  // which brings it to a real title's bit rate, made into title 1 of title
  // set 1; its media kept in the folder `cacheFolder`.
  OAction* NoisyMovieTitle(const std::string& cacheFolder, int32_t frames) {
    mediaCache = cacheFolder;
    videoFilter = "noise=alls=12:allf=t";
    ::mkdir(mediaCache.c_str(), 0700);
    OVideoTrack* track = MovieTrack("movie", frames, 900);
    return track ? TitleFromTrack(TitleSet(1), 1, track) : nullptr;
  }

  // The title's program chain made from the track (a program per scene,
  // each a part of title), the track placed among its title set's title
  // tracks.
  OAction* TitleFromTrack(OVTS* set, int32_t title, OTrack* track) {
    OTitle* domain = set ? set->GetTitle(title) : nullptr;
    EXPECT_NE(domain, nullptr);
    if (!domain) return nullptr;
    OAction* pgc = domain->CreatePGCFromTrack(track, nullptr);
    EXPECT_NE(pgc, nullptr);
    if (auto* chain = dynamic_cast<OPGC*>(pgc)) {
      std::unique_ptr<ooIterator> walk(chain->NewProgramIterator(nullptr, true, 0));
      for (ooObj* program = ooIterator::SafeCurrent(walk.get()); program;
           program = ooIterator::SafeNext(walk.get()))
        if (domain->GetPTTNumber(program) == 0) domain->AddPTT(program, false);
    }
    if (set->IsTitleTrackAbsent(track)) set->AddTitleTrack(track, false);
    return pgc;
  }

  // The scenario's first-play chain with the one pre-command JumpTT to the
  // title, as a disc starts its first title.
  void FirstPlayJumpsTo(int32_t title) {
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    auto* firstPlay = dynamic_cast<OPGCAbstract*>(scenario->CreateFirstPGC());
    ASSERT_NE(firstPlay, nullptr);
    C_NVCommand jump;
    jump.Set_CMD_JUMP(JUMP_TT, title, 0, FP_DOM, MENUID_NONE);
    dmAppendCommand(firstPlay->GetPreCommandList(), u"start")->StoreCommand(jump);
  }

  // Commits, closes and opens the project file again, then runs "Create
  // DVD Video" over it.
  createdvd::Run Create(bool layOut = true) {
    createdvd::Run run;
    if (!Reopen()) {
      ADD_FAILURE() << "the project did not open again";
      return run;
    }
    return createdvd::CreateDvdVideo(database.Get(), engine, layOut);
  }

  std::string Dvd() const { return media.File("dvd"); }

  ProfileGuard profile;
  filetest::TempFolder media;
  // Where the media ffmpeg makes are kept between runs (empty: none).
  std::string mediaCache;
  // A filter on the video assets' source (empty: none), e.g. noise that
  // brings a long title to the bit rate of a real one.
  std::string videoFilter;
  // The video assets are PAL (720 x 576 at 25 frames/s) and the tracks
  // timed at 25 frames/s.
  bool pal = false;
  dmEngineQueue engine;
};
