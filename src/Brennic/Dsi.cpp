// Reading and writing the data search information (see Dsi.h for the
// stored form).
#include "Dsi.h"

#include <algorithm>

#include "NavPackFields.h"

using navpack::PutField;
using navpack::ReadMB16;
using navpack::ReadMB32;
using navpack::ReadTable;
using navpack::TableEntry;
using navpack::WriteTable;

// DsiGi

void DsiGi::ReadBuf(const uint8_t* buf) {
  mNvPckScr = ReadMB32(buf);
  mNvPckLbn = ReadMB32(buf + 4);
  mVobuEa = ReadMB32(buf + 8);
  mVobu1strefEa = ReadMB32(buf + 12);
  mVobu2ndrefEa = ReadMB32(buf + 16);
  mVobu3rdrefEa = ReadMB32(buf + 20);
  mVobuVobIdn = static_cast<uint16_t>(ReadMB16(buf + 24));
  mVobuAdpId = buf[26];
  mVobuCIdn = buf[27];
  mCEltm = ReadMB32(buf + 28);
}

void DsiGi::WriteBits(CAppBits& bits) const {
  // The fields go out in the order ReadBuf takes them in: 6 * 32 + 16 + 8 + 8 + 32 = 256 bits, the
  // 32 bytes of kBytes.
  for (uint32_t v : {mNvPckScr, mNvPckLbn, mVobuEa, mVobu1strefEa, mVobu2ndrefEa, mVobu3rdrefEa})
    PutField(bits, v, 32);
  PutField(bits, mVobuVobIdn, 16);
  PutField(bits, mVobuAdpId, 8);
  PutField(bits, mVobuCIdn, 8);
  PutField(bits, mCEltm, 32);
}

// VobATime

void VobATime::ReadBuf(const uint8_t* buf) {
  mTime1 = ReadMB32(buf);
  mTime2 = ReadMB32(buf + 4);
}

void VobATime::WriteBits(CAppBits& bits) const {
  PutField(bits, mTime1, 32);
  PutField(bits, mTime2, 32);
}

// SmlPbi

void SmlPbi::ReadBuf(const uint8_t* buf) {
  mVobuSmlCat = ReadMB16(buf);
  mIlvuEa = ReadMB32(buf + 2);
  mNtIlvuSa = ReadMB32(buf + 6);
  mNtIlvuSz = ReadMB16(buf + 10);
  mVobVSPtm = ReadMB32(buf + 12);
  mVobVEPtm = ReadMB32(buf + 16);
  // The inner call fills the stop times from offset 20, and its result is where the outer call
  // reads the gap lengths: 20 + 8 * 8 = 84. The nesting fixes this order.
  ReadTable(mGapLen, ReadTable(mStpPtm, buf + 20));
}

void SmlPbi::WriteBits(CAppBits& bits) const {
  PutField(bits, mVobuSmlCat, 16);
  PutField(bits, mIlvuEa, 32);
  PutField(bits, mNtIlvuSa, 32);
  PutField(bits, mNtIlvuSz, 16);
  PutField(bits, mVobVSPtm, 32);
  PutField(bits, mVobVEPtm, 32);
  WriteTable(mStpPtm, bits);
  WriteTable(mGapLen, bits);
}

void SmlPbi::SetCatFlag(int bit, int f) {
  const uint32_t mask = uint32_t{1} << bit;
  // Changes one flag and leaves the other bits alone: clearing bit 14 (mask 0x4000) in 0x6000
  // leaves 0x2000. Any nonzero f sets the flag.
  mVobuSmlCat = f != 0 ? mVobuSmlCat | mask : mVobuSmlCat & ~mask;
}

VobATime* SmlPbi::GetVobAStpPtm(int n) { return TableEntry(mStpPtm, n); }
const VobATime* SmlPbi::GetVobAStpPtm(int n) const { return TableEntry(mStpPtm, n); }
VobATime* SmlPbi::GetVobAGapLen(int n) { return TableEntry(mGapLen, n); }
const VobATime* SmlPbi::GetVobAGapLen(int n) const { return TableEntry(mGapLen, n); }

// SmlAglCDsta, SmlAgli

void SmlAglCDsta::ReadBuf(const uint8_t* buf) {
  // Flag and address are held as the single word they form on the wire, and the accessors separate
  // them.
  mWord = ReadMB32(buf);
  mSize = ReadMB16(buf + 4);
}

void SmlAglCDsta::WriteBits(CAppBits& bits) const {
  // The top bit goes out first and the 31 address bits after it, which restores the word that
  // ReadBuf took in.
  PutField(bits, mWord >> 31, 1);
  PutField(bits, mWord, 31);
  PutField(bits, mSize, 16);
}

void SmlAgli::ReadBuf(const uint8_t* buf) { ReadTable(mDsta, buf); }
void SmlAgli::WriteBits(CAppBits& bits) const { WriteTable(mDsta, bits); }

SmlAglCDsta* SmlAgli::GetSmlAglCDsta(int n) { return TableEntry(mDsta, n); }
const SmlAglCDsta* SmlAgli::GetSmlAglCDsta(int n) const { return TableEntry(mDsta, n); }

// VobuSri

void VobuSri::ReadBuf(const uint8_t* buf) {
  for (int k = 0; k < kEntries; ++k) mEntries[k] = ReadMB32(buf + 4 * k);
}

void VobuSri::WriteBits(CAppBits& bits) const {
  for (uint32_t e : mEntries) PutField(bits, e, 32);
}

uint32_t VobuSri::Entry(uint32_t off, int exist, int flag2) {
  // The offset is capped, not masked, so an oversized one cannot reach the flag bits or wrap to a
  // small distance: 0x40000000 with exist set and flag2 clear gives 0xBFFFFFFF.
  return (exist != 0 ? 0x80000000u : 0u) | (flag2 != 0 ? 0x40000000u : 0u) |
         std::min<uint32_t>(off, 0x3FFFFFFF);
}

void VobuSri::SetSearch(int entry, uint32_t off, int exist, int flag2, int n) {
  // FwdIndex and BwdIndex answer -1 for a search index outside the table; it must be stopped
  // before it is used as a subscript.
  if (entry < 0) return;
  // Bit 30 exists only for search indexes 15 to 18, so below that a given flag2 is dropped. The
  // test needs n, the search index, not the wire position in entry.
  mEntries[entry] = Entry(off, exist, n >= 15 ? flag2 : 0);
}

int VobuSri::GetParts(int entry, uint32_t& off, int& exist, int& flag2) const {
  // On -1 the three outputs keep their former values, so callers must check the result before
  // using them.
  if (entry < 0) return -1;
  off = mEntries[entry] & 0x3FFFFFFF;
  exist = static_cast<int>(mEntries[entry] >> 31);
  flag2 = static_cast<int>(mEntries[entry] >> 30 & 1);
  return 0;
}

int VobuSri::GetFwdiVideo(uint32_t& off) const {
  // The existence flag is masked off here; the overload without a parameter returns the whole
  // entry with it.
  off = mEntries[0] & 0x3FFFFFFF;
  return 0;
}

int VobuSri::GetBwdiVideo(uint32_t& off) const {
  off = mEntries[41] & 0x3FFFFFFF;
  return 0;
}

void VobuSri::SetFwdi(uint32_t off, int exist, int flag2, int n) {
  // The forward half is stored farthest first: n = 0 goes to entry 19 and n = 18 to entry 1.
  SetSearch(FwdIndex(n), off, exist, flag2, n);
}

void VobuSri::SetBwdi(uint32_t off, int exist, int flag2, int n) {
  // The backward half runs the other way: n = 0 goes to entry 22 and n = 18 to entry 40.
  SetSearch(BwdIndex(n), off, exist, flag2, n);
}

uint32_t VobuSri::GetFwdi(int n) const { return FwdIndex(n) < 0 ? 0 : mEntries[FwdIndex(n)]; }
uint32_t VobuSri::GetBwdi(int n) const { return BwdIndex(n) < 0 ? 0 : mEntries[BwdIndex(n)]; }

int VobuSri::GetFwdi(uint32_t& off, int& exist, int& flag2, int n) const {
  return GetParts(FwdIndex(n), off, exist, flag2);
}

int VobuSri::GetBwdi(uint32_t& off, int& exist, int& flag2, int n) const {
  return GetParts(BwdIndex(n), off, exist, flag2);
}

int VobuSri::GetFwdiNext(uint32_t& off, int& exist) const {
  int flag2 = 0;
  // Entry 20 has no second flag, so that part is read into a local and discarded. The fixed index
  // is valid, so the result is always 0.
  return GetParts(20, off, exist, flag2);
}

int VobuSri::GetBwdiPrev(uint32_t& off, int& exist) const {
  int flag2 = 0;
  return GetParts(21, off, exist, flag2);
}

// Synci

void Synci::ReadBuf(const uint8_t* buf) {
  for (int n = 0; n < kAudio; ++n) mASynca[n] = static_cast<uint16_t>(ReadMB16(buf + 2 * n));
  // The sub-picture words follow the 16 bytes of audio offsets: n = 0 is at byte 16 and n = 31 at
  // byte 140, ending at 144, which is kBytes.
  for (int n = 0; n < kSubPictures; ++n) mSpSynca[n] = ReadMB32(buf + 2 * kAudio + 4 * n);
}

void Synci::WriteBits(CAppBits& bits) const {
  for (uint16_t v : mASynca) PutField(bits, v, 16);
  for (uint32_t v : mSpSynca) PutField(bits, v, 32);
}

void Synci::SetASynca(uint16_t v, int n) {
  // TableEntry's null for an index outside the table makes the call do nothing.
  if (uint16_t* p = TableEntry(mASynca, n)) *p = v;
}

uint16_t Synci::GetASynca(int n) const {
  const uint16_t* p = TableEntry(mASynca, n);
  // A 0 can be a stored value as well as the answer for a bad index, so callers that need to tell
  // them apart must check n themselves.
  return p ? *p : 0;
}

void Synci::SetSpSynca(uint32_t v, int n) {
  if (uint32_t* p = TableEntry(mSpSynca, n)) *p = v;
}

uint32_t Synci::GetSpSynca(int n) const {
  const uint32_t* p = TableEntry(mSpSynca, n);
  return p ? *p : 0;
}

// Dsi

void Dsi::ReadBuf(const uint8_t* buf) {
  const uint8_t* p = buf;
  mDsiGi.ReadBuf(p);
  // Each step moves p by the size of the part just read, which puts the parts at 32, 180, 234 and
  // 402. The order of the calls is the wire order, and buf must hold at least the 546 bytes up to
  // the reserved tail.
  mSmlPbi.ReadBuf(p += DsiGi::kBytes);
  mSmlAgli.ReadBuf(p += SmlPbi::kBytes);
  mVobuSri.ReadBuf(p += SmlAgli::kBytes);
  mSynci.ReadBuf(p += VobuSri::kBytes);
}

void Dsi::WriteBits(CAppBits& bits) const {
  mDsiGi.WriteBits(bits);
  mSmlPbi.WriteBits(bits);
  mSmlAgli.WriteBits(bits);
  mVobuSri.WriteBits(bits);
  mSynci.WriteBits(bits);
  // Fills the packet from byte 546 to its full 1017 bytes; bytes that a read packet had there are
  // not carried over.
  navpack::PutZeroBytes(bits, kReservedBytes);
}
