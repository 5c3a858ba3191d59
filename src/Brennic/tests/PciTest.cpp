// Tests of the presentation control information: the default and
// round-tripped wire images, the packed accessors (APSTB, button mode,
// colours, adjacent buttons, button positions, ISRC codes and digits), the
// bounds of the indexed getters, and the highlight image kept per object.
#include <gtest/gtest.h>

#include <random>
#include <thread>

#include "MString.h"
#include "NavPackImages.h"
#include "Pci.h"

namespace {

// Offset of RECI in the PCI: 60 bytes of general information, 36 of angle entries and 694 of
// highlight come before it. With its own 189 bytes the PCI ends at 979.
constexpr int kReciStart = 790;

TEST(Pci, DefaultWritesZeroBytesOfEveryPartsSize) {
  EXPECT_EQ(Image(979, 0), WireImage(Pci()));
  EXPECT_EQ(Image(694, 0), WireImage(Hli()));
  EXPECT_EQ(Image(189, 0), WireImage(Reci()));
  EXPECT_EQ(Image(60, 0), WireImage(PciGi()));
}

TEST(Pci, ImagesRoundTripExceptTheReservedTailOfReci) {
  std::mt19937 random(979);
  for (int round = 0; round < 50; ++round) {
    const Image in = RandomImage(random, Pci::kBytes);
    const Image before = in;
    Pci pci;
    pci.ReadBuf(in.data());
    EXPECT_EQ(before, in) << "the input must not change";
    // Only the last 18 bytes of RECI are lost. Byte 170, just before them, holds the sub-picture
    // selection flags and must survive, as must the reserved bits everywhere else.
    EXPECT_EQ(Cleared(in, kReciStart + 171, kReciStart + 188), WireImage(pci));
  }
}

TEST(Pci, ReadingTheWriterOutputGivesEqualFields) {
  Pci pci;
  PciGi* gi = pci.GetPciGi();
  gi->SetNvPckLbn(0x01020304);
  gi->SetVobuCat(0x8001);
  gi->SetVobuUopCtl(0x00ABCDEF);
  gi->SetVobuSPtm(90000);
  gi->SetVobuEPtm(135045);
  gi->SetVobuSeEPtm(135000);
  gi->SetCEltm(0x00012345);
  // Several values sit in the last entry of their table (8 here, 35 and 7 below), where a wrong
  // entry size or count would show first.
  pci.GetNsmlAgli()->GetNsmlAglCDsta(8)->SetAglCDsta(0x7FFFFFFF);
  HlGi* hl = pci.GetHli()->GetHlGi();
  hl->SetHliSs(1);
  hl->SetBtnOfn(200);
  hl->SetBtnNs(36);
  Btnit* b = pci.GetHli()->GetBtnit(35);
  b->GetBtnPosi()->SetEndY(575);
  b->SetAjbtnPosi(1, 2, 3, 4);
  b->SetBtnCmd(0x30, 0);
  pci.GetReci()->GetIsrcSp(7)->SetRecordingNumber(98765);

  const Image image = WireImage(pci);
  Pci back;
  back.ReadBuf(image.data());
  EXPECT_EQ(0x01020304u, back.GetPciGi()->GetNvPckLbn());
  EXPECT_EQ(0x8001u, back.GetPciGi()->GetVobuCat());
  EXPECT_EQ(0x00ABCDEFu, back.GetPciGi()->GetVobuUopCtl());
  EXPECT_EQ(135000u, back.GetPciGi()->GetVobuSeEPtm());
  EXPECT_EQ(0x00012345u, back.GetPciGi()->GetCEltm());
  EXPECT_EQ(0x7FFFFFFFu, back.GetNsmlAgli()->GetNsmlAglCDsta(8)->GetAglCDsta());
  EXPECT_EQ(200u, back.GetHli()->GetHlGi()->GetBtnOfn());
  EXPECT_EQ(36u, back.GetHli()->GetHlGi()->GetBtnNs());
  EXPECT_EQ(575u, back.GetHli()->GetBtnit(35)->GetBtnPosi()->GetEndY());
  EXPECT_EQ(0x01020304u, back.GetHli()->GetBtnit(35)->GetAjbtnPosi());
  EXPECT_EQ(0x30, back.GetHli()->GetBtnit(35)->GetBtnCmd(0));
  EXPECT_EQ(98765, back.GetReci()->GetIsrcSp(7)->GetRecordingNumber());
  // Comparing the whole images also covers the fields that are not checked one by one.
  EXPECT_EQ(image, WireImage(back));
}

TEST(Pci, PackedFieldsOfTheGeneralAndHighlightInformation) {
  PciGi gi;
  gi.SetVobuCat(0x3FFF);
  // SetApstb replaces the whole category: the 14 lower bits set just before are gone afterwards,
  // so it has to come before anything that sets them. The value itself sits in the two top bits,
  // which makes 3 into 0xC000.
  gi.SetApstb(3);
  EXPECT_EQ(0xC000, gi.GetVobuCat());
  gi.SetVobuCat(0xC123);
  EXPECT_EQ(3, gi.GetApstb());

  HlGi hl;
  hl.SetBtnMd(1, 2, 3, 4);
  EXPECT_EQ(0x1234u, hl.GetBtnMd());
  // The group count keeps two bits and each display type three: 5 (101) becomes 1 and 9 (1001)
  // becomes 1, which gives 0x1100.
  hl.SetBtnMd(5, 9, 0, 0);
  EXPECT_EQ(0x1100u, hl.GetBtnMd());
  hl.SetHliSs(0x12345);
  EXPECT_EQ(0x2345u, hl.GetHliSs());
  hl.SetFoacBtnn(0x1FF);
  EXPECT_EQ(0xFFu, hl.GetFoacBtnn());

  BtnColit colit;
  colit.SetSlColi(1, 2, 3, 4, 5, 6, 7, 8);
  EXPECT_EQ(0x12345678u, colit.GetSlColi());
  // Each colour value keeps its low four bits, so 0x1F becomes 15 and 0x12 becomes 2 without
  // spilling into a neighbour.
  colit.SetAcColi(0x1F, 0, 0, 0, 0, 0, 0, 0x12);
  EXPECT_EQ(0xF0000002u, colit.GetAcColi());

  Btnit button;
  // Button numbers keep six bits, so 64 becomes 0.
  button.SetAjbtnPosi(1, 2, 3, 64);
  EXPECT_EQ(0x01020300u, button.GetAjbtnPosi());
  // An index outside 0 to 7 is ignored when writing and reads as 0. The loop below makes sure that
  // no valid byte was hit instead.
  button.SetBtnCmd(7, 8);
  button.SetBtnCmd(7, -1);
  EXPECT_EQ(0, button.GetBtnCmd(8));
  EXPECT_EQ(0, button.GetBtnCmd(-1));
  for (int n = 0; n < 8; ++n) EXPECT_EQ(0, button.GetBtnCmd(n));

  NsmlAglCDsta dsta;
  // Setting 2 must read back as 1, and the address is cut to 31 bits. Clearing the location
  // afterwards must leave the address alone.
  dsta.SetAglCLocation(2);
  dsta.SetAglCDsta(0xFFFFFFFF);
  EXPECT_EQ(1u, dsta.GetAglCLocation());
  EXPECT_EQ(0x7FFFFFFFu, dsta.GetAglCDsta());
  dsta.SetAglCLocation(0);
  EXPECT_EQ(0x7FFFFFFFu, dsta.GetAglCDsta());
}

TEST(Pci, ButtonPositionFieldsAreCutAndIndependent) {
  Btnit button;
  BtnPosi* p = button.GetBtnPosi();
  p->SetBtnColn(7);
  // Eleven bits into a ten-bit field: the extra one must not spill into the colour number. The
  // value is replaced by 100 below, which also checks that a setter clears the old bits before it
  // writes.
  p->SetStartX(0x7FF);
  p->SetEndX(719);
  p->SetAutoActionMode(1);
  p->SetStartY(0);
  p->SetEndY(479);
  p->SetStartX(100);
  EXPECT_EQ(3u, p->GetBtnColn());
  EXPECT_EQ(100u, p->GetStartX());
  EXPECT_EQ(719u, p->GetEndX());
  EXPECT_EQ(1u, p->GetAutoActionMode());
  EXPECT_EQ(479u, p->GetEndY());
  // 11 0001100100 00 1011001111 01 0000000000 00 0111011111
  EXPECT_EQ(Image({0xC6, 0x42, 0xCF, 0x40, 0x01, 0xDF}), WireImage(*p));
}

TEST(Pci, IsrcCodesAndDigits) {
  Isrc isrc;
  EXPECT_EQ(0, isrc.GetValidityFlag());
  // Setting the country code also sets the validity flag, the top bit of byte 0. Small letters are
  // stored as capitals: letters start at 17, so U is 17 + 20 = 37 and S is 17 + 18 = 35.
  isrc.SetCountryCode("us");
  EXPECT_EQ(1, isrc.GetValidityFlag());
  Image image = WireImage(isrc);
  EXPECT_EQ(0x80, image[0]);
  EXPECT_EQ(37, image[1]);
  EXPECT_EQ(35, image[2]);
  EXPECT_EQ(u"US", isrc.GetCountryCode());

  // The hyphen has no code. Its 255 is cut to six bits and stored as 63, which ends the text when
  // it is decoded.
  isrc.SetCopyrightHolderCode("Z9-");
  image = WireImage(isrc);
  EXPECT_EQ(42, image[3]);
  EXPECT_EQ(9, image[4]);
  EXPECT_EQ(63, image[5]);
  EXPECT_EQ(u"Z9", isrc.GetCopyrightHolderCode());
  isrc.SetCountryCode("-A");  // the end of the text comes first
  EXPECT_EQ(u"", isrc.GetCountryCode());
  isrc.SetCountryCode("A");  // nothing past the terminator is read
  EXPECT_EQ(u"A", isrc.GetCountryCode());
  EXPECT_EQ(63, WireImage(isrc)[2]);
  // A null text changes nothing.
  isrc.SetCountryCode(nullptr);
  EXPECT_EQ(u"A", isrc.GetCountryCode());

  isrc.SetRecordingYear(1999);
  // Years and numbers are stored as decimal digits, one per nibble. The five digits fill bytes 7
  // and 8 and the high half of byte 9, hence 0x12, 0x34 and 0x50. Of the year only the last two
  // digits are kept.
  isrc.SetRecordingNumber(12345);
  image = WireImage(isrc);
  EXPECT_EQ(0x99, image[6]);
  EXPECT_EQ(0x12, image[7]);
  EXPECT_EQ(0x34, image[8]);
  EXPECT_EQ(0x50, image[9]);
  EXPECT_EQ(99, isrc.GetRecordingYear());
  EXPECT_EQ(12345, isrc.GetRecordingNumber());
  isrc.SetRecordingYear(2005);
  EXPECT_EQ(5, isrc.GetRecordingYear());
  // 170000 / 10000 is 17, which is 0x11 and leaves 1 in four bits; the other digits are 0.
  isrc.SetRecordingNumber(170000);  // the first digit keeps 17 cut to 4 bits
  EXPECT_EQ(10000, isrc.GetRecordingNumber());
}

TEST(Pci, IsrcCharacterTable) {
  EXPECT_EQ(0, Isrc::EncodeChar('0'));
  EXPECT_EQ(9, Isrc::EncodeChar('9'));
  EXPECT_EQ(17, Isrc::EncodeChar('A'));
  EXPECT_EQ(17, Isrc::EncodeChar('a'));
  EXPECT_EQ(42, Isrc::EncodeChar('z'));
  // Mostly the characters right next to the valid ranges: ':' follows '9', '@' and '[' enclose the
  // capitals, '`' and '{' the small letters.
  for (char c : {'\0', '-', ':', '@', '[', '`', '{', ' '}) EXPECT_EQ(255, Isrc::EncodeChar(c)) << c;
  EXPECT_EQ(u'A', Isrc::DecodeChar(17));
  EXPECT_EQ(u'Z', Isrc::DecodeChar(42));
  // 10 and 16 are the ends of the gap between digits and letters, and 43 is the first code after
  // Z.
  for (uint8_t code : {10, 16, 43, 63}) EXPECT_EQ(0, Isrc::DecodeChar(code)) << int{code};
}

TEST(Pci, IsrcReservedBitsPassThroughTheSetters) {
  // Every reserved bit is set and every data bit is clear: seven bits in byte 0, the top two in
  // each character byte and the low half of byte 9. Each setter must add its data and leave these
  // bits standing.
  const Image in = {0x7F, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0, 0, 0, 0x0F};
  Isrc isrc;
  isrc.ReadBuf(in.data());
  isrc.SetCountryCode("GB");
  isrc.SetCopyrightHolderCode("ABC");
  isrc.SetRecordingNumber(99999);
  const Image out = WireImage(isrc);
  EXPECT_EQ(0xFF, out[0]);
  // G is 17 + 6 = 23, and the two reserved bits stay on top of it.
  EXPECT_EQ(0xC0 | 23, out[1]);
  EXPECT_EQ(0xC0 | 19, out[5]);
  EXPECT_EQ(0x9F, out[9]);
}

TEST(Pci, SubPictureSelectionFlags) {
  Reci reci;
  // Any non-zero argument counts as 1. The first argument is bit 0, so 1, 0, 1, 0 gives 0x05; the
  // opposite order would give 0x0A.
  reci.SetIsrcSpSel(1, 0, 5, 0);
  // Starting at -1 shows an output the getter does not write.
  int a = -1, b = -1, c = -1, d = -1;
  reci.GetIsrcSpSel(a, b, c, d);
  EXPECT_EQ(1, a);
  EXPECT_EQ(0, b);
  EXPECT_EQ(1, c);
  EXPECT_EQ(0, d);
  EXPECT_EQ(0x05, WireImage(reci)[170]);
}

// Mostly checks a table at its last valid index, one past it and at -1; the indexes outside must
// give a null pointer.
TEST(Pci, IndexedGettersRefuseIndexesOutsideTheirTables) {
  Pci pci;
  Hli* hli = pci.GetHli();
  EXPECT_NE(nullptr, hli->GetBtnit(35));
  EXPECT_EQ(nullptr, hli->GetBtnit(36));
  EXPECT_EQ(nullptr, hli->GetBtnit(-1));
  EXPECT_NE(nullptr, hli->GetBtnColit(2));
  EXPECT_EQ(nullptr, hli->GetBtnColit(3));
  EXPECT_EQ(nullptr, hli->GetBtnColit(-1));
  EXPECT_NE(nullptr, pci.GetNsmlAgli()->GetNsmlAglCDsta(8));
  EXPECT_EQ(nullptr, pci.GetNsmlAgli()->GetNsmlAglCDsta(9));
  EXPECT_EQ(nullptr, pci.GetNsmlAgli()->GetNsmlAglCDsta(-1));
  EXPECT_NE(nullptr, pci.GetReci()->GetIsrcA(7));
  EXPECT_EQ(nullptr, pci.GetReci()->GetIsrcA(-1));
  EXPECT_EQ(nullptr, pci.GetReci()->GetIsrcSp(8));
}

TEST(Pci, HighlightImageBelongsToEachObject) {
  Hli a, b;
  a.GetHlGi()->SetBtnNs(3);
  b.GetHlGi()->SetBtnNs(7);
  // Both images are fetched before either is looked at. With one shared buffer the second call
  // would overwrite the first and both would show 7 in byte 17, the button count.
  const uint8_t* imageA = a.InfoToBuf();
  const uint8_t* imageB = b.InfoToBuf();
  EXPECT_NE(imageA, imageB);
  EXPECT_EQ(3, imageA[17]);
  EXPECT_EQ(7, imageB[17]);
  EXPECT_EQ(WireImage(a), Image(imageA, imageA + Hli::kBytes));

  // Two threads serialising their own highlights never see each other's.
  auto work = [](int buttons, bool* ok) {
    Hli hli;
    hli.GetHlGi()->SetBtnNs(static_cast<uint32_t>(buttons));
    // The highlight is serialised anew in each round, and one wrong count leaves the flag false
    // for good. Each thread has its own flag, read after the joins.
    for (int k = 0; k < 2000; ++k) *ok = *ok && hli.InfoToBuf()[17] == buttons;
  };
  bool ok1 = true, ok2 = true;
  std::thread t1(work, 11, &ok1), t2(work, 22, &ok2);
  t1.join();
  t2.join();
  EXPECT_TRUE(ok1);
  EXPECT_TRUE(ok2);
}

TEST(Pci, HighlightBufToInfo) {
  Hli hli;
  hli.GetHlGi()->SetBtnOfn(200);
  // A null image leaves the fields as they are and still returns the object.
  EXPECT_EQ(&hli, hli.BufToInfo(nullptr));
  EXPECT_EQ(200u, hli.GetHlGi()->GetBtnOfn());

  std::mt19937 random(694);
  const Image in = RandomImage(random, Hli::kBytes);
  EXPECT_EQ(&hli, hli.BufToInfo(in.data()));
  // All 694 bytes must come back, reserved bits included; unlike RECI the highlight part has no
  // tail that is dropped.
  EXPECT_EQ(in, Image(hli.InfoToBuf(), hli.InfoToBuf() + Hli::kBytes));
  // Its own image handed back parses to the same fields.
  Hli copy = hli;
  hli.BufToInfo(hli.InfoToBuf());
  EXPECT_EQ(WireImage(copy), WireImage(hli));
}

}  // namespace
