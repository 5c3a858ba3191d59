// Assets from media files: the three decision tables (batch import, track
// creation, per-kind operations) over files made by ffmpeg and gm and
// confirmed by ffprobe and gm first, the kind questions (cancel, "Apply
// to All" per kind of question, the prompt text), the notifications of a
// made object, and the making on the engine thread while a worker task
// imports, its questions answered on the user-interface thread.
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "CreateDataEdit.h"
#include "CreateDataEditMedia.h"
#include "FileTestSupport.h"
#include "MpegProbeSupport.h"
#include "MFiles.h"
#include "OAudio.h"
#include "OData.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "OutsideJudge.h"
#include "ScriptedAnswerer.h"
#include "dmEngineThreadTest.h"
#include "dmTestProject.h"
#include "ooObjectCache.h"

namespace {

// What an operation gives: a class id, or one of these.
constexpr int32_t kCdeNothing = 0;          // no object, no message
constexpr int32_t kCdeUnsupported = -1;     // "... is not supported file format."
constexpr int32_t kCdeTooWide = -2;         // the image size message alone
constexpr int32_t kCdeTooWideAnyKind = -3;  // the image size message, then unsupported
constexpr int32_t kCdeNotMpegVideo = -4;    // chosen as video, refused by the video asset's check
constexpr int32_t kCdeNotJudged = -99;      // left to the asset's own file check

enum CdeOperation {
  kBatch,
  kTrack,
  kVideoOrStill,
  kVideo,
  kAudio,
  kSubPicture,
  kStill,
  kAnyKind,
  kCdeOperations
};
const char* const kCdeOperationNames[kCdeOperations] = {"batch", "track",       "video or still", "video",
                                                        "audio", "sub-picture", "still",          "any kind"};

// Pretends a kind for the files it names (the kinds no file is given).
class CdeKindEdit : public CreateDataEdit {
 public:
  std::map<std::u16string, file_type_t> pretend;

 protected:
  file_type_t GetFileKind(MFiles& file) override {
    return Kind(file.GetFileSpec().GetFilePath(), [&] { return CreateDataEdit::GetFileKind(file); });
  }
  file_type_t GetFileKind(const MFileSpecWin& spec) override {
    return Kind(spec.GetFilePath(), [&] { return CreateDataEdit::GetFileKind(spec); });
  }

 private:
  file_type_t Kind(const MString& path, const std::function<file_type_t()>& real) {
    const auto found = pretend.find(std::u16string(path.view()));
    return found == pretend.end() ? real() : found->second;
  }
};

std::string CdeUnsupportedText(const std::string& path) { return path + " is not supported file format."; }
std::string CdeTooWideText(const std::string& path) {
  return "The image size( " + path +
         " ) is too big. The width should be smaller than 720 pixel for Sub-picture.";
}

class CreateDataEditTest : public dmProjectTest {
 protected:
  // Runs the operation on the file; the class made or the outcome code,
  // checking the messages that go with the code.
  int32_t Outcome(CdeKindEdit& edit, CdeOperation operation, const std::string& path) {
    dmMessageCapture messages;
    const MString wide = MString::FromUtf8(path);
    const MFileSpecWin spec(wide);
    CreateDataEdit::DataRef made;
    switch (operation) {
      case kBatch:
        edit.CreateFromPath(made, wide, kResolutionNTSC, nullptr);
        break;
      case kTrack:
        edit.CreateForTrackFromPath(made, wide);
        break;
      case kVideoOrStill:
        made = edit.CreateVideoOrStill(spec);
        break;
      case kVideo:
        made = edit.CreateVideo(spec);
        break;
      case kAudio:
        made = edit.CreateAudio(spec);
        break;
      case kSubPicture:
        made = edit.CreateSubPicture(spec, kResolutionNTSC);
        break;
      case kStill:
        made = edit.CreateStill(spec, kResolutionNTSC);
        break;
      case kAnyKind:
        made = edit.CreateAnyKind(spec, kResolutionNTSC);
        break;
      default:
        break;
    }
    // The errors (the assets' own file checks may add warnings).
    std::vector<std::string> errors;
    for (const dmMessageCapture::Message& message : messages.messages) {
      if (message.kind != 0) continue;
      errors.push_back(message.text);
      const bool ours = message.text == CdeUnsupportedText(path) || message.text == CdeTooWideText(path);
      if (ours) {
        EXPECT_EQ(message.sender, nullptr) << message.text;
      }
    }
    if (made) {
      EXPECT_EQ(errors, std::vector<std::string>{});
      EXPECT_EQ(made->ODataFile::GetFilePath(), wide);
      EXPECT_EQ(ooObjectHolder::GetHeld(), made.Get()) << "held for the calling thread";
      return int32_t(made->GetClassID());
    }
    if (errors.empty()) return kCdeNothing;
    if (errors == std::vector<std::string>{CdeUnsupportedText(path)}) return kCdeUnsupported;
    if (errors == std::vector<std::string>{CdeTooWideText(path)}) return kCdeTooWide;
    if (errors == std::vector<std::string>{CdeTooWideText(path), CdeUnsupportedText(path)})
      return kCdeTooWideAnyKind;
    if (errors == std::vector<std::string>{"This is not MPEG video file. [" + path + "]"})
      return kCdeNotMpegVideo;
    ADD_FAILURE() << "unexpected messages: " << ::testing::PrintToString(errors);
    return -100;
  }

  ScriptedAnswerer answers;
};

TEST_F(CreateDataEditTest, TheDecisionTablesOverRealFiles) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) &&
                       qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()) &&
                       qm::test::JudgeProgramPresent(kdmGm) &&
                       qm::test::JudgeProgramPresent(audiotest::kTwolame.c_str()),
                   "ffmpeg, ffprobe, gm and twolame");
  const std::string yuv = folder.Path("frame.yuv");
  filetest::WriteAll(yuv, std::string(720 * 480 * 3 / 2, '\x80'));
  const std::string unknown = folder.Path("notes.txt");
  filetest::WriteAll(unknown, "not a media file\n");
  // Truncated pictures whose header cannot be read, taken as BMP.
  const std::string dts = folder.Path("tone.dts");
  ASSERT_TRUE(cdemedia::DvdDts(dts));
  const std::string broken = folder.Path("broken.bmp");
  filetest::WriteAll(broken, "BM\x10");
  const int32_t V = kOVideoClassId, M = kOMpiStillClassId, S = kOStillClassId, Y = kOYuvStillClassId,
                P = kOSubPicClassId, MA = kOMpegAudioClassId, PA = kOPcmAudioClassId, A3 = kOAC3AudioClassId,
                D = kODtsAudioClassId, E = kCdeUnsupported, N = kCdeNothing, W = kCdeTooWide,
                WE = kCdeTooWideAnyKind, X = kCdeNotJudged, NV = kCdeNotMpegVideo;
  const struct {
    const char* what;
    std::string path;
    std::map<std::string, std::string> probe;  // what ffprobe or gm must find first
    int32_t pretend;                           // a kind given instead of the content's
    int32_t expected[kCdeOperations];          // batch, track, video or still, video, audio, sub, still, any
  } rows[] = {
      {"MPEG-1 video",
       mpegprobe::FixturePath(mpegprobe::kStandardFixtures[2]),
       {{"codec_name", "mpeg1video"}, {"width", "352"}},
       0,
       {V, V, V, V, E, E, N, V}},
      // The landed video asset takes elementary streams only.
      {"MPEG program stream",
       cdemedia::NtscMpeg2(15, "vob", ".mpg"),
       {{"codec_name", "mpeg2video"}},
       0,
       {NV, NV, NV, NV, E, E, N, NV}},
      {"MPEG-2 video",
       mpegprobe::FixturePath(mpegprobe::kStandardFixtures[0]),
       {{"codec_name", "mpeg2video"}, {"width", "720"}},
       0,
       {V, V, V, V, E, E, N, V}},
      {"one-picture MPEG-2",
       cdemedia::OnePictureMpeg2(),
       {{"codec_name", "mpeg2video"}},
       0,
       {M, M, M, N, E, E, M, V}},
      {"720-wide picture",
       cdemedia::Picture("720x480", "BMP", ".bmp"),
       {{"gm", "720x480"}},
       0,
       {S, S, S, E, E, P, S, P}},
      {"721-wide picture",
       cdemedia::Picture("721x480", "BMP", ".bmp"),
       {{"gm", "721x480"}},
       0,
       {S, S, S, E, E, W, S, WE}},
      {"unreadable picture header", broken, {}, kFileTypeBmp, {X, X, X, E, E, N, X, E}},
      {"raw YUV", yuv, {}, 0, {Y, Y, Y, E, E, E, Y, E}},
      {"AIFF",
       cdemedia::Sine(48000, 2, 1, {"-c:a", "pcm_s16be", "-f", "aiff"}, ".aif"),
       {{"codec_name", "pcm_s16be"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {PA, E, E, E, PA, E, E, PA}},
      {"AIFF-C",
       cdemedia::Sine(48000, 2, 1, {"-c:a", "pcm_alaw", "-f", "aiff"}, ".aifc"),
       {{"codec_name", "pcm_alaw"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {E, E, E, E, E, E, E, E}},
      {"WAV",
       cdemedia::Wav(48000, 2),
       {{"codec_name", "pcm_s16le"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {PA, E, E, E, PA, E, E, PA}},
      {"MPEG audio",
       cdemedia::StereoMp2(),
       {{"codec_name", "mp2"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {MA, E, E, E, MA, E, E, MA}},
      {"AC-3",
       cdemedia::Sine(48000, 2, 1, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3"),
       {{"codec_name", "ac3"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {A3, E, E, E, A3, E, E, A3}},
      {"DTS",
       dts,
       {{"codec_name", "dts"}, {"sample_rate", "48000"}, {"channels", "2"}},
       0,
       {D, E, E, E, D, E, E, D}},
      {"unknown file", unknown, {}, 0, {E, E, E, E, E, E, E, E}},
      {"kind 5", unknown, {}, 5, {E, E, E, E, E, E, E, E}},
      {"kind 16", unknown, {}, 16, {E, E, E, E, E, E, E, E}},
      {"kind 19", unknown, {}, 19, {E, E, E, E, E, E, E, E}},
      {"kind 21", unknown, {}, 21, {E, E, E, E, E, E, E, E}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ASSERT_FALSE(row.path.empty()) << "the file could not be made";
    // One ffprobe run answers every key of the row.
    std::map<std::string, std::string> probed;
    bool wasProbed = false;
    for (const auto& [key, value] : row.probe) {
      if (key == "gm") {
        EXPECT_EQ(dmGmSize(row.path), value);
        continue;
      }
      if (!wasProbed) probed = cdemedia::Probe(row.path), wasProbed = true;
      EXPECT_EQ(probed[key], value) << key;
    }
    CdeKindEdit edit;
    if (row.pretend)
      edit.pretend[std::u16string(MString::FromUtf8(row.path).view())] = file_type_t(row.pretend);
    for (int operation = 0; operation < kCdeOperations; ++operation) {
      SCOPED_TRACE(kCdeOperationNames[operation]);
      if (row.expected[operation] == kCdeNotJudged) continue;
      EXPECT_EQ(Outcome(edit, CdeOperation(operation), row.path), row.expected[operation]);
    }
  }
}

std::vector<std::string> CdeItems(const SAskUserQuestion& question) {
  std::vector<std::string> items;
  for (const MString& item : question.items) items.push_back(item.ToUtf8());
  return items;
}

// Cancel makes nothing and says nothing (and empties the out object); an
// "Apply to All" answer serves the remaining images of a batch while the
// AC-3 and YUV questions are still asked, each with its own items.
TEST_F(CreateDataEditTest, KindQuestionsOfABatch) {
  QM_REQUIRE_JUDGE(
      qm::test::JudgeProgramPresent(audiotest::kFfmpeg.c_str()) && qm::test::JudgeProgramPresent(kdmGm),
      "ffmpeg and gm");
  const std::string picture = cdemedia::Picture("720x480", "BMP", ".bmp");
  const std::string wav = cdemedia::Wav(48000, 2);
  ASSERT_FALSE(picture.empty());
  ASSERT_FALSE(wav.empty());
  std::vector<MString> images;
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp"}) {
    filetest::WriteAll(folder.Path(name), filetest::ReadAll(picture));
    images.push_back(MString::FromUtf8(folder.Path(name)));
  }
  const MString yuv = MString::FromUtf8(folder.Path("frame.yuv"));
  filetest::WriteAll(yuv.ToUtf8(), std::string(720 * 480 * 3 / 2, '\x10'));
  const MString sound = MString::FromUtf8(wav);

  CreateDataEdit edit;
  CreateDataEdit::DataRef out = edit.CreateStill(MFileSpecWin(images[0]), kResolutionNTSC);
  ASSERT_TRUE(out);
  {
    dmMessageCapture messages;
    answers.Refuse();
    EXPECT_FALSE(edit.CreateFromPath(out, images[0], kResolutionNTSC, nullptr));
    EXPECT_FALSE(out) << "the out object is emptied";
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_EQ(answers.asked.size(), 1u);
    const SAskUserQuestion& asked = answers.asked[0];
    EXPECT_EQ(asked.kind, kAskChoice);
    EXPECT_EQ(asked.text.ToUtf8(), "What kind of object do you want to create from a.bmp?");
    EXPECT_EQ(CdeItems(asked), (std::vector<std::string>{"Still Image", "Sub-picture with Forced Start",
                                                         "Sub-picture without Forced Start"}));
    EXPECT_EQ(asked.answer.ToUtf8(), "Still Image");
    EXPECT_FALSE(asked.askApplyToAll) << "a prompt for this file only";
  }

  answers.asked.clear();
  SCreateKindPrompts prompts;
  answers.Push({true, MString(u"Sub-picture without Forced Start"), true, true});
  for (const MString& image : images) {
    SCOPED_TRACE(image.ToUtf8());
    ASSERT_TRUE(edit.CreateFromPath(out, image, kResolutionPAL, &prompts));
    auto* subPicture = dynamic_cast<OSubPic*>(out.Get());
    ASSERT_NE(subPicture, nullptr);
    EXPECT_FALSE(subPicture->IsForcedStart());
    EXPECT_EQ(subPicture->GetResolution(), kResolutionPAL);
  }
  ASSERT_EQ(answers.asked.size(), 1u) << "the later images take the answer given to all";
  EXPECT_TRUE(answers.asked[0].askApplyToAll);

  // The sound's question, and the YUV's, are asked with their own items;
  // the sound's question comes again for the next sound.
  ASSERT_TRUE(edit.CreateFromPath(out, sound, kResolutionNTSC, &prompts));
  EXPECT_EQ(out->GetClassID(), uint32_t(kOPcmAudioClassId));
  ASSERT_TRUE(edit.CreateFromPath(out, yuv, kResolutionNTSC, &prompts));
  EXPECT_EQ(out->GetClassID(), uint32_t(kOYuvStillClassId));
  ASSERT_TRUE(edit.CreateFromPath(out, sound, kResolutionNTSC, &prompts));
  ASSERT_EQ(answers.asked.size(), 4u);
  EXPECT_EQ(CdeItems(answers.asked[1]), (std::vector<std::string>{"MPEG1 or PCM Audio", "AC-3 Audio"}));
  EXPECT_EQ(answers.asked[1].answer.ToUtf8(), "MPEG1 or PCM Audio");
  EXPECT_EQ(CdeItems(answers.asked[2]), std::vector<std::string>{"Still Image"});
  EXPECT_EQ(answers.asked[2].text.ToUtf8(), "What kind of object do you want to create from frame.yuv?");
  EXPECT_EQ(CdeItems(answers.asked[3]), CdeItems(answers.asked[1]));
}

TEST_F(CreateDataEditTest, ThePromptNamesTheFileAfterEitherSeparator) {
  const struct {
    const char16_t* path;
    const char* name;
  } rows[] = {{u"/media/clip.bmp", "clip.bmp"},
              {u"C:\\Media\\Stills\\menu.tif", "menu.tif"},
              {u"/a\\b/c\\last.yuv", "last.yuv"},
              {u"bare.bmp", "bare.bmp"}};
  for (const auto& row : rows) {
    MFiles file;
    file.SetFileSpec(MFileSpecWin(row.path));
    EXPECT_EQ(CreateDataEdit::BuildKindPrompt(file).ToUtf8(),
              std::string("What kind of object do you want to create from ") + row.name + "?");
  }
  // No fixed buffer: a path longer than 2048 characters keeps its name.
  MFiles longer;
  longer.SetFileSpec(MFileSpecWin(MString::FromUtf8("/" + std::string(3000, 'd') + "/tail.bmp")));
  EXPECT_EQ(CreateDataEdit::BuildKindPrompt(longer).ToUtf8(),
            "What kind of object do you want to create from tail.bmp?");
}

// A made object's text notification (1001) and any other: the text is
// shown in a message box; the rest goes to the base.
TEST_F(CreateDataEditTest, AMadeObjectsTextIsShownInAMessageBox) {
  const MString yuv = MString::FromUtf8(folder.Path("frame.yuv"));
  filetest::WriteAll(yuv.ToUtf8(), std::string(720 * 480 * 3 / 2, '\x10'));
  CreateDataEdit edit;
  CreateDataEdit::DataRef out;
  ASSERT_TRUE(edit.CreateForTrackFromPath(out, yuv));
  EXPECT_TRUE(answers.asked.empty()) << "a track asks nothing";
  out->Notify(CreateDataEdit::kMessageShowText, u"Frame rate changed.");
  out->Notify(4711, 1, 0);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].kind, kAskMessage);
  EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Frame rate changed.");
  // The per-kind operations do not listen.
  CreateDataEdit::DataRef still = edit.CreateStill(MFileSpecWin(yuv), kResolutionNTSC);
  ASSERT_TRUE(still);
  still->Notify(CreateDataEdit::kMessageShowText, u"Not heard.");
  EXPECT_EQ(answers.asked.size(), 1u);
}

}  // namespace
