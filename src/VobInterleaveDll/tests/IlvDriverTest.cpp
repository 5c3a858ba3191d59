// dvd_ilv as a whole: the steps' failures and their messages, a
// successful run, cancellation and the log.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstring>

#include "DvdIlv.h"
#include "IlvPack.h"
#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;

// Runs dvd_ilv from start to end on small VOBs and an interleave list written into a temporary
// folder. Fill sets up a complete argument, a test then changes what it is about, and Run returns
// the code and, if asked, the captured standard error. The results are read from the messages and
// from the output, list, log and message files. Unlike a search for part of a text, Has needs the
// whole message to match.
bool Has(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages)
    if (m == text) return true;
  return false;
}

class IlvDriverTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without its folder.
  void SetUp() override { ASSERT_TRUE(folder.Valid()); }
  // Names the five files inside the folder; the list must have been written there by WriteBlock
  // before Run.
  void Fill(MIlvArg& arg) const {
    arg.m_ilvListFile = folder.Wide("ilv.lst");
    arg.m_outputFile = folder.Wide("out.vob");
    arg.m_outListFile = folder.Wide("out.lst");
    arg.m_logFile = folder.Wide("ilv.log");
    arg.m_messageFile = folder.Wide("msg.txt");
  }
  int Run(MIlvArg& arg, std::string* err = nullptr) {
    testing::internal::CaptureStderr();
    const int code = dvd_ilv(&arg);
    const std::string text = testing::internal::GetCapturedStderr();
    // err may be null; the text is captured either way, so it does not mix with the test's own
    // output.
    if (err) *err = text;
    return code;
  }
  ProfileGuard profile;
  filetest::TempFolder folder;
};

TEST_F(IlvDriverTest, FailingStepsGiveTheirErrorAndTheTermination) {
  struct Case {
    const char* name;
    // A plain function pointer, which the lambdas can become only because they capture nothing;
    // that is why the folder is passed in.
    void (*change)(MIlvArg&, const filetest::TempFolder&);
    int code;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"no ilv list", [](MIlvArg& a, const filetest::TempFolder&) { a.m_ilvListFile = MString(); }, 5,
       "E:Dvd_ilv : Input Ilv List File Mem Error"},
      {"missing ilv list",
       [](MIlvArg& a, const filetest::TempFolder& f) { a.m_ilvListFile = f.Wide("none.lst"); }, 6,
       "E:Dvd_ilv : Open Read Input Ilv List File Error"},
      {"no output VOB", [](MIlvArg& a, const filetest::TempFolder&) { a.m_outputFile = MString(); }, 16,
       "E:Dvd_ilv : Output Ilv Vob File Mem Error"},
      {"no output list", [](MIlvArg& a, const filetest::TempFolder&) { a.m_outListFile = MString(); }, 19,
       "E:Dvd_ilv : Output Ilv_list File Mem Error"},
      {"output VOB cannot be made",
       [](MIlvArg& a, const filetest::TempFolder& f) { a.m_outputFile = f.Wide("none/out.vob"); }, 17,
       "E:Dvd_ilv : Open Output Ilv_list File Error"},
      {"log cannot be opened",
       [](MIlvArg& a, const filetest::TempFolder& f) { a.m_logFile = f.Wide("none/x.log"); }, 23,
       "E:Dvd_ilv : Open Write Log File Error"},
      {"only a MAIN row",
       [](MIlvArg&, const filetest::TempFolder& f) {
         // Cuts the list after its first line break, leaving the MAIN row and no interleaved
         // section.
         const std::string text = filetest::ReadAll(f.File("ilv.lst"));
         filetest::WriteAll(f.File("ilv.lst"), text.substr(0, text.find('\n') + 1));
       },
       4, "E:Dvd_ilv : Write Output Ilv_list File Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written again for each case, because the MAIN row case shortens the list on disk.
    ilvtest::WriteBlock(folder, 2, "SM");
    // Without this, the text looked for in the message file could come from the case before.
    std::remove(folder.File("msg.txt").c_str());
    filetest::MessageLog messages;
    MIlvArg arg;
    Fill(arg);
    c.change(arg, folder);
    std::string err;
    EXPECT_EQ(Run(arg, &err), c.code);
    // Set even though the run failed.
    EXPECT_EQ(arg.m_started, 1);
    EXPECT_TRUE(Has(messages.messages, c.error)) << testing::PrintToString(messages.messages);
    int errors = 0;
    for (const auto& m : messages.messages) errors += m[0] == 'E';
    // Exactly two: the step's own error and the closing one about the termination.
    EXPECT_EQ(errors, 2) << testing::PrintToString(messages.messages);
    // The closing message gives the output's name without its folder, and empty brackets when no
    // output was named.
    EXPECT_TRUE(Has(messages.messages,
                    "E:Terminated Interleaving (" +
                        (arg.m_outputFile.IsEmpty() ? std::string() : std::string("out.vob")) + ")."));
    EXPECT_NE(err.find("DVD interleave terminated (error=" + std::to_string(c.code) +
                       ")\n  DvdIlv Error : " + std::to_string(c.code) + "\n"),
              std::string::npos)
        << err;
    EXPECT_NE(filetest::ReadAll(folder.File("msg.txt")).find("\"Interleaving terminated\""),
              std::string::npos);
    // In this case the output had already been created, but no pack was written to it.
    if (c.code == 4) {
      EXPECT_EQ(filetest::SizeOf(folder.File("out.vob")), 0);
    }
  }
}

TEST_F(IlvDriverTest, TwoAngleBlockIsWrittenWithItsList) {
  ilvtest::WriteBlock(folder, 2, "SM");
  filetest::MessageLog messages;
  MIlvArg arg;
  Fill(arg);
  // These four starting values differ from one another, so a mixed-up base shows in the list or in
  // the returned numbers.
  arg.m_firstVobId = 3;
  arg.m_lbnBase = 500;
  arg.m_listSectorBase = 10;
  arg.m_vobuNoBase = 20;
  ASSERT_EQ(Run(arg), 0) << testing::PrintToString(messages.messages);
  for (const auto& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
  const std::string out = filetest::ReadAll(folder.File("out.vob"));
  // Two angles of four VOBUs with three packs each: 24.
  ASSERT_EQ(out.size(), 24u * ilvtest::kPack);
  // Counted from the start of this output; the bases set above do not enter it.
  EXPECT_EQ(arg.m_lastSector, 23);
  EXPECT_EQ(arg.m_lastSectorCopy, 23);
  // The VOBU base of 20 plus the eight VOBUs written.
  EXPECT_EQ(arg.m_nextVobuNo, 28);
  // ILVUs of two VOBUs, alternating between the angles: the packs of
  // sectors 0-5 of angle 1, then 0-5 of angle 2, ...
  const std::string a1 = filetest::ReadAll(folder.File("a1.vob"));
  for (uint32_t n = 0; n < 24; ++n) {
    const uint32_t group = n / 6;
    // Two groups of six packs in a row, one per angle, share a source range. Output pack 7 is in
    // group 1 and comes from source 1 of angle 2; pack 13 is in group 2 and comes from source 7 of
    // angle 1.
    const uint32_t source = (group / 2) * 6 + n % 6;
    const auto* p = reinterpret_cast<const uint8_t*>(out.data()) + static_cast<size_t>(n) * ilvtest::kPack;
    EXPECT_EQ(ilvpack::ScrOf(p), ilvtest::ScrOfPack(source)) << n;
    // Navigation packs are rewritten on the way, so only the others can be compared byte by byte.
    if (!ilvpack::IsNavPack(p)) {
      EXPECT_EQ(0, std::memcmp(p, a1.data() + source * ilvtest::kPack, ilvtest::kPack));
    }
  }
  const std::string list = filetest::ReadAll(folder.File("out.lst"));
  // The first VOBU is number 20 + 1, fills sectors 10 + 0 to 10 + 2 and carries the first VOB id,
  // 3.
  EXPECT_NE(list.find("VOBU\t21\t10\t12\tILV\t3\t1\t"), std::string::npos) << list;
  // The third VOBU in the output is angle 2's first: it starts after six packs, at 10 + 6, with
  // VOB id 4.
  EXPECT_NE(list.find("VOBU\t23\t16\t18\tILV\t4\t1\t"), std::string::npos) << list;
  EXPECT_NE(filetest::ReadAll(folder.File("ilv.log")).find("\nInterleaving VOB : "), std::string::npos);
}

TEST_F(IlvDriverTest, CancelledRunReturnsWithoutTermination) {
  ilvtest::WriteBlock(folder, 2, "SM");
  filetest::MessageLog messages;
  MIlvArg arg;
  Fill(arg);
  // Already true when the run starts, yet one VOBU is written, because the flag is asked after a
  // VOBU has been copied.
  std::atomic<bool> stop{true};
  arg.SetStopFlagPtr(&stop);
  EXPECT_EQ(Run(arg), -10000);
  EXPECT_TRUE(Has(messages.messages, "I:The operation has been canceled."));
  for (const auto& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
  // Stopped after the VOBU in progress.
  EXPECT_EQ(filetest::SizeOf(folder.File("out.vob")), 3 * ilvtest::kPack);
}

TEST_F(IlvDriverTest, WithoutALogTheTextsGoToStandardError) {
  ilvtest::WriteBlock(folder, 2, "SM");
  MIlvArg arg;
  Fill(arg);
  // With no log file named, the texts that would go to the log appear in the captured standard
  // error.
  arg.m_logFile = MString();
  std::string err;
  ASSERT_EQ(Run(arg, &err), 0);
  EXPECT_NE(err.find("\nInterleaving VOB : "), std::string::npos) << err;
  EXPECT_NE(err.find("    Block #1 :    Seamless multi-angle\n"), std::string::npos) << err;
}

TEST_F(IlvDriverTest, JumpOverTenThousandSectorsFailsTheReconfiguration) {
  // Two angles of two VOBUs of 5001 packs: one ILVU of 10002 sectors.
  ilvtest::WriteBlock(folder, 2, "SM", 2, 5001);
  filetest::MessageLog messages;
  MIlvArg arg;
  Fill(arg);
  // The -1 from building the ILVUs comes out as the result of the whole run.
  EXPECT_EQ(Run(arg), -1);
  EXPECT_TRUE(Has(messages.messages, "E:Dvd_ilv : Reconfig Vobset Tree Error"));
  EXPECT_TRUE(Has(messages.messages,
                  "E:ERROR in making ILVU. Maximum jump distance is over 10,000 sector. value = 10002"));
}

TEST(IlvResultTextTest, TextsOfTheCodes) {
  EXPECT_EQ(MString(IlvResultText(0)).ToUtf8(), " xxx");
  EXPECT_EQ(MString(IlvResultText(45)).ToUtf8(), " IVLU size is wrong.");
  // 46 is the last code with a text; the next one gives null.
  EXPECT_EQ(IlvResultText(47), nullptr);
  for (int code = 0; code <= 46; ++code)
    if (code != 2) {
      EXPECT_NE(IlvResultText(code), nullptr) << code;
    }
}

}  // namespace
