// Tests of dvd_mux's driver with a recording test double for the job: the
// record checks, the picture rate, the order of the job's set-up, the
// single-file streams, the finish routine's removals (lists, navigation
// templates, out list, output VOB), the default cell list, cancellation,
// and the table of result texts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MuxDriver.h"
#include "MuxReporter.h"
#include "MuxResultText.h"
#include "MuxTestSupport.h"
#include "OutsideJudge.h"

namespace {

using filetest::Exists;
using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// A null pointer becomes an empty string here, so the recorded call texts can be built from
// whatever pointer the driver passes, without a null check at each place.
std::string U8(const char16_t* text) { return MString::ToUtf8(text ? text : u""); }

// What the test double saw and how it answers.
struct FakeState {
  // Each entry holds the operation's name and, for some operations, its arguments after a space,
  // in the order the calls arrived. Comparing the whole vector therefore checks order, arguments
  // and the absence of extra calls at once.
  std::vector<std::string> calls;
  // The keys carry no arguments: results["AddStream"] = 20 makes every AddStream call return 20,
  // whatever stream it was given.
  std::map<std::string, int> results;  // by operation name; 0 when absent
  std::string cellListPath;            // as ReadCellList got it
  // The text is taken while ReadCellList runs, because the finish routine may have deleted the
  // file by the time a test can look at it.
  std::string cellListContents;
  // The value is just a recognisable number; the successful run expects to find it again in the
  // record's m_lastPackNo.
  int lastPackNo = 77;
  // Both counters live here and not in the job, since the job is already gone when the run
  // returns. made at 0 shows that no job was asked for, and destroyed at 1 that the driver
  // released the one it got.
  int made = 0;
  int destroyed = 0;

  // Uses find because operator[] would insert a missing key and could not be called from a const
  // method. An operation without an entry succeeds with 0.
  int ResultOf(const std::string& name) const {
    const auto found = results.find(name);
    return found == results.end() ? 0 : found->second;
  }
};

// Test double that logs the driver's calls into a FakeState owned by the test. GetMessageFile and
// GetLastPackNo leave no entry in the log, so they are missing from the expected call lists even
// where the driver uses them. Where the driver or a test needs a real file or a real reporter, the
// double supplies it.
class FakeJob : public IDvdMuxJob {
 public:
  explicit FakeJob(FakeState& state) : state(state) { ++state.made; }
  ~FakeJob() override { ++state.destroyed; }

  int InitMux() override { return Call("InitMux"); }
  // A real MuxReporter gets the path, so text the driver reports through GetMessageFile ends up in
  // a file that the failure test can read back.
  void SetMessageFile(const char16_t* path) override {
    Call("SetMessageFile");
    reporter.SetMessageFile(path);
    hasMessageFile = true;
  }
  // Returns null until SetMessageFile has been called, which lets the driver see whether there is
  // a message file to report to.
  MuxReporter* GetMessageFile() override { return hasMessageFile ? &reporter : nullptr; }
  int SetLogFile(const char16_t*) override { return Call("SetLogFile"); }
  int SetPictureRate(int rate) override { return Call("SetPictureRate " + std::to_string(rate)); }
  void SetAppend(int append) override { Call("SetAppend " + std::to_string(append)); }
  // Stands in for the real output in two ways. The reporter's prefix becomes the file name after
  // the last slash, for example "VTS_01_1.VOB", and a 2048-byte file is written so that tests can
  // see whether the driver keeps or removes it. Both happen before the result is looked up, so
  // they also hold when a test makes this operation fail.
  int OpenOutputVob(const char16_t* path) override {
    const std::string output = U8(path);
    reporter.SetPrefix(MString::FromUtf8(output.substr(output.find_last_of('/') + 1)));
    WriteAll(output, std::string(2048, '\0'));
    return Call("OpenOutputVob");
  }
  int SetDiscAdaptation(int id, int scrambling) override {
    return Call("SetDiscAdaptation " + std::to_string(id) + " " + std::to_string(scrambling));
  }
  void SetSeamlessStart() override { Call("SetSeamlessStart"); }
  void SetSeamlessEnd() override { Call("SetSeamlessEnd"); }
  int SetParameterFile(const char16_t*) override { return Call("SetParameterFile"); }
  int SetNextParameterFile(const char16_t*) override { return Call("SetNextParameterFile"); }
  int SetAngleNo(int n) override { return Call("SetAngleNo " + std::to_string(n)); }
  int SetInterleaveNo(int n) override { return Call("SetInterleaveNo " + std::to_string(n)); }
  void SetStripSeqEnd() override { Call("SetStripSeqEnd"); }
  void SetPreUnit() override { Call("SetPreUnit"); }
  void SetNoNavRewrite() override { Call("SetNoNavRewrite"); }
  int ReadMuxList(const char16_t*) override { return Call("ReadMuxList"); }
  int AddStream(int kind, int number, const char16_t* muxTime, const char16_t* start, const char16_t* end,
                const char16_t* file, const char16_t* name) override {
    // The folder is cut off because it differs from run to run; the expected texts can then name
    // just "v.m2v" or "a1.ac3".
    const std::string path = U8(file);
    return Call("AddStream " + std::to_string(kind) + " " + std::to_string(number) + " " + U8(muxTime) + " " +
                U8(start) + " " + U8(end) + " " + path.substr(path.find_last_of('/') + 1) + " " + U8(name));
  }
  int ReadCellList(const char16_t* path) override {
    state.cellListPath = U8(path);
    // Must stay inside this call: a default cell list is removed again by the finish routine
    // before Run returns.
    state.cellListContents = ReadAll(state.cellListPath);
    return Call("ReadCellList");
  }
  int ReadNavList(const char16_t*) override { return Call("ReadNavList"); }
  int CheckSubpictRepeat() override { return Call("CheckSubpictRepeat"); }
  int OpenOutList(const char16_t* path) override {
    // Creates the out list on disk, so that a test can tell a kept list (successful run) from a
    // removed one (cancelled run).
    WriteAll(U8(path), "#type\tno.\n");
    return Call("OpenOutList");
  }
  void SetFirstVobId(int n) override { Call("SetFirstVobId " + std::to_string(n)); }
  void SetLbnBase(int n) override { Call("SetLbnBase " + std::to_string(n)); }
  void SetStopFlagPtr(std::atomic<bool>* flag) override {
    // Pointer values can't be compared with a fixed text, so the log says just whether a flag was
    // handed over.
    Call(flag ? "SetStopFlagPtr set" : "SetStopFlagPtr null");
  }
  void SetCanKillPtr(std::atomic<bool>*) override { Call("SetCanKillPtr"); }
  void SetOutListLbnOffset(int n) override { Call("SetOutListLbnOffset " + std::to_string(n)); }
  void SetOutListNoOffset(int n) override { Call("SetOutListNoOffset " + std::to_string(n)); }
  int DoMux() override { return Call("DoMux"); }
  int GetLastPackNo() override { return state.lastPackNo; }
  void Abort() override { Call("Abort"); }
  void DeleteTempFiles() override { Call("DeleteTempFiles"); }

 private:
  // Logs the full text first and then looks up the result under the part before the first space.
  // "SetAngleNo 2" is logged as it stands but answered from results["SetAngleNo"]; a name without
  // a space is used whole, as find then gives npos. Since logging comes first, a refused call
  // still appears in the log. The void operations drop the returned value, so a result set for
  // them has no effect.
  int Call(const std::string& name) {
    state.calls.push_back(name);
    return state.ResultOf(name.substr(0, name.find(' ')));
  }

  // Held by reference, so the state must outlive the job. Tests start afresh by assigning a new
  // FakeState to the same object.
  FakeState& state;
  MuxReporter reporter;
  bool hasMessageFile = false;
};

// Fixture that gives each test its own folder, call log and message log. Tests that run the driver
// more than once reset the state and the messages themselves where leftovers would disturb a later
// check.
class MuxDriver : public testing::Test {
 protected:
  // Hands the job maker straight to RunDvdMux, so these runs don't depend on the maker registered
  // for dvd_mux. The record is passed by reference because the driver writes results such as
  // m_started back into it.
  int Run(MMuxArg& arg) {
    return RunDvdMux(&arg, [this]() { return std::make_unique<FakeJob>(state); });
  }
  // Compares whole entries, arguments included: HasCall("SetInterleaveNo") would not match a
  // logged "SetInterleaveNo 3".
  bool HasCall(const std::string& call) const {
    return std::find(state.calls.begin(), state.calls.end(), call) != state.calls.end();
  }
  // A record with an output VOB, its out list and a multiplexer list
  // naming an existing (if not decodable) video; the lists are
  // present and the cell list given.
  void FillListRecord(MMuxArg& arg, const std::string& video = "v.m2v") {
    // The list has to be a real file although the double's ReadMuxList never opens it: the driver
    // finds the picture rate through the video named here. The finish routine deletes the lists,
    // so a test must call this again before each run with lists.
    WriteAll(folder.File("mux.lst"), "V 1 00:00:00:00 \"" + folder.File(video) + "\"\n");
    // With a cell list named in the record the driver has no reason to create its default one;
    // tests of the default clear m_cellListFile afterwards.
    WriteAll(folder.File("cel.lst"), "CEL 1 00:00:00:00 \"c\"\n");
    arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
    arg.m_outListFile = folder.Wide("out.lst");
    arg.m_muxListFile = folder.Wide("mux.lst");
    arg.m_cellListFile = folder.Wide("cel.lst");
  }
  // ASSERT_TRUE leaves just this helper when the video can't be made. The calling test records the
  // failure but carries on with its next statement.
  void MakeVideo(const std::string& name, const std::string& size, const std::string& rate) {
    ASSERT_TRUE(muxtest::MakeMpeg2(folder.File(name), size, rate));
  }

  TempFolder folder;
  FakeState state;
  // Collects the messages reported during a run, with errors starting with "E:". Tests that
  // compare the first or the whole set of messages after several runs have to clear it in between.
  MessageLog messages;
};

// Refuses itself whatever its fields hold, so a record that is otherwise complete can be used to
// show that IsValid alone stops the run.
class InvalidRecord : public MMuxArg {
 public:
  bool IsValid() const override { return false; }
};

// Checks the injected and the registered entry alike. The record is refused before a job is made
// and before the finish routine could run, so the lists and even an old out list survive, unlike
// after a later failure.
TEST_F(MuxDriver, NullOrRefusedRecordGives3AndTouchesNothing) {
  EXPECT_EQ(RunDvdMux(nullptr, [this]() { return std::make_unique<FakeJob>(state); }), 3);
  EXPECT_EQ(dvd_mux(nullptr), 3);
  InvalidRecord refused;
  FillListRecord(refused);
  WriteAll(folder.File("out.lst"), "old");
  EXPECT_EQ(RunDvdMux(&refused, [this]() { return std::make_unique<FakeJob>(state); }), 3);
  EXPECT_EQ(dvd_mux(&refused), 3);
  EXPECT_EQ(state.made, 0);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(refused.m_started, 0);
  for (const char* name : {"mux.lst", "cel.lst", "out.lst"}) EXPECT_TRUE(Exists(folder.File(name)));
}

TEST_F(MuxDriver, JobThatCannotBeMadeGives1) {
  MMuxArg arg;
  FillListRecord(arg);
  // The registered maker outlives the call, so the previous one is kept and put back. This is done
  // before the first ASSERT, which could otherwise leave the test early and later tests without a
  // maker.
  const DvdMuxJobMaker previous = SetDvdMuxJobMaker(nullptr);
  EXPECT_EQ(dvd_mux(&arg), 1);
  SetDvdMuxJobMaker(previous);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages[0], "E:dvd_mux : mux Mem Alloc Error");
  // The finish routine ran without a job: the lists are gone.
  EXPECT_FALSE(Exists(folder.File("mux.lst")));
  EXPECT_FALSE(Exists(folder.File("cel.lst")));
}

// MakeRegisteredJob is a plain function without parameters and can't capture the fixture as the
// lambda in Run does, so it finds the test's state through this pointer. The pointer has to be set
// before dvd_mux runs and is cleared afterwards, as the state ends with the test.
FakeState* sRegisteredState = nullptr;
std::unique_ptr<IDvdMuxJob> MakeRegisteredJob() { return std::make_unique<FakeJob>(*sRegisteredState); }

TEST_F(MuxDriver, EntryUsesTheRegisteredJobMaker) {
  sRegisteredState = &state;
  const DvdMuxJobMaker previous = SetDvdMuxJobMaker(&MakeRegisteredJob);
  MMuxArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  const int result = dvd_mux(&arg);
  // Restoring the previous maker returns the one being replaced, so this line cleans up and checks
  // the registration in one step.
  EXPECT_EQ(SetDvdMuxJobMaker(previous), &MakeRegisteredJob);
  sRegisteredState = nullptr;
  // The record names an output but no list and no stream, which ends the run with 1. That is
  // enough here, because the job has been made and InitMux called by then.
  EXPECT_EQ(result, 1);
  EXPECT_EQ(state.made, 1);
  EXPECT_EQ(state.destroyed, 1);
  EXPECT_EQ(state.calls.front(), "InitMux");
}

TEST_F(MuxDriver, OutputAloneGives1) {
  MMuxArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  EXPECT_EQ(Run(arg), 1);
  const std::vector<std::string> expected = {"E:dvd_mux : mux_list_file Mem Alloc Error",
                                             "E:Terminated Multiplexing (VTS_01_1.VOB)."};
  EXPECT_EQ(messages.messages, expected);
  // m_started is still 0 when neither a list nor a stream is named, but 1 when an audio file is
  // given and the picture rate fails. The driver sets it between these two checks.
  EXPECT_EQ(arg.m_started, 0);
  EXPECT_EQ(state.calls, (std::vector<std::string>{"InitMux", "Abort", "DeleteTempFiles"}));
  EXPECT_EQ(state.destroyed, 1);
}

// An audio file is enough to get past the check for missing input, but there is no video to take a
// picture rate from, so the run ends with 22.
TEST_F(MuxDriver, AudioAloneHasNoPictureRate) {
  MMuxArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  arg.m_audioFiles[0] = folder.Wide("a.ac3");
  EXPECT_EQ(Run(arg), 22);
  ASSERT_FALSE(messages.messages.empty());
  EXPECT_EQ(messages.messages[0], "E:dvd_mux : Picture Rate is Wrong");
  EXPECT_EQ(arg.m_started, 1);
}

TEST_F(MuxDriver, PictureRateFailures) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  // 50 pictures per second is neither of the two accepted rates, which the other tests show as 25
  // and as 30000/1001, passed to the job as 30.
  MakeVideo("hd.m2v", "1280x720", "50");
  struct Case {
    const char* name;
    bool list;
    const char* video;
    int code;
    const char* message;
  };
  // A wrong rate gives 22 on both paths, but an unreadable video gives 5 when a list names it and
  // 8 when the record names it directly.
  const Case cases[] = {
      {"list naming video of neither rate", true, "hd.m2v", 22, "E:dvd_mux : Picture Rate is Wrong"},
      {"list naming a missing video", true, "missing.m2v", 5, "E:dvd_mux : Read Mux_list File Error"},
      {"video of neither rate", false, "hd.m2v", 22, "E:dvd_mux : Picture Rate is Wrong"},
      {"missing video", false, "missing.m2v", 8, "E:dvd_mux : Read Video Stream File Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.messages.clear();
    MMuxArg arg;
    if (c.list) {
      FillListRecord(arg, c.video);
    } else {
      arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
      arg.m_videoFile = folder.Wide(c.video);
    }
    EXPECT_EQ(Run(arg), c.code);
    // A video that cannot be opened is named first by the analyser, with
    // the system's reason; the multiplexer's own error follows.
    std::vector<std::string> own = messages.messages;
    // Filters a copy, so that own[0] is the driver's error in all four cases, whether or not the
    // analyser spoke first.
    std::erase_if(
        own, [](const std::string& m) { return m.find("This MPEG video file cannot be opened") != m.npos; });
    ASSERT_FALSE(own.empty());
    EXPECT_EQ(own[0], c.message);
  }
}

TEST_F(MuxDriver, SuccessfulRunSetsUpTheJobInOrder) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x576", "25");
  MMuxArg arg;
  FillListRecord(arg);
  WriteAll(folder.File("nav.lst"), "");
  arg.m_navListFile = folder.Wide("nav.lst");
  arg.m_logFile = folder.Wide("mux.log");
  arg.m_parameterFile = folder.Wide("p.par");
  arg.m_nextParameterFile = folder.Wide("n.par");
  arg.m_append = 2;
  // The value 3 asks for both seamless ends: the expected calls contain SetSeamlessStart and
  // SetSeamlessEnd.
  arg.m_seamlessFlags = 3;
  // With an angle number and an interleave number both given, just SetAngleNo 2 is expected.
  // SingleFilesBecomeStreams sets the interleave number alone and gets SetInterleaveNo 3.
  arg.m_angleNo = 2;
  arg.m_interleaveNo = 3;
  arg.m_preUnit = arg.m_stripSeqEnd = arg.m_stillMode = 1;
  // Values below the permitted minimum are raised before they reach the job: the VOB id 0 arrives
  // as 1, and the base -5 as 0. The two offsets below pass through unchanged.
  arg.m_firstVobId = 0;
  arg.m_lbnBase = -5;
  arg.m_outListLbnOffset = 10;
  arg.m_outListNoOffset = 20;
  arg.m_adaptationId = 1;
  arg.m_pesScrambling = 1;
  // Stays false, so the run isn't cancelled; it is there to show that the record's flag is handed
  // on as a non-null pointer.
  std::atomic<bool> stop{false};
  arg.SetStopFlagPtr(&stop);
  EXPECT_EQ(Run(arg), 0);
  const std::vector<std::string> expected = {"InitMux",
                                             "SetLogFile",
                                             "SetPictureRate 25",
                                             "SetAppend 2",
                                             "OpenOutputVob",
                                             "SetDiscAdaptation 1 1",
                                             "SetSeamlessStart",
                                             "SetSeamlessEnd",
                                             "SetParameterFile",
                                             "SetNextParameterFile",
                                             "SetAngleNo 2",
                                             "SetStripSeqEnd",
                                             "SetPreUnit",
                                             "SetNoNavRewrite",
                                             "ReadMuxList",
                                             "ReadCellList",
                                             "ReadNavList",
                                             "CheckSubpictRepeat",
                                             "OpenOutList",
                                             "SetFirstVobId 1",
                                             "SetLbnBase 0",
                                             "SetStopFlagPtr set",
                                             "SetCanKillPtr",
                                             "SetOutListLbnOffset 10",
                                             "SetOutListNoOffset 20",
                                             "DoMux",
                                             "DeleteTempFiles"};
  // The exact comparison also proves what must not happen in a successful run: no Abort, and no
  // SetMessageFile, as the record names no message file.
  EXPECT_EQ(state.calls, expected);
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_EQ(arg.m_started, 1);
  EXPECT_EQ(arg.m_lastPackNo, 77);
  // The input lists go; the out list and the VOB stay.
  for (const char* name : {"mux.lst", "cel.lst", "nav.lst"}) EXPECT_FALSE(Exists(folder.File(name)));
  for (const char* name : {"out.lst", "VTS_01_1.VOB", "v.m2v"}) EXPECT_TRUE(Exists(folder.File(name)));
}

TEST_F(MuxDriver, SingleFilesBecomeStreams) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  MMuxArg arg;
  arg.m_outputFile = folder.Wide("VTS_01_1.VOB");
  arg.m_videoFile = folder.Wide("v.m2v");
  arg.m_audioFiles[0] = folder.Wide("a1.ac3");
  arg.m_audioFiles[1] = folder.Wide("a2.mpa");
  // Index 2 is left empty on purpose. The driver stops at the first empty audio entry, so this
  // file gets no AddStream call although it is named in the record.
  arg.m_audioFiles[3] = folder.Wide("after-the-gap.ac3");
  arg.m_subpictFile = folder.Wide("s.sup");
  arg.m_interleaveNo = 3;
  EXPECT_EQ(Run(arg), 0);
  EXPECT_TRUE(HasCall("SetPictureRate 30"));
  EXPECT_TRUE(HasCall("SetInterleaveNo 3"));
  std::vector<std::string> streams;
  for (const std::string& call : state.calls) {
    if (call.rfind("AddStream", 0) == 0) streams.push_back(call);
  }
  // Texts read as kind, number, mux time, start, end, file and name. Audio numbers count from 1,
  // so entries 0 and 1 become streams 1 and 2. The subpicture is the one stream with a mux time
  // other than zero, 00:00:10:00.
  const std::vector<std::string> expected = {
      "AddStream 1 1 00:00:00:00 00:00:00:00 00:00:00:00 v.m2v video",
      "AddStream 2 1 00:00:00:00 00:00:00:00 00:00:00:00 a1.ac3 audio",
      "AddStream 2 2 00:00:00:00 00:00:00:00 00:00:00:00 a2.mpa audio",
      "AddStream 3 1 00:00:10:00 00:00:00:00 00:00:00:00 s.sup subpict"};
  EXPECT_EQ(streams, expected);

  // The first stream the job refuses ends the call with its code.
  state = FakeState();
  state.results["AddStream"] = 20;
  messages.messages.clear();
  // The same record can be run again because it names no lists, and the video it names is left in
  // place by the finish routine.
  EXPECT_EQ(Run(arg), 20);
  // A refused stream brings no error text of the driver's own, just the closing line; the
  // operations in FailuresEndThroughTheFinishRoutine report both.
  EXPECT_EQ(messages.messages, (std::vector<std::string>{"E:Terminated Multiplexing (VTS_01_1.VOB)."}));
}

// The default cell list: one line, created under a unique name beside the
// output, named in the record, and removed by the finish routine.
TEST_F(MuxDriver, DefaultCellList) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  MMuxArg arg;
  FillListRecord(arg);
  arg.m_cellListFile = u"";
  EXPECT_EQ(Run(arg), 0);
  // Compared through the copy the double took, since the file itself is gone by now. The fields
  // are separated by tabs.
  EXPECT_EQ(state.cellListContents, "CEL\t1\t00:00:00:00\tdefault_cell_1\n");
  EXPECT_EQ(arg.m_cellListFile.ToUtf8(), state.cellListPath);
  // rfind with position 0 can match just at the start, so this checks that the path begins with
  // "cell_list" in the output's folder and leaves the unique rest of the name open.
  EXPECT_EQ(state.cellListPath.rfind(folder.File("cell_list"), 0), 0u);
  EXPECT_FALSE(Exists(state.cellListPath));

  // Kept without m_deleteTempFiles; a second job gets a list of its own.
  state = FakeState();
  MMuxArg keep;
  FillListRecord(keep);
  keep.m_cellListFile = u"";
  keep.m_deleteTempFiles = 0;
  EXPECT_EQ(Run(keep), 0);
  // Copied out because the next run overwrites state.cellListPath with the second list's path.
  const std::string first = state.cellListPath;
  EXPECT_EQ(ReadAll(first), "CEL\t1\t00:00:00:00\tdefault_cell_1\n");
  MMuxArg second;
  FillListRecord(second);
  second.m_cellListFile = u"";
  second.m_deleteTempFiles = 0;
  EXPECT_EQ(Run(second), 0);
  EXPECT_NE(state.cellListPath, first);
  EXPECT_TRUE(Exists(first));
  EXPECT_TRUE(Exists(state.cellListPath));

  // A folder that takes no file: the job runs without cells.
  state = FakeState();
  MMuxArg nowhere;
  FillListRecord(nowhere);
  nowhere.m_cellListFile = u"";
  // The default list is created beside the output, so a missing folder makes that fail. The run
  // still ends with 0, as the double's OpenOutputVob reports success whether or not its file could
  // be written.
  nowhere.m_outputFile = folder.Wide("missing-folder/VTS_01_1.VOB");
  EXPECT_EQ(Run(nowhere), 0);
  EXPECT_TRUE(nowhere.m_cellListFile.IsEmpty());
  EXPECT_FALSE(HasCall("ReadCellList"));
}

// Gives the last part of the folder's path, needed to spell a route that climbs out of one
// temporary folder and down into the other. This relies on both having the same parent.
std::string OtherName(const TempFolder& folder) {
  return std::filesystem::path(folder.Path()).filename().string();
}

// The finish routine removes the templates a navigation list names only
// where its writers put them: regular files in the list's own folder.
TEST_F(MuxDriver, NavigationListRemovesOnlyItsOwnTemplates) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  TempFolder other;
  const std::string lists = folder.File("lists");
  std::filesystem::create_directory(lists);
  std::filesystem::create_directory(lists + "/subfolder");
  for (const std::string& path :
       {lists + "/t.1.pci", lists + "/t.1.dsi", lists + "/t 2.pci", lists + "/foreign.txt",
        other.File("outside.pci"), other.File("target.dsi")}) {
    WriteAll(path, "template");
  }
  // The link lies in the list's own folder but is no regular file. Neither it nor its target in
  // the other folder may be removed.
  std::filesystem::create_symlink(other.File("target.dsi"), lists + "/link.dsi");
  // The three templates t.1.pci, t.1.dsi and "t 2.pci" are to go; the last has a space, so the
  // quoted path must be read whole. The remaining lines must remove nothing: a comment and a CEL
  // line naming foreign.txt, a file elsewhere named directly and through "..", a symbolic link, a
  // subfolder, and the parent folder.
  WriteAll(lists + "/nav.lst", "# navigation list \"" + lists +
                                   "/foreign.txt\"\n"
                                   "PCI 1 00:00:00:00 \"" +
                                   lists +
                                   "/t.1.pci\"\n"
                                   "DSI 1 00:00:00:00 \"" +
                                   lists +
                                   "/t.1.dsi\"\n"
                                   "PCI 2 00:00:01:00 \"" +
                                   lists +
                                   "/t 2.pci\"\n"
                                   "PCI 3 00:00:02:00 \"" +
                                   other.File("outside.pci") +
                                   "\"\n"
                                   "PCI 4 00:00:02:00 \"" +
                                   lists + "/../../" + OtherName(other) +
                                   "/outside.pci\"\n"
                                   "DSI 3 00:00:02:00 \"" +
                                   lists +
                                   "/link.dsi\"\n"
                                   "DSI 4 00:00:02:00 \"" +
                                   lists +
                                   "/subfolder\"\n"
                                   "CEL 1 00:00:00:00 \"" +
                                   lists +
                                   "/foreign.txt\"\n"
                                   "PCI 5 00:00:00:00 \"" +
                                   lists + "/..\"\n");
  MMuxArg arg;
  FillListRecord(arg);
  arg.m_navListFile = MString::FromUtf8(lists + "/nav.lst");
  EXPECT_EQ(Run(arg), 0);
  // nav.lst is missing from the expected names too, since the finish routine deletes the list
  // after using it.
  EXPECT_EQ(muxtest::FilesIn(lists), (std::vector<std::string>{"foreign.txt", "link.dsi", "subfolder"}));
  EXPECT_EQ(muxtest::FilesIn(other.Path()), (std::vector<std::string>{"outside.pci", "target.dsi"}));
}

TEST_F(MuxDriver, FailuresEndThroughTheFinishRoutine) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  struct Case {
    const char* operation;
    int code;
    const char* message;  // null: none of the driver's own
  };
  // The operations stand in the order the driver calls them. Each code is set as the double's
  // answer and must come back from the run unchanged, next to the driver's own text for that
  // operation.
  const Case cases[] = {
      {"InitMux", 1, "E:dvd_mux : InitMux Error"},
      {"SetLogFile", 27, "E:dvd_mux : Open Write Log File Error"},
      {"OpenOutputVob", 14, "E:dvd_mux : Open Output Vob Error"},
      {"SetDiscAdaptation", 3, "E:dvd_mux : Option error for Disc Adaptation"},
      {"SetParameterFile", 38, "E:dvd_mux : Set Parameter File Error"},
      {"SetNextParameterFile", 40, "E:dvd_mux : Set Next Parameter File Error"},
      {"SetAngleNo", 30, "E:dvd_mux : Set Angle No. Error"},
      {"ReadMuxList", 32, "E:dvd_mux : Open Mux_list File Error"},
      {"ReadCellList", 7, "E:dvd_mux : Open Cell_list File Error"},
      {"ReadNavList", 6, "E:dvd_mux : Open Nav_list File Error"},
      {"CheckSubpictRepeat", 53, "E:dvd_mux : Repitition of SPU/HLI Error"},
      {"OpenOutList", 16, "E:dvd_mux : Open Out_list File Error"},
      {"DoMux", 21, "E:dvd_mux : DoMux Multiplexing Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation);
    state = FakeState();
    state.results[c.operation] = c.code;
    messages.messages.clear();
    MMuxArg arg;
    FillListRecord(arg);
    WriteAll(folder.File("nav.lst"), "");
    // An out list left from earlier must go even when the run fails before OpenOutList, so it is
    // put there for each case.
    WriteAll(folder.File("out.lst"), "old out list");
    arg.m_navListFile = folder.Wide("nav.lst");
    // These optional fields are filled so that the driver calls SetLogFile, SetParameterFile,
    // SetNextParameterFile and SetAngleNo at all; otherwise their cases would never meet the
    // failure set for them.
    arg.m_logFile = folder.Wide("mux.log");
    arg.m_parameterFile = folder.Wide("p.par");
    arg.m_nextParameterFile = folder.Wide("n.par");
    arg.m_angleNo = 1;
    arg.m_messageFile = folder.Wide("msg.txt");
    ::unlink(folder.File("msg.txt").c_str());
    EXPECT_EQ(Run(arg), c.code);
    const std::vector<std::string> expected = {c.message, "E:Terminated Multiplexing (VTS_01_1.VOB)."};
    EXPECT_EQ(messages.messages, expected);
    // DeleteTempFiles comes last whichever operation failed, and destroyed at 1 below shows that
    // the job is released after it.
    EXPECT_EQ(state.calls.back(), "DeleteTempFiles");
    EXPECT_TRUE(HasCall("Abort"));
    EXPECT_EQ(state.destroyed, 1);
    for (const char* name : {"mux.lst", "cel.lst", "nav.lst", "out.lst"}) {
      EXPECT_FALSE(Exists(folder.File(name))) << name;
    }
    // Once the job has its message file (step 3), the finish routine
    // reports the end there under the job's name.
    if (HasCall("SetMessageFile")) {
      // The name in front of the text is the prefix set by OpenOutputVob. A run that fails
      // earlier, for example in SetLogFile, has no prefix yet and the name stays empty.
      EXPECT_EQ(ReadAll(folder.File("msg.txt")), HasCall("OpenOutputVob")
                                                     ? "1 \"VTS_01_1.VOB : DVD multiplexer terminated\" \n"
                                                     : "1 \" : DVD multiplexer terminated\" \n");
    } else {
      EXPECT_FALSE(Exists(folder.File("msg.txt")));
    }
  }
}

TEST_F(MuxDriver, OutputVobIsRemovedOnFailureWithDelMuxOut) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  const char* saved = std::getenv("DEL_MUX_OUT");
  // Copied at once, because the setenv and unsetenv calls below may invalidate the pointer from
  // getenv. Afterwards saved serves just to tell whether the variable existed.
  const std::string savedValue = saved ? saved : "";
  struct Case {
    bool set;
    int doMux;
    bool vobStays;
  };
  // The VOB is removed when the variable is set and DoMux fails with 21. It stays when the run
  // succeeds, and also when the run fails with the variable unset.
  for (const Case& c : {Case{true, 21, false}, Case{true, 0, true}, Case{false, 21, true}}) {
    SCOPED_TRACE(std::to_string(c.set) + " " + std::to_string(c.doMux));
    if (c.set)
      ::setenv("DEL_MUX_OUT", "", 1);
    else
      ::unsetenv("DEL_MUX_OUT");
    state = FakeState();
    state.results["DoMux"] = c.doMux;
    MMuxArg arg;
    FillListRecord(arg);
    EXPECT_EQ(Run(arg), c.doMux);
    EXPECT_EQ(Exists(folder.File("VTS_01_1.VOB")), c.vobStays);
    ::unlink(folder.File("VTS_01_1.VOB").c_str());
  }
  // The environment belongs to the whole process, so later tests would see the change. The checks
  // in the loop are EXPECTs, which don't leave the test before this point.
  if (saved)
    ::setenv("DEL_MUX_OUT", savedValue.c_str(), 1);
  else
    ::unsetenv("DEL_MUX_OUT");
}

TEST_F(MuxDriver, CancelledRunReportsNothingButStillFinishes) {
  QM_REQUIRE_JUDGE(muxtest::HaveFfmpeg(), muxtest::kFfmpeg);
  MakeVideo("v.m2v", "720x480", "30000/1001");
  std::atomic<bool> stop{true};
  // The double never looks at the stop flag, so the cancelled result has to be set here as DoMux's
  // answer.
  state.results["DoMux"] = kMuxCancelled;
  MMuxArg arg;
  FillListRecord(arg);
  arg.SetStopFlagPtr(&stop);
  EXPECT_EQ(Run(arg), kMuxCancelled);
  // Unlike a failure, a cancelled run leaves out even the closing "Terminated Multiplexing" line,
  // yet Abort and the removal of the lists and the out list take place as usual.
  EXPECT_TRUE(messages.messages.empty());
  EXPECT_TRUE(HasCall("Abort"));
  EXPECT_FALSE(Exists(folder.File("out.lst")));
  EXPECT_FALSE(Exists(folder.File("mux.lst")));
}

TEST(MuxResultText, TableOfTexts) {
  // Holds the exact wording for some of the codes; the remaining valid ones are checked below for
  // their general form alone.
  const std::map<int, const char*> expected = {
      {1, " Can't alloc memory."},
      {3, " command argment error."},
      {8, " Can't open read stream file."},
      {15, " Can't write output file. Please check the permission or disk space."},
      {17, " Can't write out_list file. Please check the permission or disk space."},
      {22, " Wrong picture rate."},
      {27, " Can't open the log file."},
      {28, " Can't write LOG to the log file."},
      {34, " Number of Cells is more than 255. It should be equal or less than 255"},
      {38, " Can't open Parameter file."},
      {40, " Can't write Parameter file. Please check the permission or disk space."},
      {41,
       " Audio Gap in the previous track is larger than 1 audio frame. Please use a longer "
       "audio stream in the previous track when you playback VOBs seamlessly."},
      {42, " Can't write messages to the message file."},
      {48, " SCR difference is less than 146(MuxRate) from previous pack."},
      {52, " The operation has been canceled."},
      {55, " Track is shorter than reqired PreUnit."},
      {59, " The preceding VOB in seamless connection is too short."},
  };
  // Runs past both ends of the table, from -1 to 61, so that codes outside 1 to 59 are seen to
  // give null. Code 2 lies inside the range but has no text either.
  for (int code = -1; code <= 61; ++code) {
    SCOPED_TRACE(code);
    const char16_t* text = GetMuxResultText(code);
    if (code < 1 || code > 59 || code == 2) {
      EXPECT_EQ(text, nullptr);
      continue;
    }
    // Must be an ASSERT, as the next line reads through the pointer.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], u' ');
    EXPECT_GT(MString(text).GetLength(), 5);
    const auto found = expected.find(code);
    if (found != expected.end()) {
      EXPECT_EQ(U8(text), found->second);
    }
  }
}

}  // namespace
