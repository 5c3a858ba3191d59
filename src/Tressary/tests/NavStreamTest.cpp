// Tests of the navigation stream: the system and packet headers, the NAV
// pack layout, template loading with its messages and results, the three
// image rewrites, the HLI status peek, applying the template to VOBUs and
// the SCR raised to the video lead.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "ByteFields.h"
#include "CellNode.h"
#include "MuxStream.h"
#include "NavSchedulerValues.h"
#include "NavStream.h"
#include "PciDsiData.h"
#include "VobTree.h"
#include "VobuNode.h"

namespace {

using filetest::MessageLog;
using filetest::ReadAll;
using filetest::TempFolder;
using filetest::WriteAll;

// Answers come straight from the fields, so a case picks its values. The stream is given this
// object's address, so declare it before the stream that uses it.
class Scheduler : public NavSchedulerValues {
 public:
  int GetStartMode(int) override { return start_mode; }
  bool GetAdjustScr() override { return adjust; }
  double GetVideoLead() override { return lead; }
  int GetAudioStreamCount() override { return audio; }
  int start_mode = 0;
  bool adjust = false;
  double lead = 0;
  int audio = 1;
};

// A template pair of zeros with the highlight fields given.
struct Templates {
  TempFolder folder;
  // 979 and 1017 bytes are the shortest files Open accepts, and together they fill the 1996-byte
  // image. The PCI comes first, so its offsets serve unchanged in the image; the DSI starts at
  // 979.
  std::string pci = std::string(979, '\0');
  std::string dsi = std::string(1017, '\0');

  void SetWord(int at, uint32_t value) { SetMB32(&pci[static_cast<size_t>(at)], value); }
  // Set the bytes first, as they are saved as they stand. A failed ASSERT leaves Write, not the
  // test that called it.
  void Write(NavStream& stream) {
    WriteAll(folder.File("t.pci"), pci);
    WriteAll(folder.File("t.dsi"), dsi);
    ASSERT_EQ(stream.SetPciFile(folder.Wide("t.pci").c_str()), 0);
    ASSERT_EQ(stream.SetDsiFile(folder.Wide("t.dsi").c_str()), 0);
  }
};

uint32_t Word(const uint8_t* image, int at) { return static_cast<uint32_t>(GetMB32(image + at)); }

TEST(NavStream, IdentityAndPaths) {
  NavStream stream(2);
  EXPECT_EQ(stream.GetStreamNumber(), 2);
  EXPECT_EQ(stream.GetStreamClass(), 4);
  EXPECT_EQ(stream.GetStreamType(), 4);
  EXPECT_EQ(stream.GetPayloadBytes(), 1996);
  EXPECT_EQ(stream.SetPciFile(nullptr), 8);
  EXPECT_EQ(stream.SetDsiFile(u"/x.dsi"), 0);
  EXPECT_EQ(MString(stream.GetDsiFile()), MString(u"/x.dsi"));
  EXPECT_EQ(stream.GetPciFile(), nullptr);
}

TEST(NavStream, RewritesWithoutPathsNameThemselves) {
  NavStream stream(1);
  struct Case {
    // Member pointers let one loop drive the three rewrites; without paths each returns 4 and
    // leaves exactly this text as its message.
    int (NavStream::*rewrite)();
    const char* name;
  } cases[] = {{&NavStream::RewriteHliPtm, "RewriteHliPtm()"},
               {&NavStream::RewriteForceBottonN, "RewriteForceBottonN()"},
               {&NavStream::RewriteForRecordableDvd, "RewriteForRecordableDvd()"}};
  for (const Case& c : cases) {
    EXPECT_EQ((stream.*c.rewrite)(), 4) << c.name;
    EXPECT_EQ(stream.GetMessageText().ToUtf8(), c.name);
  }
}

TEST(NavStream, TemplateFilesTooShortOrMissing) {
  // One byte short is an error, surplus bytes are not: 978 of 979 gives 10, 1016 of 1017 gives 11,
  // while 1500 or 2000 bytes load. An absent PCI file gives 8.
  struct Case {
    size_t pciBytes, dsiBytes;
    bool pciThere;
    int result;
    const char* message;
  } cases[] = {
      {978, 1017, true, 10, "E:Cannot read Pci File (%PCI%)"},
      {979, 1016, true, 11, "E:Cannot read Dsi File (%DSI%)"},
      {979, 1017, false, 8, "E:Cannot Open Pci File (%PCI%)"},
      {979, 1500, true, 0, nullptr},
      {2000, 1017, true, 0, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pciBytes) + "/" + std::to_string(c.dsiBytes));
    TempFolder folder;
    if (c.pciThere) WriteAll(folder.File("t.pci"), std::string(c.pciBytes, '\0'));
    WriteAll(folder.File("t.dsi"), std::string(c.dsiBytes, '\x11'));
    NavStream stream(1);
    stream.SetPciFile(folder.Wide("t.pci").c_str());
    stream.SetDsiFile(folder.Wide("t.dsi").c_str());
    MessageLog log;
    EXPECT_EQ(stream.Open(), c.result);
    if (c.message) {
      std::string expected = c.message;
      const std::string pciTag = "%PCI%", dsiTag = "%DSI%";
      if (auto at = expected.find(pciTag); at != std::string::npos)
        expected.replace(at, pciTag.size(), folder.File("t.pci"));
      if (auto at = expected.find(dsiTag); at != std::string::npos)
        expected.replace(at, dsiTag.size(), folder.File("t.dsi"));
      EXPECT_EQ(log.messages, std::vector<std::string>{expected});
      EXPECT_NE(stream.GetImage(), nullptr);  // left allocated
      EXPECT_EQ(stream.GetPciDsi(), nullptr);
    } else {
      EXPECT_TRUE(log.messages.empty());
      ASSERT_NE(stream.GetPciDsi(), nullptr);
      // Index 1995 is the last image byte. Finding 0x11 there after a 2000-byte PCI file of zeros
      // shows that its surplus did not displace the DSI.
      EXPECT_EQ(stream.GetImage()[979 + 1016], 0x11);
    }
  }
}

TEST(NavStream, HighlightTimeOverrides) {
  // Overrides count frames, the image holds 90 kHz ticks: 3003 a frame without PAL, 3600 with it,
  // so 10 becomes 30030 or 36000. Only -1 keeps the template's word here, so 0 must not be taken
  // for unset.
  struct Case {
    bool pal;
    int32_t start, end, select;
    uint32_t sPtm, ePtm, selPtm;
  } cases[] = {
      {false, -1, -1, -1, 1000, 2000, 3000},  // the template's times
      {false, 0, -1, -1, 0, 2000, 3000},      // 0 writes 0
      {false, 10, 20, 30, 30030, 60060, 90090},
      {true, 10, -1, 30, 36000, 2000, 108000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.start);
    Templates t;
    t.SetWord(98, 1000);
    t.SetWord(102, 2000);
    t.SetWord(106, 3000);
    NavStream stream(1);
    t.Write(stream);
    stream.SetPal(c.pal);
    EXPECT_EQ(stream.SetHliOverrides(c.start, c.end, c.select), 0);
    ASSERT_EQ(stream.Open(), 0);
    EXPECT_EQ(Word(stream.GetImage(), 98), c.sPtm);
    EXPECT_EQ(Word(stream.GetImage(), 102), c.ePtm);
    EXPECT_EQ(Word(stream.GetImage(), 106), c.selPtm);
    EXPECT_EQ(stream.GetPciDsi()->GetPci()->GetHli()->GetHlGi()->GetHliSPtm(), c.sPtm);
  }
}

TEST(NavStream, SelectionEndBeforeHighlightStart) {
  // The selection end must lie strictly after the start: 30030 equals it and fails, 30031 passes.
  // 0xFFFFFFFE passes too, so the words are compared as unsigned; signed, it would be -2.
  struct Case {
    uint32_t selectEnd;
    int result;
  } cases[] = {{30030, 53}, {30029, 53}, {30031, 0}, {0xFFFFFFFF, 0}, {0xFFFFFFFE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.selectEnd);
    Templates t;
    t.SetWord(106, c.selectEnd);
    NavStream stream(1);
    t.Write(stream);
    // The file's own start is 0, below each end in the table, so the two failures show that the
    // check uses the overridden start.
    stream.SetHliOverrides(10, -1, -1);  // HLI_S_PTM 30030
    MessageLog log;
    EXPECT_EQ(stream.Open(), c.result);
    if (c.result == 53) {
      EXPECT_EQ(log.messages, std::vector<std::string>{"E:(Can't set HLI_SL_E_PTM before HLI_S_PTM.)"});
    }
  }
}

TEST(NavStream, ForcedButtonModesAndRecordableDiscs) {
  struct Case {
    // The top two bits of both bytes are set to show that they survive. A mode clears the low six
    // only: mode 1 in byte 117, mode 3 in byte 116, mode 2 in both, so 0xC5 becomes 0xC0.
    int mode;
    uint8_t fosl, foac;
  } cases[] = {{0, 0xC5, 0xC3}, {1, 0xC5, 0xC0}, {2, 0xC0, 0xC0}, {3, 0xC0, 0xC3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    Templates t;
    t.pci[116] = '\xC5';
    t.pci[117] = '\xC3';
    t.pci[4] = '\x40';
    NavStream stream(1);
    t.Write(stream);
    if (c.mode == 1) stream.SetForcedButtonMode1();
    if (c.mode == 2) stream.SetForcedButtonMode2();
    if (c.mode == 3) stream.SetForcedButtonMode3();
    // The cases without recordable mode show that bytes 4 and 1005 then stay as loaded. Byte 1005
    // lies in the DSI, at 1005 - 979 = 26.
    stream.SetRecordableMode(c.mode == 2);
    ASSERT_EQ(stream.Open(), 0);
    EXPECT_EQ(stream.GetImage()[116], c.fosl);
    EXPECT_EQ(stream.GetImage()[117], c.foac);
    EXPECT_EQ(stream.GetImage()[4], c.mode == 2 ? 0x00 : 0x40);
    EXPECT_EQ(stream.GetImage()[1005], c.mode == 2 ? 0x01 : 0x00);
  }
}

TEST(NavStream, PeekHliStatus) {
  NavStream none(1);
  int error = -5;
  EXPECT_EQ(none.PeekHliStatus(error), 0);
  EXPECT_EQ(error, 0);

  Templates t;
  t.pci[96] = '\x00';
  t.pci[97] = '\x01';
  NavStream stream(1);
  t.Write(stream);
  EXPECT_EQ(stream.PeekHliStatus(error), 1);
  EXPECT_EQ(error, 0);
  EXPECT_EQ(stream.GetImage(), nullptr);  // closed again
  // The parsed status stays readable after the image is gone, so a caller may still use it once
  // the peek has returned.
  EXPECT_EQ(stream.GetPciDsi()->GetPci()->GetHli()->GetHlGi()->GetHliSs(), 1u);

  NavStream missing(1);
  missing.SetPciFile(u"/nonexistent/t.pci");
  missing.SetDsiFile(u"/nonexistent/t.dsi");
  MessageLog log;
  EXPECT_EQ(missing.PeekHliStatus(error), -1);
  EXPECT_EQ(error, 8);
}

TEST(NavStream, ApplyToVobuStartsTheHighlightOnce) {
  Templates t;
  t.pci[97] = 1;  // HLI_SS 1
  t.SetWord(98, 100);
  t.SetWord(102, 0xFFFFFFFF);
  t.SetWord(106, 0xFFFFFFFF);
  NavStream stream(1);
  t.Write(stream);
  ASSERT_EQ(stream.Open(), 0);
  VobTree tree;
  IlvuInfo* ilvu = tree.AddSet(0)->AddVob()->AddCell(0)->AddIlvu(0);
  VobuNode* a = ilvu->AddVobu(0);
  VobuNode* b = ilvu->AddVobu(0);
  // Both VOBUs carry an offset, so a shift wrongly made twice would show as 200 rather than 150.
  a->SetHliPtsOffset(50);
  b->SetHliPtsOffset(50);
  EXPECT_TRUE(stream.IsFirstPack());
  stream.ApplyToVobu(nullptr, 1);
  EXPECT_TRUE(stream.IsFirstPack());
  stream.ApplyToVobu(a, 1);
  EXPECT_FALSE(stream.IsFirstPack());
  EXPECT_EQ(Word(stream.GetImage(), 98), 150u);
  stream.ApplyToVobu(a, 1);  // the same VOBU again: nothing
  EXPECT_EQ(Word(stream.GetImage(), 98), 150u);
  stream.ApplyToVobu(b, 1);  // applied before: no new highlight
  EXPECT_EQ(Word(stream.GetImage(), 98), 150u);
  // The later VOBU moves HLI_SS from 1 to 2 while the start stays at 100 + 50 = 150.
  EXPECT_EQ(GetMB16(stream.GetImage() + 96), 2);
}

// The NAV pack: its headers at their offsets, the image after them, and
// the SCR raised to the video lead for motion video only.
TEST(NavStream, NavPackLayoutAndScr) {
  // The lead is a lower limit: with the adjustment on, 1000 rises to 5000 but 9000 stays. The
  // adjustment is off in the first case and the start mode is 1 in the last, so both keep 1000.
  struct Case {
    int audio;
    int startMode;
    bool adjust;
    double scr, lead, expectedScr;
  } cases[] = {
      {1, 0, false, 1000, 5000, 1000},
      {3, 0, true, 1000, 5000, 5000},
      {3, 0, true, 9000, 5000, 9000},
      {0, 1, true, 1000, 5000, 1000},
  };
  const uint8_t systemHeader[24] = {0x00, 0x00, 0x01, 0xBB, 0x00, 0x12, 0x80, 0xC4, 0xE1, 0x04, 0xE1, 0x7F,
                                    0xB9, 0xE0, 0xE8, 0xB8, 0xC0, 0x20, 0xBD, 0xE0, 0x3A, 0xBF, 0xE0, 0x02};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.audio * 10 + c.startMode);
    Templates t;
    // Different strides make the two halves distinct, so swapped, shifted or altered bytes show
    // when the file is compared.
    for (size_t k = 0; k < t.pci.size(); ++k) t.pci[k] = static_cast<char>(k * 7);
    for (size_t k = 0; k < t.dsi.size(); ++k) t.dsi[k] = static_cast<char>(k * 3);
    Scheduler scheduler;
    scheduler.audio = c.audio;
    scheduler.start_mode = c.startMode;
    scheduler.adjust = c.adjust;
    scheduler.lead = c.lead;
    NavStream stream(1);
    stream.SetNavScheduler(&scheduler);
    t.Write(stream);
    MuxStream out;
    out.SetFileName(t.folder.Wide("nav.vob").c_str());
    ASSERT_EQ(out.Open(MuxStream::kNew), 0);
    stream.SetMuxStream(&out);
    double scr = c.scr;
    // This refused call must write nothing: the size check below leaves room for one pack only.
    EXPECT_EQ(stream.MakeNavPack(scr, 0), 4);  // not opened
    ASSERT_EQ(stream.Open(), 0);
    ASSERT_EQ(stream.MakeNavPack(scr, 0), 0);
    EXPECT_EQ(scr, c.expectedScr);
    ASSERT_EQ(out.Flush(0), 0);
    ASSERT_EQ(out.Close(), 0);
    const std::string bytes = ReadAll(t.folder.File("nav.vob"));
    ASSERT_EQ(bytes.size(), 2048u);
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
    EXPECT_EQ(std::vector<uint8_t>(p, p + 4), (std::vector<uint8_t>{0, 0, 1, 0xBA}));
    std::vector<uint8_t> expectedHeader(systemHeader, systemHeader + 24);
    // Byte 9 follows the scheduler: it is the audio count shifted left by two, so 3 streams give
    // 0x0C.
    expectedHeader[9] = static_cast<uint8_t>(c.audio << 2);
    EXPECT_EQ(std::vector<uint8_t>(p + 14, p + 38), expectedHeader);
    // The offsets add up: 14 bytes of pack header and 24 of system header reach 38, 7 of packet
    // start and 979 of PCI reach 1024, 7 more and 1017 of DSI reach 2048. Each length includes the
    // substream byte, so 0x03D4 is 980 and 0x03FA is 1018.
    EXPECT_EQ(std::vector<uint8_t>(p + 38, p + 45), (std::vector<uint8_t>{0, 0, 1, 0xBF, 0x03, 0xD4, 0x00}));
    EXPECT_EQ(std::vector<uint8_t>(p + 1024, p + 1031),
              (std::vector<uint8_t>{0, 0, 1, 0xBF, 0x03, 0xFA, 0x01}));
    EXPECT_EQ(bytes.substr(45, 979), t.pci);
    EXPECT_EQ(bytes.substr(1031, 1017), t.dsi);
    const uint32_t base = static_cast<uint32_t>(c.expectedScr);
    // Byte 7 holds SCR bits 12 to 5. 5000 gives 156 and 1000 gives 31, so the raised value must be
    // the one written.
    EXPECT_EQ(static_cast<uint32_t>(p[7]), (base >> 5) & 0xFF);
  }
}

}  // namespace
