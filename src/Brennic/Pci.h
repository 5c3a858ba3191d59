// Pci: the presentation control information that opens every VOBU's
// navigation pack, 979 bytes of packet data: general information (PciGi),
// the non-seamless angle destinations (NsmlAgli), the highlight information
// of menu buttons (Hli) and the ISRC recording information (Reci).
//
// Every part parses itself from its big-endian wire image (ReadBuf, which
// never changes the buffer it is given) and appends its wire image to a bit
// writer (WriteBits). Reserved fields are kept as read and written back, with
// one exception: the last 18 bytes of RECI are always written as zeros.
// Values given to the setters are cut to their field widths; indexed getters
// give null (or 0) for an index outside the table, and indexed setters then
// do nothing.
//
// Stored form (byte offsets in the packet data, all numbers big-endian):
//   0-59    PCI_GI    NV_PCK_LBN(4) VOBU_CAT(2) reserved(2) VOBU_UOP_CTL(4)
//                     VOBU_S_PTM(4) VOBU_E_PTM(4) VOBU_SE_E_PTM(4)
//                     C_ELTM(4) VOBU_ISRC(32)
//   60-95   NSML_AGLI 9 x (flag:1 address:31)
//   96-789  HLI       HL_GI(22) 3 x BTN_COLIT(8) 36 x BTNIT(18)
//   790-978 RECI      ISRC_V(10) 8 x ISRC_A(10) 8 x ISRC_SP(10)
//                     ISRC_SP_SEL(1) reserved(18)
#pragma once

#include <cstdint>

class CAppBits;
class MString;

// General information: PCI_GI.
class PciGi {
 public:
  static constexpr int kBytes = 60;
  static constexpr int kIsrcBytes = 32;

  PciGi();
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetNvPckLbn(uint32_t v) { mNvPckLbn = v; }
  uint32_t GetNvPckLbn() const { return mNvPckLbn; }
  // VOBU_CAT; its top two bits are the analogue protection (APSTB).
  void SetVobuCat(uint16_t v) { mVobuCat = v; }
  uint16_t GetVobuCat() const { return mVobuCat; }
  // Replaces the whole of VOBU_CAT by a in its top two bits.
  void SetApstb(int a) { mVobuCat = static_cast<uint16_t>(static_cast<uint32_t>(a) << 14); }
  int GetApstb() const { return mVobuCat >> 14; }
  void SetVobuUopCtl(uint32_t v) { mVobuUopCtl = v; }
  uint32_t GetVobuUopCtl() const { return mVobuUopCtl; }
  void SetVobuSPtm(uint32_t v) { mVobuSPtm = v; }
  uint32_t GetVobuSPtm() const { return mVobuSPtm; }
  void SetVobuEPtm(uint32_t v) { mVobuEPtm = v; }
  uint32_t GetVobuEPtm() const { return mVobuEPtm; }
  void SetVobuSeEPtm(uint32_t v) { mVobuSeEPtm = v; }
  uint32_t GetVobuSeEPtm() const { return mVobuSeEPtm; }
  // The cell elapsed time as its raw 32-bit value (BCD hh mm ss ff).
  void SetCEltm(uint32_t v) { mCEltm = v; }
  uint32_t GetCEltm() const { return mCEltm; }
  // VOBU_ISRC: 32 bytes kept as they stand.
  void SetVobuIsrc(const uint8_t* bytes);
  const uint8_t* GetVobuIsrc() const { return mVobuIsrc; }

 private:
  uint32_t mNvPckLbn;
  uint16_t mVobuCat;
  uint16_t mReserved;
  uint32_t mVobuUopCtl;
  uint32_t mVobuSPtm;
  uint32_t mVobuEPtm;
  uint32_t mVobuSeEPtm;
  uint32_t mCEltm;
  uint8_t mVobuIsrc[kIsrcBytes];
};

// One non-seamless angle destination: NSML_AGL_Cn_DSTA.
class NsmlAglCDsta {
 public:
  static constexpr int kBytes = 4;

  NsmlAglCDsta() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // The flag becomes 1 for any f other than 0.
  void SetAglCLocation(uint32_t f);
  uint32_t GetAglCLocation() const { return mWord >> 31; }
  // The low 31 bits of a.
  void SetAglCDsta(uint32_t a);
  uint32_t GetAglCDsta() const { return mWord & 0x7FFFFFFF; }

 private:
  uint32_t mWord = 0;  // flag in bit 31, address below
};

// The non-seamless angle destinations of angles 1 to 9: NSML_AGLI.
class NsmlAgli {
 public:
  static constexpr int kAngles = 9;
  static constexpr int kBytes = kAngles * NsmlAglCDsta::kBytes;

  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;
  NsmlAglCDsta* GetNsmlAglCDsta(int n);
  const NsmlAglCDsta* GetNsmlAglCDsta(int n) const;

 private:
  NsmlAglCDsta mDsta[kAngles];
};

// Highlight general information: HL_GI.
class HlGi {
 public:
  static constexpr int kBytes = 22;

  HlGi() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetHliSs(uint32_t v) { mHliSs = v & 0xFFFF; }
  uint32_t GetHliSs() const { return mHliSs; }
  void SetHliSPtm(uint32_t v) { mHliSPtm = v; }
  uint32_t GetHliSPtm() const { return mHliSPtm; }
  void SetHliEPtm(uint32_t v) { mHliEPtm = v; }
  uint32_t GetHliEPtm() const { return mHliEPtm; }
  void SetBtnSlEPtm(uint32_t v) { mBtnSlEPtm = v; }
  uint32_t GetBtnSlEPtm() const { return mBtnSlEPtm; }
  // BTN_MD, from its top bit: 2 reserved bits, the number of button groups
  // (bits 13-12), then the display types of groups 1, 2 and 3 (bits 10-8,
  // 6-4, 2-0), each after a reserved bit.
  void SetBtnMd(uint32_t v) { mBtnMd = v & 0xFFFF; }
  void SetBtnMd(uint32_t groups, uint32_t g1, uint32_t g2, uint32_t g3);
  uint32_t GetBtnMd() const { return mBtnMd; }
  void SetBtnOfn(uint32_t v) { mBtnOfn = v & 0xFF; }
  uint32_t GetBtnOfn() const { return mBtnOfn; }
  void SetBtnNs(uint32_t v) { mBtnNs = v & 0xFF; }
  uint32_t GetBtnNs() const { return mBtnNs; }
  void SetNslBtnNs(uint32_t v) { mNslBtnNs = v & 0xFF; }
  uint32_t GetNslBtnNs() const { return mNslBtnNs; }
  void SetFoslBtnn(uint32_t v) { mFoslBtnn = v & 0xFF; }
  uint32_t GetFoslBtnn() const { return mFoslBtnn; }
  void SetFoacBtnn(uint32_t v) { mFoacBtnn = v & 0xFF; }
  uint32_t GetFoacBtnn() const { return mFoacBtnn; }

 private:
  uint32_t mHliSs = 0;
  uint32_t mHliSPtm = 0;
  uint32_t mHliEPtm = 0;
  uint32_t mBtnSlEPtm = 0;
  uint32_t mBtnMd = 0;
  uint32_t mBtnOfn = 0;
  uint32_t mBtnNs = 0;
  uint32_t mNslBtnNs = 0;
  uint32_t mReserved = 0;
  uint32_t mFoslBtnn = 0;
  uint32_t mFoacBtnn = 0;
};

// One button colour table entry: BTN_COLIT. Each word holds four colour
// codes and four contrasts, 4 bits each, the first in bits 31-28.
class BtnColit {
 public:
  static constexpr int kBytes = 8;

  BtnColit() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  void SetSlColi(uint32_t v) { mSlColi = v; }
  void SetSlColi(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t k1, uint32_t k2, uint32_t k3,
                 uint32_t k4);
  uint32_t GetSlColi() const { return mSlColi; }
  void SetAcColi(uint32_t v) { mAcColi = v; }
  void SetAcColi(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, uint32_t k1, uint32_t k2, uint32_t k3,
                 uint32_t k4);
  uint32_t GetAcColi() const { return mAcColi; }

 private:
  uint32_t mSlColi = 0;  // selection colours
  uint32_t mAcColi = 0;  // action colours
};

// The position part of a button entry (6 bytes on the wire).
class BtnPosi {
 public:
  static constexpr int kBytes = 6;

  BtnPosi() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // The button colour table number (0 = none), 2 bits.
  void SetBtnColn(uint32_t v) { mBtnColn = static_cast<uint16_t>(v & 0x3); }
  uint32_t GetBtnColn() const { return mBtnColn; }
  void SetStartX(uint32_t v) { mStartX = static_cast<uint16_t>(v & 0x3FF); }
  uint32_t GetStartX() const { return mStartX; }
  void SetEndX(uint32_t v) { mEndX = static_cast<uint16_t>(v & 0x3FF); }
  uint32_t GetEndX() const { return mEndX; }
  void SetAutoActionMode(uint32_t v) { mAutoActionMode = static_cast<uint16_t>(v & 0x3); }
  uint32_t GetAutoActionMode() const { return mAutoActionMode; }
  void SetStartY(uint32_t v) { mStartY = static_cast<uint16_t>(v & 0x3FF); }
  uint32_t GetStartY() const { return mStartY; }
  void SetEndY(uint32_t v) { mEndY = static_cast<uint16_t>(v & 0x3FF); }
  uint32_t GetEndY() const { return mEndY; }

 private:
  uint16_t mBtnColn = 0;
  uint16_t mStartX = 0;
  uint16_t mReserved1 = 0;
  uint16_t mEndX = 0;
  uint16_t mAutoActionMode = 0;
  uint16_t mStartY = 0;
  uint16_t mReserved2 = 0;
  uint16_t mEndY = 0;
};

// One button: BTNIT.
class Btnit {
 public:
  static constexpr int kBytes = 18;
  static constexpr int kCmdBytes = 8;

  Btnit() = default;
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  BtnPosi* GetBtnPosi() { return &mPosi; }
  const BtnPosi* GetBtnPosi() const { return &mPosi; }
  // AJBTN_POSI: the upper, lower, left and right adjacent buttons, each in
  // the low 6 bits of one byte, upper in the most significant byte.
  void SetAjbtnPosi(uint32_t v) { mAjbtnPosi = v; }
  void SetAjbtnPosi(uint32_t upper, uint32_t lower, uint32_t left, uint32_t right);
  uint32_t GetAjbtnPosi() const { return mAjbtnPosi; }
  // The button command in its 8-byte form, byte by byte.
  void SetBtnCmd(uint8_t b, int n);
  uint8_t GetBtnCmd(int n) const;

 private:
  BtnPosi mPosi;
  uint32_t mAjbtnPosi = 0;
  uint8_t mBtnCmd[kCmdBytes] = {};
};

// Highlight information: HLI.
class Hli {
 public:
  static constexpr int kColits = 3;
  static constexpr int kButtons = 36;
  static constexpr int kBytes = HlGi::kBytes + kColits * BtnColit::kBytes + kButtons * Btnit::kBytes;

  Hli();
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // Writes the HLI into this object's own 694-byte image and returns it;
  // the image stays valid until the next InfoToBuf on the same object.
  uint8_t* InfoToBuf();
  // Copies 694 bytes from buf into the image and parses them; a null buf
  // changes nothing. Returns this object.
  Hli* BufToInfo(const uint8_t* buf);

  HlGi* GetHlGi() { return &mHlGi; }
  const HlGi* GetHlGi() const { return &mHlGi; }
  BtnColit* GetBtnColit(int n);
  const BtnColit* GetBtnColit(int n) const;
  Btnit* GetBtnit(int n);
  const Btnit* GetBtnit(int n) const;

 private:
  HlGi mHlGi;
  BtnColit mBtnColit[kColits];
  Btnit mBtnit[kButtons];
  uint8_t mImage[kBytes];
};

// One ISRC entry (10 bytes). The validity flag is set by each of the four
// setters. Characters are coded in 6 bits: "0"-"9" as 0-9 and the letters
// (either case) as 17-42; any other character is stored as 63 and, like
// every code outside those ranges, reads back as the end of the text.
class Isrc {
 public:
  static constexpr int kBytes = 10;

  Isrc();
  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  // The first two (country) or three (copyright holder) characters of s;
  // positions past the end of s are stored as the end of the text. A null
  // s changes nothing.
  void SetCountryCode(const char* s);
  MString GetCountryCode() const;
  void SetCopyrightHolderCode(const char* s);
  MString GetCopyrightHolderCode() const;
  // The two digits of y modulo 100.
  void SetRecordingYear(int y);
  int GetRecordingYear() const;
  // Five decimal digits; the first keeps (v / 10000) cut to 4 bits.
  void SetRecordingNumber(int v);
  int GetRecordingNumber() const;
  int GetValidityFlag() const { return mBytes[0] >> 7; }

  // The 6-bit code of a character (255 when it has none) and back (0 for
  // a code without a character).
  static uint8_t EncodeChar(char c);
  static char16_t DecodeChar(uint8_t code);

 private:
  void SetValidityFlag() { mBytes[0] |= 0x80; }
  void SetCode(int byte, char c);
  MString GetCodes(int first, int count) const;
  void SetDigits(int byte, unsigned high, unsigned low);

  uint8_t mBytes[kBytes];  // the wire image
};

// Recording information: RECI.
class Reci {
 public:
  static constexpr int kEntries = 8;
  static constexpr int kReservedBytes = 18;
  static constexpr int kBytes = (1 + 2 * kEntries) * Isrc::kBytes + 1 + kReservedBytes;

  Reci() = default;
  // The reserved bytes are not read.
  void ReadBuf(const uint8_t* buf);
  // The reserved bytes are written as zeros.
  void WriteBits(CAppBits& bits) const;

  Isrc* GetIsrcV() { return &mIsrcV; }
  const Isrc* GetIsrcV() const { return &mIsrcV; }
  Isrc* GetIsrcA(int n);
  const Isrc* GetIsrcA(int n) const;
  Isrc* GetIsrcSp(int n);
  const Isrc* GetIsrcSp(int n) const;
  // Selections 1 to 4 in bits 0 to 3; any value other than 0 sets its bit.
  void SetIsrcSpSel(int a, int b, int c, int d);
  void GetIsrcSpSel(int& a, int& b, int& c, int& d) const;

 private:
  Isrc mIsrcV;
  Isrc mIsrcA[kEntries];
  Isrc mIsrcSp[kEntries];
  uint8_t mIsrcSpSel = 0;
};

// The whole PCI packet data (979 bytes).
class Pci {
 public:
  static constexpr int kBytes = PciGi::kBytes + NsmlAgli::kBytes + Hli::kBytes + Reci::kBytes;

  void ReadBuf(const uint8_t* buf);
  void WriteBits(CAppBits& bits) const;

  PciGi* GetPciGi() { return &mPciGi; }
  const PciGi* GetPciGi() const { return &mPciGi; }
  NsmlAgli* GetNsmlAgli() { return &mNsmlAgli; }
  const NsmlAgli* GetNsmlAgli() const { return &mNsmlAgli; }
  Hli* GetHli() { return &mHli; }
  const Hli* GetHli() const { return &mHli; }
  Reci* GetReci() { return &mReci; }
  const Reci* GetReci() const { return &mReci; }

 private:
  PciGi mPciGi;
  NsmlAgli mNsmlAgli;
  Hli mHli;
  Reci mReci;
};

static_assert(Hli::kBytes == 694 && Reci::kBytes == 189 && Pci::kBytes == 979);
