// Dsi: the data search information, the second packet of every navigation
// pack, 1017 bytes of packet data: general information (DsiGi), seamless
// playback information (SmlPbi), seamless angle destinations (SmlAgli), the
// VOBU search table for fast forward and rewind (VobuSri) and the offsets of
// the audio and sub-picture packs to play in sync (Synci).
//
// Every part parses itself from its big-endian wire image (ReadBuf, which
// never changes the buffer it is given) and appends its wire image to a bit
// writer (WriteBits). The adaptation byte of DSI_GI is kept as read; the
// reserved tail of the packet is always written as zeros. Values given to the
// setters are cut to their field widths; indexed getters give null, 0 or -1
// for an index outside the table, and indexed setters then do nothing.
//
// Stored form (byte offsets in the packet data, all numbers big-endian):
//   0-31     DSI_GI    NV_PCK_SCR NV_PCK_LBN VOBU_EA VOBU_1STREF_EA
//                      VOBU_2NDREF_EA VOBU_3RDREF_EA (4 each)
//                      VOBU_VOB_IDN(2) adaptation(1) VOBU_C_IDN(1) C_ELTM(4)
//   32-179   SML_PBI   VOBU_SML_CAT(2) ILVU_EA(4) NT_ILVU_SA(4) NT_ILVU_SZ(2)
//                      VOB_V_S_PTM(4) VOB_V_E_PTM(4)
//                      8 x audio stop times (4 + 4), 8 x gap lengths (4 + 4)
//   180-233  SML_AGLI  9 x (flag:1 address:31 size:16)
//   234-401  VOBU_SRI  42 entries of 4 bytes (see VobuSri)
//   402-545  SYNCI     8 x A_SYNCA(2) 32 x SP_SYNCA(4)
//   546-1016 reserved
#pragma once

#include <cstdint>

class CAppBits;

// General information: DSI_GI.
class DsiGi {
 public:
  static constexpr int kBytes = 32;

  DsiGi() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetNvPckScr(uint32_t v) { mNvPckScr = v; }
  uint32_t GetNvPckScr() const { return mNvPckScr; }
  void SetNvPckLbn(uint32_t v) { mNvPckLbn = v; }
  uint32_t GetNvPckLbn() const { return mNvPckLbn; }
  void SetVobuEa(uint32_t v) { mVobuEa = v; }
  uint32_t GetVobuEa() const { return mVobuEa; }
  void SetVobu1strefEa(uint32_t v) { mVobu1strefEa = v; }
  uint32_t GetVobu1strefEa() const { return mVobu1strefEa; }
  void SetVobu2ndrefEa(uint32_t v) { mVobu2ndrefEa = v; }
  uint32_t GetVobu2ndrefEa() const { return mVobu2ndrefEa; }
  void SetVobu3rdrefEa(uint32_t v) { mVobu3rdrefEa = v; }
  uint32_t GetVobu3rdrefEa() const { return mVobu3rdrefEa; }
  void SetVobuVobIdn(uint16_t v) { mVobuVobIdn = v; }
  uint16_t GetVobuVobIdn() const { return mVobuVobIdn; }
  // The byte between the VOB and cell numbers.
  void SetVobuAdpId(uint8_t v) { mVobuAdpId = v; }
  uint8_t GetVobuAdpId() const { return mVobuAdpId; }
  void SetVobuCIdn(uint8_t v) { mVobuCIdn = v; }
  uint8_t GetVobuCIdn() const { return mVobuCIdn; }
  // The cell elapsed time as its raw 32-bit value.
  void SetCEltm(uint32_t v) { mCEltm = v; }
  uint32_t GetCEltm() const { return mCEltm; }

 private:
  uint32_t mNvPckScr = 0;
  uint32_t mNvPckLbn = 0;
  uint32_t mVobuEa = 0;
  uint32_t mVobu1strefEa = 0;
  uint32_t mVobu2ndrefEa = 0;
  uint32_t mVobu3rdrefEa = 0;
  uint16_t mVobuVobIdn = 0;
  uint8_t mVobuAdpId = 0;
  uint8_t mVobuCIdn = 0;
  uint32_t mCEltm = 0;
};

// One audio stream's pair of stop times or of gap lengths.
class VobATime {
 public:
  static constexpr int kBytes = 8;

  VobATime() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetVobATime1(uint32_t v) { mTime1 = v; }
  uint32_t GetVobATime1() const { return mTime1; }
  void SetVobATime2(uint32_t v) { mTime2 = v; }
  uint32_t GetVobATime2() const { return mTime2; }

 private:
  uint32_t mTime1 = 0;
  uint32_t mTime2 = 0;
};

// Seamless playback information: SML_PBI.
class SmlPbi {
 public:
  static constexpr int kAudioStreams = 8;
  static constexpr int kBytes = 20 + 2 * kAudioStreams * VobATime::kBytes;

  SmlPbi() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // VOBU_SML_CAT: the low 16 bits of v. Its flags: PREU (the VOBU lies in
  // the pre-unit of an interleaved block) bit 15, ILVU (in an interleaved
  // unit) bit 14, unit start bit 13, unit end bit 12.
  void SetVobuSmlCat(uint32_t v) { mVobuSmlCat = v & 0xFFFF; }
  uint32_t GetVobuSmlCat() const { return mVobuSmlCat; }
  void SetVobuSmlCatPreuFlag(int f) { SetCatFlag(15, f); }
  void SetVobuSmlCatIlvuFlag(int f) { SetCatFlag(14, f); }
  void SetVobuSmlCatUnitStartFlag(int f) { SetCatFlag(13, f); }
  void SetVobuSmlCatUnitEndFlag(int f) { SetCatFlag(12, f); }
  int GetVobuSmlCatPreuFlag() const { return mVobuSmlCat >> 15 & 1; }
  int GetVobuSmlCatIlvuFlag() const { return mVobuSmlCat >> 14 & 1; }
  int GetVobuSmlCatUnitStartFlag() const { return mVobuSmlCat >> 13 & 1; }
  int GetVobuSmlCatUnitEndFlag() const { return mVobuSmlCat >> 12 & 1; }

  void SetIlvuEa(uint32_t v) { mIlvuEa = v; }
  uint32_t GetIlvuEa() const { return mIlvuEa; }
  void SetNtIlvuSa(uint32_t v) { mNtIlvuSa = v; }
  uint32_t GetNtIlvuSa() const { return mNtIlvuSa; }
  void SetNtIlvuSz(uint32_t v) { mNtIlvuSz = v & 0xFFFF; }
  uint32_t GetNtIlvuSz() const { return mNtIlvuSz; }
  void SetVobVSPtm(uint32_t v) { mVobVSPtm = v; }
  uint32_t GetVobVSPtm() const { return mVobVSPtm; }
  void SetVobVEPtm(uint32_t v) { mVobVEPtm = v; }
  uint32_t GetVobVEPtm() const { return mVobVEPtm; }
  // Audio stream n's stop times and gap lengths.
  VobATime* GetVobAStpPtm(int n);
  const VobATime* GetVobAStpPtm(int n) const;
  VobATime* GetVobAGapLen(int n);
  const VobATime* GetVobAGapLen(int n) const;

 private:
  void SetCatFlag(int bit, int f);

  uint32_t mVobuSmlCat = 0;
  uint32_t mIlvuEa = 0;
  uint32_t mNtIlvuSa = 0;
  uint32_t mNtIlvuSz = 0;
  uint32_t mVobVSPtm = 0;
  uint32_t mVobVEPtm = 0;
  VobATime mStpPtm[kAudioStreams];
  VobATime mGapLen[kAudioStreams];
};

// One seamless angle destination: SML_AGL_Cn_DSTA.
class SmlAglCDsta {
 public:
  static constexpr int kBytes = 6;

  SmlAglCDsta() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // The flag becomes the lowest bit of f.
  void SetAglCLocation(uint32_t f) { mWord = (mWord & 0x7FFFFFFF) | (f & 1) << 31; }
  uint32_t GetAglCLocation() const { return mWord >> 31; }
  // The address of the angle's interleaved unit: the low 31 bits of a.
  void SetAglCDsta(uint32_t a) { mWord = (mWord & 0x80000000) | (a & 0x7FFFFFFF); }
  uint32_t GetAglCDsta() const { return mWord & 0x7FFFFFFF; }
  // The size of that unit: the low 16 bits of s.
  void SetAglCSize(uint32_t s) { mSize = s & 0xFFFF; }
  uint32_t GetAglCSize() const { return mSize; }

 private:
  uint32_t mWord = 0;  // flag in bit 31, address below
  uint32_t mSize = 0;
};

// The seamless angle destinations of angles 1 to 9: SML_AGLI.
class SmlAgli {
 public:
  static constexpr int kAngles = 9;
  static constexpr int kBytes = kAngles * SmlAglCDsta::kBytes;

  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;
  SmlAglCDsta* GetSmlAglCDsta(int n);
  const SmlAglCDsta* GetSmlAglCDsta(int n) const;

 private:
  SmlAglCDsta mDsta[kAngles];
};

// The VOBU search table: VOBU_SRI, 42 entries in wire order:
//   0      forward to the next VOBU with video
//   1-19   forward search entries 18 down to 0 (index n in entry 19 - n)
//   20     forward to the next VOBU
//   21     backward to the previous VOBU
//   22-40  backward search entries 0 up to 18 (index n in entry 22 + n)
//   41     backward to the previous VOBU with video
// Each entry: existence flag in bit 31, a 30-bit offset in bits 29-0 and,
// for the search indexes 15 to 18 only, a second flag in bit 30. Index 0
// is the search entry nearest to the current VOBU.
class VobuSri {
 public:
  static constexpr int kEntries = 42;
  static constexpr int kSearchEntries = 19;
  static constexpr int kBytes = kEntries * 4;

  VobuSri() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // The offset (at most 0x3FFFFFFF) with the existence flag set.
  void SetFwdiVideo(uint32_t off) { mEntries[0] = Entry(off, 1, 0); }
  void SetBwdiVideo(uint32_t off) { mEntries[41] = Entry(off, 1, 0); }
  uint32_t GetFwdiVideo() const { return mEntries[0]; }
  uint32_t GetBwdiVideo() const { return mEntries[41]; }
  // off = the entry's low 30 bits; returns 0.
  int GetFwdiVideo(uint32_t& off) const;
  int GetBwdiVideo(uint32_t& off) const;

  // Search index n (0 to 18); flag2 counts from index 15 only.
  void SetFwdi(uint32_t off, int exist, int flag2, int n);
  void SetBwdi(uint32_t off, int exist, int flag2, int n);
  // The raw entry; 0 for an index outside 0-18.
  uint32_t GetFwdi(int n) const;
  uint32_t GetBwdi(int n) const;
  // The entry's parts and 0; -1 for an index outside 0-18.
  int GetFwdi(uint32_t& off, int& exist, int& flag2, int n) const;
  int GetBwdi(uint32_t& off, int& exist, int& flag2, int n) const;

  void SetFwdiNext(uint32_t off, int exist) { mEntries[20] = Entry(off, exist, 0); }
  void SetBwdiPrev(uint32_t off, int exist) { mEntries[21] = Entry(off, exist, 0); }
  uint32_t GetFwdiNext() const { return mEntries[20]; }
  uint32_t GetBwdiPrev() const { return mEntries[21]; }
  int GetFwdiNext(uint32_t& off, int& exist) const;
  int GetBwdiPrev(uint32_t& off, int& exist) const;

 private:
  static uint32_t Entry(uint32_t off, int exist, int flag2);
  static int FwdIndex(int n) { return n >= 0 && n < kSearchEntries ? 19 - n : -1; }
  static int BwdIndex(int n) { return n >= 0 && n < kSearchEntries ? 22 + n : -1; }
  void SetSearch(int entry, uint32_t off, int exist, int flag2, int n);
  int GetParts(int entry, uint32_t& off, int& exist, int& flag2) const;

  uint32_t mEntries[kEntries] = {};
};

// Synchronous information: SYNCI.
class Synci {
 public:
  static constexpr int kAudio = 8;
  static constexpr int kSubPictures = 32;
  static constexpr int kBytes = kAudio * 2 + kSubPictures * 4;

  Synci() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetASynca(uint16_t v, int n);
  uint16_t GetASynca(int n) const;
  void SetSpSynca(uint32_t v, int n);
  uint32_t GetSpSynca(int n) const;

 private:
  uint16_t mASynca[kAudio] = {};
  uint32_t mSpSynca[kSubPictures] = {};
};

// The whole DSI packet data (1017 bytes).
class Dsi {
 public:
  static constexpr int kReservedBytes = 471;
  static constexpr int kBytes =
      DsiGi::kBytes + SmlPbi::kBytes + SmlAgli::kBytes + VobuSri::kBytes + Synci::kBytes + kReservedBytes;

  // The reserved tail is not read.
  void ReadBuf(const uint8_t* buf);
  // The reserved tail is written as zeros.
  void WriteBits(CAppBits& bits) const;

  DsiGi* GetDsiGi() { return &mDsiGi; }
  const DsiGi* GetDsiGi() const { return &mDsiGi; }
  SmlPbi* GetSmlPbi() { return &mSmlPbi; }
  const SmlPbi* GetSmlPbi() const { return &mSmlPbi; }
  SmlAgli* GetSmlAgli() { return &mSmlAgli; }
  const SmlAgli* GetSmlAgli() const { return &mSmlAgli; }
  VobuSri* GetVobuSri() { return &mVobuSri; }
  const VobuSri* GetVobuSri() const { return &mVobuSri; }
  Synci* GetSynci() { return &mSynci; }
  const Synci* GetSynci() const { return &mSynci; }

 private:
  DsiGi mDsiGi;
  SmlPbi mSmlPbi;
  SmlAgli mSmlAgli;
  VobuSri mVobuSri;
  Synci mSynci;
};

static_assert(SmlPbi::kBytes == 148 && Dsi::kBytes == 1017);
