// Tests of the one-line text form: the reader's cases with what each refusal
// answers and leaves behind, and the writer's forms that the property test
// does not reach (object names, values without names, kinds above 16).
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "NVCommand.h"

namespace {

// These tests check the conversion between a command and its one-line text in both directions. A
// table of inputs is run through the reader on a command preset to a known value, and each row
// compares the return code, the command rendered back to text and whatever was printed. A second
// test asks the getters for kinds and fields, since a matching text alone does not show how a
// value is stored. The remaining tests build commands through setters, a raw record or eight-byte
// words and compare the writer's output. Each case has its own command, so cases can be added or
// reordered freely.
std::string Text(const C_NVCommand& c) { return c.ConvertToStr().ToUtf8(); }

// One reading and all it may leave behind. The expected text is the writer's spelling, not the
// input's, so an accepted "goto 4" is listed as "GoTo 4", and "SetSTN angle=2, audio=3" comes back
// with audio first.
struct ReadCase {
  const char16_t* input;
  // 0 when the text was taken, -1 when it was refused; the reader cases use no other answer.
  int result;
  const char* text;          // the command's text afterwards
  // Leaving this out is still a check: the empty default is compared too, so a row without a
  // message demands that the reader stays silent.
  const char* printed = "";  // what the reader printed
};

// Every reading starts from "GoTo 7", so a refusal shows as "GoTo 7": a text
// is taken only when it was read whole and every value fits its field.
const ReadCase kReadCases[] = {
    // Compares
    {u"if (GPRM1==5) GoTo 3", 0, "if ( GPRM1 == 5 ) GoTo 3"},
    {u"if ( GPRM1 == 5 ) GoTo 3", 0, "if ( GPRM1 == 5 ) GoTo 3"},
    {u"if ( GPRM1 = 5 ) GoTo 3", -1, "GoTo 7", "Error: FromSTR_Compare failed (if ( GPRM1 = 5 ) GoTo 3).\n"},
    {u"if ( GPRM1 GoTo 5 ) GoTo 3", -1, "GoTo 7",
     "Error: FromSTR_Compare failed (if ( GPRM1 GoTo 5 ) GoTo 3).\n"},
    {u"if", -1, "GoTo 7", "Error: FromSTR_Compare failed (if).\n"},
    {u"if ( GPRM1 == 5 GoTo 3", -1, "GoTo 7", "Error: FromSTR_Compare failed (if ( GPRM1 == 5 GoTo 3).\n"},
    {u"if ( GPRM1 == 5 )", -1, "GoTo 7"},
    {u"if ( GPRM2 != SPRM20 ) JumpTT 4", 0, "if ( GPRM2 != SPRM20 ) JumpTT 4"},
    {u"if ( GPRM2 < 9 ) JumpTT 4", -1, "GoTo 7"},  // jumps compare registers only
    {u"if ( SPRM8 & GPRM3 ) JumpTT 1", 0, "if ( SPRM8 & GPRM3 ) JumpTT 1"},
    {u"if ( SPRM8 >= 7 ) LinkPGN 2, button=1", 0, "if ( SPRM8 >= 7 ) LinkPGN 2, button=1"},
    {u"if ( GPRM16 == 1 ) GoTo 3", -1, "GoTo 7",
     "Error: FromSTR_Compare failed (if ( GPRM16 == 1 ) GoTo 3).\n"},
    {u"if ( SPRM24 == 1 ) GoTo 3", -1, "GoTo 7",
     "Error: FromSTR_Compare failed (if ( SPRM24 == 1 ) GoTo 3).\n"},
    {u"if ( GPRM1 == 65536 ) GoTo 3", -1, "GoTo 7",
     "Error: FromSTR_Compare failed (if ( GPRM1 == 65536 ) GoTo 3).\n"},
    {u"if ( GPRM1 == 5 ) Nop", 0, "if ( GPRM1 == 5 ) Nop"},
    {u"if ( GPRM1 == 5 ) None", -1, "GoTo 7"},
    // Whole-text refusals and words not in the table
    {u"", -1, "GoTo 7"},
    {u" ,; @ ", -1, "GoTo 7"},
    {u"xyz", -1, "GoTo 7"},
    {u"None", 0, "None"},
    {u"None 3", -1, "GoTo 7"},
    {u"}", -1, "GoTo 7"},
    {u"{", -1, "GoTo 7"},
    // GoTo family
    {u"Nop", 0, "Nop"},
    {u"goto 4", 0, "GoTo 4"},
    {u"GoTo", -1, "GoTo 7"},
    {u"GoTo Label", -1, "GoTo 7"},
    {u"GoTo 256", -1, "GoTo 7"},
    {u"GoTo -1", -1, "GoTo 7"},
    {u"GoTo 5x", -1, "GoTo 7"},
    {u"GoTo 5 6", -1, "GoTo 7"},
    {u"break", 0, "break"},
    {u"SetTmpPML parental:8, command:128", 0, "SetTmpPML parental:8, command:128"},
    {u"SetTmpPML parental:9, command:3", 0, "SetTmpPML parental:9, command:3"},
    {u"SetTmpPML parental:15, command:255", 0, "SetTmpPML parental:15, command:255"},
    {u"SetTmpPML parental:16, command:3", -1, "GoTo 7"},
    {u"SetTmpPML parental:2, command:256", -1, "GoTo 7"},
    {u"SetTmpPML level:2, command:12", -1, "GoTo 7"},
    {u"SetTmpPML parental:2, command", -1, "GoTo 7"},
    // Links: values are taken as written or refused, never clamped
    {u"LinkPTT 1200, button=50", -1, "GoTo 7"},
    {u"LinkPTT 1000, button=50", 0, "LinkPTT 1000, button=50"},
    {u"LinkPTT 10, button=64", -1, "GoTo 7"},
    {u"LINKTOPC, BUTTON=1", 0, "LinkTopC, button=1"},
    {u"RSM, button=3", 0, "RSM, button=3"},
    // An unassigned sub-instruction is read, and written as the inert word
    // it is.
    {u"LinkSIns(4), button=45", 0, "(inert: LinkSIns(4), button=45) [word 20 01 00 00 00 00 B4 04]"},
    {u"LinkTopC", -1, "GoTo 7"},
    {u"LinkTopC, button", -1, "GoTo 7"},
    {u"LinkTopC, knob=1", -1, "GoTo 7"},
    {u"LinkPTT 3", -1, "GoTo 7"},
    {u"LinkPGCN 300", 0, "LinkPGCN 300"},
    {u"LinkPGCN 32768", -1, "GoTo 7"},
    {u"LinkPGCN MyPGC", -1, "GoTo 7"},
    {u"LinkCN MyCell, button=2", -1, "GoTo 7"},
    {u"if ( GPRM1 & 3 ) LinkPGN 4, button=5", 0, "if ( GPRM1 & 3 ) LinkPGN 4, button=5"},
    // Jumps
    {u"Exit", 0, "Exit"},
    {u"JumpTT 3", 0, "JumpTT 3"},
    {u"JumpTT 128", -1, "GoTo 7"},
    {u"JumpVTS_TT 5", 0, "JumpVTS_TT 5"},
    {u"JumpVTS_PTT ptt_3 @ vts_ttn_4", 0, "JumpVTS_PTT ptt_3 @ vts_ttn_4"},
    {u"JumpVTS_PTT ptt_3", -1, "GoTo 7"},
    {u"JumpVTS_PTT ptx_3 @ vts_ttn_4", -1, "GoTo 7"},
    {u"JumpSS fp_dom", 0, "JumpSS FP_DOM"},
    {u"JumpSS rootmenu", 0, "JumpSS RootMenu"},
    {u"JumpSS Bogus", -1, "GoTo 7"},
    {u"JumpSS vts_1, vts_ttn_2 : AudioMenu", 0, "JumpSS vts_1, vts_ttn_2 : AudioMenu"},
    {u"JumpSS vts_19, vts_ttn_119 : MenuID(10)", 0, "JumpSS vts_19, vts_ttn_119 : MenuID(10)"},
    {u"JumpSS vts_1, vts_ttn_2 : Bogus", -1, "GoTo 7"},
    {u"JumpSS pgc_12", 0, "JumpSS pgc_12"},
    {u"CallSS RSM=2, TitleMenu", 0, "CallSS RSM=2, TitleMenu"},
    {u"CallSS RSM=2, RootMenu", 0, "CallSS RSM=2, RootMenu"},
    {u"CallSS RSM=2, VMGM_DOM_with_MenuID : RootMenu", 0, "CallSS RSM=2, VMGM_DOM_with_MenuID : RootMenu"},
    {u"CallSS RSM=233, FP_DOM", 0, "CallSS RSM=233, FP_DOM"},
    {u"CallSS RSM=256, FP_DOM", -1, "GoTo 7"},
    {u"CallSS RSM=2, pgc_7", 0, "CallSS RSM=2, pgc_7"},
    {u"CallSS RSM=2", -1, "GoTo 7"},
    // Set-system operations
    {u"SetSTN audio=1, subpicture=Dummy:OFF", 0, "SetSTN audio=1, subpicture=Dummy:OFF"},
    {u"SetSTN angle=2, audio=3", 0, "SetSTN audio=3, angle=2"},
    {u"SetSTN audio=3, audio=2", -1, "GoTo 7"},
    {u"SetSTN subpicture=4:on", 0, "SetSTN subpicture=4:ON"},
    {u"SetSTN subpicture=4", -1, "GoTo 7"},
    {u"SetSTN audio=GPRM1, angle=GPRM3", 0, "SetSTN audio=GPRM1, angle=GPRM3"},
    {u"SetSTN audio=GPRM1, angle=3", -1, "GoTo 7"},
    {u"SetSTN audio=17", -1, "GoTo 7"},
    {u"SetSTN audio=2 :: angle=3", -1, "GoTo 7"},
    {u"SetSTN audio", -1, "GoTo 7"},
    {u"SetSTN subpicture=2:", -1, "GoTo 7"},
    {u"SetNVTMR NV_TMR=100, TT_PGCN=3", 0, "SetNVTMR NV_TMR=100, TT_PGCN=3"},
    {u"SetNVTMR NV_TMR=GPRM2, TT_PGCN=3", 0, "SetNVTMR NV_TMR=GPRM2, TT_PGCN=3"},
    {u"SetNVTMR NV_TMR=100", -1, "GoTo 7"},
    {u"SetGPRMMD countermode GPRM3=5", 0, "SetGPRMMD CounterMode GPRM3=5"},
    {u"SetGPRMMD RegisterMode GPRM3=GPRM4", 0, "SetGPRMMD RegisterMode GPRM3=GPRM4"},
    {u"SetGPRMMD Bogus GPRM3=5", -1, "GoTo 7", "Error: Unknown General parameter mode. (Bogus)\n"},
    {u"SetAMXMD ACH0(4:on,3:OFF,2:ON), ACH1(4:OFF,3:ON,2:off)", 0,
     "SetAMXMD ACH0(4:ON,3:OFF,2:ON), ACH1(4:OFF,3:ON,2:OFF)"},
    {u"SetAMXMD GPRM5", 0, "SetAMXMD GPRM5"},
    {u"SetAMXMD ACH0(4:ON,3:OFF,2:ON), ACH1(4:OFF", -1, "GoTo 7"},
    {u"SetAMXMD ACH0(4:ON,3:OFF,2:MAYBE), ACH1(4:OFF,3:ON,2:OFF)", -1, "GoTo 7"},
    {u"SetHL_BTNN HL_BTNN=3", 0, "SetHL_BTNN HL_BTNN=3"},
    {u"if ( GPRM1 == GPRM2 ) SetHL_BTNN HL_BTNN=GPRM4", 0, "if ( GPRM1 == GPRM2 ) SetHL_BTNN HL_BTNN=GPRM4"},
    // Set-system and link
    {u"{ SetNVTMR NV_TMR=100, TT_PGCN=3 ; LinkPGCN 2 }", 0,
     "{ SetNVTMR NV_TMR=100, TT_PGCN=3 ; LinkPGCN 2 }"},
    {u"SetsysLink SetHL_BTNN HL_BTNN=3 ; LinkCN 4, button=1", 0,
     "{ SetHL_BTNN HL_BTNN=3 ; LinkCN 4, button=1 }"},
    {u"{ SetHL_BTNN HL_BTNN=3 ; }", -1, "GoTo 7"},
    {u"{ SetHL_BTNN HL_BTNN=3 ; LinkPTT 3 }", -1, "GoTo 7"},
    {u"{ SetHL_BTNN HL_BTNN=3 ; LinkCN 4, button=1", -1, "GoTo 7"},
    {u"{ SetHL_BTNN }", -1, "GoTo 7"},
    // Sets
    {u"Mov GPRM2, 100", 0, "Mov GPRM2, 100"},
    {u"xor GPRM2, SPRM8", 0, "Xor GPRM2, SPRM8"},
    {u"SetOp(0) GPRM0, GPRM0", 0, "(inert: SetOp(0) GPRM0, GPRM0) [word 60 00 00 00 00 00 00 00]"},
    {u"Mov GPRM2", -1, "GoTo 7"},
    {u"Mov GPRM16, 1", -1, "GoTo 7"},
    {u"Mov GPRM1, SPRM24", -1, "GoTo 7"},
    {u"Mov GPRM1, 65536", -1, "GoTo 7"},
    {u"if ( GPRM4 >= 10 ) Add GPRM1, GPRM2", 0, "if ( GPRM4 >= 10 ) Add GPRM1, GPRM2"},
    // Set and link in its four forms; a refused reading changes nothing.
    {u"{ Mov GPRM3, 5 ; LinkTopC, button=1 }", 0, "{ Mov GPRM3, 5 ; LinkTopC, button=1 }"},
    {u"{ Mul GPRM12, GPRM12 ; LinkSIns(4), button=45 }", 0,
     "(inert: { Mul GPRM12, GPRM12 ; LinkSIns(4), button=45 }) [word 65 01 00 0C 00 0C B4 04]"},
    {u"SetLink Mov GPRM3, 5 ; LinkCN 9, button=1", 0, "{ Mov GPRM3, 5 ; LinkCN 9, button=1 }"},
    {u"{ Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }", 0,
     "{ Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }"},
    {u"{ Mov GPRM3, 5 ; if ( GPRM4 == 5 ) LinkTopC, button=0 }", -1, "GoTo 7"},  // kind 14 compares GPRM3
    {u"if ( GPRM1 == GPRM5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }", 0,
     "if ( GPRM1 == GPRM5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }"},
    {u"if ( GPRM1 == 5 ) { Mov GPRM3, GPRM2 ; }LinkTopC, button=0", 0,
     "if ( GPRM1 == 5 ) { Mov GPRM3, GPRM2 ; }LinkTopC, button=0"},
    // An immediate source leaves no room for an immediate compare value.
    {u"if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }", -1, "GoTo 7"},
    {u"if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; LinkCN 2, button=0 }", -1, "GoTo 7"},
    {u"{ Mov GPRM3, 5 ; LinkPTT 3 }", -1, "GoTo 7"},
    {u"{ Mov GPRM3, 5 ; if ( GPRM3 = 5 ) LinkTopC, button=0 }", -1, "GoTo 7",
     "Error: FromSTR_Compare failed ({ Mov GPRM3, 5 ; if ( GPRM3 = 5 ) LinkTopC, button=0 }).\n"},
    {u"{ Mov GPRM3, 5 ; }", -1, "GoTo 7"},
    {u"{ Mov GPRM3 }", -1, "GoTo 7"},
    {u"{ Nop ; LinkTopC, button=0 }", -1, "GoTo 7"},
};

// Each row is checked three ways, because a refusal with the right answer could still have changed
// the command or printed the wrong message. The expectations do not stop the loop, so one run
// reports every row that differs.
TEST(NVCommandText, ReaderCasesAnswerAndLeaveTheCommandAsExpected) {
  for (const ReadCase& t : kReadCases) {
    C_NVCommand c;
    // The preset has to differ from what any accepted row yields, otherwise "GoTo 7" would no
    // longer show that the command was left alone. Do not add an accepted row that reads as "GoTo
    // 7".
    c.Set_CMD_GOTO(GOTO_GOTO, 7);
    // GoogleTest allows one stdout capture at a time, so each start here needs the matching
    // GetCapturedStdout before the next row begins.
    testing::internal::CaptureStdout();
    const int result = c.ConvertFromStr(t.input);
    // The capture ends before the first expectation, so that failure messages reach the real
    // output instead of being mixed into the compared text.
    const std::string printed = testing::internal::GetCapturedStdout();
    // Converted to UTF-8 so that a failing row names its input in readable form.
    const std::string input = MString(t.input).ToUtf8();
    EXPECT_EQ(t.result, result) << input;
    // Text returns a std::string, so this compares characters and not pointers.
    EXPECT_EQ(t.text, Text(c)) << input;
    EXPECT_EQ(t.printed, printed) << input;
  }
  C_NVCommand c;
  // A null input is refused with the same -1 as a bad text. It stands outside the table because
  // the loop also builds an MString from each input for its messages.
  EXPECT_EQ(-1, c.ConvertFromStr(nullptr));
}

// Looks behind the text at what the getters return: number bases, the order of jump arguments, and
// the kind chosen for set-and-link texts that differ only in punctuation.
TEST(NVCommandText, ReadKindsAndFields) {
  C_NVCommand nop;
  ASSERT_EQ(0, nop.ConvertFromStr(u"Nop"));
  // Starts at a value that is no expected result, so a getter that fails to write it is noticed.
  int sub = -1;
  EXPECT_EQ(CMD_GOTO, nop.GetCommandType(nullptr, &sub));
  EXPECT_EQ(GOTO_NOP, sub);

  C_NVCommand stn;
  ASSERT_EQ(0, stn.ConvertFromStr(u"SetSTN audio=1, subpicture=Dummy:OFF"));
  nv_cmd_param_t type;
  nv_param_assign_t audioAssign, subAssign, angleAssign;
  // All four start at -1 so that a stored 0, as expected for audio and display below, cannot be
  // confused with a value that was never written.
  int audio = -1, display = -1, subpicture = -1, angle = -1;
  stn.Get_CMD_SetSTN(&type, &audioAssign, &audio, &subAssign, &display, &subpicture, &angleAssign, &angle);
  EXPECT_EQ(PARAM_IMMEDIATE, type);
  EXPECT_EQ(PARAM_ASSIGN, audioAssign);
  // The text counts audio streams from 1 and the field from 0: "audio=1" is stored as 0.
  EXPECT_EQ(0, audio);
  EXPECT_EQ(PARAM_ASSIGN, subAssign);
  // "Dummy" is a word of the text only; the field holds 63 for it.
  EXPECT_EQ(63, subpicture);
  EXPECT_EQ(0, display);
  // The text names no angle, so the angle must be marked as unchanged. Its number is not checked,
  // because only the mark matters here.
  EXPECT_EQ(PARAM_UNCHANGED, angleAssign);

  // Expected results of Get_CMD_JUMP, in the order of its output arguments after the first.
  struct JumpCase {
    const char16_t* text;
    // The meaning of second depends on the operation. For "CallSS RSM=2, ..." it is the resume
    // cell, 2, and number is 0. For "JumpSS vts_1, vts_ttn_2 : ..." number is the title, 2, and
    // second is the title set, 1, so the two appear in the reverse of their order in the text.
    int number, second, domain, menu;
  };
  // The menu name alone selects the domain: TitleMenu gives the VMGM domain and a bare RootMenu
  // the VTSM one. This is why the reader table has a longer spelling, "VMGM_DOM_with_MenuID :
  // RootMenu", for the other pairing.
  const JumpCase jumps[] = {
      {u"CallSS RSM=2, TitleMenu", 0, 2, VMGM_DOM_with_MenuID, MENUID_TITLE},
      {u"CallSS RSM=2, RootMenu", 0, 2, VTSM_DOM_with_MenuID, MENUID_ROOT},
      {u"JumpSS vts_1, vts_ttn_2 : AudioMenu", 2, 1, VTSM_DOM_with_MenuID, MENUID_AUDIO},
  };
  for (const JumpCase& j : jumps) {
    C_NVCommand c;
    // An assertion, since after a refused reading the command holds no jump whose fields could be
    // compared.
    ASSERT_EQ(0, c.ConvertFromStr(j.text));
    int number = -1, second = -1;
    // This and menu have no starting value; the getter must write both before they are compared.
    nv_jumpss_domain_t domain;
    pgc_menuid_t menu;
    c.Get_CMD_JUMP(nullptr, &number, &second, &domain, &menu);
    EXPECT_EQ(j.number, number);
    EXPECT_EQ(j.second, second);
    EXPECT_EQ(j.domain, domain);
    EXPECT_EQ(j.menu, menu);
  }

  // Kind 14 compares the register it sets; kinds 15 and 16 read their
  // compare before the braces.
  const std::pair<const char16_t*, nv_cmdID_t> linked[] = {
      {u"{ Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }", CMD_SET_CMP_LINKSI},
      {u"if ( GPRM1 == GPRM5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }", CMD_CMP_SET_LINKSI},
      {u"if ( GPRM1 == 5 ) { Mov GPRM3, GPRM2 ; }LinkTopC, button=0", CMD_CMPSET_LINKSI},
      {u"{ Mov GPRM3, 5 ; LinkTopC, button=0 }", CMD_SET_LINK},
  };
  // The place of the closing brace decides between two kinds: with the link inside the braces the
  // text is CMD_CMP_SET_LINKSI, with the link after "; }" it is CMD_CMPSET_LINKSI.
  for (const auto& [text, kind] : linked) {
    C_NVCommand c;
    ASSERT_EQ(0, c.ConvertFromStr(text));
    EXPECT_EQ(kind, c.GetCommandType(nullptr, nullptr)) << MString(text).ToUtf8();
  }

  // The reader never touches the names.
  C_NVCommand named;
  // The name is set first and the reading below succeeds, so a reader that cleared or replaced
  // names would be caught.
  named.SetObjName(u"Start");
  ASSERT_EQ(0, named.ConvertFromStr(u"GoTo 2"));
  EXPECT_EQ(MString(u"Start"), named.GetObjName());
}

// A name stands in for the whole target, not just one number: "JumpVTS_PTT Name" replaces both the
// chapter and the title part, and "JumpSS Name : PTT_Menu" keeps only the menu. Values that are
// not the target stay numeric, as in "parental:3". Links by sub-instruction and jumps to a VMGM
// menu have no numbered target, so they print as if no name were set.
TEST(NVCommandText, ObjectNamesPrintInPlaceOfNumbers) {
  struct Case {
    // A plain function pointer is enough because the lambdas in the table capture nothing; one
    // with a capture would not convert.
    void (*build)(C_NVCommand&);
    const char* text;
  };
  const Case cases[] = {
      {[](C_NVCommand& c) { c.Set_CMD_GOTO(GOTO_GOTO, 3); }, "GoTo Name"},
      {[](C_NVCommand& c) { c.Set_CMD_SetTmpPML(3, 4); }, "SetTmpPML parental:3, command:Name"},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGCN, 3, 0); }, "LinkPGCN Name"},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkPTT, 3, 2); }, "LinkPTT Name, button=2"},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkPGN, 3, 2); }, "LinkPGN Name, button=2"},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkCN, 3, 2); }, "LinkCN Name, button=2"},
      {[](C_NVCommand& c) { c.Set_CMD_LINK(LinkSIns, LINK_TOPC, 2); }, "LinkTopC, button=2"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_TT, 3, 0, FP_DOM, MENUID_NONE); }, "JumpTT Name"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_TT, 3, 0, FP_DOM, MENUID_NONE); }, "JumpVTS_TT Name"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_VTS_PTT, 3, 1, FP_DOM, MENUID_NONE); }, "JumpVTS_PTT Name"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 3, 1, VTSM_DOM_with_MenuID, MENUID_PTT); },
       "JumpSS Name : PTT_Menu"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 3, 1, VMGM_DOM_with_PGC, MENUID_NONE); }, "JumpSS Name"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(JUMP_SS, 3, 1, VMGM_DOM_with_MenuID, MENUID_TITLE); },
       "JumpSS TitleMenu"},
      {[](C_NVCommand& c) { c.Set_CMD_JUMP(CALL_SS, 3, 1, VMGM_DOM_with_PGC, MENUID_NONE); },
       "CallSS RSM=1, Name"},
      {[](C_NVCommand& c) { c.Set_CMD_SetNVTMR(PARAM_IMMEDIATE, 60, 3); },
       "SetNVTMR NV_TMR=60, TT_PGCN=Name"},
      {[](C_NVCommand& c) {
         c.Set_CMD_SET(SET_MOV, 1, PARAM_GPRM, 2);
         // A link given to a command that already holds a set joins it instead of replacing it, so
         // both parts print, and the name goes to the link's target.
         c.Set_CMD_LINK(LinkCN, 3, 0);
       },
       "{ Mov GPRM1, GPRM2 ; LinkCN Name, button=0 }"},
  };
  for (const Case& t : cases) {
    C_NVCommand c;
    t.build(c);
    // Named after building, so the result does not depend on what the setters do with a name.
    c.SetObjName(u"Name");
    EXPECT_EQ(t.text, Text(c));
  }
  // A long name prints whole.
  C_NVCommand c;
  c.Set_CMD_LINK(LinkPGCN, 3, 0);
  // Long enough to show a fixed-size buffer or a length limit in the writer: the expected text is
  // 9 characters of "LinkPGCN " plus 3000.
  const std::u16string name(3000, u'x');
  c.SetObjName(name.c_str());
  EXPECT_EQ(u"LinkPGCN " + name, c.ConvertToStr().view());
}

// Feeds the writer commands that the ordinary setters are not used to make, loaded from a record
// or from raw bytes, and checks that each still gets a definite text.
TEST(NVCommandText, WriterFormsOfUnnamedValuesAndOddKinds) {
  // A recognisable content, so that a writer that cleared or overwrote it would show.
  MString text(u"untouched");
  // Zeroed as a whole, which leaves the kind set below as the only unusual value.
  _S_NV_Command record{};
  // One above the last kind, 16. The record constructor lets the test bring in this number without
  // going through a setter.
  record.cmdID = static_cast<nv_cmdID_t>(17);
  C_NVCommand above(record);
  // The writer has no form for such a kind and hands the caller's text back as it was.
  EXPECT_EQ(u"untouched", above.ConvertToStr(text).view());

  // A raw command word and its text. For an undefined word the text repeats all eight bytes after
  // "[word", so nothing is lost even where the readable part is only a rough description. The
  // MenuID(9) row has neither "inert" nor bytes: a menu without a name is still a defined command.
  struct Case {
    std::array<uint8_t, 8> bytes;
    const char* text;
  };
  // The fields share bytes, which matters when adding rows. In the LinkSIns(4) row the last byte,
  // 0x04, is the sub-instruction, while the button sits in the upper six bits of the byte before
  // it: 0x04 >> 2 gives button=1.
  const Case cases[] = {
      // Unassigned operations run nothing but their compare: inert whole.
      {{0x00, 0x05, 0, 0, 0, 0, 0, 0}, "(inert: GoTo(5)) [word 00 05 00 00 00 00 00 00]"},
      {{0x20, 0x01, 0, 0, 0, 0, 0x04, 0x04},
       "(inert: LinkSIns(4), button=1) [word 20 01 00 00 00 00 04 04]"},  // an unassigned sub-instruction
      {{0x20, 0x01, 0, 0, 0, 0, 0x00, 0x20},
       "(inert: LinkSIns(32), button=0) [word 20 01 00 00 00 00 00 20]"},  // beyond the named ones
      {{0x30, 0x06, 0, 0, 0, 0x49, 0, 0}, "JumpSS MenuID(9)"},
      {{0x50, 0x00, 0, 0, 0, 0, 0, 0}, "(inert: CMD_SETSYS_0) [word 50 00 00 00 00 00 00 00]"},
      {{0x55, 0x00, 0, 0, 0, 0, 0, 0}, "(inert: CMD_SETSYS_5) [word 55 00 00 00 00 00 00 00]"},
      {{0x70, 0x00, 0, 1, 0, 2, 0, 0}, "(inert: SetOp(0) GPRM1, 2) [word 70 00 00 01 00 02 00 00]"},
      {{0x20, 0x02, 0, 0, 0, 0, 0, 0}, "(inert: LinkOp(2)) [word 20 02 00 00 00 00 00 00]"},
      {{0x30, 0x24, 0, 0, 0, 0, 1, 2},
       "(inert: if ( GPRM1 == GPRM2 ) JumpOp(4)) [word 30 24 00 00 00 00 01 02]"},
      {{0xE0, 0x03, 0, 0, 0, 0, 0x0B, 0x01}, "(inert: command type 7) [word E0 03 00 00 00 00 0B 01]"},
  };
  for (const Case& t : cases) {
    C_NVCommand c;
    // Loaded as raw bytes, since the words must reach the writer with their unassigned codes
    // intact.
    c.ConvertFromDVD(t.bytes.data());
    EXPECT_EQ(t.text, Text(c));
  }

  // Kinds 14 to 16 without a compare (words the command set does not
  // define) print their set and link without it.
  C_NVCommand plain;
  plain.Set_CMD_SET(SET_MOV, 3, PARAM_IMMEDIATE, 5);
  // The kind is switched by hand and no Set_Compare follows, which gives a compare kind that has
  // no compare. The set's values are then given again through Set_CMD_SET_SUB before the link is
  // added.
  plain.Set_CommandID(CMD_CMP_SET_LINKSI);
  plain.Set_CMD_SET_SUB(SET_MOV, 3, PARAM_IMMEDIATE, 5);
  plain.Set_CMD_LINK(LinkSIns, LINK_TOPC, 0);
  EXPECT_EQ("{ Mov GPRM3, 5 ; LinkTopC, button=0 }", Text(plain));
  // Only the kind changes here. The same set and link now print with the link outside the braces,
  // so the punctuation comes from the kind alone.
  plain.Set_CommandID(CMD_CMPSET_LINKSI);
  EXPECT_EQ("{ Mov GPRM3, 5 ; }LinkTopC, button=0", Text(plain));
  // That text does not say which kind it was: it is refused.
  C_NVCommand read;
  EXPECT_EQ(-1, read.ConvertFromStr(plain.ConvertToStr()));
}

}  // namespace
