// Command words that must survive reading, showing and writing back: the
// words found changed or lost (each read, shown as text, read from that
// text and written back byte for byte), words the command set does not
// define (told apart and kept whole), and texts that are damaged (prefixes
// and one-character changes of real texts), which are either read as what
// they say or refused without a change.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NVCommand.h"
#include "NVCommandGenerator.h"
#include "NavByteToken.h"

namespace {

std::string WordsHex(const uint8_t* b) { return HexWord(b); }

struct Example {
  const char* what;
  NVWord word;
  const char* text;
  bool understood;
  std::string (*detail)(const C_NVCommand&);  // the field the example is about
};

std::string ResumeCell(const C_NVCommand& c) {
  int number = -1, second = -1;
  nv_jumpss_domain_t domain;
  pgc_menuid_t menu;
  c.Get_CMD_JUMP(nullptr, &number, &second, &domain, &menu);
  return "cell " + std::to_string(second) + " domain " + std::to_string(domain) + " menu " +
         std::to_string(menu);
}

std::string FirstCompareRegister(const C_NVCommand& c) {
  nv_cmp_op_t op;
  int first = -1, value = -1;
  nv_cmd_param_t type;
  c.Get_Compare(&op, &first, &type, &value);
  return "first " + std::to_string(first) + " second " + std::to_string(type) + ":" + std::to_string(value);
}

std::string Kind(const C_NVCommand& c) {
  int sub = -1;
  const int kind = c.GetCommandType(nullptr, &sub);
  return "kind " + std::to_string(kind) + " sub " + std::to_string(sub);
}

const Example kExamples[] = {
    {"CallSS to the first-play PGC, resume cell 128",
     {0x30, 0x08, 0, 0, 0x80, 0, 0, 0},
     "CallSS RSM=128, FP_DOM",
     true,
     [](const C_NVCommand& c) { return ResumeCell(c); }},
    {"CallSS to VTS menu 7, resume cell 233",
     {0x30, 0x08, 0, 0, 0xE9, 0x87, 0, 0},
     "CallSS RSM=233, PTT_Menu",
     true,
     [](const C_NVCommand& c) { return ResumeCell(c); }},
    {"a system parameter compared in a jump",
     {0x30, 0x12, 0, 0, 0, 0x01, 0x88, 0x03},
     "if ( SPRM8 & GPRM3 ) JumpTT 1",
     true,
     [](const C_NVCommand& c) { return FirstCompareRegister(c); }},
    {"SetTmpPML with the widest fields",
     {0x00, 0x03, 0, 0, 0, 0, 0x0F, 0xFF},
     "SetTmpPML parental:15, command:255",
     true,
     [](const C_NVCommand& c) { return Kind(c); }},
    {"JumpSS to a menu value without a name",
     {0x30, 0x06, 0, 0x77, 0x13, 0x8A, 0, 0},
     "JumpSS vts_19, vts_ttn_119 : MenuID(10)",
     true,
     [](const C_NVCommand& c) { return ResumeCell(c); }},
    {"set and link by an unassigned sub-instruction",
     {0x65, 0x01, 0, 0x0C, 0x00, 0x0C, 0xB4, 0x04},
     "(inert: { Mul GPRM12, GPRM12 ; LinkSIns(4), button=45 }) [word 65 01 00 0C 00 0C B4 04]",
     false,
     [](const C_NVCommand& c) { return Kind(c); }},
    {"set operation 0",
     {0x60, 0x00, 0, 0, 0, 0, 0, 0},
     "(inert: SetOp(0) GPRM0, GPRM0) [word 60 00 00 00 00 00 00 00]",
     false,
     [](const C_NVCommand& c) { return Kind(c); }},
    {"a set with both a compare and a link",
     {0x61, 0x31, 0x03, 0x02, 0x00, 0x03, 0x0C, 0x07},
     "if ( GPRM3 != GPRM7 ) Mov GPRM2, GPRM3 (inert: LinkPrevPG, button=3) [word 61 31 03 02 00 03 0C 07]",
     false,
     [](const C_NVCommand& c) { return Kind(c); }},
};

const char* const kExampleDetails[] = {
    "cell 128 domain 0 menu 0", "cell 233 domain 2 menu 7", "first 136 second 0:3", "kind 2 sub 3",
    "cell 19 domain 2 menu 10", "kind 13 sub 327681",       "kind 11 sub 0",        "kind 12 sub 1",
};

TEST(NVCommandWords, FoundWordsComeBackByteForByte) {
  static_assert(std::size(kExamples) == std::size(kExampleDetails));
  for (size_t k = 0; k < std::size(kExamples); ++k) {
    const Example& e = kExamples[k];
    SCOPED_TRACE(e.what);
    C_NVCommand c;
    c.ConvertFromDVD(e.word.data());
    EXPECT_EQ(e.understood, c.IsUnderstood());
    EXPECT_EQ(kExampleDetails[k], e.detail(c));
    EXPECT_EQ(WordsHex(e.word.data()), WordsHex(c.ConvertToDVD()));
    const MString text = c.ConvertToStr();
    EXPECT_EQ(e.text, text.ToUtf8());
    // Each reads back from its text to the same bytes, an undefined word
    // still as one.
    C_NVCommand read;
    ASSERT_EQ(0, read.ConvertFromStr(text));
    EXPECT_EQ(e.understood, read.IsUnderstood());
    EXPECT_EQ(WordsHex(e.word.data()), WordsHex(read.ConvertToDVD()));
  }
}

TEST(NVCommandWords, SetterAndReaderKeepTheWholeResumeCellAndSystemCompares) {
  C_NVCommand call;
  call.Set_CMD_JUMP(CALL_SS, 0, 233, VTSM_DOM_with_MenuID, MENUID_PTT);
  EXPECT_EQ("30 08 00 00 E9 87 00 00", WordsHex(call.ConvertToDVD()));
  C_NVCommand compare;
  compare.Set_CMD_JUMP(JUMP_TT, 1, 0, FP_DOM, MENUID_NONE);
  compare.Set_Compare(CMP_BC, 0x80 | 8, PARAM_GPRM, 3);
  EXPECT_EQ("30 12 00 00 00 01 88 03", WordsHex(compare.ConvertToDVD()));
  C_NVCommand set;
  set.Set_CMD_SET(SET_ADD, 1, PARAM_IMMEDIATE, 2);
  set.Set_Compare(CMP_EQ, 0x80 | 20, PARAM_IMMEDIATE, 9);
  EXPECT_EQ("if ( SPRM20 == 9 ) Add GPRM1, 2", set.ConvertToStr().ToUtf8());
  EXPECT_EQ("73 A0 94 01 00 02 00 09", WordsHex(set.ConvertToDVD()));
}

// Words the command set does not define: told apart from a NOP, written
// back unchanged while the command is not changed, and written from the
// record once it is.
TEST(NVCommandWords, UndefinedWordsAreToldApartAndKeptWhole) {
  const NVWord undefined[] = {
      {0xE0, 0x01, 1, 2, 3, 4, 5, 6},              // command type 7
      {0x00, 0x05, 0, 0, 0, 0, 0, 9},              // GoTo-family code 5
      {0x20, 0x02, 0, 0, 0, 0, 0x12, 0x34},        // link operation 2
      {0x20, 0x00, 0, 0, 0, 0, 0x08, 0x01},        // link operation 0
      {0x20, 0x01, 0, 0, 0, 0, 0x08, 0x11},        // sub-instruction 17
      {0x30, 0x04, 0, 0, 0, 0x03, 0, 0},           // jump operation 4
      {0x30, 0x06, 0, 0, 0, 0x03, 0, 0},           // JumpSS to the first-play PGC with a menu
      {0x55, 0x00, 0x11, 0x22, 0x33, 0x44, 0, 0},  // set-system operation 5
      {0x6C, 0x00, 0, 0x02, 0, 0x03, 0, 0},        // set operation 12
      {0x71, 0x00, 0x40, 0x02, 0, 0x03, 0, 0},     // a reserved byte set
      {0x00, 0x00, 0, 0, 0, 0, 0, 0x05},           // a NOP with a line
      {0x00, 0x21, 0, 0x13, 0, 0x05, 0, 0x07},     // GPRM19 compared
  };
  for (const NVWord& w : undefined) {
    SCOPED_TRACE(WordsHex(w.data()));
    C_NVCommand c;
    c.ConvertFromDVD(w.data());
    EXPECT_FALSE(c.IsUnderstood());
    EXPECT_EQ(WordsHex(w.data()), WordsHex(c.ConvertToDVD()));
    C_NVCommand copy;
    copy = c;
    EXPECT_FALSE(copy.IsUnderstood());
    EXPECT_EQ(WordsHex(w.data()), WordsHex(copy.ConvertToDVD()));
    // Reading a defined word, or changing the record, ends it.
    const uint8_t nop[8] = {};
    copy.ConvertFromDVD(nop);
    EXPECT_TRUE(copy.IsUnderstood());
    EXPECT_EQ("00 00 00 00 00 00 00 00", WordsHex(copy.ConvertToDVD()));
    c.Set_CMD_GOTO(GOTO_GOTO, 4);
    EXPECT_TRUE(c.IsUnderstood());
    EXPECT_EQ("00 01 00 00 00 00 00 04", WordsHex(c.ConvertToDVD()));
  }
  // Commands made by the setters or read from text are understood.
  C_NVCommand made;
  EXPECT_TRUE(made.IsUnderstood());
  made.Set_CMD_LINK(LinkCN, 3, 1);
  EXPECT_TRUE(made.IsUnderstood());
}

// The text of an undefined word carries the word; the reader takes it back
// only when the text before it still says what the word does. A text that
// was edited (a link changed or dropped, another register, another word) is
// refused and leaves the command as it was.
TEST(NVCommandWords, WordTextsAreTakenBackOnlyAsTheySay) {
  const std::u16string written =
      u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 "
      u"97]";
  C_NVCommand c;
  const NVWord word{0x71, 0x55, 0x08, 0x0D, 0xA1, 0xF3, 0x19, 0x97};
  c.ConvertFromDVD(word.data());
  ASSERT_EQ(written, c.ConvertToStr().view());
  struct Case {
    const char16_t* text;
    bool taken;
  };
  const Case cases[] = {
      {written.c_str(), true},
      {u"IF ( gprm8 > sprm23 )  mov GPRM13, 41459 (INERT: linkptt 407, BUTTON=6)   [WORD 71 55 08 0d a1 f3 "
       u"19 "
       u"97]  ",
       true},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 408, button=6) [word 71 55 08 0D A1 F3 19 "
       u"97]",
       false},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 [word 71 55 08 0D A1 F3 19 97]", false},
      {u"if ( GPRM8 > SPRM23 ) { Mov GPRM13, 41459 ; LinkPTT 407, button=6 } [word 71 55 08 0D A1 F3 19 97]",
       false},
      {u"if ( GPRM8 > SPRM22 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 "
       u"97]",
       false},
      {u"[word 71 55 08 0D A1 F3 19 97]", false},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 "
       u"96]",
       false},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19]",
       false},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 "
       u"97] "
       u"x",
       false},
      {u"if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407, button=6) [word 71 55 08 0D A1 F3 19 "
       u"9G]",
       false},
      // A defined word is written without its bytes, and not taken with them.
      {u"LinkTopC, button=1 [word 20 01 00 00 00 00 04 01]", false},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(MString(t.text).ToUtf8());
    C_NVCommand read;
    read.Set_CMD_LINK(LinkCN, 3, 1);
    const std::string before = WordsHex(read.ConvertToDVD());
    ASSERT_EQ(t.taken ? 0 : -1, read.ConvertFromStr(t.text));
    EXPECT_EQ(t.taken ? WordsHex(word.data()) : before, WordsHex(read.ConvertToDVD()));
    EXPECT_EQ(!t.taken, read.IsUnderstood());
  }
}

// ---------------------------------------------------------------------------
// Damaged texts

// A text as its tokens, case folded, with the leading zeros of numbers left
// out: two texts that say the same thing give the same result.
std::vector<std::string> Canonical(const MString& text) {
  C_NavByteToken tokens(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap);
  tokens.SetBuf(text.c_str(), static_cast<int>(text.GetLength()));
  std::vector<std::string> out;
  MString token;
  while (tokens.GetNextToken(token, 1) == 0) {
    std::string t;
    const std::string utf8 = token.ToUtf8();
    for (size_t k = 0; k < utf8.size(); ++k) {
      const char ch = utf8[k];
      const bool digitRun = k > 0 && std::isdigit(static_cast<unsigned char>(utf8[k - 1]));
      if (ch == '0' && !digitRun && k + 1 < utf8.size() &&
          std::isdigit(static_cast<unsigned char>(utf8[k + 1]))) {
        continue;  // a leading zero
      }
      t += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    }
    out.push_back(t);
  }
  return out;
}

std::string JoinTokens(const std::vector<std::string>& tokens) {
  std::string out;
  for (const std::string& t : tokens) out += t + " ";
  return out;
}

// Reads a damaged text into a command that holds something else: either it
// is taken and the command now says what the text says, or it is refused
// and the command is unchanged. Returns what went wrong, or nothing.
std::string CheckDamaged(const std::u16string& damaged, int* taken) {
  C_NVCommand c;
  c.Set_CMD_JUMP(JUMP_VTS_PTT, 9, 99, FP_DOM, MENUID_NONE);
  const std::string before = WordsHex(c.ConvertToDVD());
  const int result = c.ConvertFromStr(damaged.c_str());
  const std::string text = MString(damaged.c_str()).ToUtf8();
  if (result == 0) {
    ++*taken;
    const std::string said = JoinTokens(Canonical(MString(damaged.c_str())));
    const std::string read = JoinTokens(Canonical(c.ConvertToStr()));
    if (said != read)
      return "taken as something else: \"" + text + "\" read as \"" + c.ConvertToStr().ToUtf8() + "\"";
  } else if (result != -1 || before != WordsHex(c.ConvertToDVD())) {
    return "refused with a change: \"" + text + "\"";
  }
  return "";
}

TEST(NVCommandWords, DamagedTextsAreReadAsTheySayOrRefused) {
  // Real texts: those of understood words of every group.
  std::vector<std::u16string> texts;
  const std::vector<NVWord> words = SystematicWords();
  for (size_t k = 0; k < words.size(); k += 331) {
    C_NVCommand c;
    c.ConvertFromDVD(words[k].data());
    if (c.IsUnderstood()) texts.push_back(std::u16string(c.ConvertToStr().view()));
  }
  for (const char16_t* extra : {u"SetSTN audio=1, subpicture=Dummy:OFF",
                                u"SetAMXMD ACH0(4:ON,3:OFF,2:ON), "
                                u"ACH1(4:OFF,3:ON,2:OFF)",
                                u"CallSS RSM=2, VMGM_DOM_with_MenuID : RootMenu",
                                u"{ Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }",
                                u"if ( GPRM1 == 5 ) { Mov GPRM3, GPRM2 ; }LinkTopC, button=0",
                                u"JumpVTS_PTT ptt_3 @ vts_ttn_4", u"SetGPRMMD CounterMode GPRM3=5"}) {
    texts.push_back(extra);
  }
  ASSERT_GT(texts.size(), 100u);
  static const char16_t kReplacements[] = u"015aZ_=:({}<& ";
  int taken = 0;
  std::vector<std::string> faults;
  auto check = [&](const std::u16string& damaged) {
    std::string fault = CheckDamaged(damaged, &taken);
    if (!fault.empty() && faults.size() < 20) faults.push_back(fault);
  };
  // The reader prints its messages about bad compares: keep them out of the
  // test's output.
  testing::internal::CaptureStdout();
  for (const std::u16string& text : texts) {
    for (size_t length = 0; length < text.size(); ++length) check(text.substr(0, length));
    for (size_t at = 0; at < text.size(); ++at) {
      for (const char16_t* r = kReplacements; *r; ++r) {
        if (*r == text[at]) continue;
        std::u16string damaged = text;
        damaged[at] = *r;
        check(damaged);
      }
      std::u16string shorter = text;
      shorter.erase(at, 1);
      check(shorter);
    }
  }
  testing::internal::GetCapturedStdout();
  for (const std::string& fault : faults) ADD_FAILURE() << fault;
  EXPECT_GT(taken, 1000);  // many changes still say a command
}

}  // namespace

namespace {

// A word holding an unassigned operation is never one the command set
// defines; the setters, given assigned operations, never make one.
TEST(NVCommandWords, ReservedWordsAreUndefinedAndTheSettersMakeNone) {
  int reserved = 0;
  for (const std::vector<NVWord>& words : {SystematicWords(), RandomWords(208, 20000)}) {
    for (const NVWord& w : words) {
      C_NVCommand c;
      c.ConvertFromDVD(w.data());
      if (!c.IsReserved()) continue;
      ++reserved;
      EXPECT_FALSE(c.IsUnderstood()) << WordsHex(w.data());
    }
  }
  EXPECT_GT(reserved, 1000);
  C_NVCommand c;
  c.Set_CMD_SetTmpPML(3, 12);
  EXPECT_FALSE(c.IsReserved());
  c.Set_CMD_LINK(LinkSIns, LINK_RSM, 2);
  EXPECT_FALSE(c.IsReserved());
  c.Set_CMD_JUMP(CALL_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_ROOT);
  EXPECT_FALSE(c.IsReserved());
  c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 3);
  c.Set_CMD_LINK(LinkCN, 4, 0);
  EXPECT_FALSE(c.IsReserved());
  c.Set_CMD_SET(SET_XOR, 2, PARAM_GPRM, 3);
  c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 0);
  c.Set_Compare(CMP_LT, 2, PARAM_IMMEDIATE, 9);
  EXPECT_FALSE(c.IsReserved());
  c.Set_CMD_GOTO(static_cast<nv_goto_op_t>(5), 1);
  EXPECT_TRUE(c.IsReserved());
}

}  // namespace
