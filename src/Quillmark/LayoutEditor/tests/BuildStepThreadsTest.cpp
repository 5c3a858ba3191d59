// The step tasks of a disc build over the stand-in step libraries and the
// generator over a scripted scenario: the texts of the "Build" page for
// success, failure and cancel, the results, and the cancel question.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>

#include "FileTestSupport.h"
#include "GenFilesParams.h"
#include "PremasterArgs.h"
#include "ScriptedAnswerer.h"
#include "SectoristParams.h"
#include "StepTaskHarness.h"
#include "TaskPauseGate.h"
#include "VolumeTestSupport.h"
#include "FakeScenarioView.h"
#include "OneTitleUpload.h"

namespace {

using layouttest::BuildPage;
using layouttest::FakeCounter;
using layouttest::FakeStepFolder;
using layouttest::RunStep;
using layouttest::StepEnd;
using layouttest::StepTaskScope;
using PageLines = std::vector<std::string>;

// Runs each step task of a disc build by itself and compares its thread type, description, result
// and build page lines with a table of cases. A mode number goes into the step's parameter record
// and decides what the library answers: 0 succeeds, 3 fails, and 100 polls until stopped and then
// gives 5. Loaders are reached through static slots, so a case fills them before running its task
// and empties them before the loader objects go. The last test asks the cancel question while a
// step is running, and checks both answers.
constexpr int32_t kAnswer0 = 0;
constexpr int32_t kAnswer3 = 3;
constexpr int32_t kPoll = 100;  // the stand-in polls until stopped, then answers 5

// The loaders a build would have made, put into the slots the test asks
// for (the slots are emptied by StepTaskScope).
struct StepLoaders {
  // A false flag leaves its slot as it is and does not empty it, so a case without a loader
  // depends on the slot having been emptied beforehand. The slots receive addresses of members, so
  // the object has to stay alive and in place while a task uses them.
  StepLoaders(bool layout, bool converter, bool premaster) {
    if (layout) CStepLibraries::SetLayoutLoader(&layoutLoader);
    if (converter) CStepLibraries::SetConverterLoader(&converterLoader);
    if (premaster) CStepLibraries::SetPremasterLoader(&premasterLoader);
  }
  CLibrarySectorist layoutLoader;
  CLibraryMorphane converterLoader;
  CLibraryPremaster premasterLoader;
};

TEST(BuildStepTasks, GenerationTexts) {
  filetest::TempFolder folder;
  // Only the target folder is made up front; the dvd and mux folders are cleared at the top of
  // each case.
  ASSERT_EQ(::mkdir(folder.File("target").c_str(), 0700), 0);
  voltest::ScopedEnv noOrder{"LOCATION_ORDER_FILE", nullptr};
  voltest::ScopedEnv check{"NO_PRELAYOUT_CHECK", nullptr};
  StepTaskScope scope(FakeStepFolder());
  // Set once before the loop, so it is the first case that shows the messages moving from the
  // general page to the build page.
  CMessageAction::SetDefault(kMessageTargetGeneral);
  struct Case {
    const char* name;
    bool valid;
    bool cancelled;
    bool succeeds;
    PageLines texts;
  };
  const PageLines start = {"clear", "I: ", "I:Creating DVD Files"};
  // The cancelled case has a valid scenario and no text of its own: its result must be non-zero,
  // with neither the success nor the failure line on the page.
  const Case cases[] = {
      {"valid scenario", true, false, true, {"I:DVD Files created"}},
      {"invalid scenario", false, false, false, {"E:DVD files could not be created"}},
      {"cancelled", false, true, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what an earlier case generated, so that a failed or cancelled run cannot pass or fail
    // on leftover files.
    std::filesystem::remove_all(folder.File("dvd"));
    std::filesystem::remove_all(folder.File("mux"));
    gentest::FakeScenario scenario;
    scenario.valid = c.valid;
    gentest::ScopedFakeView installed(std::make_shared<gentest::FakeScenarioView>(scenario));
    // The generator's run folders, without a disc information file.
    GenFilesParams params = gentest::RunParams(folder.Path());
    params.m_discInfoPath = MString();
    BuildPage page;
    auto* task = new CGenfilesThread(&params);
    EXPECT_EQ(task->GetThreadType(), 43);
    EXPECT_EQ(task->GetDescription().ToUtf8(), "Generating DVD files");
    // The record must hold the task's stop flag by now, because the checks below expect Cancel on
    // the task to be visible through the record's IsStop.
    ASSERT_NE(params.GetCanKillPtr(), nullptr);
    EXPECT_FALSE(params.IsStop());
    // Cancelling before the task starts leaves nothing to timing: the stop is already set when the
    // generator first looks.
    if (c.cancelled) task->Cancel();
    EXPECT_EQ(params.IsStop(), c.cancelled);
    const int32_t result = RunStep(task);
    // Just zero or non-zero matters here; the number itself is printed if the check fails.
    EXPECT_EQ(result == 0, c.succeeds) << result;
    PageLines expected = start;
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    // The page is compared through this list of known lines, and both outcome texts are added so
    // that a wrong outcome is not filtered away. For the cancelled case three lines are expected
    // but five are looked for, so a stray "DVD Files created" breaks the match.
    PageLines known = expected;
    known.insert(known.end(), {"I:DVD Files created", "E:DVD files could not be created"});
    EXPECT_EQ(page.LinesAmong(known), expected);
    // Everything after it lands on the "Build" page.
    EXPECT_EQ(CMessageAction::GetWindowType(0), kMessageTargetBuild);
  }
}

// One run of the layout task with its optional conversion. withConverter decides whether the task
// is given a conversion record at all, while converterSlot decides whether a loader is there to
// carry it out; "no converter loader" sets the first and clears the second.
struct LayoutCase {
  const char* name;
  uint32_t flags;
  int32_t layoutMode;
  bool withConverter;
  int32_t converterMode;
  bool layoutSlot;
  bool converterSlot;
  bool cancelled;
  int32_t result;
  PageLines texts;  // after " "
};

// The conversion runs only after a layout that answered 0, and then its result becomes the task's
// result. An empty loader slot gives -1 and a text naming the library, instead of the ordinary
// failure text.
TEST(BuildStepTasks, LayoutAndConversionTexts) {
  StepTaskScope scope(FakeStepFolder());
  constexpr uint32_t kVolume = SectoristParams::kVolumeOnly;
  const std::string image = "I:Creating disc image";
  const std::string volume = "I:Creating Volume and Anchor files.";
  // The volume flag changes the layout step's texts but not those of the conversion. In "failed
  // layout, no conversion" the layout answers 3 while the converter would answer 0, so the result
  // 3 and the absence of conversion lines both show that the second step was skipped.
  const LayoutCase cases[] = {
      {"image made", 0, kAnswer0, false, 0, true, true, false, 0, {image, "I:Disc image created"}},
      {"image failed",
       0,
       kAnswer3,
       false,
       0,
       true,
       true,
       false,
       3,
       {image, "E:Disc image could not be created"}},
      {"volume files made",
       kVolume,
       kAnswer0,
       false,
       0,
       true,
       true,
       false,
       0,
       {volume, "I:Volume and Anchor files are created."}},
      {"volume files failed",
       kVolume,
       kAnswer3,
       false,
       0,
       true,
       true,
       false,
       3,
       {volume, "E:Volume and Anchor files could not be created"}},
      {"layout cancelled", 0, kPoll, true, kAnswer0, true, true, true, 5, {image}},
      {"no layout loader",
       0,
       kAnswer0,
       true,
       kAnswer0,
       false,
       true,
       false,
       -1,
       {image, "E:The Sectorist.dll shared library could not be found"}},
      {"converted",
       kVolume,
       kAnswer0,
       true,
       kAnswer0,
       true,
       true,
       false,
       0,
       {volume, "I:Volume and Anchor files are created.", "I:Creating (2,054) disc image",
        "I:Disc image (2,054) created"}},
      {"conversion failed",
       0,
       kAnswer0,
       true,
       kAnswer3,
       true,
       true,
       false,
       3,
       {image, "I:Disc image created", "I:Creating (2,054) disc image",
        "E:Disc image (2,054) could not be created"}},
      {"failed layout, no conversion",
       0,
       kAnswer3,
       true,
       kAnswer0,
       true,
       true,
       false,
       3,
       {image, "E:Disc image could not be created"}},
      {"no converter loader",
       0,
       kAnswer0,
       true,
       kAnswer0,
       true,
       false,
       false,
       -1,
       {image, "I:Disc image created", "E:The Morphane shared library could not be found"}},
      // A cancelled conversion still says it failed.
      {"conversion cancelled",
       0,
       kAnswer0,
       true,
       kPoll,
       true,
       true,
       true,
       5,
       {image, "I:Disc image created", "I:Creating (2,054) disc image",
        "E:Disc image (2,054) could not be created"}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    StepLoaders loaders(c.layoutSlot, c.converterSlot, false);
    SectoristParams layout;
    layout.m_flags = c.flags;
    layout.m_number = c.layoutMode;
    MMorphaneArg converter;
    converter.SetReserved(c.converterMode);
    BuildPage page;
    // A null converter record means layout only; the mode set on the local record is then never
    // used.
    auto* task = new CSectoristThread(&layout, c.withConverter ? &converter : nullptr);
    EXPECT_EQ(task->GetThreadType(), 44);
    EXPECT_EQ(task->GetDescription().ToUtf8(), "Creating disc image");
    // The cancel comes before the run. In "conversion cancelled" the layout still answers 0 at
    // once, so control reaches the conversion, which polls, finds the stop and answers 5.
    if (c.cancelled) task->Cancel();
    EXPECT_EQ(RunStep(task), c.result);
    // The blank line comes once per task, not once per step: a run with a conversion has it only
    // at the top.
    PageLines expected = {"I: "};
    expected.insert(expected.end(), c.texts.begin(), c.texts.end());
    EXPECT_EQ(page.Lines(), expected);
    // The loaders die at the end of each pass while the scope lasts for the whole loop. Without
    // this, a following case that leaves a slot out would find the address of a destroyed loader
    // there.
    CStepLibraries::SetLayoutLoader(nullptr);
    CStepLibraries::SetConverterLoader(nullptr);
  }
}

// A loader whose library file is missing makes the step's ordinary failure.
TEST(BuildStepTasks, MissingLibraryFailsWithTheOrdinaryText) {
  filetest::TempFolder empty;
  // The library folder is an empty one while the loader slots are filled, so the loader is found
  // and the load itself fails. That gives -1, as an empty slot does, but with the ordinary text
  // and no library name.
  StepTaskScope scope(empty.Path());
  StepLoaders loaders(true, false, true);
  SectoristParams layout;
  BuildPage page;
  EXPECT_EQ(RunStep(new CSectoristThread(&layout, nullptr)), -1);
  MOlvaneArg premaster;
  // This is the output bit alone, so the texts are those for outputting without a comparison.
  premaster.SetOperationMask(0x10000);
  EXPECT_EQ(RunStep(new CPremasterThread(&premaster)), -1);
  // One page collects both tasks, so the lines follow in running order. The premastering failure
  // is an "I:" line, unlike the layout failure, which is an "E:" line.
  EXPECT_EQ(page.Lines(),
            (PageLines{"I: ", "I:Creating disc image", "E:Disc image could not be created",
                       "I: ", "I:Outputting disc image", "I:Disc image could not be output to device"}));
}

TEST(BuildStepTasks, PremasteringTexts) {
  StepTaskScope scope(FakeStepFolder());
  // The output bit decides whether opening lines appear; without it even the blank line is
  // missing. Adding the compare bit to it changes the opening and success texts, but a failure
  // reads the same as for output alone.
  constexpr uint32_t kLeadin = 0x1, kOutput = 0x10000, kCompare = 0x1000000;
  struct Case {
    const char* name;
    uint32_t mask;
    int32_t mode;
    bool slot;
    bool cancelled;
    int32_t result;
    PageLines texts;
  };
  const PageLines output = {"I: ", "I:Outputting disc image"};
  const PageLines both = {"I: ", "I:Outputting and comparing disc image"};
  // Takes the lines by value, so the shared openings stay unchanged for the next row.
  const auto with = [](PageLines lines, const std::string& last) {
    lines.push_back(last);
    return lines;
  };
  const Case cases[] = {
      {"compare only", kCompare, kAnswer0, true, false, 0, {"I:Done comparing disc image"}},
      {"compare only failed", kCompare, kAnswer3, true, false, 3, {"I:Could not compare disc image"}},
      {"lead-in and format only", kLeadin, kAnswer0, true, false, 0, {}},
      {"lead-in and format failed",
       kLeadin,
       kAnswer3,
       true,
       false,
       3,
       {"I:Could not complete Leadin and Format"}},
      {"output", kOutput, kAnswer0, true, false, 0, with(output, "I:Done outputting disc image")},
      {"output and compare", kOutput | kCompare | kLeadin, kAnswer0, true, false, 0,
       with(both, "I:Done outputting and comparing disc image")},
      {"output failed", kOutput | kCompare | kLeadin, kAnswer3, true, false, 3,
       with(both, "I:Disc image could not be output to device")},
      {"output cancelled", kOutput, kPoll, true, true, 5, output},
      {"no premastering loader", kOutput, kAnswer0, false, false, -1,
       with(output, "E:The Olvane.dll shared library could not be found")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StepLoaders loaders(false, false, c.slot);
    MOlvaneArg record;
    record.SetOperationMask(c.mask);
    record.SetPremasterType(c.mode);
    BuildPage page;
    auto* task = new CPremasterThread(&record);
    EXPECT_EQ(task->GetThreadType(), 44);
    EXPECT_EQ(task->GetDescription().ToUtf8(), "Outputting disc image");
    if (c.cancelled) task->Cancel();
    EXPECT_EQ(RunStep(task), c.result);
    EXPECT_EQ(page.Lines(), c.texts);
    // The slot is emptied before this pass's loaders are destroyed, which also keeps "no
    // premastering loader" from seeing the one before it.
    CStepLibraries::SetPremasterLoader(nullptr);
  }
}

// Answers the cancel question only once the step holds at a poll of its
// library, noting how far the library had polled.
class HeldAnswerer : public ScriptedAnswerer {
 public:
  // Keeps a plain pointer to the task, which must therefore still exist whenever a question is
  // answered.
  HeldAnswerer(CQuillmarkThread* task, std::string library) : mTask(task), mLibrary(std::move(library)) {}
  // The count is read after the hold, since a step still on the move could poll again between the
  // reading and the answer. The scripted answer is given last, when both values are noted.
  bool Answer(SAskUserQuestion& question) override {
    heldAtQuestion = mTask->GetPauseGate().WaitUntilHeld();
    pollsAtQuestion = FakeCounter(mLibrary, "fake_step_polls");
    return ScriptedAnswerer::Answer(question);
  }
  bool heldAtQuestion = false;
  int32_t pollsAtQuestion = -1;

 private:
  CQuillmarkThread* mTask;
  std::string mLibrary;
};

// No leaves the step polling where it paused; Yes stops it at its next poll
// and it ends non-zero without a failure text.
TEST(BuildStepTasks, CancelQuestion) {
  StepTaskScope scope(FakeStepFolder());
  StepLoaders loaders(true, false, false);
  // The counter is read from the library by its path, so this has to be the same file that the
  // loader opens from the scope's folder.
  const std::string library = FakeStepFolder() + "/libSectorist.so";
  SectoristParams layout;
  layout.m_number = kPoll;
  BuildPage page;
  auto* task = new CSectoristThread(&layout, nullptr);
  // Set up before Execute so that the end of the task cannot come before something is listening
  // for it.
  StepEnd end(task);
  ASSERT_TRUE(task->Execute());
  // Waits until the step is inside the library; a question asked earlier could hold it before
  // there was a poll to count.
  qm::test::PollUntil([&] { return FakeCounter(library, "fake_step_polls") > 0; },
                      "the library's first poll");
  HeldAnswerer answerer(task, library);
  answerer.Refuse();
  task->Kill();
  ASSERT_EQ(answerer.asked.size(), 1u);
  EXPECT_EQ(answerer.asked[0].text.ToUtf8(), "Are you sure to cancel ?");
  EXPECT_EQ(answerer.asked[0].kind, kAskYesNo);
  EXPECT_EQ(answerer.asked[0].icon, kAskIconQuestion);
  EXPECT_TRUE(answerer.heldAtQuestion);
  // After No neither the task nor the record the library polls may carry a stop, or the step would
  // end anyway.
  EXPECT_FALSE(task->IsCanceled());
  EXPECT_FALSE(layout.IsStop());
  const int32_t polls = answerer.pollsAtQuestion;
  // Asks for two further polls: with 7 counted at the question, the wait ends at 9.
  qm::test::PollUntil([&] { return FakeCounter(library, "fake_step_polls") > polls + 1; },
                      "the library polling on after No");
  answerer.Accept();
  task->Kill();
  EXPECT_EQ(end.Wait(), 5);
  EXPECT_EQ(page.Lines(), (PageLines{"I: ", "I:Creating disc image"}));
}

}  // namespace
