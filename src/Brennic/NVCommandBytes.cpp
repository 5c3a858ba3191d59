// The 8-byte form of a navigation command, as the navigation files store it.
//
// Bytes 0 and 1 are the header: byte 0 holds cmdType (bits 7-5), direct (bit
// 4) and setOp (bits 3-0); byte 1 holds cmpImm (bit 7), cmpOp (bits 6-4) and
// code (bits 3-0). Bytes 2 to 7 hold the operands of the kind; every bit that
// no rule writes is 0. Fields are written most significant bit first and
// multi-byte numbers are big-endian.
//
// Common pieces:
// - operand pair (2 bytes) from a register word: an immediate 16-bit value,
//   or 0 then a register byte;
// - register byte: system-register flag in bit 7, register number in bits
//   4-0;
// - link pair (bytes 6-7) by link operation: LinkSIns and LinkCN: button in
//   bits 7-2 of byte 6, sub-instruction or cell in byte 7; LinkPGCN: the PGC
//   number in 15 bits; LinkPTT: button, then the part of title in 10 bits;
//   LinkPGN: button in byte 6, program in bits 6-0 of byte 7.
//
// Decoding merges the fields into the operand area without clearing it:
// callers decode into a freshly constructed or cleared command.
#include <cstring>

#include "AppBits.h"
#include "NVCommand.h"
#include "NVCommandBits.h"

using nvbits::Field;
using nvbits::WithField;

namespace {

// Writes fields one after the other, most significant bit first.
class FieldWriter {
 public:
  explicit FieldWriter(uint8_t* bytes) : mBits(bytes, 8) {}
  void Put(int n, uint32_t value) { mBits.PutBits(value & ((uint32_t{1} << n) - 1), n); }
  void Zero(int n) {
    for (; n > 16; n -= 16) Put(16, 0);
    Put(n, 0);
  }

  // An operand pair from a register word.
  void Pair(uint16_t word, bool immediate) {
    if (immediate) {
      Put(16, word);
    } else {
      Zero(8);
      RegisterByte((word >> 8) & 1, word >> 11);
    }
  }
  void RegisterByte(int system, int number) {
    Put(1, system);
    Zero(2);
    Put(5, number);
  }
  void LinkPair(uint16_t word, int op) {
    switch (op) {
      case LinkSIns:
      case LinkCN:
        Put(6, word & 63);
        Zero(2);
        Put(8, word >> 8);
        break;
      case LinkPGCN:
        Zero(1);
        Put(15, word >> 1);
        break;
      case LinkPTT:
        Put(6, word & 63);
        Put(10, word >> 6);
        break;
      case LinkPGN:
        Put(6, word & 63);
        Zero(3);
        Put(7, word >> 9);
        break;
      default:
        Zero(16);
        break;
    }
  }

 private:
  CAppBits mBits;
};

// Reads a field at a byte and its top bit (7 = most significant).
class FieldReader {
 public:
  // The word is read as one big-endian 64-bit value: a field is a shift
  // and a mask of it.
  explicit FieldReader(const uint8_t* bytes) {
    for (int n = 0; n < 8; ++n) mWord = mWord << 8 | bytes[n];
  }
  uint32_t Get(int byte, int topBit, int n) const {
    const int end = byte * 8 + (7 - topBit) + n;  // bits from the top through the field
    return static_cast<uint32_t>((mWord >> (64 - end)) & ((uint64_t{1} << n) - 1));
  }
  uint32_t Byte(int byte) { return Get(byte, 7, 8); }

  // A register word from the operand pair at byte (the other bits of old
  // keep their value when it names a register).
  uint16_t Pair(int byte, bool immediate, uint16_t old) {
    if (immediate) return static_cast<uint16_t>(Get(byte, 7, 16));
    return _S_NVC_C2::Make(old, Get(byte + 1, 7, 1), Get(byte + 1, 4, 5));
  }
  // A register word from a register byte.
  uint16_t RegisterWord(int byte, uint16_t old) {
    return _S_NVC_C2::Make(old, Get(byte, 7, 1), Get(byte, 4, 5));
  }
  uint8_t RegisterByte(int byte, uint8_t old) {
    return S_NVC_CP2::Make(old, Get(byte, 7, 1), Get(byte, 4, 5));
  }

  uint16_t LinkWord(uint16_t old, int op) {
    const uint32_t button = Get(6, 7, 6);
    switch (op) {
      case LinkSIns:
      case LinkCN:
        return static_cast<uint16_t>((old & 0xC0) | button | (Byte(7) << 8));
      case LinkPGCN:
        return static_cast<uint16_t>((old & 1) | (Get(6, 6, 15) << 1));
      case LinkPTT:
        return static_cast<uint16_t>(button | (Get(6, 1, 10) << 6));
      case LinkPGN:
        return static_cast<uint16_t>((old & 0x1C0) | button | (Get(7, 6, 7) << 9));
      default:
        return old;
    }
  }

 private:
  uint64_t mWord = 0;
};

// Bytes 2 to 5 of a jump.
void PutJumpField(FieldWriter& out, const _S_NV_Command& r) {
  const uint32_t w = r.W();
  const uint32_t domain = Field(w, 24, 2);
  const uint32_t pgc = domain == VMGM_DOM_with_PGC ? Field(w, 1, 15) : 0;
  switch (r.code) {
    case JUMP_TT:
    case JUMP_VTS_TT:
      out.Zero(25);
      out.Put(7, Field(w, 25, 7));
      break;
    case JUMP_VTS_PTT:
      out.Zero(6);
      out.Put(10, Field(w, 6, 10));
      out.Zero(9);
      out.Put(7, Field(w, 25, 7));
      break;
    case JUMP_SS:
      if (domain == VTSM_DOM_with_MenuID) {
        out.Zero(9);
        out.Put(7, Field(w, 9, 7));
        out.Zero(1);
        out.Put(7, Field(w, 17, 7));
      } else {
        out.Zero(1);
        out.Put(15, pgc);
        out.Zero(8);
      }
      out.Put(2, domain);
      out.Zero(2);
      out.Put(4, Field(w, 28, 4));
      break;
    case CALL_SS:
      out.Zero(1);
      out.Put(15, pgc);
      out.Put(8, nvbits::ResumeCell(w));
      out.Put(2, domain);
      out.Zero(2);
      out.Put(4, Field(w, 28, 4));
      break;
    default:  // Exit and the unassigned operations
      out.Zero(32);
      break;
  }
}

// Bytes 2 and 3 of SetNVTMR and SetGPRMMD: a 16-bit value, or a general
// register in bits 3-0 of byte 3.
void PutValueOrRegister(FieldWriter& out, uint32_t w, bool immediate) {
  if (immediate) {
    out.Put(16, Field(w, 0, 16));
  } else {
    out.Zero(12);
    out.Put(4, Field(w, 12, 4));
  }
}

// Bytes 2 to 5 of a set-system operation.
void PutSetSysField(FieldWriter& out, const _S_NV_Command& r) {
  const uint32_t w = r.W();
  const bool immediate = r.direct;
  switch (r.setOp) {
    case SETSYS_STN:
      out.Zero(8);
      out.Put(1, Field(w, 8, 1));
      out.Zero(3);
      out.Put(4, Field(w, 12, 4));
      out.Put(1, Field(w, 16, 1));
      if (immediate) {
        out.Put(1, Field(w, 17, 1));
        out.Put(6, Field(w, 18, 6));
      } else {
        out.Zero(3);
        out.Put(4, Field(w, 20, 4));
      }
      out.Put(1, Field(w, 24, 1));
      out.Zero(3);
      out.Put(4, Field(w, 28, 4));
      break;
    case SETSYS_NVTMR:
      PutValueOrRegister(out, w, immediate);
      out.Zero(1);
      out.Put(15, Field(w, 17, 15));
      break;
    case SETSYS_GPRMMD:
      PutValueOrRegister(out, w, immediate);
      out.Zero(8);
      out.Put(1, Field(w, 24, 1));
      out.Zero(3);
      out.Put(4, Field(w, 28, 4));
      break;
    case SETSYS_AMXMD:
      if (immediate) {
        out.Zero(19);
        out.Put(1, Field(w, 19, 1));
        out.Put(1, Field(w, 20, 1));
        out.Put(1, Field(w, 21, 1));
        out.Zero(5);
        out.Put(1, Field(w, 27, 1));
        out.Put(1, Field(w, 28, 1));
        out.Put(1, Field(w, 29, 1));
        out.Zero(2);
      } else {
        out.Zero(28);
        out.Put(4, Field(w, 28, 4));
      }
      break;
    case SETSYS_HL_BTNN:
      if (immediate) {
        out.Zero(16);
        out.Put(6, Field(w, 16, 6));
        out.Zero(10);
      } else {
        out.Zero(28);
        out.Put(4, Field(w, 28, 4));
      }
      break;
    default:
      out.Zero(32);
      break;
  }
}

// Bytes 6 and 7 of kinds 2 and 3.
void PutGotoTail(FieldWriter& out, const _S_NV_Command& r) {
  if (r.code == GOTO_SETTMPPML) {
    out.Zero(4);
    out.Put(4, Field(r.s[0], 4, 4));
    out.Put(8, r.s[0] >> 8);
  } else if (r.code == GOTO_GOTO) {
    out.Zero(8);
    out.Put(8, r.s[0] >> 8);
  } else {
    out.Zero(16);
  }
}

// The jump word W from bytes 2 to 5.
uint32_t ReadJumpWord(FieldReader& in, int code, uint32_t w) {
  switch (code) {
    case JUMP_TT:
    case JUMP_VTS_TT:
      return WithField(w, 25, 7, in.Get(5, 6, 7));
    case JUMP_VTS_PTT:
      return WithField(WithField(w, 6, 10, in.Get(2, 1, 10)), 25, 7, in.Get(5, 6, 7));
    case JUMP_SS:
    case CALL_SS: {
      const uint32_t domain = in.Get(5, 7, 2);
      w = WithField(WithField(w, 24, 2, domain), 28, 4, in.Get(5, 3, 4));
      if (code == JUMP_SS && domain == VTSM_DOM_with_MenuID) {
        w = WithField(WithField(w, 9, 7, in.Get(3, 6, 7)), 17, 7, in.Get(4, 6, 7));
      }
      if (code == CALL_SS) w = nvbits::WithResumeCell(w, in.Byte(4));
      if (domain == VMGM_DOM_with_PGC) w = WithField(w, 1, 15, in.Get(2, 6, 15));
      return w;
    }
    default:
      return w;
  }
}

// The set-system word W from bytes 2 to 5.
uint32_t ReadSetSysWord(FieldReader& in, int setOp, bool immediate, uint32_t w) {
  switch (setOp) {
    case SETSYS_STN:
      w = WithField(w, 8, 1, in.Get(3, 7, 1));
      w = WithField(w, 12, 4, in.Get(3, 3, 4));
      w = WithField(w, 16, 1, in.Get(4, 7, 1));
      if (immediate) {
        w = WithField(w, 17, 1, in.Get(4, 6, 1));
        w = WithField(w, 18, 6, in.Get(4, 5, 6));
      } else {
        w = WithField(w, 20, 4, in.Get(4, 3, 4));
      }
      w = WithField(w, 24, 1, in.Get(5, 7, 1));
      return WithField(w, 28, 4, in.Get(5, 3, 4));
    case SETSYS_NVTMR:
      w = immediate ? WithField(w, 0, 16, in.Get(2, 7, 16)) : WithField(w, 12, 4, in.Get(3, 3, 4));
      return WithField(w, 17, 15, in.Get(4, 6, 15));
    case SETSYS_GPRMMD:
      w = immediate ? WithField(w, 0, 16, in.Get(2, 7, 16)) : WithField(w, 12, 4, in.Get(3, 3, 4));
      w = WithField(w, 24, 1, in.Get(5, 7, 1));
      return WithField(w, 28, 4, in.Get(5, 3, 4));
    case SETSYS_AMXMD:
      if (!immediate) return WithField(w, 28, 4, in.Get(5, 3, 4));
      w = WithField(w, 19, 1, in.Get(4, 4, 1));
      w = WithField(w, 20, 1, in.Get(4, 3, 1));
      w = WithField(w, 21, 1, in.Get(4, 2, 1));
      w = WithField(w, 27, 1, in.Get(5, 4, 1));
      w = WithField(w, 28, 1, in.Get(5, 3, 1));
      return WithField(w, 29, 1, in.Get(5, 2, 1));
    case SETSYS_HL_BTNN:
      return immediate ? WithField(w, 16, 6, in.Get(4, 7, 6)) : WithField(w, 28, 4, in.Get(5, 3, 4));
    default:
      return w;
  }
}

// ---------------------------------------------------------------------------
// Which words the command set defines

// A register byte: bits 6-5 clear; a general register 0-15 or a system
// parameter 0-23.
bool RegisterByteDefined(uint8_t b) {
  if (b & 0x60) return false;
  return (b & 0x80) ? (b & 31) <= 23 : (b & 31) <= 15;
}

// A first compare register byte: a general register 0-15 or 0x80 plus a
// system parameter 0-23.
bool FirstRegisterDefined(uint8_t b) { return (b & 0x80) ? (b & 0x7F) <= 23 : b <= 15; }

bool PairDefined(uint8_t high, uint8_t low, bool immediate) {
  return immediate || (high == 0 && RegisterByteDefined(low));
}

bool LinkDefined(int op, uint8_t b6, uint8_t b7) {
  switch (op) {
    case LinkSIns:
      return (b6 & 3) == 0 && C_NVCommand::IsAssignedSubInstruction(b7);
    case LinkPGCN:
      return (b6 & 0x80) == 0;
    case LinkPTT:
      return true;
    case LinkPGN:
      return (b6 & 3) == 0 && (b7 & 0x80) == 0;
    case LinkCN:
      return (b6 & 3) == 0;
    default:
      return false;
  }
}

bool JumpDefined(int code, const uint8_t* b) {
  const int domain = b[5] >> 6;
  const int menu = b[5] & 15;
  switch (code) {
    case JUMP_EXIT:
      return (b[2] | b[3] | b[4] | b[5]) == 0;
    case JUMP_TT:
    case JUMP_VTS_TT:
      return (b[2] | b[3] | b[4]) == 0 && (b[5] & 0x80) == 0;
    case JUMP_VTS_PTT:
      return (b[2] & 0xFC) == 0 && b[4] == 0 && (b[5] & 0x80) == 0;
    case JUMP_SS:
      if (b[5] & 0x30) return false;
      switch (domain) {
        case FP_DOM:
          return (b[2] | b[3] | b[4]) == 0 && menu == 0;
        case VMGM_DOM_with_MenuID:
          return (b[2] | b[3] | b[4]) == 0;
        case VTSM_DOM_with_MenuID:
          return b[2] == 0 && ((b[3] | b[4]) & 0x80) == 0;
        default:
          return (b[2] & 0x80) == 0 && b[4] == 0 && menu == 0;
      }
    case CALL_SS:
      if (b[5] & 0x30) return false;
      if (domain == VMGM_DOM_with_PGC) return (b[2] & 0x80) == 0 && menu == 0;
      return (b[2] | b[3]) == 0 && (domain != FP_DOM || menu == 0);
    default:
      return false;
  }
}

bool SetSysDefined(int op, bool immediate, const uint8_t* b) {
  switch (op) {
    case SETSYS_STN: {
      // Reserved bits clear, and a stream that is not assigned has no value.
      if (b[2] != 0 || (b[3] & 0x70) || (b[5] & 0x70) || (!immediate && (b[4] & 0x70))) return false;
      if (!(b[3] & 0x80) && (b[3] & 15)) return false;
      if (!(b[4] & 0x80) && (b[4] & 0x7F)) return false;
      if (!(b[5] & 0x80) && (b[5] & 15)) return false;
      // In register form a command that assigns nothing cannot be told from
      // the immediate one in the text.
      return immediate || ((b[3] | b[4] | b[5]) & 0x80);
    }
    case SETSYS_NVTMR:
      return (b[4] & 0x80) == 0 && (immediate || (b[2] == 0 && (b[3] & 0xF0) == 0));
    case SETSYS_GPRMMD:
      return b[4] == 0 && (b[5] & 0x70) == 0 && (immediate || (b[2] == 0 && (b[3] & 0xF0) == 0));
    case SETSYS_AMXMD:
      if (immediate) return (b[2] | b[3]) == 0 && (b[4] & 0xE3) == 0 && (b[5] & 0xE3) == 0;
      return (b[2] | b[3] | b[4]) == 0 && (b[5] & 0xF0) == 0;
    case SETSYS_HL_BTNN:
      if (immediate) return (b[2] | b[3] | b[5]) == 0 && (b[4] & 3) == 0;
      return (b[2] | b[3] | b[4]) == 0 && (b[5] & 0xF0) == 0;
    default:
      return false;
  }
}

// True when the command set defines the 8-byte word: an assigned command
// type and operation, assigned sub-instructions and registers, and every
// reserved bit clear.
bool WordDefined(const uint8_t* b) {
  const int type = b[0] >> 5;
  const bool direct = (b[0] >> 4) & 1;
  const int setOp = b[0] & 15;
  const bool cmpImm = b[1] >> 7;
  const int cmpOp = (b[1] >> 4) & 7;
  const int code = b[1] & 15;
  // The word compare of bytes 3-5 (types 0 and 1), or nothing there.
  auto wordCompare = [&]() {
    if (cmpOp) return FirstRegisterDefined(b[3]) && PairDefined(b[4], b[5], cmpImm);
    return !cmpImm && (b[3] | b[4] | b[5]) == 0;
  };
  switch (type) {
    case 0:
      if ((b[0] & 0x1F) || b[2] || !wordCompare()) return false;
      switch (code) {
        case GOTO_NOP:
        case GOTO_BREAK:
          return (b[6] | b[7]) == 0;
        case GOTO_GOTO:
          return b[6] == 0;
        case GOTO_SETTMPPML:
          return (b[6] & 0xF0) == 0;
        default:
          return false;
      }
    case 1:
      if (setOp) return false;
      if (!direct) return b[2] == 0 && wordCompare() && LinkDefined(code, b[6], b[7]);
      if (cmpImm) return false;
      if (cmpOp ? !(FirstRegisterDefined(b[6]) && RegisterByteDefined(b[7])) : (b[6] | b[7]) != 0)
        return false;
      return JumpDefined(code, b);
    case 2:
      if (cmpImm || (cmpOp && code) || !SetSysDefined(setOp, direct, b)) return false;
      if (cmpOp) return FirstRegisterDefined(b[6]) && RegisterByteDefined(b[7]);
      if (code) return LinkDefined(code, b[6], b[7]);
      return (b[6] | b[7]) == 0;
    case 3:
      if (setOp < SET_MOV || setOp > SET_XOR || (cmpOp && code) || (b[3] & 0xF0)) return false;
      if (!PairDefined(b[4], b[5], direct)) return false;
      if (cmpOp) return FirstRegisterDefined(b[2]) && PairDefined(b[6], b[7], cmpImm);
      if (cmpImm || b[2]) return false;
      if (code) return LinkDefined(code, b[6], b[7]);
      return (b[6] | b[7]) == 0;
    case 4:
      return setOp >= SET_MOV && setOp <= SET_XOR && cmpOp && PairDefined(b[2], b[3], direct) &&
             PairDefined(b[4], b[5], cmpImm) && LinkDefined(LinkSIns, b[6], b[7]);
    case 5:
    case 6:
      if (setOp < SET_MOV || setOp > SET_XOR || !cmpOp || !LinkDefined(LinkSIns, b[6], b[7])) return false;
      if (direct) return !cmpImm && FirstRegisterDefined(b[4]) && RegisterByteDefined(b[5]);
      return RegisterByteDefined(b[2]) && FirstRegisterDefined(b[3]) && PairDefined(b[4], b[5], cmpImm);
    default:  // type 7
      return false;
  }
}

bool SameRecord(const _S_NV_Command& a, const _S_NV_Command& b) {
  return a.reserved == b.reserved && a.cmdID == b.cmdID && a.cmdType == b.cmdType && a.direct == b.direct &&
         a.setOp == b.setOp && a.cmpImm == b.cmpImm && a.cmpOp == b.cmpOp && a.code == b.code &&
         std::memcmp(a.s, b.s, sizeof a.s) == 0;
}

uint16_t WithLowByte(uint16_t slot, uint32_t byte) {
  return static_cast<uint16_t>((slot & 0xFF00) | (byte & 0xFF));
}

uint16_t WithHighByte(uint16_t slot, uint8_t byte) {
  return static_cast<uint16_t>((slot & 0x00FF) | (byte << 8));
}

}  // namespace

bool C_NVCommand::IsUnderstood() const { return !(mUnknownWord && SameRecord(mRecord, mUnknownRecord)); }

const uint8_t* C_NVCommand::ConvertToDVD() {
  if (!IsUnderstood()) {
    std::memcpy(mBytes, mUnknownBytes, sizeof mBytes);
    return mBytes;
  }
  const _S_NV_Command& r = mRecord;
  std::memset(mBytes, 0, sizeof mBytes);
  FieldWriter out(mBytes);
  out.Put(3, r.cmdType);
  out.Put(1, r.direct);
  out.Put(4, r.setOp);
  out.Put(1, r.cmpImm);
  out.Put(3, r.cmpOp);
  out.Put(4, r.code);
  const uint16_t* s = r.s;
  switch (r.cmdID) {
    case CMD_NOP:
      std::memset(mBytes, 0, sizeof mBytes);
      break;
    case CMD_GOTO:
      out.Zero(32);
      PutGotoTail(out, r);
      break;
    case CMD_CMP_GOTO:
      out.Zero(8);
      out.Put(8, s[1] & 0xFF);
      out.Pair(s[2], r.cmpImm);
      PutGotoTail(out, r);
      break;
    case CMD_LINK:
      out.Zero(32);
      out.LinkPair(s[0], r.code);
      break;
    case CMD_CMP_LINK:
      out.Zero(8);
      out.Put(8, s[1] & 0xFF);
      out.Pair(s[2], r.cmpImm);
      out.LinkPair(s[0], r.code);
      break;
    case CMD_JUMP:
      PutJumpField(out, r);
      break;
    case CMD_CMP_JUMP:
      PutJumpField(out, r);
      out.Put(8, s[2] & 0xFF);
      out.RegisterByte((s[2] >> 8) & 1, s[2] >> 11);
      break;
    case CMD_SETSYS:
      PutSetSysField(out, r);
      break;
    case CMD_CMP_SETSYS:
      PutSetSysField(out, r);
      out.Put(8, s[2] & 0xFF);
      out.RegisterByte((s[2] >> 8) & 1, s[2] >> 11);
      break;
    case CMD_SETSYS_LINK:
      PutSetSysField(out, r);
      out.LinkPair(s[2], r.code);
      break;
    case CMD_SET:
    case CMD_CMP_SET:
    case CMD_SET_LINK:
      out.Put(8, r.cmdID == CMD_CMP_SET ? s[0] & 0xFF : 0);
      out.Zero(4);
      out.Put(4, s[0] >> 12);
      out.Pair(s[1], r.direct);
      if (r.cmdID == CMD_CMP_SET)
        out.Pair(s[2], r.cmpImm);
      else if (r.cmdID == CMD_SET_LINK)
        out.LinkPair(s[4], r.code);
      break;
    case CMD_SET_CMP_LINKSI:
      out.Pair(s[1], r.direct);
      out.Pair(s[3], r.cmpImm);
      out.LinkPair(s[4], LinkSIns);
      break;
    case CMD_CMP_SET_LINKSI:
    case CMD_CMPSET_LINKSI:
      if (r.direct) {
        out.Put(16, s[1]);
        out.Put(8, s[2] & 0xFF);
        out.RegisterByte((s[3] >> 8) & 1, s[3] >> 11);
      } else {
        out.RegisterByte((s[1] >> 8) & 1, s[1] >> 11);
        out.Put(8, s[2] & 0xFF);
        out.Pair(s[3], r.cmpImm);
      }
      out.LinkPair(s[4], LinkSIns);
      break;
    default:  // CMD_NONE writes zeros; a kind above 16 only its header
      break;
  }
  return mBytes;
}

void C_NVCommand::ConvertFromDVD(const uint8_t* bytes) {
  if (!bytes) return;
  std::memcpy(mBytes, bytes, sizeof mBytes);
  FieldReader in(mBytes);
  _S_NV_Command& r = mRecord;
  uint16_t* s = r.s;
  r.cmdType = in.Get(0, 7, 3);
  r.direct = in.Get(0, 4, 1);
  r.setOp = in.Get(0, 3, 4);
  r.cmpImm = in.Get(1, 7, 1);
  r.cmpOp = in.Get(1, 6, 3);
  r.code = in.Get(1, 3, 4);
  switch (r.cmdType) {
    case 0:
      // A Nop under a compare is kept as a compare of the GoTo family with
      // code 0, so that its compare survives.
      if (r.code == GOTO_NOP && !r.cmpOp) {
        r.cmdID = CMD_NOP;
        break;
      }
      if (r.cmpOp) {
        r.cmdID = CMD_CMP_GOTO;
        s[1] = WithLowByte(s[1], in.Byte(3));
        s[2] = in.Pair(4, r.cmpImm, s[2]);
      } else {
        r.cmdID = CMD_GOTO;
      }
      if (r.code == GOTO_GOTO) {
        s[0] = WithHighByte(s[0], in.Byte(7));
      } else if (r.code == GOTO_SETTMPPML) {
        s[0] = static_cast<uint16_t>(WithField(WithHighByte(s[0], in.Byte(7)), 4, 4, in.Get(6, 3, 4)));
      } else if (r.code == GOTO_BREAK) {
        s[0] = 0;
      }
      break;
    case 1:
      if (r.direct) {
        r.cmdID = r.cmpOp ? CMD_CMP_JUMP : CMD_JUMP;
        if (r.cmpOp) {
          s[2] = WithLowByte(s[2], in.Byte(6));
          s[2] = WithHighByte(s[2], in.RegisterByte(7, static_cast<uint8_t>(s[2] >> 8)));
        }
        r.SetW(ReadJumpWord(in, r.code, r.W()));
      } else {
        r.cmdID = r.cmpOp ? CMD_CMP_LINK : CMD_LINK;
        if (r.cmpOp) {
          s[1] = WithLowByte(s[1], in.Byte(3));
          s[2] = in.Pair(4, r.cmpImm, s[2]);
        }
        s[0] = in.LinkWord(s[0], r.code);
      }
      break;
    case 2:
      r.SetW(ReadSetSysWord(in, r.setOp, r.direct, r.W()));
      if (r.cmpOp) {
        r.cmdID = CMD_CMP_SETSYS;
        s[2] = WithLowByte(s[2], in.Byte(6));
        s[2] = WithHighByte(s[2], in.RegisterByte(7, static_cast<uint8_t>(s[2] >> 8)));
      } else if (r.code) {
        r.cmdID = CMD_SETSYS_LINK;
        s[2] = in.LinkWord(s[2], r.code);
      } else {
        r.cmdID = CMD_SETSYS;
      }
      break;
    case 3:
      s[0] = static_cast<uint16_t>(WithField(s[0], 12, 4, in.Get(3, 3, 4)));
      if (r.cmpOp) {
        r.cmdID = CMD_CMP_SET;
        s[0] = WithLowByte(s[0], in.Byte(2));
        s[2] = in.Pair(6, r.cmpImm, s[2]);
      } else if (r.code) {
        r.cmdID = CMD_SET_LINK;
        s[4] = in.LinkWord(s[4], r.code);
      } else {
        r.cmdID = CMD_SET;
      }
      s[1] = in.Pair(4, r.direct, s[1]);
      break;
    case 4:
      r.cmdID = CMD_SET_CMP_LINKSI;
      s[1] = in.Pair(2, r.direct, s[1]);
      s[3] = in.Pair(4, r.cmpImm, s[3]);
      s[4] = in.LinkWord(s[4], LinkSIns);
      s[2] = WithLowByte(s[2], r.code);
      break;
    case 5:
    case 6:
      r.cmdID = r.cmdType == 5 ? CMD_CMP_SET_LINKSI : CMD_CMPSET_LINKSI;
      if (r.direct) {
        s[1] = static_cast<uint16_t>(in.Get(2, 7, 16));
        s[2] = WithLowByte(s[2], in.Byte(4));
        s[3] = in.RegisterWord(5, s[3]);
      } else {
        s[1] = in.RegisterWord(2, s[1]);
        s[2] = WithLowByte(s[2], in.Byte(3));
        s[3] = in.Pair(4, r.cmpImm, s[3]);
      }
      s[4] = in.LinkWord(s[4], LinkSIns);
      s[0] = WithLowByte(s[0], r.code);
      break;
    default:  // type 7: kind and operands stay as they were
      break;
  }
  mUnknownWord = !WordDefined(mBytes);
  if (mUnknownWord) {
    std::memcpy(mUnknownBytes, mBytes, sizeof mBytes);
    mUnknownRecord = mRecord;
  }
}
