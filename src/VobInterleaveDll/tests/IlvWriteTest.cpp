// The writing pass and its checks on a two-angle seamless block whose
// input packs are changed after the tree was built: start PTS, SCR
// overlap, audio pack counts, unknown packs and the pack-header check.
#include <gtest/gtest.h>

#include <cstdlib>

#include "DvdIlv.h"
#include "IlvPack.h"
#include "IlvStream.h"
#include "IlvTestSupport.h"
#include "MuxProfileGuard.h"

namespace {

using namespace weftwise;

// Sets or clears an environment variable for one test.
class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name(name) {
    // The flag had keeps a variable that was set to an empty text apart from one that was not set,
    // so the destructor can restore either state.
    if (const char* old = std::getenv(name)) previous = old, had = true;
    // Null removes the variable, so a value from the surrounding environment cannot change a case
    // that tests the default.
    if (value)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~EnvGuard() {
    if (had)
      ::setenv(name, previous.c_str(), 1);
    else
      ::unsetenv(name);
  }

 private:
  // The pointer is kept, not the text, so the name must outlive the guard; a string literal does.
  const char* name;
  std::string previous;
  bool had = false;
};

struct WriteCase {
  const char* name;
  // Changes the inputs after the tree is built (angle files a1, a2).
  void (*tamper)(const filetest::TempFolder&);
  const char* overlapEnv;  // EXIT_ILV_OVERLAP_SCR_ERR, null for unset
  int checkHeaders;        // "DoCheckPackHeader"
  int code;
  std::vector<std::string> messages;  // each among the messages
  const char* log;                    // in the log, or null
  bool complete;                      // every pack written
};

// The whole text must be equal, including the counts and the spelling in it.
bool HasWriteMessage(const std::vector<std::string>& messages, const std::string& text) {
  for (const auto& m : messages)
    if (m == text) return true;
  return false;
}

TEST(IlvWriteTest, WritingChecks) {
  using ilvtest::MakePack;
  using ilvtest::ScrOfPack;
  // Both angle files hold 4 VOBUs of 3 packs, with navigation packs at 0, 3, 6 and 9. Every change
  // replaces one pack in place, so file sizes and sectors still fit the tree.
  const std::vector<WriteCase> cases = {
      {"untouched", [](const filetest::TempFolder&) {}, nullptr, 1, 0, {}, nullptr, true},
      {"angle 2 starts with another VOBU_S_PTM",
       [](const filetest::TempFolder& f) {
         // Angle 1 keeps the start time 45045 (3003 * 15) in its first pack, so 77 differs. The
         // SCR stays as it was, so that only the start time is at fault.
         ilvtest::PutPack(f.File("a2.vob"), 0, MakePack('N', ScrOfPack(0), 77));
       },
       nullptr,
       0,
       34,
       {"E:Start PTS of ILVU in each angle are different."},
       "      Start PTS of ILVU are different between angle#2 (77) and angle#1 (45045)\n",
       true},
      {"SCR overlap fails by default",
       [](const filetest::TempFolder& f) {
         // Pack 6 opens the third VOBU and the second ILVU. With the SCR of pack 5 (10000 + 5 *
         // 30000 = 160000) it equals the last SCR before it, and equal already counts as overlap.
         // The start time keeps its proper value, so the check for differing start times stays
         // quiet.
         ilvtest::PutPack(f.File("a1.vob"), 6, MakePack('N', ScrOfPack(5), 3003 * 15 * 3));
       },
       nullptr,
       0,
       33,
       {"E:SCR value in each angle are overlaped in 1 ILUV(s)",
        "E:Please reduce the bitrate or the number of audio or subpicture streams."},
       "      Last SCR in the ILVU (angle# 1) and first SCR in the next ILVU (angle# 1) is overlaped. "
       "(160000.0 and "
       "160000.0)\n",
       true},
      {"SCR overlap reported only",
       [](const filetest::TempFolder& f) {
         ilvtest::PutPack(f.File("a1.vob"), 6, MakePack('N', ScrOfPack(5), 3003 * 15 * 3));
       },
       "0",
       0,
       0,
       {"E:SCR value in each angle are overlaped in 1 ILUV(s)"},
       nullptr,
       true},
      {"SCR overlap with the variable 1",
       [](const filetest::TempFolder& f) {
         ilvtest::PutPack(f.File("a1.vob"), 6, MakePack('N', ScrOfPack(5), 3003 * 15 * 3));
       },
       "1",
       0,
       33,
       {},
       nullptr,
       true},
      {"differing audio pack counts never fail",
       [](const filetest::TempFolder& f) {
         // A video pack becomes an audio pack, sub-stream 0x80 by default, so angle 2 has one
         // audio pack where angle 1 has none.
         ilvtest::PutPack(f.File("a2.vob"), 1, MakePack('P', ScrOfPack(1)));
       },
       nullptr,
       0,
       0,
       {"E:Number of audio packs in each angle are different in 1 ILVU(s)"},
       "      Number of audio packs in each angle are different in 1 ILVU(s)\n",
       true},
      {"sub-picture packs are no audio",
       [](const filetest::TempFolder& f) {
         // Same stream id as the audio case above; only the sub-stream id 0x21 keeps the pack out
         // of the audio count.
         ilvtest::PutPack(f.File("a2.vob"), 1, MakePack('P', ScrOfPack(1), 0, 0x21));
       },
       nullptr,
       0,
       0,
       {},
       nullptr,
       true},
      {"unknown stream id",
       [](const filetest::TempFolder& f) {
         ilvtest::PutPack(f.File("a2.vob"), 1, MakePack('X', ScrOfPack(1)));
       },
       nullptr,
       0,
       31,
       {},
       nullptr,
       false},
      {"SCR below the pack before",
       [](const filetest::TempFolder& f) {
         // Pack 1 has SCR 40000, so 10000 in pack 2 steps back. This case turns the header check
         // on, and the output is still written in full.
         ilvtest::PutPack(f.File("a1.vob"), 2, MakePack('V', ScrOfPack(0)));
       },
       nullptr,
       1,
       43,
       {"E:SCR(10000) is decreaesed from previous SCR(40000) (in Angle#1 Cell#1)"},
       nullptr,
       true},
  };
  for (const WriteCase& c : cases) {
    SCOPED_TRACE(c.name);
    ProfileGuard profile;
    // Set before the DvdIlv object exists, so the run finds the value whenever it reads it.
    CQuillmarkProfile::WriteProfileInt(u"Interleave", u"DoCheckPackHeader", c.checkHeaders);
    EnvGuard env("EXIT_ILV_OVERLAP_SCR_ERR", c.overlapEnv);
    filetest::TempFolder folder;
    ilvtest::WriteBlock(folder, 2, "SM");
    filetest::MessageLog messages;
    DvdIlv ilv;
    ilv.SetLogPath(folder.File("ilv.log"));
    ASSERT_EQ(ilv.SetInputIlvList(folder.Wide("ilv.lst").c_str()), 0);
    auto out = std::make_unique<IlvStream>();
    ASSERT_EQ(
        out->SetUpStream(folder.Wide("out.vob").c_str(), folder.Wide("out.lst").c_str(), 1, 0, 0, 0, 1, 1),
        0);
    ilv.SetOutStream(std::move(out));
    testing::internal::CaptureStderr();
    ASSERT_EQ(ilv.GenerateNewInfoTree(), 0);
    testing::internal::GetCapturedStderr();
    IlvVobSetInfo* set = ilv.GetOutStream()->GetVobSet();
    ASSERT_EQ(set->FirstBlock()->DoIlvBlock(), 0);
    ASSERT_EQ(set->LinkIlvus(), 0);
    ASSERT_EQ(ilv.GetOutStream()->RewriteInfoTree(1, 0), 0);
    // The tree, the ILVUs and the new addresses are complete by now, so only the writing pass
    // meets the changed pack.
    c.tamper(folder);
    EXPECT_EQ(ilv.DoIlv(), c.code);
    for (const std::string& m : c.messages)
      EXPECT_TRUE(HasWriteMessage(messages.messages, m)) << m << "\n"
                                                         << testing::PrintToString(messages.messages);
    // A case that succeeds and names no messages must give no error message at all; a failing case
    // without a list has only its code checked.
    if (c.messages.empty() && c.code == 0) {
      for (const auto& m : messages.messages) EXPECT_NE(m[0], 'E') << m;
    }
    if (c.log) {
      EXPECT_NE(filetest::ReadAll(folder.File("ilv.log")).find(c.log), std::string::npos)
          << filetest::ReadAll(folder.File("ilv.log"));
    }
    const int64_t size = filetest::SizeOf(folder.File("out.vob"));
    if (c.complete) {
      // Two angles of 4 VOBUs of 3 packs make 24. The failures 33, 34 and 43 still leave a full
      // file; only the unknown pack cuts the writing short.
      EXPECT_EQ(size, 24 * ilvtest::kPack);
    } else {
      EXPECT_LT(size, 24 * ilvtest::kPack);
    }
  }
}

}  // namespace
