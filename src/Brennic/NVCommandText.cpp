// The one-line text form of a navigation command, such as
// "if ( GPRM1 == 5 ) LinkPGN 3, button=2" or
// "{ Mov GPRM3, 5 ; LinkTopC, button=1 }": the writer (ConvertToStr) and the
// reader (ConvertFromStr).
//
// The reader splits the text with C_NavByteToken and looks tokens up in the
// keyword table (first match, ignoring case). Every reading builds its own
// tokenizer over the text it was given and calls its setter only after all
// its tokens were read, so a refused reading leaves the command as it was;
// the one exception is the set-system-and-link form, which keeps its
// set-system part when its link part is refused.
#include <cstdio>
#include <string>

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
    {u"None", 0, 0, 0},        {u"{", 19, 0, 0},          {u"}", 20, 0, 0},
    {u"if", 17, 0, 0},         {u"Nop", 1, 0, 0},         {u"GoTo", 2, 1, 0},
    {u"break", 2, 2, 0},       {u"SetTmpPML", 2, 3, 0},   {u"LinkNoLink", 4, 1, 0},
    {u"LinkTopC", 4, 1, 1},    {u"LinkNextC", 4, 1, 2},   {u"LinkPrevC", 4, 1, 3},
    {u"LinkTopPG", 4, 1, 5},   {u"LinkNextPG", 4, 1, 6},  {u"LinkPrevPG", 4, 1, 7},
    {u"LinkTopPGC", 4, 1, 9},  {u"LinkNextPGC", 4, 1, 10}, {u"LinkPrevPGC", 4, 1, 11},
    {u"LinkGoUpPGC", 4, 1, 12}, {u"LinkTailPGC", 4, 1, 13}, {u"RSM", 4, 1, 16},
    {u"LinkPGCN", 4, 4, 0},    {u"LinkPTT", 4, 5, 0},     {u"LinkPGN", 4, 6, 0},
    {u"LinkCN", 4, 7, 0},      {u"JumpTT", 6, 2, 0},      {u"JumpVTS_TT", 6, 3, 0},
    {u"JumpVTS_PTT", 6, 5, 0}, {u"JumpSS", 6, 6, 0},      {u"CallSS", 6, 8, 0},
    {u"Exit", 6, 1, 0},        {u"SetSTN", 8, 1, 0},      {u"SetNVTMR", 8, 2, 0},
    {u"SetGPRMMD", 8, 3, 0},   {u"SetAMXMD", 8, 4, 0},    {u"SetHL_BTNN", 8, 6, 0},
    {u"Mov", 11, 1, 0},        {u"Swp", 11, 2, 0},        {u"Add", 11, 3, 0},
    {u"Sub", 11, 4, 0},        {u"Mul", 11, 5, 0},        {u"Div", 11, 6, 0},
    {u"Mod", 11, 7, 0},        {u"Rnd", 11, 8, 0},        {u"And", 11, 9, 0},
    {u"Or", 11, 10, 0},        {u"Xor", 11, 11, 0},       {u"&", 17, 1, 0},
    {u"==", 17, 2, 0},         {u"!=", 17, 3, 0},         {u">=", 17, 4, 0},
    {u">", 17, 5, 0},          {u"<=", 17, 6, 0},         {u"<", 17, 7, 0},
    {u"SetsysLink", 10, 0, 0}, {u"SetLink", 13, 0, 0},
};

constexpr Keyword kUnknown = {u"", 0, 0, 0};

const char16_t* const kSubInstructionNames[17] = {
    u"LinkNoLink", u"LinkTopC",    u"LinkNextC",   u"LinkPrevC",   u" ",           u"LinkTopPG",
    u"LinkNextPG", u"LinkPrevPG",  u" ",           u"LinkTopPGC",  u"LinkNextPGC", u"LinkPrevPGC",
    u"LinkGoUpPGC", u"LinkTailPGC", u" ",          u" ",           u"RSM",
};
const char16_t* const kCompareSymbols[8] = {u"", u"&", u"==", u"!=", u">=", u">", u"<=", u"<"};
const char16_t* const kSetOpNames[12] = {u"",    u"Mov", u"Swp", u"Add", u"Sub", u"Mul",
                                         u"Div", u"Mod", u"Rnd", u"And", u"Or",  u"Xor"};
const char16_t* const kDomainNames[4] = {u"FP_DOM", u"VMGM_DOM_with_MenuID", u"VTSM_DOM_with_MenuID",
                                         u"VMGM_DOM_with_PGC"};
const char16_t* const kMenuNames[8] = {u"No_Menu",         u"Title_Entry", u"TitleMenu", u"RootMenu",
                                       u"Sub-pictureMenu", u"AudioMenu",   u"AngleMenu", u"PTT_Menu"};

bool SameText(const char16_t* a, const char16_t* b) { return strcasecmp(a, b) == 0; }

bool StartsWith(const char16_t* text, const char16_t* prefix) {
  return strncasecmp(text, prefix, static_cast<unsigned>(UStringUtils::strlen(prefix))) == 0;
}

const Keyword& Lookup(const char16_t* token) {
  for (const Keyword& k : kKeywords) {
    if (SameText(token, k.text)) return k;
  }
  return kUnknown;
}

bool IsLinkKeyword(const Keyword& k) { return k.kind == CMD_LINK; }

// ---------------------------------------------------------------------------
// Writer

template <typename... Args>
void Cat(MString& out, const char16_t* format, const Args&... args) {
  MString piece;
  piece.Format(format, args...);
  out += piece;
}

const char16_t* OnOff(uint32_t flag) { return flag ? u"ON" : u"OFF"; }

void WriteMenu(MString& out, uint32_t menu) {
  if (menu < 8) out += kMenuNames[menu];
  else Cat(out, u"MenuID(%d)", menu);
}

// A second operand as a register word: "%d ", "SPRM%d " or "GPRM%d ".
void WriteWordOperand(MString& out, uint16_t word, bool immediate) {
  const _S_NVC_C2 c2{word};
  if (immediate) Cat(out, u"%d ", word);
  else Cat(out, c2.IsSystem() ? u"SPRM%d " : u"GPRM%d ", c2.Register());
}

void WriteWordCompare(MString& out, const _S_NV_Command& r, int first, uint16_t operand) {
  Cat(out, u"if ( GPRM%d %s ", first, kCompareSymbols[r.cmpOp]);
  WriteWordOperand(out, operand, r.cmpImm);
  out += u") ";
}

void WriteByteCompare(MString& out, const _S_NV_Command& r) {
  const S_NVC_CP2 second{static_cast<uint8_t>(r.s[2] >> 8)};
  Cat(out, u"if ( GPRM%d %s ", r.s[2] & 0xFF, kCompareSymbols[r.cmpOp]);
  Cat(out, second.IsSystem() ? u"SPRM%d " : u"GPRM%d ", second.Register());
  out += u") ";
}

void WriteSubInstruction(MString& out, uint16_t word) {
  const int sub = word >> 8;
  if (sub <= 16) out += kSubInstructionNames[sub];
  else Cat(out, u"LinkSIns(%d)", sub);
  Cat(out, u", button=%d", word & 63);
}

void WriteLink(MString& out, uint16_t word, int code, const MString& name) {
  const bool named = !name.IsEmpty();
  switch (code) {
    case LinkSIns:
      WriteSubInstruction(out, word);
      break;
    case LinkPGCN:
      if (named) Cat(out, u"LinkPGCN %s", name);
      else Cat(out, u"LinkPGCN %d", word >> 1);
      break;
    case LinkPTT: case LinkPGN: case LinkCN: {
      const char16_t* keyword = code == LinkPTT ? u"LinkPTT" : code == LinkPGN ? u"LinkPGN" : u"LinkCN";
      const int value = code == LinkPTT ? word >> 6 : code == LinkPGN ? word >> 9 : word >> 8;
      if (named) Cat(out, u"%s %s", keyword, name);
      else Cat(out, u"%s %d", keyword, value);
      Cat(out, u", button=%d", word & 63);
      break;
    }
    default:
      break;
  }
}

void WriteGoto(MString& out, const _S_NV_Command& r, const MString& name) {
  const bool named = !name.IsEmpty();
  switch (r.code) {
    case GOTO_NOP:
      out += u"Nop";
      break;
    case GOTO_GOTO:
      if (named) Cat(out, u"GoTo %s", name);
      else Cat(out, u"GoTo %d", r.s[0] >> 8);
      break;
    case GOTO_BREAK:
      out += u"break";
      break;
    case GOTO_SETTMPPML:
      if (named) Cat(out, u"SetTmpPML parental:%d, command:%s", Field(r.s[0], 4, 4), name);
      else Cat(out, u"SetTmpPML parental:%d, command:%d", Field(r.s[0], 4, 4), r.s[0] >> 8);
      break;
    default:
      Cat(out, u"GoTo(%d)", r.code);
      break;
  }
}

void WriteJump(MString& out, const _S_NV_Command& r, const MString& name) {
  const bool named = !name.IsEmpty();
  const uint32_t w = r.W();
  const uint32_t domain = Field(w, 24, 2);
  const uint32_t menu = Field(w, 28, 4);
  switch (r.code) {
    case JUMP_EXIT:
      out += u"Exit";
      break;
    case JUMP_TT: case JUMP_VTS_TT: {
      const char16_t* keyword = r.code == JUMP_TT ? u"JumpTT" : u"JumpVTS_TT";
      if (named) Cat(out, u"%s %s", keyword, name);
      else Cat(out, u"%s %d", keyword, Field(w, 25, 7));
      break;
    }
    case JUMP_VTS_PTT:
      if (named) Cat(out, u"JumpVTS_PTT %s", name);
      else Cat(out, u"JumpVTS_PTT ptt_%d @ vts_ttn_%d", Field(w, 6, 10), Field(w, 25, 7));
      break;
    case JUMP_SS:
      out += u"JumpSS ";
      if (domain == FP_DOM) {
        out += kDomainNames[FP_DOM];
      } else if (domain == VMGM_DOM_with_MenuID) {
        WriteMenu(out, menu);
      } else if (domain == VTSM_DOM_with_MenuID) {
        if (named) Cat(out, u"%s : ", name);
        else Cat(out, u"vts_%d, vts_ttn_%d : ", Field(w, 17, 7), Field(w, 9, 7));
        WriteMenu(out, menu);
      } else if (named) {
        out += name;
      } else {
        Cat(out, u"pgc_%d", Field(w, 1, 15));
      }
      break;
    case CALL_SS:
      Cat(out, u"CallSS RSM=%d, ", Field(w, 17, 7));
      if (domain == FP_DOM) out += kDomainNames[FP_DOM];
      else if (domain != VMGM_DOM_with_PGC) WriteMenu(out, menu);
      else if (named) out += name;
      else Cat(out, u"pgc_%d", Field(w, 1, 15));
      break;
    default:
      break;
  }
}

void WriteSetSys(MString& out, const _S_NV_Command& r, const MString& name) {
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
        if (immediate) Cat(out, u"audio=%d", Field(w, 12, 4) + 1);
        else Cat(out, u"audio=GPRM%d", Field(w, 12, 4));
      }
      if (Field(w, 16, 1)) {
        separate();
        if (!immediate) Cat(out, u"subpicture=GPRM%d", Field(w, 20, 4));
        else if (Field(w, 18, 6) == 63) Cat(out, u"subpicture=Dummy:%s", OnOff(Field(w, 17, 1)));
        else Cat(out, u"subpicture=%d:%s", Field(w, 18, 6) + 1, OnOff(Field(w, 17, 1)));
      }
      if (Field(w, 24, 1)) {
        separate();
        Cat(out, immediate ? u"angle=%d" : u"angle=GPRM%d", Field(w, 28, 4));
      }
      break;
    }
    case SETSYS_NVTMR:
      out += u"SetNVTMR ";
      if (immediate) Cat(out, u"NV_TMR=%d", Field(w, 0, 16));
      else Cat(out, u"NV_TMR=GPRM%d", Field(w, 12, 4));
      out += u", ";
      if (!name.IsEmpty()) Cat(out, u"TT_PGCN=%s", name);
      else Cat(out, u"TT_PGCN=%d", Field(w, 17, 15));
      break;
    case SETSYS_GPRMMD:
      out += u"SetGPRMMD ";
      out += Field(w, 24, 1) ? u"CounterMode " : u"RegisterMode ";
      if (immediate) Cat(out, u"GPRM%d=%d", Field(w, 28, 4), Field(w, 0, 16));
      else Cat(out, u"GPRM%d=GPRM%d", Field(w, 28, 4), Field(w, 12, 4));
      break;
    case SETSYS_AMXMD:
      out += u"SetAMXMD ";
      if (immediate) {
        Cat(out, u"ACH0(4:%s,3:%s,2:%s), ACH1(4:%s,3:%s,2:%s)", OnOff(Field(w, 19, 1)), OnOff(Field(w, 20, 1)),
            OnOff(Field(w, 21, 1)), OnOff(Field(w, 27, 1)), OnOff(Field(w, 28, 1)), OnOff(Field(w, 29, 1)));
      } else {
        Cat(out, u"GPRM%d", Field(w, 28, 4));
      }
      break;
    case SETSYS_HL_BTNN:
      out += u"SetHL_BTNN HL_BTNN=";
      if (immediate) Cat(out, u"%d", Field(w, 16, 6));
      else Cat(out, u"GPRM%d", Field(w, 28, 4));
      break;
    default:
      Cat(out, u"CMD_SETSYS_%d", r.setOp);
      break;
  }
}

void WriteSetOp(MString& out, int setOp) {
  if (setOp >= 1 && setOp <= 11) out += kSetOpNames[setOp];
  else Cat(out, u"SetOp(%d)", setOp);
}

// "Mov GPRM3, 5": the set of kinds 11 to 13.
void WriteSet(MString& out, const _S_NV_Command& r) {
  WriteSetOp(out, r.setOp);
  Cat(out, u" GPRM%d, ", r.s[0] >> 12);
  const _S_NVC_C2 source{r.s[1]};
  if (r.direct) Cat(out, u"%d", r.s[1]);
  else Cat(out, source.IsSystem() ? u"SPRM%d" : u"GPRM%d", source.Register());
}

// "Mov GPRM3, 5 ": the set of kinds 14 to 16 (register in code, source with
// a trailing blank).
void WriteSetLinkSI(MString& out, const _S_NV_Command& r) {
  WriteSetOp(out, r.setOp);
  Cat(out, u" GPRM%d, ", r.code);
  WriteWordOperand(out, r.s[1], r.direct);
}

void WriteCommand(MString& out, const _S_NV_Command& r, const MString& name) {
  const bool compare = r.cmpOp != 0;
  switch (r.cmdID) {
    case CMD_NONE:
      out += u"None";
      break;
    case CMD_NOP:
      out += u"Nop";
      break;
    case CMD_GOTO: case CMD_CMP_GOTO:
      if (r.cmdID == CMD_CMP_GOTO && compare) WriteWordCompare(out, r, r.s[1] & 0xFF, r.s[2]);
      WriteGoto(out, r, name);
      break;
    case CMD_LINK: case CMD_CMP_LINK:
      if (r.cmdID == CMD_CMP_LINK && compare) WriteWordCompare(out, r, r.s[1] & 0xFF, r.s[2]);
      WriteLink(out, r.s[0], r.code, name);
      break;
    case CMD_JUMP: case CMD_CMP_JUMP:
      if (r.cmdID == CMD_CMP_JUMP && compare) WriteByteCompare(out, r);
      WriteJump(out, r, name);
      break;
    case CMD_SETSYS: case CMD_CMP_SETSYS:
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
    case CMD_SET: case CMD_CMP_SET:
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

// ---------------------------------------------------------------------------
// Reader

// The leading decimal number of text (after blanks), as a "%d" conversion
// reads it; value keeps its starting value when there is none.
bool ScanInt(const char16_t* text, int* value) {
  if (!text) return false;
  const char16_t* p = text;
  while (*p == u' ' || (*p >= u'\t' && *p <= u'\r')) ++p;
  const char16_t* digits = (*p == u'-' || *p == u'+') ? p + 1 : p;
  if (*digits < u'0' || *digits > u'9') return false;
  *value = UStringUtils::atoi(p);
  return true;
}

// The number after a prefix, as "prefix%d" reads it (the prefix in any
// case).
bool ScanAfter(const char16_t* token, const char16_t* prefix, int* value) {
  if (!StartsWith(token, prefix)) return false;
  return ScanInt(token + UStringUtils::strlen(prefix), value);
}

// A register token: its number after the first four characters.
int RegisterNumber(const MString& token) {
  int value = 0;
  if (token.GetLength() > 4) ScanInt(token.c_str() + 4, &value);
  return value;
}

struct Parameter {
  nv_cmd_param_t type = PARAM_IMMEDIATE;
  int value = 0;
};

Parameter ReadParameter(const MString& token) {
  Parameter p;
  if (StartsWith(token.c_str(), u"GPRM")) {
    p.type = PARAM_GPRM;
    p.value = RegisterNumber(token);
  } else if (StartsWith(token.c_str(), u"SPRM")) {
    p.type = PARAM_SPRM;
    p.value = RegisterNumber(token);
  } else {
    ScanInt(token.c_str(), &p.value);
  }
  return p;
}

struct Compare {
  nv_cmp_op_t op = CMP_NONE;
  int first = 0;
  Parameter second;
};

int MenuNumber(const MString& token) {
  for (int k = 0; k < 8; ++k) {
    if (SameText(token.c_str(), kMenuNames[k])) return k;
  }
  return -1;
}

// A tokenizer with the navigation maps over some text.
class Tokens {
public:
  explicit Tokens(const char16_t* text) : mTokens(C_NavByteToken::sNavTokenMap, C_NavByteToken::sNavOperatorMap) {
    mTokens.SetBuf(text, text ? static_cast<int>(UStringUtils::strlen(text)) : 0);
  }
  bool Next(MString& token) { return mTokens.GetNextToken(token, 1) == 0; }
  bool Peek(MString& token) { return mTokens.ShowNextToken(token) == 0; }
  // Passes over n tokens; false when they ran out.
  bool Skip(int n) {
    for (; n > 0; --n) {
      if (mTokens.FlushNextToken() != 0) return false;
    }
    return true;
  }
  const char16_t* Rest() const { return mTokens.GetCurrentPtr(); }

private:
  C_NavByteToken mTokens;
};

void PrintError(const char* format, const char16_t* text) {
  std::printf(format, MString::ToUtf8(text).c_str());
  std::fflush(stdout);
}

class TextReader {
public:
  TextReader(C_NVCommand& command, const char16_t* wholeText) : mCommand(command), mWholeText(wholeText) {}

  int Read();

private:
  int ReadCompare(const char16_t* text, Compare* compare);
  int ReadGoto(const char16_t* rest, int sub, C_NVCommand& target);
  int ReadLink(const char16_t* rest, int sub, int extra, C_NVCommand& target);
  int ReadJump(const char16_t* rest, int sub);
  int ReadSetSys(const char16_t* rest, int sub);
  int ReadSetSysLink(const char16_t* rest);
  int ReadSet(const char16_t* rest, int sub);
  int ReadSetLink(const char16_t* rest, int kind);
  void CompareFailed() { PrintError("Error: FromSTR_Compare failed (%s).\n", mWholeText); }

  C_NVCommand& mCommand;
  const char16_t* mWholeText;
};

int TextReader::Read() {
  Tokens tokens(mWholeText);
  MString token;
  if (!tokens.Next(token)) return -1;
  const Keyword* keyword = &Lookup(token.c_str());
  int kind = keyword->kind;
  if (kind == kKindOpen) {
    if (!tokens.Peek(token)) return -1;
    if (Lookup(token.c_str()).kind == CMD_SETSYS) kind = CMD_SETSYS_LINK;
  }
  Compare compare;
  bool haveCompare = false;
  if (kind == kKindCompare && keyword->sub == 0) {
    if (ReadCompare(tokens.Rest(), &compare) < 0) {
      CompareFailed();
      return -1;
    }
    haveCompare = true;
    tokens.Skip(5);  // "(", register, operator, operand, ")"
    if (!tokens.Next(token)) return -1;
    keyword = &Lookup(token.c_str());
    kind = keyword->kind;
  }
  const char16_t* rest = tokens.Rest();
  if (kind <= kKindOpen) {
    switch (kind) {
      case CMD_NONE:
        mCommand.Set_CMD_NONE();
        break;
      case CMD_NOP: case CMD_GOTO:
        ReadGoto(rest, keyword->sub, mCommand);
        break;
      case CMD_LINK:
        ReadLink(rest, keyword->sub, keyword->extra, mCommand);
        break;
      case CMD_JUMP:
        ReadJump(rest, keyword->sub);
        break;
      case CMD_SETSYS:
        ReadSetSys(rest, keyword->sub);
        break;
      case CMD_SETSYS_LINK:
        ReadSetSysLink(rest);
        break;
      case CMD_SET:
        ReadSet(rest, keyword->sub);
        break;
      case CMD_SET_LINK: case kKindOpen:
        ReadSetLink(rest, haveCompare ? CMD_CMP_SET_LINKSI : CMD_SET_LINK);
        break;
      default:
        break;
    }
  }
  if (haveCompare) mCommand.Set_Compare(compare.op, compare.first, compare.second.type, compare.second.value);
  return 0;
}

// "( GPRM1 == 5": the closing parenthesis is not looked at.
int TextReader::ReadCompare(const char16_t* text, Compare* compare) {
  Tokens tokens(text);
  MString token;
  if (!tokens.Next(token) || token != u"(") return -1;
  if (!tokens.Next(token)) return -1;
  compare->first = RegisterNumber(token);
  if (!tokens.Next(token)) return -1;
  const Keyword& op = Lookup(token.c_str());
  if (op.kind != kKindCompare || op.sub < CMP_BC || op.sub > CMP_LT) return -1;
  compare->op = static_cast<nv_cmp_op_t>(op.sub);
  if (!tokens.Next(token)) return -1;
  compare->second = ReadParameter(token);
  return 0;
}

int TextReader::ReadGoto(const char16_t* rest, int sub, C_NVCommand& target) {
  Tokens tokens(rest);
  MString token;
  if (sub == GOTO_GOTO) {
    if (!tokens.Next(token)) return -1;
    int line = 0;
    ScanInt(token.c_str(), &line);
    target.Set_CMD_GOTO(GOTO_GOTO, static_cast<uint16_t>(line));
    return 0;
  }
  if (sub == GOTO_SETTMPPML) {
    int level = 0, line = 0;
    if (!tokens.Next(token) || !SameText(token.c_str(), u"parental") || !tokens.Skip(1)) return -1;
    if (!tokens.Next(token)) return -1;
    ScanInt(token.c_str(), &level);
    if (level < 1 || level > 8) return -1;
    if (!tokens.Next(token) || !SameText(token.c_str(), u"command") || !tokens.Skip(1)) return -1;
    if (!tokens.Next(token)) return -1;
    ScanInt(token.c_str(), &line);
    if (line < 0 || line > 128) return -1;
    target.Set_CMD_GOTO(GOTO_SETTMPPML, static_cast<uint16_t>((line << 8) | (level << 4)));
    return 0;
  }
  target.Set_CMD_GOTO(static_cast<nv_goto_op_t>(sub), 0);
  return 0;
}

int TextReader::ReadLink(const char16_t* rest, int sub, int extra, C_NVCommand& target) {
  if (!rest || !*rest) return 0;
  Tokens tokens(rest);
  MString token;
  int number = extra;
  int button = 0;
  switch (sub) {
    case LinkSIns:
      break;
    case LinkPGCN:
      number = 0;
      ScanInt(rest, &number);
      target.Set_CMD_LINK(LinkPGCN, number, 0);
      return 0;
    case LinkPTT: case LinkPGN: case LinkCN:
      number = 0;
      if (!tokens.Next(token)) return -1;
      ScanInt(token.c_str(), &number);
      break;
    default:
      return 0;
  }
  // ", button=2"
  if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
  ScanInt(token.c_str(), &button);
  target.Set_CMD_LINK(static_cast<nv_link_op_t>(sub), number, button);
  return 0;
}

int TextReader::ReadJump(const char16_t* rest, int sub) {
  Tokens tokens(rest);
  MString token;
  int number = 0, second = 0, domain = FP_DOM, menu = MENUID_NONE;
  switch (sub) {
    case JUMP_TT: case JUMP_VTS_TT:
      ScanInt(rest, &number);
      break;
    case JUMP_VTS_PTT:  // "ptt_2 @ vts_ttn_1"
      if (!tokens.Next(token)) return -1;
      ScanAfter(token.c_str(), u"ptt_", &second);
      if (!tokens.Next(token)) return -1;
      ScanAfter(token.c_str(), u"vts_ttn_", &number);
      break;
    case JUMP_SS:
      if (!tokens.Next(token)) return -1;
      if (SameText(token.c_str(), u"FP_DOM")) {
        domain = FP_DOM;
      } else if (StartsWith(token.c_str(), u"vts_")) {  // "vts_1, vts_ttn_2 : AudioMenu"
        domain = VTSM_DOM_with_MenuID;
        ScanAfter(token.c_str(), u"vts_", &second);
        if (!tokens.Next(token)) return -1;
        ScanAfter(token.c_str(), u"vts_ttn_", &number);
        if (!tokens.Skip(1) || !tokens.Next(token)) return -1;
        menu = MenuNumber(token);
        if (menu < 0) return -1;
      } else if (StartsWith(token.c_str(), u"pgc_")) {
        domain = VMGM_DOM_with_PGC;
        ScanAfter(token.c_str(), u"pgc_", &number);
      } else {
        domain = VMGM_DOM_with_MenuID;
        menu = MenuNumber(token);
        if (menu < 0) return -1;
      }
      break;
    case CALL_SS:  // "RSM=2, RootMenu"
      if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
      ScanInt(token.c_str(), &second);
      if (!tokens.Next(token)) return -1;
      if (SameText(token.c_str(), u"FP_DOM")) {
        domain = FP_DOM;
      } else if (StartsWith(token.c_str(), u"pgc_")) {
        domain = VMGM_DOM_with_PGC;
        ScanAfter(token.c_str(), u"pgc_", &number);
      } else {
        menu = MenuNumber(token);
        if (menu < 0) return -1;
        domain = menu == MENUID_TITLE ? VMGM_DOM_with_MenuID : VTSM_DOM_with_MenuID;
      }
      break;
    default:  // Exit has no operands
      break;
  }
  mCommand.Set_CMD_JUMP(static_cast<nv_jump_op_t>(sub), number, second, static_cast<nv_jumpss_domain_t>(domain),
                        static_cast<pgc_menuid_t>(menu));
  return 0;
}

int TextReader::ReadSetSys(const char16_t* rest, int sub) {
  Tokens tokens(rest);
  MString token;
  switch (sub) {
    case SETSYS_STN: {
      // "audio=1, subpicture=2:ON, angle=1", any items in any order.
      nv_cmd_param_t type = PARAM_IMMEDIATE;
      int assigned[3] = {0, 0, 0};
      int values[3] = {0, 0, 0};
      int display = 0;
      while (tokens.Peek(token) && token != u"::") {
        int item = -1;
        if (SameText(token.c_str(), u"audio")) item = 0;
        else if (SameText(token.c_str(), u"subpicture")) item = 1;
        else if (SameText(token.c_str(), u"angle")) item = 2;
        if (item < 0) break;
        if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
        Parameter p;
        if (item == 1 && SameText(token.c_str(), u"Dummy")) p.value = 64;  // stream 63 once counted from 1
        else p = ReadParameter(token);
        type = p.type;
        assigned[item] = 1;
        values[item] = item < 2 && p.type == PARAM_IMMEDIATE ? p.value - 1 : p.value;
        if (item == 1 && p.type == PARAM_IMMEDIATE) {
          display = 0;
          if (tokens.Peek(token) && token == u":") {
            if (!tokens.Skip(1) || !tokens.Next(token)) return -1;
            display = SameText(token.c_str(), u"ON");
          }
        }
      }
      mCommand.Set_CMD_SetSTN(type, static_cast<nv_param_assign_t>(assigned[0]), values[0],
                              static_cast<nv_param_assign_t>(assigned[1]), display, values[1],
                              static_cast<nv_param_assign_t>(assigned[2]), values[2]);
      return 0;
    }
    case SETSYS_NVTMR: {  // "NV_TMR=100, TT_PGCN=3"
      if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
      const Parameter timer = ReadParameter(token);
      if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
      int pgc = 0;
      ScanInt(token.c_str(), &pgc);
      mCommand.Set_CMD_SetNVTMR(timer.type, timer.value, pgc);
      return 0;
    }
    case SETSYS_GPRMMD: {  // "CounterMode GPRM3=5"
      if (!tokens.Next(token)) return -1;
      int mode = 0;
      if (SameText(token.c_str(), u"CounterMode")) {
        mode = 1;
      } else if (!SameText(token.c_str(), u"RegisterMode")) {
        PrintError("Error: Unknown General parameter mode. (%s)\n", token.c_str());
        return -1;
      }
      if (!tokens.Next(token)) return -1;
      const int reg = RegisterNumber(token);
      if (!tokens.Skip(1) || !tokens.Next(token)) return -1;
      const Parameter value = ReadParameter(token);
      mCommand.Set_CMD_SetGPRMMD(value.type, value.value, mode, reg);
      return 0;
    }
    case SETSYS_AMXMD: {  // "ACH0(4:ON,3:OFF,2:OFF), ACH1(4:OFF,3:OFF,2:OFF)" or "GPRM2"
      if (!tokens.Next(token)) return -1;
      if (StartsWith(token.c_str(), u"GPRM")) {
        mCommand.Set_CMD_SetAMXMD(PARAM_GPRM, RegisterNumber(token), 0, 0, 0, 0, 0);
        return 0;
      }
      // Token 0 is "ACH0"; the flags are tokens 4, 7, 10, 16, 19 and 22.
      static constexpr int kFlagTokens[6] = {4, 7, 10, 16, 19, 22};
      int flags[6] = {};
      int index = 0;
      for (int k = 0; k < 6; ++k) {
        if (!tokens.Skip(kFlagTokens[k] - index - 1) || !tokens.Next(token)) return -1;
        index = kFlagTokens[k];
        flags[k] = SameText(token.c_str(), u"on");
      }
      mCommand.Set_CMD_SetAMXMD(PARAM_IMMEDIATE, flags[0], flags[1], flags[2], flags[3], flags[4], flags[5]);
      return 0;
    }
    case SETSYS_HL_BTNN: {  // "HL_BTNN=3"
      if (!tokens.Skip(2) || !tokens.Next(token)) return -1;
      const Parameter button = ReadParameter(token);
      mCommand.Set_CMD_SetHL_BTNN(button.type, button.value);
      return 0;
    }
    default:
      return 0;
  }
}

// "SetNVTMR NV_TMR=100, TT_PGCN=3 ; LinkPGCN 2 }": after "{" or "SetsysLink".
int TextReader::ReadSetSysLink(const char16_t* rest) {
  Tokens tokens(rest);
  MString token;
  if (!tokens.Next(token)) return -1;
  const Keyword& setsys = Lookup(token.c_str());
  if (setsys.kind != CMD_SETSYS) return -1;
  if (ReadSetSys(tokens.Rest(), setsys.sub) < 0) return -1;
  while (tokens.Next(token)) {
    const Keyword& k = Lookup(token.c_str());
    if (k.kind == kKindClose) return 0;
    if (IsLinkKeyword(k)) return ReadLink(tokens.Rest(), k.sub, k.extra, mCommand);
  }
  return 0;
}

int TextReader::ReadSet(const char16_t* rest, int sub) {
  Tokens tokens(rest);
  MString token;
  if (!tokens.Next(token)) return -1;
  const int destination = RegisterNumber(token);
  if (!tokens.Next(token)) return -1;
  const Parameter source = ReadParameter(token);
  mCommand.Set_CMD_SET(static_cast<nv_set_op_t>(sub), destination, source.type, source.value);
  return 0;
}

// The set-and-link forms, read as kind 13 or, after a compare, kind 15:
//   { Mov GPRM3, 5 ; LinkTopC, button=1 }                     kind 13
//   { Mov GPRM3, 5 ; if ( GPRM3 == 5 ) LinkTopC, button=0 }   kind 14
//   if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; LinkTopC, button=0 }   kind 15
//   if ( GPRM1 == 5 ) { Mov GPRM3, 5 ; }LinkTopC, button=0    kind 16
// The reading works on a copy and stores it only when it succeeds.
int TextReader::ReadSetLink(const char16_t* rest, int kind) {
  Tokens tokens(rest);
  MString token;
  if (!tokens.Next(token)) return -1;
  const Keyword& set = Lookup(token.c_str());
  if (set.kind != CMD_SET) return -1;
  if (!tokens.Next(token)) return -1;
  const int destination = RegisterNumber(token);
  if (!tokens.Next(token)) return -1;
  const Parameter source = ReadParameter(token);

  C_NVCommand work(mCommand);
  const Keyword* link = nullptr;
  while (!link) {
    if (!tokens.Next(token)) return 0;
    const Keyword& k = Lookup(token.c_str());
    if (IsLinkKeyword(k)) {
      link = &k;
    } else if (k.kind == kKindClose) {
      if (!tokens.Next(token)) return 0;
      link = &Lookup(token.c_str());
      kind = CMD_CMPSET_LINKSI;
      work.Set_CommandID(CMD_CMPSET_LINKSI);
    } else if (k.kind == kKindCompare && k.sub == 0) {
      Compare compare;
      if (ReadCompare(tokens.Rest(), &compare) < 0) {
        CompareFailed();
        return -1;
      }
      tokens.Skip(5);
      if (!tokens.Next(token)) return -1;
      link = &Lookup(token.c_str());
      kind = CMD_SET_CMP_LINKSI;
      work.Set_CommandID(CMD_SET_CMP_LINKSI);
      work.Set_Compare(compare.op, compare.first, compare.second.type, compare.second.value);
    }
  }
  if (kind == CMD_SET_LINK) {
    work.Set_CMD_SET(static_cast<nv_set_op_t>(set.sub), destination, source.type, source.value);
  } else {
    work.Set_CommandID(static_cast<nv_cmdID_t>(kind));
    work.Set_CMD_SET_SUB(static_cast<nv_set_op_t>(set.sub), destination, source.type, source.value);
  }
  if (IsLinkKeyword(*link)) {
    if (ReadLink(tokens.Rest(), link->sub, link->extra, work) < 0) return -1;
    work.Set_CommandID(static_cast<nv_cmdID_t>(kind));
  }
  mCommand = static_cast<const _S_NV_Command&>(work);
  return 0;
}

}  // namespace

MString& C_NVCommand::ConvertToStr(MString& text) const {
  if (mRecord.cmdID < CMD_NONE || mRecord.cmdID > CMD_CMPSET_LINKSI) return text;
  MString out;
  WriteCommand(out, mRecord, mObjName);
  text = out;
  return text;
}

MString C_NVCommand::ConvertToStr() const {
  MString text;
  ConvertToStr(text);
  return text;
}

int C_NVCommand::ConvertFromStr(const char16_t* text) {
  if (!text || !*text) return -1;
  return TextReader(*this, text).Read();
}
