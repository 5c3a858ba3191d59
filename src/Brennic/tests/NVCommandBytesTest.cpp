// Tests of the 8-byte form: one table of commands built through the setters
// with the bytes each must encode to (and whose decoding must describe the
// same command), and the decoding rules of headers that are not a plain
// kind.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>

#include "NVCommand.h"

namespace {

using Bytes = std::array<uint8_t, 8>;

// Formats exactly eight bytes, so b must point to at least that many. The result is upper-case hex
// with single spaces and no trailing one, such as "20 04 00 00 00 00 01 2C"; the expected strings
// are compared as text and must have this exact form.
std::string BytesHex(const uint8_t* b) {
  std::string s;
  // Room for two digits, the space and the terminating null; a smaller buffer would make snprintf
  // cut the space off.
  char pair[4];
  for (int k = 0; k < 8; ++k) {
    std::snprintf(pair, sizeof pair, "%02X ", b[k]);
    s += pair;
  }
  // Drops the space that the last round of the loop appended.
  s.pop_back();
  return s;
}

// One row of the table: the setter calls that make a command, and the text and bytes that the
// command must give.
struct ByteCase {
  const char* text;  // the command's text form
  // Runs on a newly constructed command. An empty body therefore tests the default state, which
  // the first row expects to be Nop with eight zero bytes.
  std::function<void(C_NVCommand&)> build;
  const char* bytes;
};

const ByteCase kByteCases[] = {
    {"Nop", [](C_NVCommand&) {}, "00 00 00 00 00 00 00 00"},
    {"GoTo 5", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 5); }, "00 01 00 00 00 00 00 05"},
    {"break", [](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_BREAK, 9); }, "00 02 00 00 00 00 00 00"},
    {"SetTmpPML parental:3, command:12", [](C_NVCommand& c) { c.Set_CMD_SetTmpPML(3, 12); },
     "00 03 00 00 00 00 03 0C"},
    {"if ( GPRM3 == 5 ) GoTo 7",
     [](C_NVCommand& c) { c.Set_CMD_CMP_GOTO(GOTO_GOTO, 7, CMP_EQ, 3, PARAM_IMMEDIATE, 5); },
     "00 A1 00 03 00 05 00 07"},
    {"if ( GPRM3 < SPRM9 ) SetTmpPML parental:8, command:128",
     [](C_NVCommand& c) { c.Set_CMD_CMP_GOTO(GOTO_SETTMPPML, 0x8080, CMP_LT, 3, PARAM_SPRM, 9); },
     "00 73 00 03 00 89 08 80"},
    // Links
    {"LinkPGCN 300", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 300, 0); }, "20 04 00 00 00 00 01 2C"},
    {"LinkTopC, button=2", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 2); },
     "20 01 00 00 00 00 08 01"},
    {"RSM, button=0", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_RSM, 0); },
     "20 01 00 00 00 00 00 10"},
    {"LinkPTT 999, button=36", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 999, 36); },
     "20 05 00 00 00 00 93 E7"},
    {"LinkPGN 99, button=1", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 99, 1); },
     "20 06 00 00 00 00 04 63"},
    {"LinkCN 255, button=36", [](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 255, 36); },
     "20 07 00 00 00 00 90 FF"},
    {"if ( GPRM1 != SPRM4 ) LinkCN 3, button=0",
     [](C_NVCommand& c) { c.Set_CMD_CMP_LINK(LinkCN, 3, 0, CMP_NE, 1, PARAM_SPRM, 4); },
     "20 37 00 01 00 84 00 03"},
    {"if ( GPRM2 & 4660 ) LinkPGCN 1",
     [](C_NVCommand& c) { c.Set_CMD_CMP_LINK(LinkPGCN, 1, 0, CMP_BC, 2, PARAM_IMMEDIATE, 0x1234); },
     "20 94 00 02 12 34 00 01"},
    // Jumps
    {"Exit", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_EXIT, 0, 0, FP_DOM, MENUID_NONE); },
     "30 01 00 00 00 00 00 00"},
    {"JumpTT 3", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 3, 0, FP_DOM, MENUID_NONE); },
     "30 02 00 00 00 03 00 00"},
    {"JumpVTS_TT 99", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 99, 0, FP_DOM, MENUID_NONE); },
     "30 03 00 00 00 63 00 00"},
    {"JumpVTS_PTT ptt_700 @ vts_ttn_2",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 2, 700, FP_DOM, MENUID_NONE); },
     "30 05 02 BC 00 02 00 00"},
    {"JumpSS FP_DOM", [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 0, 0, FP_DOM, MENUID_NONE); },
     "30 06 00 00 00 00 00 00"},
    {"JumpSS TitleMenu",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 7, 0, VMGM_DOM_with_MenuID, MENUID_TITLE); },
     "30 06 00 00 00 42 00 00"},
    {"JumpSS vts_1, vts_ttn_2 : AudioMenu",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 2, 1, VTSM_DOM_with_MenuID, MENUID_AUDIO); },
     "30 06 00 02 01 85 00 00"},
    {"JumpSS pgc_300",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 300, 0, VMGM_DOM_with_PGC, MENUID_NONE); },
     "30 06 01 2C 00 C0 00 00"},
    {"CallSS RSM=1, RootMenu",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 0, 1, VTSM_DOM_with_MenuID, MENUID_ROOT); },
     "30 08 00 00 01 83 00 00"},
    {"CallSS RSM=5, pgc_300",
     [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 300, 5, VMGM_DOM_with_PGC, MENUID_NONE); },
     "30 08 01 2C 05 C0 00 00"},
    {"CallSS RSM=0, FP_DOM", [](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 300, 0, FP_DOM, MENUID_NONE); },
     "30 08 00 00 00 00 00 00"},
    {"if ( GPRM2 > SPRM3 ) JumpTT 4",
     [](C_NVCommand& c) { c.Set_CMD_CMP_JUMP(JUMP_TT, 4, 0, CMP_GT, 2, PARAM_SPRM, 3); },
     "30 52 00 00 00 04 02 83"},
    // Set-system operations
    {"SetSTN audio=1, subpicture=63:ON, angle=3",
     [](C_NVCommand& c) {
       // Audio and subpicture numbers are passed from 0 but printed from 1, while the angle is
       // printed as passed. Audio 0 gives 0x80 and prints as 1; subpicture 62 with its on flag
       // gives 0x80 | 0x40 | 62 = 0xFE and prints as 63:ON; angle 3 gives 0x83.
       c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_ASSIGN, 0, PARAM_ASSIGN, 1, 62, PARAM_ASSIGN, 3);
     },
     "51 00 00 80 FE 83 00 00"},
    {"SetSTN subpicture=Dummy:OFF",
     [](C_NVCommand& c) {
       // Subpicture 63 prints as Dummy, not as 64. With the on flag clear its byte is 0x80 | 63 =
       // 0xBF, and the unchanged audio and angle leave their bytes 0, without the 0x80 that marks
       // an assignment.
       c.Set_CMD_SetSTN(PARAM_IMMEDIATE, PARAM_UNCHANGED, 0, PARAM_ASSIGN, 0, 63, PARAM_UNCHANGED, 0);
     },
     "51 00 00 00 BF 00 00 00"},
    {"SetSTN audio=GPRM1, subpicture=GPRM2",
     [](C_NVCommand& c) {
       // With PARAM_GPRM the numbers name registers, so they print without the added 1. The on
       // flag passed here does not reach the byte: subpicture is 0x82, not 0xC2.
       c.Set_CMD_SetSTN(PARAM_GPRM, PARAM_ASSIGN, 1, PARAM_ASSIGN, 1, 2, PARAM_UNCHANGED, 0);
     },
     "41 00 00 81 82 00 00 00"},
    {"SetNVTMR NV_TMR=100, TT_PGCN=3", [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 100, 3); },
     "52 00 00 64 00 03 00 00"},
    {"SetNVTMR NV_TMR=GPRM4, TT_PGCN=300", [](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_GPRM, 4, 300); },
     "42 00 00 04 01 2C 00 00"},
    {"SetGPRMMD CounterMode GPRM3=1000",
     [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_IMMEDIATE, 1000, 1, 3); }, "53 00 03 E8 00 83 00 00"},
    {"SetGPRMMD RegisterMode GPRM7=GPRM5", [](C_NVCommand& c) { c.Set_CMD_SetGPRMMD(PARAM_GPRM, 5, 0, 7); },
     "43 00 00 05 00 07 00 00"},
    {"SetAMXMD ACH0(4:ON,3:OFF,2:ON), ACH1(4:OFF,3:ON,2:ON)",
     [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, 1, 0, 1, 0, 1, 1); },
     "54 00 00 00 14 0C 00 00"},
    {"SetAMXMD GPRM9", [](C_NVCommand& c) { c.Set_CMD_SetAMXMD(PARAM_GPRM, 9, 0, 0, 0, 0, 0); },
     "44 00 00 00 00 09 00 00"},
    {"SetHL_BTNN HL_BTNN=3", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 3); },
     "56 00 00 00 0C 00 00 00"},
    {"SetHL_BTNN HL_BTNN=GPRM2", [](C_NVCommand& c) { c.Set_CMD_SetHL_BTNN(PARAM_GPRM, 2); },
     "46 00 00 00 00 02 00 00"},
    {"if ( GPRM1 == GPRM2 ) SetHL_BTNN HL_BTNN=3",
     [](C_NVCommand& c) { c.Set_CMD_CMP_SetHL_BTNN(PARAM_IMMEDIATE, 3, CMP_EQ, 1, PARAM_GPRM, 2); },
     "56 20 00 00 0C 00 01 02"},
    {"{ SetHL_BTNN HL_BTNN=3 ; LinkPGCN 300 }",
     [](C_NVCommand& c) {
       // The link joins the command already set instead of replacing it: its code 4 goes into the
       // low half of byte 1 and 300 (0x012C) into bytes 6 and 7, while button 3 stays in byte 4 as
       // 3 << 2 = 0x0C.
       c.Set_CMD_SetHL_BTNN(PARAM_IMMEDIATE, 3);
       c.Set_CMD_LINK(LinkPGCN, 300, 0);
     },
     "56 04 00 00 0C 00 01 2C"},
    // Sets
    {"Mov GPRM2, 100", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 2, PARAM_IMMEDIATE, 100); },
     "71 00 00 02 00 64 00 00"},
    {"Mov GPRM2, SPRM8", [](C_NVCommand& c) { c.Set_CMD_SET(SET_MOV, 2, PARAM_SPRM, 8); },
     "61 00 00 02 00 88 00 00"},
    {"if ( GPRM4 >= 10 ) Add GPRM1, GPRM2",
     [](C_NVCommand& c) { c.Set_CMD_CMP_SET(SET_ADD, 1, PARAM_GPRM, 2, CMP_GE, 4, PARAM_IMMEDIATE, 10); },
     "63 C0 04 01 00 02 00 0A"},
    {"{ Mov GPRM3, 5 ; LinkTopC, button=1 }",
     [](C_NVCommand& c) {
       // Button and link share the last two bytes: button 1 is stored as 1 << 2 = 0x04 in byte 6,
       // and LINK_TOPC is the 1 in byte 7.
       c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 1);
     },
     "71 01 00 03 00 05 04 01"},
    {"{ Mov GPRM5, 7 ; if ( GPRM5 == 9 ) LinkNextPG, button=0 }",
     [](C_NVCommand& c) {
       // Adding a link to a compared set moves the condition onto the link alone, and the set
       // always runs. This layout has one register field for both the destination and the left
       // side of the compare, so GPRM5 is used for both and the destination 1 passed here appears
       // in neither text nor bytes.
       c.Set_CMD_CMP_SET(SET_MOV, 1, PARAM_IMMEDIATE, 7, CMP_EQ, 5, PARAM_IMMEDIATE, 9);
       c.Set_CMD_LINK(LinkSIns, LINK_NEXTPG, 0);
     },
     "91 A5 00 07 00 09 00 06"},
    {"if ( GPRM1 == GPRM2 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }",
     [](C_NVCommand& c) {
       // Here the compare comes last, after set and link are joined, and so it governs both.
       // Compare the row above, where the compare was there before the link.
       c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
       c.Set_Compare(CMP_EQ, 1, PARAM_GPRM, 2);
     },
     "B1 23 00 05 01 02 00 01"},
    {"if ( GPRM1 == 7 ) { Mov GPRM3, SPRM4 ; LinkTopC, button=0 }",
     [](C_NVCommand& c) {
       // A register source takes only byte 2 (0x84 for SPRM4), so the compared register sits in
       // byte 3 and the immediate 7 fills bytes 4 and 5. In the row above, the immediate source
       // needs bytes 2 and 3, which pushes the compared register to byte 4.
       c.Set_CMD_SET(SET_MOV, 3, PARAM_SPRM, 4);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
       c.Set_Compare(CMP_EQ, 1, PARAM_IMMEDIATE, 7);
     },
     "A1 A3 84 01 00 07 00 01"},
    {"if ( GPRM1 == GPRM2 ) { Mov GPRM3, 5 ; }LinkTopC, button=0",
     [](C_NVCommand& c) {
       c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       // Set, link and compare alone would give the 0xB1 form seen two rows up. Choosing the kind
       // by hand gives 0xD1, where the compare covers the set but the link runs either way; the
       // other seven bytes are the same.
       c.Set_CommandID(CMD_CMPSET_LINKSI);
       c.Set_CMD_SET_SUB(SET_MOV, 3, PARAM_IMMEDIATE, 5);
       c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
       c.Set_Compare(CMP_EQ, 1, PARAM_GPRM, 2);
     },
     "D1 23 00 05 01 02 00 01"},
};

// Each row is checked in both directions. Comparing the decoded command by its text shows that the
// bytes alone carry all that the text tells.
TEST(NVCommandBytes, EveryLayoutEncodesToItsBytesAndDecodesBack) {
  for (const ByteCase& t : kByteCases) {
    C_NVCommand c;
    t.build(c);
    EXPECT_EQ(t.text, c.ConvertToStr().ToUtf8());
    EXPECT_EQ(t.bytes, BytesHex(c.ConvertToDVD())) << t.text;
    C_NVCommand decoded;
    decoded.ConvertFromDVD(c.GetDVDBytes());
    EXPECT_EQ(t.text, decoded.ConvertToStr().ToUtf8()) << t.bytes;
  }
}

TEST(NVCommandBytes, KindsFourteenToSixteenAlwaysUseTheSubInstructionLayout) {
  // A LinkPTT written into a kind-15 command still encodes as a
  // sub-instruction link: button in bits 7-2 of byte 6, bits 8-15 in byte 7.
  C_NVCommand c;
  // These three calls build the 0xB1 command of the table, whose byte 1 holds the compare and the
  // destination and so has no place for a link code.
  c.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
  c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
  c.Set_Compare(CMP_EQ, 1, PARAM_GPRM, 2);
  // The word is 322, or 0x0142. Its low six bits give button 2, stored as 2 << 2 = 0x08, and its
  // high byte gives 0x01, so the 5 does not survive whole.
  c.Set_CMD_LINK(LinkPTT, 5, 2);  // word = 5 << 6 | 2
  EXPECT_EQ("B1 23 00 05 01 02 08 01", BytesHex(c.ConvertToDVD()));
}

// The type goes into the top three bits of byte 0 (3 << 5 = 0x60) and the code into byte 1. The
// operand 0xFFFF is there to show that it is not written.
TEST(NVCommandBytes, KindAboveSixteenWritesItsHeaderOnly) {
  _S_NV_Command record{};
  record.cmdID = static_cast<nv_cmdID_t>(17);
  record.cmdType = 3;
  record.code = 5;
  record.s[0] = 0xFFFF;
  C_NVCommand c(record);
  EXPECT_EQ("60 05 00 00 00 00 00 00", BytesHex(c.ConvertToDVD()));
}

// Decodes into the given command, which stays decoded for further checks, and returns a copy of
// its byte image that later changes to the command cannot alter.
Bytes Decode(const Bytes& bytes, C_NVCommand& into) {
  into.ConvertFromDVD(bytes.data());
  Bytes image;
  std::copy(into.GetDVDBytes(), into.GetDVDBytes() + 8, image.begin());
  return image;
}

TEST(NVCommandBytes, DecodingHeadersThatAreNoPlainKind) {
  C_NVCommand c;
  // Eight zero bytes: a NOP. Code 0 under a compare keeps its compare.
  EXPECT_EQ(Decode({0, 0, 0, 0, 0, 0, 0, 0}, c), (Bytes{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(CMD_NOP, c.GetCommandType(nullptr, nullptr));
  C_NVCommand comparedNop;
  // 0xA0 is an immediate CMP_EQ with code 0; GPRM3 and the value 5 sit where a compared GoTo has
  // them.
  Decode({0x00, 0xA0, 0, 3, 0, 5, 0, 0}, comparedNop);
  EXPECT_EQ(CMD_CMP_GOTO, comparedNop.GetCommandType(nullptr, nullptr));
  EXPECT_EQ(u"if ( GPRM3 == 5 ) Nop", comparedNop.ConvertToStr().view());
  EXPECT_TRUE(comparedNop.IsUnderstood());
  EXPECT_EQ("00 A0 00 03 00 05 00 00", BytesHex(comparedNop.ConvertToDVD()));
  // Type 7: the header is read, kind and operands stay; the word is not
  // understood and is written back as it came.
  C_NVCommand gotoCommand;
  // Gives the command a known kind and line first, so that the checks below can tell kept values
  // from newly read ones.
  gotoCommand.Set_CMD_GOTO(GOTO_GOTO, 5);
  Decode({0xE0, 0x01, 1, 2, 3, 4, 5, 6}, gotoCommand);
  EXPECT_EQ(CMD_GOTO, gotoCommand.GetCommandType(nullptr, nullptr));
  int line = 0;
  gotoCommand.Get_COMMAND_Number(&line);
  EXPECT_EQ(5, line);
  EXPECT_FALSE(gotoCommand.IsUnderstood());
  // The kept word wins over the fields, which still describe GoTo 5 and would encode as 00 01 and
  // a final 05.
  EXPECT_EQ("E0 01 01 02 03 04 05 06", BytesHex(gotoCommand.ConvertToDVD()));
  // A set-system command with both a compare and a link code: kind 9 (the
  // compare is read); the word is not understood and keeps its link bytes,
  // whose link never runs.
  C_NVCommand setsys;
  // Bytes 6 and 7 have two readings: as compare operands they are GPRM1 and GPRM2, as a link
  // target they are 0x0102 = 258. The compare takes them, and the text shows the link only as
  // inert.
  Decode({0x56, 0x24, 0, 0, 0x0C, 0, 0x01, 0x02}, setsys);
  EXPECT_EQ(CMD_CMP_SETSYS, setsys.GetCommandType(nullptr, nullptr));
  EXPECT_EQ(
      u"if ( GPRM1 == GPRM2 ) SetHL_BTNN HL_BTNN=3 (inert: LinkPGCN 258) [word 56 24 00 00 0C 00 01 02]",
      setsys.ConvertToStr().view());
  EXPECT_FALSE(setsys.IsUnderstood());
  // The image holds the input of the last decoding; null does nothing.
  setsys.ConvertFromDVD(nullptr);
  EXPECT_EQ(CMD_CMP_SETSYS, setsys.GetCommandType(nullptr, nullptr));
  EXPECT_EQ("56 24 00 00 0C 00 01 02", BytesHex(setsys.GetDVDBytes()));
}

TEST(NVCommandBytes, RegisterOperandsIgnoreTheirSpareBits) {
  // The spare bits of an operand pair's first byte and bits 6-5 of a
  // register byte are not read. The word is not understood and comes back
  // whole until the command is changed.
  C_NVCommand c;
  // 0xE8 is 0x80 for a system register, 0x60 in the spare bits and register 8. The plain form of
  // this operand is 00 88.
  Decode({0x61, 0x00, 0x00, 0x02, 0xFF, 0xE8, 0, 0}, c);
  EXPECT_EQ(u"Mov GPRM2, SPRM8 [word 61 00 00 02 FF E8 00 00]", c.ConvertToStr().view());
  EXPECT_FALSE(c.IsUnderstood());
  EXPECT_EQ("61 00 00 02 FF E8 00 00", BytesHex(c.ConvertToDVD()));
  // Copying must carry the kept word along with the fields, or the copy would encode the plain 00
  // 88.
  C_NVCommand copy(c);
  EXPECT_EQ("61 00 00 02 FF E8 00 00", BytesHex(copy.ConvertToDVD()));
  // A setter ends the keeping of the word, so the bytes come from the fields again: FF E8 turns
  // into 00 88, and the compare adds 0xA0, register 1 in byte 2 and the value 7 in the last two
  // bytes.
  c.Set_Compare(CMP_EQ, 1, PARAM_IMMEDIATE, 7);
  EXPECT_TRUE(c.IsUnderstood());
  EXPECT_EQ("61 A0 01 02 00 88 00 07", BytesHex(c.ConvertToDVD()));
}

}  // namespace
