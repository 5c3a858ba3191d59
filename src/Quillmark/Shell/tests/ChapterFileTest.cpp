// The chapter list file reader over small text files: the scenes an import
// makes on a video track, the timecode forms, comments and blanks, lines
// that hold no timecode, a file that cannot be opened, the file dialog's
// filters and its cancel, and the file left as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ChapterFile.h"
#include "FileDialog.h"
#include "OScene.h"
#include "OPlayReference.h"
#include "OVideo.h"
#include "OVideoTrack.h"
#include "ZuzTestFiles.h"
#include "dmTestProject.h"
#include "dmTrackTest.h"

namespace {

// Every test starts with an empty scene list on a new video track. Write puts the chapter text on
// disk, the reader under test imports it, and SceneTimes and Errors turn the outcome into plain
// strings that can be compared whole.
class ChapterFileTest : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    track = Feature();
    // A fatal failure in SetUp keeps the test body from running, so the tests use the track
    // without checking it for null.
    ASSERT_NE(track, nullptr);
  }
  // A video track whose main play shows a place holder of twenty minutes
  // (NTSC) from its start.
  OVideoTrack* Feature() {
    auto* made = Keep(dmAddTrack<OVideoTrack>(tracks, kOVideoTrackClassId, u"Feature"));
    const CTimecode start(0, 0, 0, 0, kFrameType30);
    const CTimecode length(0, 20, 0, 0, kFrameType30);
    // The asset and its play get the same start and length, so the play covers all twenty minutes
    // and every time in the tests below falls inside it.
    OVideo* video = Video(kResolutionNTSC, kNonDrop, 0, start, length);
    video->SetPlaceHolder(true, false);
    Play(made->GetMainVideoStream(), kOMainVideoPlayClassId, start, video, start, length);
    return made;
  }
  // The path is the same on each call, so a second call replaces the text of the first; import one
  // text before writing the next.
  std::string Write(const std::string& text) {
    const std::string path = files.Path("chapters.txt");
    ZuzWriteWholeFile(path, std::vector<uint8_t>(text.begin(), text.end()));
    return path;
  }
  // The times of the track's scenes, in scene order.
  std::vector<std::string> SceneTimes(OTrack* of) {
    std::vector<std::string> times;
    ooOrderedList* scenes = of->GetSceneList();
    for (int32_t i = 0; i < scenes->GetCount(); ++i) {
      auto* scene = dynamic_cast<OScene*>(scenes->GetObjectAt(i));
      CTimecodeParser parser;
      parser.SetTime(scene->GetStoredSceneTime());
      // Times are compared as text in the parser's own form, so a line read as 01:02:03;04 is
      // expected back as 01:02:03:04.
      times.push_back(parser.GetString().ToUtf8());
    }
    return times;
  }
  // Takes the text of every captured message, whatever its kind, so an unexpected warning would
  // also fail a comparison.
  std::vector<std::string> Errors() const {
    std::vector<std::string> texts;
    for (const auto& message : capture.messages) texts.push_back(message.text);
    return texts;
  }

  CZuzTempFolder files;
  OVideoTrack* track = nullptr;
  dmMessageCapture capture;
};

// One row: the file's text, the scene times it must give in order, and the number of messages the
// import may raise.
struct ChapterFileCase {
  const char* name;
  std::string text;
  std::vector<std::string> times;
  int errors;
};

// Short forms fill the fields from the right: 15 is fifteen frames, 12:05 is twelve seconds and
// five frames, and 02:10:00 is two minutes and ten seconds.
TEST_F(ChapterFileTest, ImportMakesOneSceneForEachTimecodeLine) {
  const std::vector<ChapterFileCase> cases = {
      {"the example",
       "# chapters of the feature\n\n00:00:00:00\n00:05:12:15\n00:12:40:00\n",
       {"00:00:00:00", "00:05:12:15", "00:12:40:00"},
       0},
      {"comments and blanks only", "// none\n  \n\t# still none\r\n\n", {}, 0},
      {"trailing spaces, no line end", "00:01:00:00   ", {"00:01:00:00"}, 0},
      {"semicolon before the frames, CR LF", "01:02:03;04\r\n", {"01:02:03:04"}, 0},
      {"short forms", "15\n12:05\n02:10:00\n", {"00:00:00:15", "00:00:12:05", "00:02:10:00"}, 0},
      {"text after the timecode", "  00:00:30:00 opening titles\n", {"00:00:30:00"}, 0},
      {"garbage skipped", "00:00:10:00\nchapter two\n00:00:20:00\n", {"00:00:10:00", "00:00:20:00"}, 1},
      {"garbage last, no line end", "00:00:10:00\n--", {"00:00:10:00"}, 1},
  };
  for (const ChapterFileCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SceneTimes reads the whole list, so scenes of an earlier row would be counted again if the
    // rows shared a track.
    OVideoTrack* fresh = Feature();
    // Cleared after the track is built, so that only the import's messages are counted.
    capture.messages.clear();
    const std::string path = Write(c.text);
    const std::vector<uint8_t> before = ZuzReadWholeFile(path);
    CChapterFile reader;
    // Success means the file could be read: a file of comments alone, or one with skipped lines,
    // still returns true.
    EXPECT_TRUE(reader.ImportFile(fresh, MString::FromUtf8(path).c_str()));
    EXPECT_EQ(SceneTimes(fresh), c.times);
    EXPECT_EQ(int(capture.messages.size()), c.errors) << ::testing::PrintToString(Errors());
    EXPECT_EQ(ZuzReadWholeFile(path), before);
  }
}

TEST_F(ChapterFileTest, LineWithoutTimecodeIsReportedWithFileAndLine) {
  const std::string path = Write("00:00:10:00\n\nchapter two\n");
  CChapterFile reader;
  EXPECT_TRUE(reader.ImportFile(track, MString::FromUtf8(path).c_str()));
  ASSERT_EQ(capture.messages.size(), 1u);
  EXPECT_EQ(capture.messages[0].text,
            path + " line 3: \"chapter two\" is not a timecode; the line is skipped.");
  EXPECT_EQ(capture.messages[0].page, CMessageAction::GetWindowType(kMessageTargetDefault));
}

TEST_F(ChapterFileTest, MissingFileIsReportedAndMakesNoScene) {
  const std::string path = files.Path("absent.txt");
  CChapterFile reader;
  EXPECT_FALSE(reader.ImportFile(track, MString::FromUtf8(path).c_str()));
  EXPECT_EQ(track->GetSceneList()->GetCount(), 0);
  EXPECT_EQ(Errors(), std::vector<std::string>{"Cannot open the chapter file " + path + "."});
}

// A file dialog that answers with a preset path, or cancels.
class ChapterFileDialog : public MFileDialog {
 public:
  // An empty answer stands for cancel, which is why the first dialog below needs no setting up.
  bool ExecuteSelf() override {
    if (answer.empty()) return false;
    SetFileSpec(MFileSpecWin(MString::FromUtf8(answer).c_str()));
    return true;
  }
  MFileSpecWin GetDirectory(const MFileSpecWin& path) override { return FolderOf(path); }
  std::string answer;
};

TEST_F(ChapterFileTest, ImportAsksWithTheChapterFiltersAndCancelDoesNothing) {
  const std::string path = Write("00:00:00:00\n00:01:00:00\n");
  ChapterFileDialog cancelled;
  CChapterFile first;
  EXPECT_FALSE(first.Import(track, cancelled));
  EXPECT_EQ(track->GetSceneList()->GetCount(), 0);
  // The filters are there even though the dialog was cancelled. They are numbered from 1, and the
  // count is asserted before any filter is dereferenced.
  ASSERT_EQ(cancelled.GetFilterCount(), 2);
  EXPECT_EQ(MString(cancelled.GetFilter(1)->description).ToUtf8(), "Chapter file (.txt)");
  EXPECT_EQ(MString(cancelled.GetFilter(1)->pattern).ToUtf8(), "*.txt");
  EXPECT_EQ(MString(cancelled.GetFilter(2)->description).ToUtf8(), "All files (*.*)");
  EXPECT_EQ(MString(cancelled.GetFilter(2)->pattern).ToUtf8(), "*.*");

  ChapterFileDialog chosen;
  chosen.answer = path;
  CChapterFile second;
  EXPECT_TRUE(second.Import(track, chosen));
  // Both imports use the same track, so exactly two scenes also shows that the cancelled one added
  // none.
  EXPECT_EQ(SceneTimes(track), (std::vector<std::string>{"00:00:00:00", "00:01:00:00"}));
}

}  // namespace
