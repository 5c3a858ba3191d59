// Reading and writing the presentation control information (see Pci.h for
// the stored form).
#include "Pci.h"

#include <cstring>

#include "MString.h"
#include "NavPackFields.h"

using navpack::PutBytes;
using navpack::PutField;
using navpack::ReadTable;
using navpack::TableEntry;
using navpack::WriteTable;
using navpack::ReadMB16;
using navpack::ReadMB32;

namespace {

// Eight 4-bit values, the first in the top nibble.
uint32_t PackNibbles(const uint32_t (&v)[8]) {
  uint32_t word = 0;
  // Each step moves the earlier values up one nibble, so 1 to 8 give 0x12345678. The mask keeps an
  // oversized value from spilling into its neighbours.
  for (uint32_t nibble : v) word = (word << 4) | (nibble & 0xF);
  return word;
}

}  // namespace

// PciGi

PciGi::PciGi()
    : mNvPckLbn(0),
      mVobuCat(0),
      mReserved(0),
      mVobuUopCtl(0),
      mVobuSPtm(0),
      mVobuEPtm(0),
      mVobuSeEPtm(0),
      mCEltm(0),
      mVobuIsrc{} {}

// The offsets are the running sum of the field sizes and must agree with the order in WriteBits.
// No length is passed, so the caller must supply all 60 bytes.
void PciGi::ReadBuf(const uint8_t* buf) {
  mNvPckLbn = ReadMB32(buf);
  mVobuCat = static_cast<uint16_t>(ReadMB16(buf + 4));
  mReserved = static_cast<uint16_t>(ReadMB16(buf + 6));
  mVobuUopCtl = ReadMB32(buf + 8);
  mVobuSPtm = ReadMB32(buf + 12);
  mVobuEPtm = ReadMB32(buf + 16);
  mVobuSeEPtm = ReadMB32(buf + 20);
  mCEltm = ReadMB32(buf + 24);
  std::memcpy(mVobuIsrc, buf + 28, kIsrcBytes);
}

void PciGi::WriteBits(CAppBits& bits) const {
  // The writer only appends, so the order of these calls is the stored layout; moving one shifts
  // every field after it.
  PutField(bits, mNvPckLbn, 32);
  PutField(bits, mVobuCat, 16);
  PutField(bits, mReserved, 16);
  PutField(bits, mVobuUopCtl, 32);
  PutField(bits, mVobuSPtm, 32);
  PutField(bits, mVobuEPtm, 32);
  PutField(bits, mVobuSeEPtm, 32);
  PutField(bits, mCEltm, 32);
  PutBytes(bits, mVobuIsrc, kIsrcBytes);
}

void PciGi::SetVobuIsrc(const uint8_t* bytes) {
  // A null pointer keeps the old bytes; any other must lead to at least 32 readable bytes.
  if (bytes) std::memcpy(mVobuIsrc, bytes, kIsrcBytes);
}

// NsmlAglCDsta, NsmlAgli

void NsmlAglCDsta::ReadBuf(const uint8_t* buf) { mWord = ReadMB32(buf); }

void NsmlAglCDsta::WriteBits(CAppBits& bits) const {
  PutField(bits, mWord >> 31, 1);
  // The word still holds the flag in bit 31 here; the width of 31 is what limits this field to the
  // address.
  PutField(bits, mWord, 31);
}

// Replaces bit 31 alone: a word of 5 with f = 2 becomes 0x80000005, and the address stays.
void NsmlAglCDsta::SetAglCLocation(uint32_t f) { mWord = (mWord & 0x7FFFFFFF) | (f != 0 ? 0x80000000 : 0); }

void NsmlAglCDsta::SetAglCDsta(uint32_t a) { mWord = (mWord & 0x80000000) | (a & 0x7FFFFFFF); }

void NsmlAgli::ReadBuf(const uint8_t* buf) { ReadTable(mDsta, buf); }
void NsmlAgli::WriteBits(CAppBits& bits) const { WriteTable(mDsta, bits); }

NsmlAglCDsta* NsmlAgli::GetNsmlAglCDsta(int n) { return TableEntry(mDsta, n); }
const NsmlAglCDsta* NsmlAgli::GetNsmlAglCDsta(int n) const { return TableEntry(mDsta, n); }

// HlGi

void HlGi::ReadBuf(const uint8_t* buf) {
  // The 32-bit times start at offsets 2, 6 and 10, so they are assembled from bytes and need no
  // alignment of the buffer.
  mHliSs = ReadMB16(buf);
  mHliSPtm = ReadMB32(buf + 2);
  mHliEPtm = ReadMB32(buf + 6);
  mBtnSlEPtm = ReadMB32(buf + 10);
  mBtnMd = ReadMB16(buf + 14);
  mBtnOfn = buf[16];
  mBtnNs = buf[17];
  mNslBtnNs = buf[18];
  mReserved = buf[19];
  mFoslBtnn = buf[20];
  mFoacBtnn = buf[21];
}

void HlGi::WriteBits(CAppBits& bits) const {
  PutField(bits, mHliSs, 16);
  PutField(bits, mHliSPtm, 32);
  PutField(bits, mHliEPtm, 32);
  PutField(bits, mBtnSlEPtm, 32);
  PutField(bits, mBtnMd, 16);
  // The six single bytes follow in the same order as offsets 16 to 21 in ReadBuf, which completes
  // the 22 bytes.
  for (uint32_t byte : {mBtnOfn, mBtnNs, mNslBtnNs, mReserved, mFoslBtnn, mFoacBtnn}) PutField(bits, byte, 8);
}

void HlGi::SetBtnMd(uint32_t groups, uint32_t g1, uint32_t g2, uint32_t g3) {
  // Groups 2 with types 1, 2 and 3 give 0x2123. The whole word is rebuilt, so reserved bits kept
  // from a read become 0.
  mBtnMd = (groups & 0x3) << 12 | (g1 & 0x7) << 8 | (g2 & 0x7) << 4 | (g3 & 0x7);
}

// BtnColit

void BtnColit::ReadBuf(const uint8_t* buf) {
  mSlColi = ReadMB32(buf);
  mAcColi = ReadMB32(buf + 4);
}

void BtnColit::WriteBits(CAppBits& bits) const {
  PutField(bits, mSlColi, 32);
  PutField(bits, mAcColi, 32);
}

void BtnColit::SetSlColi(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t k1, uint32_t k2,
                         uint32_t k3, uint32_t k4) {
  // c1 lands in bits 31-28 and k4 in bits 3-0, so the argument order is the stored order.
  mSlColi = PackNibbles({c1, c2, c3, c4, k1, k2, k3, k4});
}

void BtnColit::SetAcColi(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t k1, uint32_t k2,
                         uint32_t k3, uint32_t k4) {
  mAcColi = PackNibbles({c1, c2, c3, c4, k1, k2, k3, k4});
}

// BtnPosi: eight fields of 2 and 10 bits filling 48 bits.

void BtnPosi::ReadBuf(const uint8_t* buf) {
  uint64_t all = 0;
  // Gathers the 6 bytes into one number, first byte on top; 48 bits need the 64-bit type.
  for (int k = 0; k < kBytes; ++k) all = (all << 8) | buf[k];
  int shift = 48;
  // Cuts the next field off the top of what is left. With the first 12 bits 0x464, next(2) gives 1
  // and next(10) gives 100.
  auto next = [&](int width) {
    shift -= width;
    return static_cast<uint16_t>((all >> shift) & ((1u << width) - 1));
  };
  // Each call moves shift, so these statements must stay in stored order. The widths add up to 48,
  // which brings shift to exactly 0 after the last one.
  mBtnColn = next(2);
  mStartX = next(10);
  mReserved1 = next(2);
  mEndX = next(10);
  mAutoActionMode = next(2);
  mStartY = next(10);
  mReserved2 = next(2);
  mEndY = next(10);
}

void BtnPosi::WriteBits(CAppBits& bits) const {
  // Mirrors the read order, reserved fields included, so an entry that was read is written back
  // with the same 48 bits.
  PutField(bits, mBtnColn, 2);
  PutField(bits, mStartX, 10);
  PutField(bits, mReserved1, 2);
  PutField(bits, mEndX, 10);
  PutField(bits, mAutoActionMode, 2);
  PutField(bits, mStartY, 10);
  PutField(bits, mReserved2, 2);
  PutField(bits, mEndY, 10);
}

// Btnit

void Btnit::ReadBuf(const uint8_t* buf) {
  mPosi.ReadBuf(buf);
  // The adjacent buttons start at byte 6 and the command at byte 10, which fills the 18 bytes of
  // the entry.
  mAjbtnPosi = ReadMB32(buf + BtnPosi::kBytes);
  std::memcpy(mBtnCmd, buf + BtnPosi::kBytes + 4, kCmdBytes);
}

void Btnit::WriteBits(CAppBits& bits) const {
  mPosi.WriteBits(bits);
  PutField(bits, mAjbtnPosi, 32);
  PutBytes(bits, mBtnCmd, kCmdBytes);
}

void Btnit::SetAjbtnPosi(uint32_t upper, uint32_t lower, uint32_t left, uint32_t right) {
  // Upper 5, lower 2, left 1 and right 3 give 0x05020103. The top two bits of each byte become 0,
  // unlike in the one-argument setter, which keeps the word as given.
  mAjbtnPosi = (upper & 0x3F) << 24 | (lower & 0x3F) << 16 | (left & 0x3F) << 8 | (right & 0x3F);
}

void Btnit::SetBtnCmd(uint8_t b, int n) {
  if (n >= 0 && n < kCmdBytes) mBtnCmd[n] = b;
}

uint8_t Btnit::GetBtnCmd(int n) const { return n >= 0 && n < kCmdBytes ? mBtnCmd[n] : 0; }

// Hli

Hli::Hli() : mImage{} {}

void Hli::ReadBuf(const uint8_t* buf) {
  mHlGi.ReadBuf(buf);
  // The inner call runs first: it reads the colour entries from byte 22 and returns the place just
  // after them, byte 46, where the buttons begin.
  ReadTable(mBtnit, ReadTable(mBtnColit, buf + HlGi::kBytes));
}

void Hli::WriteBits(CAppBits& bits) const {
  mHlGi.WriteBits(bits);
  WriteTable(mBtnColit, bits);
  WriteTable(mBtnit, bits);
}

uint8_t* Hli::InfoToBuf() {
  // The image is only a copy made on request: later setter calls do not show in it until InfoToBuf
  // runs again. BufToInfo overwrites the same bytes.
  CAppBits bits(mImage, kBytes);
  WriteBits(bits);
  return mImage;
}

Hli* Hli::BufToInfo(const uint8_t* buf) {
  if (buf) {
    std::memmove(mImage, buf, kBytes);  // buf may be this object's own image
    // Parses the copy, not buf, so the image and the fields agree afterwards.
    ReadBuf(mImage);
  }
  return this;
}

BtnColit* Hli::GetBtnColit(int n) { return TableEntry(mBtnColit, n); }
const BtnColit* Hli::GetBtnColit(int n) const { return TableEntry(mBtnColit, n); }
Btnit* Hli::GetBtnit(int n) { return TableEntry(mBtnit, n); }
const Btnit* Hli::GetBtnit(int n) const { return TableEntry(mBtnit, n); }

// Isrc. Wire bytes: 0 validity flag and 7 reserved bits; 1-2 country and
// 3-5 copyright holder characters, each 2 reserved bits and a 6-bit code;
// 6 the year's two digits; 7-9 the five digits of the recording number
// and 4 reserved bits.

Isrc::Isrc() : mBytes{} {}

// The entry is kept in its stored form and the accessors work on its bits, so reserved bits
// survive a read and write.
void Isrc::ReadBuf(const uint8_t* buf) { std::memcpy(mBytes, buf, kBytes); }

void Isrc::WriteBits(CAppBits& bits) const { PutBytes(bits, mBytes, kBytes); }

uint8_t Isrc::EncodeChar(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint8_t>(c - '0');
  // Subtracting '0' keeps the gap that ASCII has between '9' and 'A': 'A' is 65 - 48 = 17 and 'Z'
  // is 42. Lower case is moved onto the same codes, so 'b' gives 18.
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - '0');
  if (c >= 'a' && c <= 'z') return static_cast<uint8_t>(c - 'a' + 'A' - '0');
  return 255;
}

char16_t Isrc::DecodeChar(uint8_t code) {
  if (code <= 9) return static_cast<char16_t>(u'0' + code);
  // Codes 10 to 16 and those above 42 stand for no letter or digit and fall through to 0.
  if (code >= 17 && code <= 42) return static_cast<char16_t>(u'0' + code);
  return 0;
}

void Isrc::SetCode(int byte, char c) {
  // The mask turns the 255 of an unknown character into 63 and protects the two reserved bits
  // above the code, which keep their old value.
  mBytes[byte] = static_cast<uint8_t>((mBytes[byte] & 0xC0) | (EncodeChar(c) & 0x3F));
}

MString Isrc::GetCodes(int first, int count) const {
  // Room for the longest code, three characters, and the terminating zero; count must not exceed
  // 3.
  char16_t text[4] = {};
  for (int k = 0; k < count; ++k) text[k] = DecodeChar(mBytes[first + k] & 0x3F);
  return MString(text);  // a character without a code ends the text
}

void Isrc::SetCountryCode(const char* s) {
  if (!s) return;
  SetValidityFlag();
  bool ended = false;  // never read past the end of s
  for (int k = 0; k < 2; ++k) {
    // Once set, ended stays set and the test no longer touches s. For "U" the first code is 37,
    // and the second is stored as 63.
    ended = ended || s[k] == 0;
    SetCode(1 + k, ended ? 0 : s[k]);
  }
}

MString Isrc::GetCountryCode() const { return GetCodes(1, 2); }

void Isrc::SetCopyrightHolderCode(const char* s) {
  if (!s) return;
  SetValidityFlag();
  bool ended = false;
  // With "AB", bytes 3 to 5 get codes 17, 18 and 63, which read back as "AB".
  for (int k = 0; k < 3; ++k) {
    ended = ended || s[k] == 0;
    SetCode(3 + k, ended ? 0 : s[k]);
  }
}

MString Isrc::GetCopyrightHolderCode() const { return GetCodes(3, 3); }

void Isrc::SetDigits(int byte, unsigned high, unsigned low) {
  mBytes[byte] = static_cast<uint8_t>((high & 0xF) << 4 | (low & 0xF));
}

void Isrc::SetRecordingYear(int y) {
  SetValidityFlag();
  // In C++ the remainder of a negative number is not positive, so 100 is added before the second
  // modulo: -1 becomes 99, and 1998 becomes 98, stored as 0x98.
  const unsigned year = static_cast<unsigned>((y % 100 + 100) % 100);
  SetDigits(6, year / 10, year % 10);
}

int Isrc::GetRecordingYear() const { return (mBytes[6] >> 4) * 10 + (mBytes[6] & 0xF); }

void Isrc::SetRecordingNumber(int v) {
  SetValidityFlag();
  // Negative numbers are stored as 0.
  const unsigned n = v < 0 ? 0u : static_cast<unsigned>(v);
  // 12345 is stored as 0x12, 0x34 and a high nibble of 5. The first digit may exceed 9, so numbers
  // up to 159999 read back unchanged, while 160000 wraps to 0.
  SetDigits(7, n / 10000, n % 10000 / 1000);
  SetDigits(8, n % 1000 / 100, n % 100 / 10);
  // The low nibble is reserved and keeps its old value, which is why SetDigits is not used here.
  mBytes[9] = static_cast<uint8_t>((n % 10) << 4 | (mBytes[9] & 0xF));
}

int Isrc::GetRecordingNumber() const {
  const int d[5] = {mBytes[7] >> 4, mBytes[7] & 0xF, mBytes[8] >> 4, mBytes[8] & 0xF, mBytes[9] >> 4};
  int number = 0;
  // Digits are not checked for being decimal, so a nibble above 9 carries into the place above it.
  for (int digit : d) number = number * 10 + digit;
  return number;
}

// Reci

void Reci::ReadBuf(const uint8_t* buf) {
  mIsrcV.ReadBuf(buf);
  // The two table reads are chained by their returned positions: the first table starts at byte
  // 10, the second at 90, and the last position, 170, is the selection byte itself.
  mIsrcSpSel = *ReadTable(mIsrcSp, ReadTable(mIsrcA, buf + Isrc::kBytes));
}

void Reci::WriteBits(CAppBits& bits) const {
  mIsrcV.WriteBits(bits);
  WriteTable(mIsrcA, bits);
  WriteTable(mIsrcSp, bits);
  PutField(bits, mIsrcSpSel, 8);
  // Fills the part up to its full 189 bytes, so the size written matches kBytes.
  navpack::PutZeroBytes(bits, kReservedBytes);
}

Isrc* Reci::GetIsrcA(int n) { return TableEntry(mIsrcA, n); }
const Isrc* Reci::GetIsrcA(int n) const { return TableEntry(mIsrcA, n); }
Isrc* Reci::GetIsrcSp(int n) { return TableEntry(mIsrcSp, n); }
const Isrc* Reci::GetIsrcSp(int n) const { return TableEntry(mIsrcSp, n); }

void Reci::SetIsrcSpSel(int a, int b, int c, int d) {
  // (1, 0, 5, 0) gives 5. The upper four bits become 0 here, although ReadBuf keeps them as they
  // were read.
  mIsrcSpSel = static_cast<uint8_t>((a ? 1 : 0) | (b ? 2 : 0) | (c ? 4 : 0) | (d ? 8 : 0));
}

void Reci::GetIsrcSpSel(int& a, int& b, int& c, int& d) const {
  a = mIsrcSpSel & 1;
  b = mIsrcSpSel >> 1 & 1;
  c = mIsrcSpSel >> 2 & 1;
  d = mIsrcSpSel >> 3 & 1;
}

// Pci

void Pci::ReadBuf(const uint8_t* buf) {
  // The parts start at bytes 0, 60, 96 and 790, each offset being the sum of the sizes before it.
  // The buffer must hold all 979 bytes, since none of the parts checks a length.
  mPciGi.ReadBuf(buf);
  mNsmlAgli.ReadBuf(buf + PciGi::kBytes);
  mHli.ReadBuf(buf + PciGi::kBytes + NsmlAgli::kBytes);
  mReci.ReadBuf(buf + PciGi::kBytes + NsmlAgli::kBytes + Hli::kBytes);
}

void Pci::WriteBits(CAppBits& bits) const {
  // The parts pass no offsets to the writer, so this order alone puts each one where ReadBuf looks
  // for it.
  mPciGi.WriteBits(bits);
  mNsmlAgli.WriteBits(bits);
  mHli.WriteBits(bits);
  mReci.WriteBits(bits);
}
