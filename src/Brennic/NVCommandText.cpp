// The one-line text form of a navigation command, such as
// "if ( GPRM1 == 5 ) LinkPGN 3, button=2" or
// "{ Mov GPRM3, 5 ; LinkTopC, button=1 }": the writer (ConvertToStr) and the
// reader (ConvertFromStr).
//
// The reader splits the text with C_NavByteToken and looks tokens up in the
// keyword table (first match, ignoring case). It follows the forms the
// writer produces token by token and builds the command on a copy, so a
// refused text leaves the command as it was. Values that have no name are
// written as numbers the reader takes back: "LinkSIns(4)", "MenuID(10)",
// "SetOp(0)"; a CallSS whose domain does not follow from its menu names the
// domain ("CallSS RSM=2, VMGM_DOM_with_MenuID : RootMenu"). A word the
// command set does not define is written as what it does followed by the
// word itself ("[word 71 55 08 0D A1 F3 19 97]"), which the reader takes
// back whole after checking the text before it. What such a word holds but
// never runs is written "(inert: ...)": the link of a set word that also
// compares ("if ( GPRM8 > SPRM23 ) Mov GPRM13, 41459 (inert: LinkPTT 407,
// button=6) [word ...]"), and the whole of a word holding an unassigned
// operation, which runs nothing but its compare ("(inert: LinkOp(2))
// [word 20 02 00 00 00 00 00 00]").
#include <cstdio>
#include <charconv>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "NVCommand.h"
#include "NVCommandBits.h"
#include "NavByteToken.h"
#include "UStringUtils.h"

using nvbits::Field;

namespace {

// ---------------------------------------------------------------------------
// Vocabulary

constexpr int kKindCompare = 17;  // "if" and the compare operators
constexpr int kKindOpen = 19;     // "{"
constexpr int kKindClose = 20;    // "}"

struct Keyword {
  const char16_t* text;
  int kind;
  int sub;
  int extra;
};

constexpr Keyword kKeywords[] = {
    {u"None", 0, 0, 0},         {u"{", 19, 0, 0},           {u"}", 20, 0, 0},
    {u"if", 17, 0, 0},          {u"Nop", 1, 0, 0},          {u"GoTo", 2, 1, 0},
    {u"break", 2, 2, 0},        {u"SetTmpPML", 2, 3, 0},    {u"LinkNoLink", 4, 1, 0},
    {u"LinkTopC", 4, 1, 1},     {u"LinkNextC", 4, 1, 2},    {u"LinkPrevC", 4, 1, 3},
    {u"LinkTopPG", 4, 1, 5},    {u"LinkNextPG", 4, 1, 6},   {u"LinkPrevPG", 4, 1, 7},
    {u"LinkTopPGC", 4, 1, 9},   {u"LinkNextPGC", 4, 1, 10}, {u"LinkPrevPGC", 4, 1, 11},
    {u"LinkGoUpPGC", 4, 1, 12}, {u"LinkTailPGC", 4, 1, 13}, {u"RSM", 4, 1, 16},
    {u"LinkPGCN", 4, 4, 0},     {u"LinkPTT", 4, 5, 0},      {u"LinkPGN", 4, 6, 0},
    {u"LinkCN", 4, 7, 0},       {u"JumpTT", 6, 2, 0},       {u"JumpVTS_TT", 6, 3, 0},
    {u"JumpVTS_PTT", 6, 5, 0},  {u"JumpSS", 6, 6, 0},       {u"CallSS", 6, 8, 0},
    {u"Exit", 6, 1, 0},         {u"SetSTN", 8, 1, 0},       {u"SetNVTMR", 8, 2, 0},
    {u"SetGPRMMD", 8, 3, 0},    {u"SetAMXMD", 8, 4, 0},     {u"SetHL_BTNN", 8, 6, 0},
    {u"Mov", 11, 1, 0},         {u"Swp", 11, 2, 0},         {u"Add", 11, 3, 0},
    {u"Sub", 11, 4, 0},         {u"Mul", 11, 5, 0},         {u"Div", 11, 6, 0},
    {u"Mod", 11, 7, 0},         {u"Rnd", 11, 8, 0},         {u"And", 11, 9, 0},
    {u"Or", 11, 10, 0},         {u"Xor", 11, 11, 0},        {u"&", 17, 1, 0},
    {u"==", 17, 2, 0},          {u"!=", 17, 3, 0},          {u">=", 17, 4, 0},
    {u">", 17, 5, 0},           {u"<=", 17, 6, 0},          {u"<", 17, 7, 0},
    {u"SetsysLink", 10, 0, 0},  {u"SetLink", 13, 0, 0},
};

constexpr Keyword kUnknown = {u"", 0, 0, 0};

const char16_t* const kSubInstructionNames[17] = {
    u"LinkNoLink",  u"LinkTopC",    u"LinkNextC", u"LinkPrevC",  u" ",           u"LinkTopPG",
    u"LinkNextPG",  u"LinkPrevPG",  u" ",         u"LinkTopPGC", u"LinkNextPGC", u"LinkPrevPGC",
    u"LinkGoUpPGC", u"LinkTailPGC", u" ",         u" ",          u"RSM",
};
const char16_t* const kCompareSymbols[8] = {u"", u"&", u"==", u"!=", u">=", u">", u"<=", u"<"};
const char16_t* const kSetOpNames[12] = {u"",    u"Mov", u"Swp", u"Add", u"Sub", u"Mul",
                                         u"Div", u"Mod", u"Rnd", u"And", u"Or",  u"Xor"};
const char16_t* const kDomainNames[4] = {u"FP_DOM", u"VMGM_DOM_with_MenuID", u"VTSM_DOM_with_MenuID",
                                         u"VMGM_DOM_with_PGC"};
const char16_t* const kMenuNames[8] = {u"No_Menu",         u"Title_Entry", u"TitleMenu", u"RootMenu",
                                       u"Sub-pictureMenu", u"AudioMenu",   u"AngleMenu", u"PTT_Menu"};

bool SameCommandText(const char16_t* a, const char16_t* b) { return strcasecmp(a, b) == 0; }

bool StartsWith(const char16_t* text, const char16_t* prefix) {
  return strncasecmp(text, prefix, static_cast<unsigned>(UStringUtils::strlen(prefix))) == 0;
}

const Keyword& Lookup(const char16_t* token) {
  for (const Keyword& k : kKeywords) {
    if (SameCommandText(token, k.text)) return k;
  }
  return kUnknown;
}

bool IsLinkKeyword(const Keyword& k) { return k.kind == CMD_LINK; }

// ---------------------------------------------------------------------------
// Writer

// The line being written: one growing buffer, made an MString once at the
// end (a text is written piece by piece, and MString copies on each append).
class TextOut {
 public:
  TextOut() { mText.reserve(96); }
  TextOut& operator+=(const char16_t* text) {
    mText.append(text);
    return *this;
  }
  TextOut& operator+=(const MString& text) { return *this += text.c_str(); }
  void Put(char16_t c) { mText.push_back(c); }
  // As "%d" writes a 32-bit value.
  void PutNumber(int32_t value) {
    char digits[12];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    for (const char* d = digits; d != r.ptr; ++d) mText.push_back(static_cast<char16_t>(*d));
  }
  bool IsEmpty() const { return mText.empty(); }
  std::u16string_view view() const { return mText; }

 private:
  std::u16string mText;
};

void PutArgument(TextOut& out, const char16_t* text) { out += text; }
void PutArgument(TextOut& out, const MString& text) { out += text; }
template <typename Integer>
void PutArgument(TextOut& out, Integer value) {
  static_assert(std::is_integral_v<Integer>);
  out.PutNumber(static_cast<int32_t>(value));
}

void Cat(TextOut& out, const char16_t* format) { out += format; }

// The writer's formats hold "%d" (a number) and "%s" (a text) only.
template <typename First, typename... Rest>
void Cat(TextOut& out, const char16_t* format, const First& first, const Rest&... rest) {
  while (*format && *format != u'%') out.Put(*format++);
  if (!*format) return;
  PutArgument(out, first);
  Cat(out, format + 2, rest...);
}

const char16_t* OnOff(uint32_t flag) { return flag ? u"ON" : u"OFF"; }

void WriteMenu(TextOut& out, uint32_t menu) {
  if (menu < 8)
    out += kMenuNames[menu];
  else
    Cat(out, u"MenuID(%d)", menu);
}

// A second operand as a register word: "%d ", "SPRM%d " or "GPRM%d ".
void WriteWordOperand(TextOut& out, uint16_t word, bool immediate) {
  const _S_NVC_C2 c2{word};
  if (immediate)
    Cat(out, u"%d ", word);
  else
    Cat(out, c2.IsSystem() ? u"SPRM%d " : u"GPRM%d ", c2.Register());
}

// "if ( GPRM1 == " or, for a first register byte with the system flag,
// "if ( SPRM8 == ".
void WriteCompareStart(TextOut& out, const _S_NV_Command& r, int first) {
  if (nvbits::IsSystemFirstRegister(first))
    Cat(out, u"if ( SPRM%d %s ", first & 0x7F, kCompareSymbols[r.cmpOp]);
  else
    Cat(out, u"if ( GPRM%d %s ", first, kCompareSymbols[r.cmpOp]);
}

void WriteWordCompare(TextOut& out, const _S_NV_Command& r, int first, uint16_t operand) {
  WriteCompareStart(out, r, first);
  WriteWordOperand(out, operand, r.cmpImm);
  out += u") ";
}

void WriteByteCompare(TextOut& out, const _S_NV_Command& r) {
  const S_NVC_CP2 second{static_cast<uint8_t>(r.s[2] >> 8)};
  WriteCompareStart(out, r, r.s[2] & 0xFF);
  Cat(out, second.IsSystem() ? u"SPRM%d " : u"GPRM%d ", second.Register());
  out += u") ";
}

void WriteSubInstruction(TextOut& out, uint16_t word) {
  const int sub = word >> 8;
  if (sub <= 16 && kSubInstructionNames[sub][0] != u' ')
    out += kSubInstructionNames[sub];
  else
    Cat(out, u"LinkSIns(%d)", sub);
  Cat(out, u", button=%d", word & 63);
}

void WriteLink(TextOut& out, uint16_t word, int code, const MString& name) {
  const bool named = !name.IsEmpty();
  switch (code) {
    case LinkSIns:
      WriteSubInstruction(out, word);
      break;
    case LinkPGCN:
      if (named)
        Cat(out, u"LinkPGCN %s", name);
      else
        Cat(out, u"LinkPGCN %d", word >> 1);
      break;
    case LinkPTT:
    case LinkPGN:
    case LinkCN: {
      const char16_t* keyword = code == LinkPTT ? u"LinkPTT" : code == LinkPGN ? u"LinkPGN" : u"LinkCN";
      const int value = code == LinkPTT ? word >> 6 : code == LinkPGN ? word >> 9 : word >> 8;
      if (named)
        Cat(out, u"%s %s", keyword, name);
      else
        Cat(out, u"%s %d", keyword, value);
      Cat(out, u", button=%d", word & 63);
      break;
    }
    default:
      Cat(out, u"LinkOp(%d)", code);
      break;
  }
}

void WriteGoto(TextOut& out, const _S_NV_Command& r, const MString& name) {
  const bool named = !name.IsEmpty();
  switch (r.code) {
    case GOTO_NOP:
      out += u"Nop";
      break;
    case GOTO_GOTO:
      if (named)
        Cat(out, u"GoTo %s", name);
      else
        Cat(out, u"GoTo %d", r.s[0] >> 8);
      break;
    case GOTO_BREAK:
      out += u"break";
      break;
    case GOTO_SETTMPPML:
      if (named)
        Cat(out, u"SetTmpPML parental:%d, command:%s", Field(r.s[0], 4, 4), name);
      else
        Cat(out, u"SetTmpPML parental:%d, command:%d", Field(r.s[0], 4, 4), r.s[0] >> 8);
      break;
    default:
      Cat(out, u"GoTo(%d)", r.code);
      break;
  }
}

void WriteJump(TextOut& out, const _S_NV_Command& r, const MString& name) {
  const bool named = !name.IsEmpty();
  const uint32_t w = r.W();
  const uint32_t domain = Field(w, 24, 2);
  const uint32_t menu = Field(w, 28, 4);
  switch (r.code) {
    case JUMP_EXIT:
      out += u"Exit";
      break;
    case JUMP_TT:
    case JUMP_VTS_TT: {
      const char16_t* keyword = r.code == JUMP_TT ? u"JumpTT" : u"JumpVTS_TT";
      if (named)
        Cat(out, u"%s %s", keyword, name);
      else
        Cat(out, u"%s %d", keyword, Field(w, 25, 7));
      break;
    }
    case JUMP_VTS_PTT:
      if (named)
        Cat(out, u"JumpVTS_PTT %s", name);
      else
        Cat(out, u"JumpVTS_PTT ptt_%d @ vts_ttn_%d", Field(w, 6, 10), Field(w, 25, 7));
      break;
    case JUMP_SS:
      out += u"JumpSS ";
      if (domain == FP_DOM) {
        out += kDomainNames[FP_DOM];
      } else if (domain == VMGM_DOM_with_MenuID) {
        WriteMenu(out, menu);
      } else if (domain == VTSM_DOM_with_MenuID) {
        if (named)
          Cat(out, u"%s : ", name);
        else
          Cat(out, u"vts_%d, vts_ttn_%d : ", Field(w, 17, 7), Field(w, 9, 7));
        WriteMenu(out, menu);
      } else if (named) {
        out += name;
      } else {
        Cat(out, u"pgc_%d", Field(w, 1, 15));
      }
      break;
    case CALL_SS:
      Cat(out, u"CallSS RSM=%d, ", nvbits::ResumeCell(w));
      if (domain == FP_DOM) {
        out += kDomainNames[FP_DOM];
      } else if (domain != VMGM_DOM_with_PGC) {
        // The menu alone gives the video manager for the title menu and the
        // title set for every other menu; otherwise the domain is named.
        const uint32_t implied = menu == MENUID_TITLE ? VMGM_DOM_with_MenuID : VTSM_DOM_with_MenuID;
        if (domain != implied) Cat(out, u"%s : ", kDomainNames[domain]);
        WriteMenu(out, menu);
      } else if (named) {
        out += name;
      } else {
        Cat(out, u"pgc_%d", Field(w, 1, 15));
      }
      break;
    default:
      Cat(out, u"JumpOp(%d)", r.code);
      break;
  }
}

void WriteSetSys(TextOut& out, const _S_NV_Command& r, const MString& name) {
  const uint32_t w = r.W();
  const bool immediate = r.direct;
  switch (r.setOp) {
    case SETSYS_STN: {
      out += u"SetSTN ";
      bool first = true;
      auto separate = [&]() {
        if (!first) out += u", ";
        first = false;
      };
      if (Field(w, 8, 1)) {
        separate();
        if (immediate)
          Cat(out, u"audio=%d", Field(w, 12, 4) + 1);
        else
          Cat(out, u"audio=GPRM%d", Field(w, 12, 4));
      }
      if (Field(w, 16, 1)) {
        separate();
        if (!immediate)
          Cat(out, u"subpicture=GPRM%d", Field(w, 20, 4));
        else if (Field(w, 18, 6) == 63)
          Cat(out, u"subpicture=Dummy:%s", OnOff(Field(w, 17, 1)));
        else
          Cat(out, u"subpicture=%d:%s", Field(w, 18, 6) + 1, OnOff(Field(w, 17, 1)));
      }
      if (Field(w, 24, 1)) {
        separate();
        Cat(out, immediate ? u"angle=%d" : u"angle=GPRM%d", Field(w, 28, 4));
      }
      break;
    }
    case SETSYS_NVTMR:
      out += u"SetNVTMR ";
      if (immediate)
        Cat(out, u"NV_TMR=%d", Field(w, 0, 16));
      else
        Cat(out, u"NV_TMR=GPRM%d", Field(w, 12, 4));
      out += u", ";
      if (!name.IsEmpty())
        Cat(out, u"TT_PGCN=%s", name);
      else
        Cat(out, u"TT_PGCN=%d", Field(w, 17, 15));
      break;
    case SETSYS_GPRMMD:
      out += u"SetGPRMMD ";
      out += Field(w, 24, 1) ? u"CounterMode " : u"RegisterMode ";
      if (immediate)
        Cat(out, u"GPRM%d=%d", Field(w, 28, 4), Field(w, 0, 16));
      else
        Cat(out, u"GPRM%d=GPRM%d", Field(w, 28, 4), Field(w, 12, 4));
      break;
    case SETSYS_AMXMD:
      out += u"SetAMXMD ";
      if (immediate) {
        Cat(out, u"ACH0(4:%s,3:%s,2:%s), ACH1(4:%s,3:%s,2:%s)", OnOff(Field(w, 19, 1)),
            OnOff(Field(w, 20, 1)), OnOff(Field(w, 21, 1)), OnOff(Field(w, 27, 1)), OnOff(Field(w, 28, 1)),
            OnOff(Field(w, 29, 1)));
      } else {
        Cat(out, u"GPRM%d", Field(w, 28, 4));
      }
      break;
    case SETSYS_HL_BTNN:
      out += u"SetHL_BTNN HL_BTNN=";
      if (immediate)
        Cat(out, u"%d", Field(w, 16, 6));
      else
        Cat(out, u"GPRM%d", Field(w, 28, 4));
      break;
    default:
      Cat(out, u"CMD_SETSYS_%d", r.setOp);
      break;
  }
}

void WriteSetOp(TextOut& out, int setOp) {
  if (setOp >= 1 && setOp <= 11)
    out += kSetOpNames[setOp];
  else
    Cat(out, u"SetOp(%d)", setOp);
}

// "Mov GPRM3, 5": the set of kinds 11 to 13.
void WriteSet(TextOut& out, const _S_NV_Command& r) {
  WriteSetOp(out, r.setOp);
  Cat(out, u" GPRM%d, ", r.s[0] >> 12);
  const _S_NVC_C2 source{r.s[1]};
  if (r.direct)
    Cat(out, u"%d", r.s[1]);
  else
    Cat(out, source.IsSystem() ? u"SPRM%d" : u"GPRM%d", source.Register());
}

// "Mov GPRM3, 5 ": the set of kinds 14 to 16 (register in code, source with
// a trailing blank).
void WriteSetLinkSI(TextOut& out, const _S_NV_Command& r) {
  WriteSetOp(out, r.setOp);
  Cat(out, u" GPRM%d, ", r.code);
  WriteWordOperand(out, r.s[1], r.direct);
}

void WriteCommand(TextOut& out, const _S_NV_Command& r, const MString& name) {
  const bool compare = r.cmpOp != 0;
  switch (r.cmdID) {
    case CMD_NONE:
      out += u"None";
      break;
    case CMD_NOP:
      out += u"Nop";
      break;
    case CMD_GOTO:
    case CMD_CMP_GOTO:
      if (r.cmdID == CMD_CMP_GOTO && compare) WriteWordCompare(out, r, r.s[1] & 0xFF, r.s[2]);
      WriteGoto(out, r, name);
      break;
    case CMD_LINK:
    case CMD_CMP_LINK:
      if (r.cmdID == CMD_CMP_LINK && compare) WriteWordCompare(out, r, r.s[1] & 0xFF, r.s[2]);
      WriteLink(out, r.s[0], r.code, name);
      break;
    case CMD_JUMP:
    case CMD_CMP_JUMP:
      if (r.cmdID == CMD_CMP_JUMP && compare) WriteByteCompare(out, r);
      WriteJump(out, r, name);
      break;
    case CMD_SETSYS:
    case CMD_CMP_SETSYS:
      if (r.cmdID == CMD_CMP_SETSYS && compare) WriteByteCompare(out, r);
      WriteSetSys(out, r, name);
      break;
    case CMD_SETSYS_LINK:
      out += u"{ ";
      WriteSetSys(out, r, name);
      out += u" ; ";
      WriteLink(out, r.s[2], r.code, name);
      out += u" }";
      break;
    case CMD_SET:
    case CMD_CMP_SET:
      if (r.cmdID == CMD_CMP_SET && compare) WriteWordCompare(out, r, r.s[0] & 0xFF, r.s[2]);
      WriteSet(out, r);
      break;
    case CMD_SET_LINK:
      out += u"{ ";
      WriteSet(out, r);
      out += u" ; ";
      WriteLink(out, r.s[4], r.code, name);
      out += u" }";
      break;
    case CMD_SET_CMP_LINKSI:
      out += u"{ ";
      WriteSetLinkSI(out, r);
      out += u"; ";
      if (compare) WriteWordCompare(out, r, r.code, r.s[3]);
      WriteSubInstruction(out, r.s[4]);
      out += u" }";
      break;
    case CMD_CMP_SET_LINKSI:
      if (compare) WriteWordCompare(out, r, r.s[2] & 0xFF, r.s[3]);
      out += u"{ ";
      WriteSetLinkSI(out, r);
      out += u"; ";
      WriteSubInstruction(out, r.s[4]);
      out += u" }";
      break;
    case CMD_CMPSET_LINKSI:
      if (compare) WriteWordCompare(out, r, r.s[2] & 0xFF, r.s[3]);
      out += u"{ ";
      WriteSetLinkSI(out, r);
      out += u"; }";
      WriteSubInstruction(out, r.s[4]);
      break;
    default:
      break;
  }
}

// A link read straight from bytes 6 and 7 of a word, as the link word of
// the record would hold it.
void WriteLinkBytes(TextOut& out, int op, uint8_t b6, uint8_t b7) {
  const int button = b6 >> 2;
  switch (op) {
    case LinkSIns:
    case LinkCN:
      WriteLink(out, static_cast<uint16_t>(button | (b7 << 8)), op, MString());
      break;
    case LinkPGCN:
      WriteLink(out, static_cast<uint16_t>((((b6 & 0x7F) << 8) | b7) << 1), op, MString());
      break;
    case LinkPTT:
      WriteLink(out, static_cast<uint16_t>(button | ((((b6 & 3) << 8) | b7) << 6)), op, MString());
      break;
    case LinkPGN:
      WriteLink(out, static_cast<uint16_t>(button | ((b7 & 0x7F) << 9)), op, MString());
      break;
    default:
      WriteLink(out, 0, op, MString());
      break;
  }
}

// " [word 71 55 08 0D A1 F3 19 97]": the word itself, which the reader
// takes back whole.
void WriteWord(TextOut& out, const uint8_t* b) {
  static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
  out += out.IsEmpty() ? u"[word" : u" [word";
  for (int n = 0; n < 8; ++n) {
    const char16_t hex[] = {u' ', kDigits[b[n] >> 4], kDigits[b[n] & 15], 0};
    out += hex;
  }
  out += u"]";
}

// A set or set-system word with both a compare and a link: it decodes to
// the compared set, which is all that runs; its link never does.
bool HasInertLink(const _S_NV_Command& r, const uint8_t* b) {
  const int type = b[0] >> 5;
  return (type == 2 || type == 3) && r.cmpOp && r.code;
}

// A word the command set does not define: what it does as far as the
// record reads it, a part that never runs marked "(inert: ...)", then the
// word itself.
void WriteUndefined(TextOut& out, const _S_NV_Command& r, const uint8_t* b) {
  WriteCommand(out, r, MString());
  if (HasInertLink(r, b)) {
    out += u" (inert: ";
    WriteLinkBytes(out, r.code, b[6], b[7]);
    out += u")";
  }
  WriteWord(out, b);
}

// A word holding an operation the command set leaves unassigned runs
// nothing but its compare: all of it is written as inert, then the word.
void WriteReserved(TextOut& out, const _S_NV_Command& r, const uint8_t* b) {
  out += u"(inert: ";
  if ((b[0] >> 5) == 7) {
    out += u"command type 7";
  } else if (HasInertLink(r, b)) {
    if ((b[0] >> 5) == 2) {
      WriteByteCompare(out, r);
      out += u"{ ";
      WriteSetSys(out, r, MString());
    } else {
      WriteWordCompare(out, r, r.s[0] & 0xFF, r.s[2]);
      out += u"{ ";
      WriteSet(out, r);
    }
    out += u" ; ";
    WriteLinkBytes(out, r.code, b[6], b[7]);
    out += u" }";
  } else {
    WriteCommand(out, r, MString());
  }
  out += u")";
  WriteWord(out, b);
}

// ---------------------------------------------------------------------------
// Reader
//
// The whole text is split into tokens first; the reading then follows the
// forms that the writer produces, token by token. Every keyword, separator
// word and number is checked, numbers must fit the field that holds them,
// and no token may be left over. The command is built on a copy and stored
// only when the whole text was read.

int MenuNumber(const MString& token) {
  for (int k = 0; k < 8; ++k) {
    if (SameCommandText(token.c_str(), kMenuNames[k])) return k;
  }
  return -1;
}

// A register or an immediate value as the text names it.
struct Parameter {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0;
};

struct Compare {
  nv_cmp_op_t op = CMP_NONE;
  int first = 0;  // a general register, or 0x80 plus a system parameter
  Parameter second;
};

// The number a whole token spells in decimal digits, when it lies within
// low..high.
bool TokenNumber(const char16_t* token, int low, int high, int* value) {
  if (!token || !*token) return false;
  int64_t v = 0;
  for (const char16_t* p = token; *p; ++p) {
    if (*p < u'0' || *p > u'9') return false;
    v = v * 10 + (*p - u'0');
    if (v > high) return false;
  }
  if (v < low) return false;
  *value = static_cast<int>(v);
  return true;
}

// "prefix%d" in a whole token (the prefix in any case).
bool PrefixedNumber(const MString& token, const char16_t* prefix, int low, int high, int* value) {
  if (!StartsWith(token.c_str(), prefix)) return false;
  return TokenNumber(token.c_str() + UStringUtils::strlen(prefix), low, high, value);
}

constexpr int kGeneralRegisters = 16;
constexpr int kSystemParameters = 24;

class Parser {
 public:
  explicit Parser(const char16_t* text) {
    C_NavByteToken tokenizer(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap);
    tokenizer.SetBuf(text, static_cast<int>(UStringUtils::strlen(text)));
    MString token;
    while (tokenizer.GetNextToken(token, 1) == 0) mTokens.push_back(token);
  }

  bool AtEnd() const { return mNext >= mTokens.size(); }
  bool Empty() const { return mTokens.empty(); }
  // The next token without moving on (empty at the end).
  const MString& Peek() const { return AtEnd() ? mEmpty : mTokens[mNext]; }
  const MString& Take() { return AtEnd() ? mEmpty : mTokens[mNext++]; }
  // Moves on when the next token is the word (any case).
  bool Word(const char16_t* word) {
    if (AtEnd() || !SameCommandText(mTokens[mNext].c_str(), word)) return false;
    ++mNext;
    return true;
  }
  bool Number(int low, int high, int* value) {
    if (AtEnd() || !TokenNumber(mTokens[mNext].c_str(), low, high, value)) return false;
    ++mNext;
    return true;
  }
  bool Prefixed(const char16_t* prefix, int low, int high, int* value) {
    if (AtEnd() || !PrefixedNumber(mTokens[mNext], prefix, low, high, value)) return false;
    ++mNext;
    return true;
  }
  // "(" number ")".
  bool Bracketed(int low, int high, int* value) {
    return Word(u"(") && Number(low, high, value) && Word(u")");
  }
  bool GeneralRegister(int* number) { return Prefixed(u"GPRM", 0, kGeneralRegisters - 1, number); }
  // GPRMn, SPRMn or (when allowed) an immediate value 0-65535.
  bool Param(Parameter* p, bool immediateAllowed) {
    if (Prefixed(u"GPRM", 0, kGeneralRegisters - 1, &p->value)) {
      p->type = PARAM_GPRM;
      return true;
    }
    if (Prefixed(u"SPRM", 0, kSystemParameters - 1, &p->value)) {
      p->type = PARAM_SPRM;
      return true;
    }
    p->type = PARAM_IMMEDIATE;
    return immediateAllowed && Number(0, 65535, &p->value);
  }
  // The first register of a compare: GPRMn, or SPRMn as 0x80 + n.
  bool FirstRegister(int* reg) {
    if (GeneralRegister(reg)) return true;
    if (!Prefixed(u"SPRM", 0, kSystemParameters - 1, reg)) return false;
    *reg |= nvbits::kSystemRegisterFlag;
    return true;
  }

 private:
  std::vector<MString> mTokens;
  size_t mNext = 0;
  MString mEmpty;
};

void PrintError(const char* format, const char16_t* text) {
  std::printf(format, MString::ToUtf8(text).c_str());
  std::fflush(stdout);
}

// The link word of the command's link part, wherever its kind keeps it.
uint16_t* LinkSlot(_S_NV_Command& r) {
  switch (r.cmdID) {
    case CMD_LINK:
    case CMD_CMP_LINK:
      return &r.s[0];
    case CMD_SETSYS_LINK:
      return &r.s[2];
    case CMD_SET_LINK:
    case CMD_SET_CMP_LINKSI:
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      return &r.s[4];
    default:
      return nullptr;
  }
}

struct Link {
  int op = 0;
  int value = 0;  // sub-instruction or destination number
  int button = 0;
};

// Applies a link read from text: the setter turns the kind into its linked
// kind, then the link word takes the values exactly as the text gave them
// (the reader has checked that they fit).
void ApplyLink(C_NVCommand& c, const Link& link) {
  c.Set_CMD_LINK(static_cast<nv_link_op_t>(link.op), link.value, link.button);
  _S_NV_Command& r = c;
  uint16_t* slot = LinkSlot(r);
  if (!slot) return;
  const int b = link.button, v = link.value;
  switch (link.op) {
    case LinkSIns:
    case LinkCN:
      *slot = static_cast<uint16_t>(b | (v << 8));
      break;
    case LinkPGCN:
      *slot = static_cast<uint16_t>(v << 1);
      break;
    case LinkPTT:
      *slot = static_cast<uint16_t>(b | (v << 6));
      break;
    case LinkPGN:
      *slot = static_cast<uint16_t>(b | (v << 9));
      break;
    default:
      break;
  }
}

class TextReader {
 public:
  explicit TextReader(const char16_t* text) : mText(text), mIn(text) {}

  // Reads the whole text into c; false when it was refused.
  bool Read(C_NVCommand& c);

 private:
  bool ReadCompare(Compare* compare);
  bool ReadButton(int* button) { return mIn.Word(u"button") && mIn.Word(u"=") && mIn.Number(0, 63, button); }
  bool ReadLink(const MString& keyword, Link* link);
  bool ReadMenu(int* menu);
  bool ReadJump(int sub, C_NVCommand& c);
  bool ReadSetSTN(C_NVCommand& c);
  bool ReadSetSys(int sub, C_NVCommand& c);
  bool ReadSet(const MString& keyword, int* op, int* destination, Parameter* source);
  bool ReadBraced(C_NVCommand& c, const Compare* outer, bool closeOptional);

  const char16_t* mText;
  Parser mIn;
};

bool IsLinkStart(const MString& token) {
  return IsLinkKeyword(Lookup(token.c_str())) || SameCommandText(token.c_str(), u"LinkSIns");
}

bool IsSetStart(const MString& token) {
  return Lookup(token.c_str()).kind == CMD_SET || SameCommandText(token.c_str(), u"SetOp");
}

bool TextReader::Read(C_NVCommand& c) {
  if (mIn.Empty()) return false;
  if (mIn.Word(u"None")) {
    c.Set_CMD_NONE();
    return mIn.AtEnd();
  }
  Compare compare;
  const bool haveCompare = mIn.Word(u"if");
  if (haveCompare && !ReadCompare(&compare)) {
    PrintError("Error: FromSTR_Compare failed (%s).\n", mText);
    return false;
  }
  const MString keyword = mIn.Take();
  const Keyword& k = Lookup(keyword.c_str());
  // Kinds 7 and 9 compare two registers: no immediate value there.
  const bool registerCompare = !haveCompare || compare.second.type != PARAM_IMMEDIATE;
  bool ok = false;
  bool braced = false;
  if (IsLinkStart(keyword)) {
    Link link;
    ok = ReadLink(keyword, &link);
    c.Set_CMD_NOP();
    ApplyLink(c, link);
  } else if (IsSetStart(keyword)) {
    int op = 0, destination = 0;
    Parameter source;
    ok = ReadSet(keyword, &op, &destination, &source);
    c.Set_CMD_SET(static_cast<nv_set_op_t>(op), destination, source.type, source.value);
  } else {
    switch (k.kind) {
      case CMD_NOP:
      case CMD_GOTO: {
        int line = 0, level = 0;
        if (k.sub == GOTO_GOTO) {
          ok = mIn.Number(0, 255, &line);
          c.Set_CMD_GOTO(GOTO_GOTO, static_cast<uint16_t>(line));
        } else if (k.sub == GOTO_SETTMPPML) {
          ok = mIn.Word(u"parental") && mIn.Word(u":") && mIn.Number(0, 15, &level) && mIn.Word(u"command") &&
               mIn.Word(u":") && mIn.Number(0, 255, &line);
          c.Set_CMD_GOTO(GOTO_SETTMPPML, static_cast<uint16_t>((line << 8) | (level << 4)));
        } else {  // "Nop" and "break"
          ok = true;
          c.Set_CMD_GOTO(static_cast<nv_goto_op_t>(k.sub), 0);
        }
        break;
      }
      case CMD_JUMP:
        ok = registerCompare && ReadJump(k.sub, c);
        break;
      case CMD_SETSYS:
        ok = registerCompare && ReadSetSys(k.sub, c);
        break;
      case kKindOpen:
      case CMD_SETSYS_LINK:
      case CMD_SET_LINK:
        braced = true;
        ok = ReadBraced(c, haveCompare ? &compare : nullptr, k.kind != kKindOpen);
        break;
      default:
        break;
    }
  }
  if (!ok || !mIn.AtEnd()) return false;
  if (haveCompare && !braced)
    c.Set_Compare(compare.op, compare.first, compare.second.type, compare.second.value);
  return true;
}

// "( GPRM1 == 5 )", after "if".
bool TextReader::ReadCompare(Compare* compare) {
  if (!mIn.Word(u"(") || !mIn.FirstRegister(&compare->first)) return false;
  const Keyword& op = Lookup(mIn.Take().c_str());
  if (op.kind != kKindCompare || op.sub < CMP_BC || op.sub > CMP_LT) return false;
  compare->op = static_cast<nv_cmp_op_t>(op.sub);
  return mIn.Param(&compare->second, true) && mIn.Word(u")");
}

// After the link keyword: "LinkTopC, button=1", "LinkSIns(4), button=1",
// "LinkPGCN 300", "LinkPTT 3, button=2", "LinkPGN 3, button=2",
// "LinkCN 3, button=2".
bool TextReader::ReadLink(const MString& keyword, Link* link) {
  if (SameCommandText(keyword.c_str(), u"LinkSIns")) {
    link->op = LinkSIns;
    return mIn.Bracketed(0, 255, &link->value) && ReadButton(&link->button);
  }
  const Keyword& k = Lookup(keyword.c_str());
  link->op = k.sub;
  switch (k.sub) {
    case LinkSIns:
      link->value = k.extra;
      return ReadButton(&link->button);
    case LinkPGCN:
      return mIn.Number(0, 32767, &link->value);
    case LinkPTT:
      return mIn.Number(0, 1023, &link->value) && ReadButton(&link->button);
    case LinkPGN:
      return mIn.Number(0, 127, &link->value) && ReadButton(&link->button);
    case LinkCN:
      return mIn.Number(0, 255, &link->value) && ReadButton(&link->button);
    default:
      return false;
  }
}

// A menu name, or "MenuID(n)" for a menu value without a name.
bool TextReader::ReadMenu(int* menu) {
  if (mIn.Word(u"MenuID")) return mIn.Bracketed(0, 15, menu);
  *menu = MenuNumber(mIn.Peek());
  if (*menu < 0) return false;
  mIn.Take();
  return true;
}

int DomainNumber(const MString& token) {
  for (int k = 0; k < 4; ++k) {
    if (SameCommandText(token.c_str(), kDomainNames[k])) return k;
  }
  return -1;
}

bool TextReader::ReadJump(int sub, C_NVCommand& c) {
  int number = 0, second = 0, domain = FP_DOM, menu = MENUID_NONE;
  bool ok = false;
  switch (sub) {
    case JUMP_EXIT:
      ok = true;
      break;
    case JUMP_TT:
    case JUMP_VTS_TT:
      ok = mIn.Number(0, 127, &number);
      break;
    case JUMP_VTS_PTT:  // "ptt_2 @ vts_ttn_1"
      ok = mIn.Prefixed(u"ptt_", 0, 1023, &second) && mIn.Prefixed(u"vts_ttn_", 0, 127, &number);
      break;
    case JUMP_SS:
      if (mIn.Word(u"FP_DOM")) {
        ok = true;
      } else if (mIn.Prefixed(u"vts_", 0, 127, &second)) {  // "vts_1, vts_ttn_2 : AudioMenu"
        domain = VTSM_DOM_with_MenuID;
        ok = mIn.Prefixed(u"vts_ttn_", 0, 127, &number) && mIn.Word(u":") && ReadMenu(&menu);
      } else if (mIn.Prefixed(u"pgc_", 0, 32767, &number)) {
        domain = VMGM_DOM_with_PGC;
        ok = true;
      } else {
        domain = VMGM_DOM_with_MenuID;
        ok = ReadMenu(&menu);
      }
      break;
    case CALL_SS:  // "RSM=2, RootMenu"
      ok = mIn.Word(u"RSM") && mIn.Word(u"=") && mIn.Number(0, 255, &second);
      if (!ok) break;
      if (mIn.Word(u"FP_DOM")) {
        domain = FP_DOM;
      } else if (mIn.Prefixed(u"pgc_", 0, 32767, &number)) {
        domain = VMGM_DOM_with_PGC;
      } else if ((domain = DomainNumber(mIn.Peek())) == VMGM_DOM_with_MenuID ||
                 domain == VTSM_DOM_with_MenuID) {
        // "VMGM_DOM_with_MenuID : RootMenu": a domain that the menu alone
        // would not give.
        mIn.Take();
        ok = mIn.Word(u":") && ReadMenu(&menu);
      } else {
        ok = ReadMenu(&menu);
        domain = menu == MENUID_TITLE ? VMGM_DOM_with_MenuID : VTSM_DOM_with_MenuID;
      }
      break;
    default:
      break;
  }
  if (ok) {
    c.Set_CMD_JUMP(static_cast<nv_jump_op_t>(sub), number, second, static_cast<nv_jumpss_domain_t>(domain),
                   static_cast<pgc_menuid_t>(menu));
  }
  return ok;
}

// "audio=1, subpicture=2:ON, angle=1" or "audio=GPRM1, ...": each item at
// most once, all in one form.
bool TextReader::ReadSetSTN(C_NVCommand& c) {
  static const char16_t* const kItems[3] = {u"audio", u"subpicture", u"angle"};
  int assigned[3] = {0, 0, 0};
  int values[3] = {0, 0, 0};
  int display = 0;
  int form = -1;  // 0 register, 1 immediate
  while (!mIn.AtEnd()) {
    int item = 0;
    while (item < 3 && !SameCommandText(mIn.Peek().c_str(), kItems[item])) ++item;
    if (item == 3) break;  // the end of the items (a link may follow)
    if (assigned[item]) return false;
    mIn.Take();
    if (!mIn.Word(u"=")) return false;
    int itemForm = 1;
    if (item == 1 && mIn.Word(u"Dummy")) {
      values[1] = 63;
    } else if (mIn.GeneralRegister(&values[item])) {
      itemForm = 0;
    } else {
      static constexpr int kLow[3] = {1, 1, 0}, kHigh[3] = {16, 63, 15};
      if (!mIn.Number(kLow[item], kHigh[item], &values[item])) return false;
      if (item < 2) --values[item];  // streams are counted from 1 in the text
    }
    if (form >= 0 && form != itemForm) return false;
    form = itemForm;
    assigned[item] = 1;
    if (item == 1 && form == 1) {
      if (!mIn.Word(u":")) return false;
      if (mIn.Word(u"ON"))
        display = 1;
      else if (!mIn.Word(u"OFF"))
        return false;
    }
  }
  c.Set_CMD_SetSTN(form == 0 ? PARAM_GPRM : PARAM_IMMEDIATE, static_cast<nv_param_assign_t>(assigned[0]),
                   values[0], static_cast<nv_param_assign_t>(assigned[1]), display, values[1],
                   static_cast<nv_param_assign_t>(assigned[2]), values[2]);
  return true;
}

// A value 0-65535 or a general register.
bool ReadValueOrRegister(Parser& in, Parameter* p) {
  if (in.GeneralRegister(&p->value)) {
    p->type = PARAM_GPRM;
    return true;
  }
  p->type = PARAM_IMMEDIATE;
  return in.Number(0, 65535, &p->value);
}

bool TextReader::ReadSetSys(int sub, C_NVCommand& c) {
  switch (sub) {
    case SETSYS_STN:
      return ReadSetSTN(c);
    case SETSYS_NVTMR: {  // "NV_TMR=100, TT_PGCN=3"
      Parameter timer;
      int pgc = 0;
      if (!(mIn.Word(u"NV_TMR") && mIn.Word(u"=") && ReadValueOrRegister(mIn, &timer) &&
            mIn.Word(u"TT_PGCN") && mIn.Word(u"=") && mIn.Number(0, 32767, &pgc))) {
        return false;
      }
      c.Set_CMD_SetNVTMR(timer.type, timer.value, pgc);
      return true;
    }
    case SETSYS_GPRMMD: {  // "CounterMode GPRM3=5"
      int mode = 0;
      if (mIn.Word(u"CounterMode")) {
        mode = 1;
      } else if (!mIn.Word(u"RegisterMode")) {
        if (!mIn.AtEnd()) PrintError("Error: Unknown General parameter mode. (%s)\n", mIn.Peek().c_str());
        return false;
      }
      int reg = 0;
      Parameter value;
      if (!(mIn.GeneralRegister(&reg) && mIn.Word(u"=") && ReadValueOrRegister(mIn, &value))) return false;
      c.Set_CMD_SetGPRMMD(value.type, value.value, mode, reg);
      return true;
    }
    case SETSYS_AMXMD: {  // "ACH0(4:ON,3:OFF,2:OFF), ACH1(4:OFF,3:OFF,2:OFF)" or "GPRM2"
      int reg = 0;
      if (mIn.GeneralRegister(&reg)) {
        c.Set_CMD_SetAMXMD(PARAM_GPRM, reg, 0, 0, 0, 0, 0);
        return true;
      }
      int flags[6] = {};
      static const char16_t* const kSets[2] = {u"ACH0", u"ACH1"};
      static const char16_t* const kChannels[3] = {u"4", u"3", u"2"};
      for (int set = 0; set < 2; ++set) {
        if (!mIn.Word(kSets[set]) || !mIn.Word(u"(")) return false;
        for (int channel = 0; channel < 3; ++channel) {
          if (!mIn.Word(kChannels[channel]) || !mIn.Word(u":")) return false;
          int& flag = flags[set * 3 + channel];
          if (mIn.Word(u"ON"))
            flag = 1;
          else if (!mIn.Word(u"OFF"))
            return false;
        }
        if (!mIn.Word(u")")) return false;
      }
      c.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
      return true;
    }
    case SETSYS_HL_BTNN: {  // "HL_BTNN=3" or "HL_BTNN=GPRM2"
      Parameter button;
      if (!(mIn.Word(u"HL_BTNN") && mIn.Word(u"="))) return false;
      if (mIn.GeneralRegister(&button.value))
        button.type = PARAM_GPRM;
      else if (!mIn.Number(0, 63, &button.value))
        return false;
      c.Set_CMD_SetHL_BTNN(button.type, button.value);
      return true;
    }
    default:
      return false;
  }
}

// After the set keyword: "GPRM3, 5"; "SetOp(12)" names a set operation
// without a name.
bool TextReader::ReadSet(const MString& keyword, int* op, int* destination, Parameter* source) {
  if (SameCommandText(keyword.c_str(), u"SetOp")) {
    if (!mIn.Bracketed(0, 15, op)) return false;
  } else {
    const Keyword& k = Lookup(keyword.c_str());
    if (k.kind != CMD_SET) return false;
    *op = k.sub;
  }
  return mIn.GeneralRegister(destination) && mIn.Param(source, true);
}

// The forms in braces, after "{" (or "SetsysLink" / "SetLink", whose
// closing brace may be left out):
//   { SetNVTMR NV_TMR=100, TT_PGCN=3 ; LinkPGCN 2 }            kind 10
//   { Mov GPRM3, 5 ; LinkCN 2, button=1 }                      kind 13
//   { Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }    kind 14
//   if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }    kind 15
//   if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; }LinkTopC, button=0     kind 16
bool TextReader::ReadBraced(C_NVCommand& c, const Compare* outer, bool closeOptional) {
  const MString keyword = mIn.Take();
  const Keyword& k = Lookup(keyword.c_str());
  Link link;
  auto close = [&]() { return mIn.Word(u"}") || (closeOptional && mIn.AtEnd()); };
  if (k.kind == CMD_SETSYS) {
    if (outer || !ReadSetSys(k.sub, c)) return false;
    if (!IsLinkStart(mIn.Peek())) return false;
    const MString linkKeyword = mIn.Take();
    if (!ReadLink(linkKeyword, &link) || !close()) return false;
    ApplyLink(c, link);
    return true;
  }
  int op = 0, destination = 0;
  Parameter source;
  if (!IsSetStart(keyword) || !ReadSet(keyword, &op, &destination, &source)) return false;
  c.Set_CMD_SET(static_cast<nv_set_op_t>(op), destination, source.type, source.value);
  nv_cmdID_t kind = outer ? CMD_CMP_SET_LINKSI : CMD_SET_LINK;
  Compare inner;
  if (!outer && mIn.Word(u"if")) {
    // Kind 14 compares the register it sets.
    if (!ReadCompare(&inner)) {
      PrintError("Error: FromSTR_Compare failed (%s).\n", mText);
      return false;
    }
    if (inner.first != destination) return false;
    kind = CMD_SET_CMP_LINKSI;
  } else if (outer && mIn.Word(u"}")) {
    kind = CMD_CMPSET_LINKSI;
  }
  if (!IsLinkStart(mIn.Peek())) return false;
  const MString linkKeyword = mIn.Take();
  if (!ReadLink(linkKeyword, &link)) return false;
  if (kind != CMD_CMPSET_LINKSI && !close()) return false;
  if (kind == CMD_SET_LINK) {
    ApplyLink(c, link);
    return true;
  }
  // Kinds 14 to 16 link by sub-instruction only.
  if (link.op != LinkSIns) return false;
  const Compare& compare = outer ? *outer : inner;
  // With an immediate source the second compare operand is a register.
  if (source.type == PARAM_IMMEDIATE && kind != CMD_SET_CMP_LINKSI &&
      compare.second.type == PARAM_IMMEDIATE) {
    return false;
  }
  ApplyLink(c, link);  // kind 13, the register set in s0
  c.Set_Compare(compare.op, compare.first, compare.second.type, compare.second.value);  // kind 15
  c.Set_CommandID(kind);
  ApplyLink(c, link);
  return true;
}

// The word of an undefined command at the end of its text:
// "... [word 71 55 08 0D A1 F3 19 97]".
enum class WordInText { kNone, kFound, kBad };

int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

WordInText FindWord(std::u16string_view text, uint8_t* word) {
  size_t at = text.size();
  do {
    if (at == 0) return WordInText::kNone;
    --at;
  } while (!(text[at] == u'[' && StartsWith(text.data() + at + 1, u"word")));
  size_t k = at + 5;
  for (int n = 0; n < 8; ++n) {
    if (k >= text.size() || !IsBlank(text[k])) return WordInText::kBad;
    while (k < text.size() && IsBlank(text[k])) ++k;
    if (k + 2 > text.size()) return WordInText::kBad;
    const int high = HexDigit(text[k]), low = HexDigit(text[k + 1]);
    if (high < 0 || low < 0) return WordInText::kBad;
    word[n] = static_cast<uint8_t>(high << 4 | low);
    k += 2;
  }
  while (k < text.size() && IsBlank(text[k])) ++k;
  if (k >= text.size() || text[k] != u']') return WordInText::kBad;
  for (++k; k < text.size(); ++k) {
    if (!IsBlank(text[k])) return WordInText::kBad;
  }
  return WordInText::kFound;
}

// Two texts alike but for the case of letters and the length of blank runs
// (none at the ends).
std::u16string Wording(std::u16string_view text) {
  std::u16string out;
  for (char16_t c : text) {
    if (IsBlank(c)) {
      if (!out.empty() && out.back() != u' ') out += u' ';
      continue;
    }
    out += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c - u'A' + u'a') : c;
  }
  if (!out.empty() && out.back() == u' ') out.pop_back();
  return out;
}

bool SameWording(const MString& a, std::u16string_view b) { return Wording(a.view()) == Wording(b); }

}  // namespace

MString& C_NVCommand::ConvertToStr(MString& text) const {
  if (mRecord.cmdID < CMD_NONE || mRecord.cmdID > CMD_CMPSET_LINKSI) return text;
  TextOut out;
  if (IsReserved()) {
    uint8_t bytes[8];
    if (IsUnderstood()) {
      // Made by the setters: the word the record writes.
      C_NVCommand made(mRecord);
      std::memcpy(bytes, made.ConvertToDVD(), sizeof bytes);
    } else {
      std::memcpy(bytes, mUnknownBytes, sizeof bytes);
    }
    WriteReserved(out, mRecord, bytes);
  } else if (IsUnderstood()) {
    WriteCommand(out, mRecord, mObjName);
  } else {
    WriteUndefined(out, mRecord, mUnknownBytes);
  }
  text = MString(out.view());
  return text;
}

MString C_NVCommand::ConvertToStr() const {
  MString text;
  ConvertToStr(text);
  return text;
}

int C_NVCommand::ConvertFromStr(const char16_t* text) {
  if (!text || !*text) return -1;
  C_NVCommand work;
  uint8_t word[8];
  switch (FindWord(text, word)) {
    case WordInText::kNone:
      break;
    case WordInText::kBad:
      PrintError("Error: Unreadable command word (%s).\n", text);
      return -1;
    case WordInText::kFound:
      // The word is taken whole when it is one the command set does not
      // define and the text before it says what the word does.
      work.ConvertFromDVD(word);
      if (work.IsUnderstood() || !SameWording(work.ConvertToStr(), text)) {
        PrintError("Error: The text does not say what its command word does (%s).\n", text);
        return -1;
      }
      mRecord = work.mRecord;
      std::memcpy(mBytes, work.mBytes, sizeof mBytes);
      mUnknownWord = true;
      std::memcpy(mUnknownBytes, work.mUnknownBytes, sizeof mUnknownBytes);
      mUnknownRecord = work.mUnknownRecord;
      return 0;
  }
  if (!TextReader(text).Read(work)) return -1;
  mRecord = work.mRecord;
  mUnknownWord = false;
  return 0;
}
