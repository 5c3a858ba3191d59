// Tests of the driver of an older script's conversion, on small scripts
// converted into a new project as the import makes one: the data and
// track folders it makes, the messages of its steps, the diagram row, the
// stop at a failed step, and the conversion context it publishes only
// while it runs, one conversion at a time.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FileTestSupport.h"
#include "MDataFile.h"
#include "MSubTitle.h"
#include "MVolManager.h"
#include "OAction.h"
#include "ODVD.h"
#include "OData.h"
#include "OScenario.h"
#include "OTrackGroup.h"
#include "OVideoTrack.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptConverter.h"
#include "SGIScriptImporter.h"
#include "ZuzFileIO.h"
#include "dmListReads.h"
#include "dmTestProject.h"
#include "dmTrackBuilders.h"

namespace {

using ConverterLines = std::vector<std::string>;

// The names of a folder's sub-folders and items, in order.
ConverterLines ConverterChildNames(ooList* list) {
  ConverterLines names;
  dmForEach(list, [&names](ooObj* object) { names.push_back(dmNameOrEmpty(object).ToUtf8()); });
  return names;
}

// The step messages of a run (progress marks and the media's own reports
// left out).
ConverterLines ConverterSteps(const ConverterLines& messages) {
  ConverterLines steps;
  for (const std::string& message : messages)
    if (message.starts_with("I:Converting ") || message.starts_with("I:Linking ") ||
        message.starts_with("E:"))
      steps.push_back(message);
  return steps;
}

// Counts the folder syncs of the project file's journal.
class ConverterSyncCounter : public CZuzFileIO {
 public:
  int SyncFolderOf(const std::string& path) override {
    ++folderSyncs;
    return CZuzFileIO::SyncFolderOf(path);
  }
  long folderSyncs = 0;
};

class SGIConverterDriver : public dmProjectTest {
 protected:
  void SetUp() override {
    dmProjectTest::SetUp();
    database = NewFile();
    ASSERT_TRUE(database);
    dmPrepareDatabase(*database);
    ODVD::PrepareProject(database.Get(), false);
    ooObj::CommitDatabase(database.Get());
  }
  void TearDown() override {
    kept.clear();
    importer.reset();
    if (database) {
      EXPECT_EQ(CloseFile(database), 0);
    }
    dmProjectTest::TearDown();
  }

  // Reads the script body; false when it does not read.
  bool Read(const std::string& body) {
    importer = std::make_unique<CSGIScriptImporter>();
    const sgiimport::Imported imported = sgiimport::ReadBody(*importer, body);
    EXPECT_TRUE(imported.result) << testing::PrintToString(imported.messages);
    return imported.result;
  }
  // Converts what was read into the project.
  bool Convert() {
    CSGIScriptConverter converter(importer.get(), database.Get());
    return converter.Convert();
  }

  ConverterLines DataFolders() {
    return ConverterChildNames(ODataGroup::GetRoot(database.Get())->GetDataList());
  }
  ConverterLines TrackFolders() {
    return ConverterChildNames(OTrackGroup::GetRoot(database.Get())->GetTrackList());
  }
  // The diagram positions of the First PGC (when there is one), the video
  // manager and the title sets in scenario order.
  std::vector<std::pair<int32_t, int32_t>> DiagramRow() {
    std::vector<std::pair<int32_t, int32_t>> row;
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    const auto add = [&row](ooObj* object) {
      if (auto* action = dynamic_cast<OAction*>(object))
        row.emplace_back(action->GetLeftPoint(), action->GetTopPoint());
    };
    add(scenario->GetFirstPGC());
    add(scenario->GetVideoManager());
    for (int32_t n = 1; n <= scenario->CountVTS(); ++n) add(scenario->GetVTS(n));
    return row;
  }

  template <class T>
  T* Keep(T* object) {
    kept.emplace_back(object);
    return object;
  }

  TZuzSwizzler<CZuzDatabaseBase> database;
  std::unique_ptr<CSGIScriptImporter> importer;
  std::vector<TZuzSwizzler<ooObj>> kept;
};

// The edge cases of the diagram, the folders and the step messages.
TEST_F(SGIConverterDriver, StepsFoldersAndDiagramRow) {
  using Row = std::vector<std::pair<int32_t, int32_t>>;
  const struct {
    const char* what;
    std::string body;
    Row row;
    ConverterLines trackFolders;
    ConverterLines steps;
  } cases[] = {
      {"no First PGC, two title sets",
       "VTS a {\n}\nVTS b {\n}\n",
       Row{{20, 20}, {100, 20}, {180, 20}},
       {"VideoManager-tracks", "VTS-1-title", "VTS-1-menu", "VTS-2-title", "VTS-2-menu"},
       {"I:Converting Default Information", "I:Converting Project Information"}},
      {"a First PGC and two title sets",
       "VideoManager disc {\n    FirstPGC Start : VM {\n    }\n}\nVTS a {\n}\nVTS b {\n}\n",
       Row{{20, 20}, {100, 20}, {180, 20}, {260, 20}},
       {"VideoManager-tracks", "VTS-1-title", "VTS-1-menu", "VTS-2-title", "VTS-2-menu"},
       {"I:Converting Default Information", "I:Converting First PGC", "I:Converting Project Information",
        "I:Linking First PGC"}},
      // No media and no title sets: the folders all the same.
      {"nothing at all",
       "",
       Row{{20, 20}},
       {"VideoManager-tracks"},
       {"I:Converting Default Information", "I:Converting Project Information"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    ASSERT_TRUE(Read(c.body));
    filetest::MessageLog log;
    ASSERT_TRUE(Convert()) << testing::PrintToString(log.messages);
    EXPECT_EQ(ConverterSteps(log.messages), c.steps);
    EXPECT_EQ(DataFolders(), (ConverterLines{"_audio_", "_video_", "_subpic_", "_still_", "_subtitle_"}));
    EXPECT_EQ(TrackFolders(), c.trackFolders);
    EXPECT_EQ(DiagramRow(), c.row);
    OScenario* scenario = OScenario::GetScenario(database.Get(), false);
    EXPECT_EQ(dmNameOrEmpty(scenario->GetVideoManager()).ToUtf8(), "VideoManager");
  }
}

// The third title set gets the third pair of folders and becomes project
// title set 3, named after it.
TEST_F(SGIConverterDriver, TheThirdTitleSetIsTitleSetThree) {
  ASSERT_TRUE(Read("VTS a {\n}\nVTS b {\n}\nVTS third {\n}\n"));
  filetest::MessageLog log;
  ASSERT_TRUE(Convert()) << testing::PrintToString(log.messages);
  const ConverterLines folders = TrackFolders();
  ASSERT_EQ(folders.size(), 7u);
  EXPECT_EQ(folders[5], "VTS-3-title");
  EXPECT_EQ(folders[6], "VTS-3-menu");
  OVTS* third = OVTS::GetVTSByNumber(database.Get(), 3);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(dmNameOrEmpty(third).ToUtf8(), "third");
}

// A media block of a kind the conversion does not know is passed over
// without a word, and the project committed; the blocks after it convert.
TEST_F(SGIConverterDriver, AnUnknownMediaKindIsPassedOver) {
  ASSERT_TRUE(Read(""));
  MVolManager& root = importer->GetRoot();
  auto odd = std::make_unique<MDataFile>(42);
  odd->SetName(u"odd");
  root.AddMedia(std::move(odd));
  auto words = std::make_unique<MSubTitle>();
  words->SetName(u"words");
  root.AddMedia(std::move(words));
  filetest::MessageLog log;
  ASSERT_TRUE(Convert()) << testing::PrintToString(log.messages);
  EXPECT_EQ(ConverterSteps(log.messages),
            (ConverterLines{"I:Converting Default Information", "I:Converting Sub-title words",
                            "I:Converting Project Information"}));
  ooList* subtitles = dmAt<ODataGroup>(ODataGroup::GetRoot(database.Get())->GetDataList(), 4)->GetDataList();
  EXPECT_EQ(ConverterChildNames(subtitles), ConverterLines{"words"});

  // The project is committed after the odd block too: a conversion with
  // it commits once more than one without (commits counted by the folder
  // syncs of the project file's journal).
  const auto commitSyncs = [this](bool withOdd) {
    TearDown();
    SetUp();
    EXPECT_TRUE(Read(""));
    if (withOdd) importer->GetRoot().AddMedia(std::make_unique<MDataFile>(42));
    ConverterSyncCounter counter;
    CZuzFileIO::SetCurrent(&counter);
    EXPECT_TRUE(Convert());
    CZuzFileIO::SetCurrent(nullptr);
    return counter.folderSyncs;
  };
  const long without = commitSyncs(false);
  const long with = commitSyncs(true);
  // What one commit syncs.
  ConverterSyncCounter counter;
  CZuzFileIO::SetCurrent(&counter);
  const TZuzSwizzler<ODataGroup> made(ODataGroup::GetRoot(database.Get())->CreateSubFolder(u"one"));
  ooObj::CommitDatabase(database.Get());
  CZuzFileIO::SetCurrent(nullptr);
  ASSERT_GT(counter.folderSyncs, 0);
  EXPECT_EQ(with - without, counter.folderSyncs);
}

// A failure in the second media block leaves the folders and the first
// block's asset, and no later step runs.
TEST_F(SGIConverterDriver, AFailedMediaBlockStopsTheConversion) {
  const std::string tooLong(300, 'x');
  ASSERT_TRUE(
      Read("SubTitle first {\n}\nSubPicSet second {\n    StreamID 0 {\n        SubPic {\n"
           "            FilePath = \"" +
           tooLong + ".bmp\"\n        }\n    }\n}\nVTS a {\n}\n"));
  filetest::MessageLog log;
  EXPECT_FALSE(Convert());
  EXPECT_EQ(ConverterSteps(log.messages),
            (ConverterLines{"I:Converting Default Information", "I:Converting Sub-title first",
                            "E:File path too long (" + tooLong + ".bmp)."}));
  EXPECT_EQ(DataFolders(), (ConverterLines{"_audio_", "_video_", "_subpic_", "_still_", "_subtitle_"}));
  ooList* subtitles = dmAt<ODataGroup>(ODataGroup::GetRoot(database.Get())->GetDataList(), 4)->GetDataList();
  EXPECT_EQ(ConverterChildNames(subtitles), ConverterLines{"first"});
  EXPECT_EQ(TrackFolders(), ConverterLines{});
  EXPECT_EQ(OScenario::GetScenario(database.Get(), false)->CountVTS(), 0);
}

// The context is published while the conversion runs and withdrawn after
// it, whether it succeeded or failed; a conversion asked for while
// another one runs is refused and changes nothing.
TEST_F(SGIConverterDriver, TheContextLivesOnlyWhileAConversionRuns) {
  for (const bool fails : {false, true}) {
    SCOPED_TRACE(fails ? "failed" : "succeeded");
    ASSERT_TRUE(Read(fails ? "SubPicSet s {\n    StreamID 0 {\n        SubPic {\n            FilePath = \"" +
                                 std::string(300, 'y') + "\"\n        }\n    }\n}\n"
                           : "VTS a {\n}\n"));
    filetest::MessageLog log;
    EXPECT_EQ(Convert(), !fails);
    EXPECT_EQ(GetSGIScriptRoot(), nullptr);
    EXPECT_EQ(GetSGIElementNameMap(), nullptr);
    EXPECT_EQ(GetSGIHighlightMap(), nullptr);
  }

  TearDown();
  SetUp();
  ASSERT_TRUE(Read("VTS a {\n}\n"));
  CSGIScriptImporter running;
  {
    CSGIConversionContext other(running.GetRoot());
    ASSERT_TRUE(other.IsPublished());
    filetest::MessageLog log;
    EXPECT_FALSE(Convert());
    EXPECT_EQ(log.messages, ConverterLines{"E:Another older script is being converted."});
    EXPECT_EQ(GetSGIScriptRoot(), &running.GetRoot());
    EXPECT_EQ(DataFolders(), ConverterLines{});
    EXPECT_EQ(OScenario::GetScenario(database.Get(), false)->CountVTS(), 0);
  }
  // Once the other ended, the same conversion runs.
  filetest::MessageLog log;
  EXPECT_TRUE(Convert());
  EXPECT_EQ(OScenario::GetScenario(database.Get(), false)->CountVTS(), 1);
}

// Every track leaves the conversion with its recording-information record
// made: the script export, which writes on a worker under the global lock,
// must not have to ask the engine thread for it.
TEST_F(SGIConverterDriver, TracksLeaveWithTheirRecordingInformation) {
  OVideoTrack* track =
      dmNewVideoTrack(database.Get(), u"T", [this](auto* made) { return made ? Keep(made) : made; });
  ASSERT_NE(track, nullptr);
  ASSERT_EQ(track->GetStoredReci(), nullptr);
  ASSERT_TRUE(Read("VTS a {\n}\n"));
  ASSERT_TRUE(Convert());
  EXPECT_NE(track->GetStoredReci(), nullptr);
}

}  // namespace
