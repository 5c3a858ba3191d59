// Tests of the title-set and video-manager attribute records: their
// defaults, the values each setter refuses, the language codes, the key
// rules, the copy-management gates, the region mask and the text limits;
// and that no key text reaches any output.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "SGIDiscAttributes.h"
#include "SGIPlaybackAttributes.h"

namespace {

// Checks the attribute records through their public setters and getters alone, with no script read
// and no project made. A test builds a fresh record, writes to it and reads it back, often from a
// table of cases whose rows hold the input and the expected reading. Mind the result codes: the
// language and multichannel calls return 0 on success and -1 on refusal, while SetTitleKey returns
// 1 for a key it takes and 0 for one it refuses. Setters without a result show a refusal by
// leaving the field as it was. AudioCode and SubpictCode turn a refused getter into "<refused>",
// which is too long to be mistaken for a two-character code.
std::string AudioCode(const CVTSAttr& attr, int32_t s) {
  char16_t buffer[3] = {u'?', u'?', u'?'};
  if (attr.GetLangCode_Audio(s, buffer) != 0) return "<refused>";
  return MString(buffer).ToUtf8();
}

std::string SubpictCode(const CVTSAttr& attr, int32_t s) {
  // The buffer starts without a terminator, so a getter that returns 0 has to write one as well as
  // the characters.
  char16_t buffer[3] = {u'?', u'?', u'?'};
  if (attr.GetLangCode_Subpict(s, buffer) != 0) return "<refused>";
  return MString(buffer).ToUtf8();
}

TEST(SGIVTSAttr, NewRecordDefaults) {
  const CVTSAttr attr;
  EXPECT_EQ(attr.GetMenuDisplayMode(), 2);
  EXPECT_EQ(attr.GetTitleDisplayMode(), 2);
  EXPECT_EQ(attr.GetApplicationType(), 0);
  for (int32_t s = 0; s < CVTSAttr::kAudioStreams; ++s) {
    EXPECT_EQ(AudioCode(attr, s), "en") << s;
    EXPECT_EQ(attr.GetAudioType(s), 0) << s;
  }
  for (int32_t s = 0; s < CVTSAttr::kSubpictStreams; ++s) {
    EXPECT_EQ(SubpictCode(attr, s), "en") << s;
    // Sub-picture types start at 1, not at 0 as the audio types do; 0 is a value SetSubpictType
    // refuses.
    EXPECT_EQ(attr.GetSubpictType(s), 1) << s;
  }
  uint8_t block[CVTSAttr::kMultiChannelBytes];
  // Stream 7 is the last audio stream. The assertion stops the test on a refusal, because block is
  // uninitialised and is read next.
  ASSERT_EQ(attr.GetMU_AST_ATR(7, block), 0);
  EXPECT_EQ(std::vector<uint8_t>(block, block + 24), std::vector<uint8_t>(24, 0));
  EXPECT_EQ(MString(attr.GetTitleKey()).ToUtf8(), "");
}

// Each setter, a value it takes, then a value the script's vocabulary
// offers but the field refuses: the first stays.
TEST(SGIVTSAttr, RefusedValuesLeaveTheField) {
  struct Case {
    const char* field;
    // std::function lets a member function pointer and a lambda share the column. The lambdas are
    // there for fields that also need a stream number, which they fix.
    std::function<void(CVTSAttr&, int32_t)> set;
    std::function<int32_t(const CVTSAttr&)> get;
    // Where NewRecordDefaults shows the default, this value differs from it (display modes 1 and 0
    // against 2, sub-picture type 2 against 1), so a setter that does nothing fails the first
    // check.
    int32_t taken;
    int32_t refused;
  };
  // A refusal is not just an upper bound. The sub-picture extension takes 16 but refuses 4, and
  // takes 9 but refuses 13, so a range check in the setter would fail these rows.
  const std::vector<Case> cases = {
      {"menu aspect 3x4_Panscan", &CVTSAttr::SetMenuAspectRatio, &CVTSAttr::GetMenuAspectRatio, 1, 2},
      {"title aspect 3x4_Panscan", &CVTSAttr::SetTitleAspectRatio, &CVTSAttr::GetTitleAspectRatio, 1, 2},
      {"menu display NotSpecified", &CVTSAttr::SetMenuDisplayMode, &CVTSAttr::GetMenuDisplayMode, 1, 3},
      {"title display NotSpecified", &CVTSAttr::SetTitleDisplayMode, &CVTSAttr::GetTitleDisplayMode, 0, 3},
      {"application type", &CVTSAttr::SetApplicationType, &CVTSAttr::GetApplicationType, 1, 2},
      {"menu letterboxed", &CVTSAttr::SetMenuLetterBoxed, &CVTSAttr::GetMenuLetterBoxed, 1, 2},
      {"film/camera", &CVTSAttr::SetTitleFilmCameraMode, &CVTSAttr::GetTitleFilmCameraMode, 1, -1},
      {"audio extension 4 then 5", [](CVTSAttr& a, int32_t v) { a.SetAudioLangCodeExt(3, v); },
       [](const CVTSAttr& a) { return a.GetAudioLangCodeExt(3); }, 4, 5},
      {"audio mode", [](CVTSAttr& a, int32_t v) { a.SetAudioApplicationMode(0, v); },
       [](const CVTSAttr& a) { return a.GetAudioApplicationMode(0); }, 2, 3},
      {"sub-picture type", [](CVTSAttr& a, int32_t v) { a.SetSubpictType(31, v); },
       [](const CVTSAttr& a) { return a.GetSubpictType(31); }, 2, 0},
      {"sub-picture extension 16 then 4", [](CVTSAttr& a, int32_t v) { a.SetSubpictLangCodeExt(5, v); },
       [](const CVTSAttr& a) { return a.GetSubpictLangCodeExt(5); }, 16, 4},
      {"sub-picture extension 9 then 13", [](CVTSAttr& a, int32_t v) { a.SetSubpictLangCodeExt(5, v); },
       [](const CVTSAttr& a) { return a.GetSubpictLangCodeExt(5); }, 9, 13},
  };
  for (const Case& c : cases) {
    CVTSAttr attr;
    c.set(attr, c.taken);
    EXPECT_EQ(c.get(attr), c.taken) << c.field;
    // The refused value must neither be stored nor reset the field. For the sub-picture type the
    // steps are default 1, set 2, then 0 is refused and 2 is still read, not 1.
    c.set(attr, c.refused);
    EXPECT_EQ(c.get(attr), c.taken) << c.field;
  }
}

TEST(SGIVTSAttr, SubpictureExtensionsGiveBackWhatWasSet) {
  // 4 and 13 are missing because the setter refuses them, as the table above shows; 8, 10, 11 and
  // 12 are simply not covered here.
  for (const int32_t extension : {0, 1, 2, 3, 5, 6, 7, 9, 14, 15, 16}) {
    CVTSAttr attr;
    attr.SetSubpictLangCodeExt(0, extension);
    EXPECT_EQ(attr.GetSubpictLangCodeExt(0), extension);
  }
}

TEST(SGIVTSAttr, StreamIndexesOutsideTheRecordAreRefused) {
  CVTSAttr attr;
  // These setters return nothing, so the out-of-range writes can be judged only by the getters
  // further down.
  attr.SetAudioType(8, 1);
  attr.SetSubpictType(32, 2);
  attr.SetSubpictType(-1, 2);
  // A getter answers -1 for a bad index, which cannot be confused with the valid type 0.
  EXPECT_EQ(attr.GetAudioType(8), -1);
  EXPECT_EQ(attr.GetAudioType(-1), -1);
  EXPECT_EQ(attr.GetSubpictType(32), -1);
  EXPECT_EQ(attr.GetApplicationInfoAudio(8), -1);
  EXPECT_EQ(attr.SetLangCode_Audio(8, u"fr"), -1);
  EXPECT_EQ(attr.SetLangCode_Subpict(32, u"fr"), -1);
  EXPECT_EQ(AudioCode(attr, 8), "<refused>");
  uint8_t block[CVTSAttr::kMultiChannelBytes] = {};
  EXPECT_EQ(attr.SetMU_AST_ATR(8, block), -1);
  EXPECT_EQ(attr.GetMU_AST_ATR(-1, block), -1);
  // Nothing leaked into the neighbours.
  EXPECT_EQ(attr.GetAudioType(7), 0);
  // Streams 31 and 0 lie next to the refused indexes 32 and -1. Both still read the default 1, not
  // the 2 that was offered.
  EXPECT_EQ(attr.GetSubpictType(31), 1);
  EXPECT_EQ(attr.GetSubpictType(0), 1);
}

TEST(SGIVTSAttr, LanguageCodesKeepTwoCharacters) {
  CVTSAttr attr;
  // Text that is too long is cut and still counts as a success: "deu" is stored as "de".
  EXPECT_EQ(attr.SetLangCode_Audio(2, u"deu"), 0);
  EXPECT_EQ(AudioCode(attr, 2), "de");
  EXPECT_EQ(attr.SetLangCode_Subpict(4, u"japanese"), 0);
  EXPECT_EQ(SubpictCode(attr, 4), "ja");
  // A single character is also taken and comes back without padding.
  EXPECT_EQ(attr.SetLangCode_Audio(3, u"x"), 0);
  EXPECT_EQ(AudioCode(attr, 3), "x");
  // Missing text or buffer: -1, nothing changed.
  EXPECT_EQ(attr.SetLangCode_Audio(2, nullptr), -1);
  EXPECT_EQ(attr.GetLangCode_Subpict(4, nullptr), -1);
  // Stream 2 keeps "de" after the null text, and stream 0 shows that the earlier writes stayed in
  // their own streams.
  EXPECT_EQ(AudioCode(attr, 2), "de");
  EXPECT_EQ(AudioCode(attr, 0), "en");
}

TEST(SGIVTSAttr, MultichannelBlockAndInformationByte) {
  CVTSAttr attr;
  uint8_t in[CVTSAttr::kMultiChannelBytes];
  // The bytes run upwards from 0xA0 without repeating, so a shifted, swapped or missing byte shows
  // in the comparison.
  for (int i = 0; i < CVTSAttr::kMultiChannelBytes; ++i) in[i] = static_cast<uint8_t>(0xA0 + i);
  ASSERT_EQ(attr.SetMU_AST_ATR(6, in), 0);
  uint8_t out[CVTSAttr::kMultiChannelBytes] = {};
  ASSERT_EQ(attr.GetMU_AST_ATR(6, out), 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 24), std::vector<uint8_t>(in, in + 24));
  // out still holds the pattern of stream 6, so the zeros expected here have to be written by this
  // call.
  ASSERT_EQ(attr.GetMU_AST_ATR(5, out), 0);
  EXPECT_EQ(std::vector<uint8_t>(out, out + 24), std::vector<uint8_t>(24, 0));
  // The value is narrowed to its low byte, not refused: 0x1FE is read back as 0xFE.
  attr.SetApplicationInfoAudio(1, 0x1FE);
  EXPECT_EQ(attr.GetApplicationInfoAudio(1), 0xFE);
}

TEST(SGICmiAttr, TitleKeysAreDigitsOnly) {
  struct Case {
    const char16_t* key;
    int32_t result;
    const char* stored;
  };
  // The first twelve characters decide. In "12345678901x3" the x is the 12th, so the key is
  // refused, while in "123456789012abc" the letters start at the 13th and are dropped.
  const Case cases[] = {
      {u"123456789012", 1, "123456789012"},
      {u"12345", 1, "12345"},
      {u"1234567890123", 1, "123456789012"},  // the 13th character is not looked at
      {u"12345678901x3", 0, "777"},
      {u"12a45", 0, "777"},
      {u"123456789012abc", 1, "123456789012"},
      {nullptr, 0, "777"},
  };
  for (const Case& c : cases) {
    CCmiAttr cmi;
    // A known key goes in first, so that a refusal, which keeps "777", can be told from one that
    // clears the field.
    ASSERT_EQ(cmi.SetTitleKey(u"777"), 1);
    EXPECT_EQ(cmi.SetTitleKey(c.key), c.result) << c.stored;
    EXPECT_EQ(MString(cmi.GetTitleKey()).ToUtf8(), c.stored);
  }
  CCmiAttr cmi;
  // Unlike the title key, these two take letters. They are cut to their length: seven letters
  // become five, fourteen become twelve.
  cmi.SetEncryptedTitleKey(u"ABCDEFG");
  cmi.SetDiscKey(u"ABCDEFGHIJKLMN");
  EXPECT_EQ(MString(cmi.GetEncryptedTitleKey()).ToUtf8(), "ABCDE");
  EXPECT_EQ(MString(cmi.GetDiscKey()).ToUtf8(), "ABCDEFGHIJKL");
}

TEST(SGICmiAttr, CGMSAndAPSFollowTheirGates) {
  struct Case {
    int32_t cpm, cgms, aps;
    int32_t wantCGMS, wantAPS;
  };
  // CGMS is kept when CPM is 1, and APS when CGMS is 3. In the second row CGMS 2 stays but APS 2
  // reads back as 0.
  const Case cases[] = {
      {0, 3, 2, 0, 0},  // not marked: no CGMS, so no APS either
      {1, 2, 2, 2, 0},
      {1, 3, 2, 3, 2},
      {1, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    CVideoMgrInfo info;
    // The outer gate is set first. The rows say nothing about what happens when CPM or CGMS
    // changes after the fields that depend on it.
    info.SetCPM(c.cpm);
    info.SetCGMS(c.cgms);
    info.SetAPS(c.aps);
    EXPECT_EQ(info.GetCGMS(), c.wantCGMS) << c.cpm << c.cgms;
    EXPECT_EQ(info.GetAPS(), c.wantAPS) << c.cpm << c.cgms;
    CVTSAttr attr;
    attr.SetCPM(c.cpm);
    attr.SetCGMS(c.cgms);
    attr.SetAPS(c.aps);
    EXPECT_EQ(attr.GetCGMS(), c.wantCGMS);
    EXPECT_EQ(attr.GetAPS(), c.wantAPS);
  }
}

TEST(SGICmiAttr, KeysSurviveACopy) {
  CVideoMgrInfo info;
  info.SetDiscKey(u"ABCDEFGHIJKL");
  info.SetCPS(1);
  CVTSAttr attr;
  attr.SetTitleKey(u"000000000042");
  attr.SetEncryptedTitleKey(u"98765");
  const CVideoMgrInfo infoCopy = info;
  const CVTSAttr attrCopy = attr;
  // Changing the originals after the copy would show through if a copy shared their key storage.
  info.SetDiscKey(u"X");
  attr.SetTitleKey(u"1");
  EXPECT_EQ(MString(infoCopy.GetDiscKey()).ToUtf8(), "ABCDEFGHIJKL");
  EXPECT_EQ(infoCopy.GetCPS(), 1);
  EXPECT_EQ(MString(attrCopy.GetTitleKey()).ToUtf8(), "000000000042");
  EXPECT_EQ(MString(attrCopy.GetEncryptedTitleKey()).ToUtf8(), "98765");
}

TEST(SGICmiAttr, NoKeyTextReachesAnyOutput) {
  filetest::MessageLog messages;
  testing::internal::CaptureStderr();
  CVideoMgrInfo info;
  info.SetDiscKey(u"DISCKEY12345");
  CVTSAttr attr;
  attr.SetTitleKey(u"314159265358");
  // The 12th character is a letter, so this key is refused; a refusal must not quote the key it
  // turns down.
  attr.SetTitleKey(u"27182818284x");
  attr.SetEncryptedTitleKey(u"ENCKY");
  // The records' reports still reach the standard error stream.
  CPGCAttr pgc;
  // This provokes a report on purpose. Without it, a capture that caught nothing would pass the
  // search below.
  pgc.GetUOP(4);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("no<4>"), std::string::npos);
  std::string all = errors;
  for (const std::string& m : messages.messages) all += m;
  // The search uses the leading part of the keys, so a shortened key in a message is found too.
  for (const char* key : {"DISCKEY", "314159", "271828", "ENCKY"})
    EXPECT_EQ(all.find(key), std::string::npos) << key;
}

TEST(SGIVideoMgrInfo, NewRecordDefaults) {
  const CVideoMgrInfo info;
  std::vector<int32_t> regions;
  for (int32_t n = 1; n <= 8; ++n) regions.push_back(info.GetRegionalArea(n));
  EXPECT_EQ(regions, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 1, 1}));
  EXPECT_EQ(info.GetDisplayMode(), 2);
  EXPECT_EQ(info.GetTrackPath(), 1);
  EXPECT_EQ(info.GetEncryptKey(), 1);
  EXPECT_EQ(info.GetDiscSide(), 1);
  EXPECT_EQ(info.GetVolumeNumber(), 1);
  EXPECT_EQ(info.GetNumberOfVolumes(), 1);
  EXPECT_EQ(info.GetLayerType(), 0);
}

TEST(SGIVideoMgrInfo, RegionBits) {
  CVideoMgrInfo info;
  info.SetRegionalArea(1, 1);  // "Region1" = "NotPlay"
  // Region n sits at bit 8 - n. A new record has regions 7 and 8 set, 0x02 + 0x01 = 0x03, and
  // region 1 adds 0x80, which makes 0x83.
  EXPECT_EQ(info.GetRegionMask(), 0x83);
  info.SetRegionalArea(8, 0);  // "Region8" = "Play"
  EXPECT_EQ(info.GetRegionMask(), 0x82);
  info.SetRegionalArea(7, 2);  // only the lowest bit counts
  EXPECT_EQ(info.GetRegionMask(), 0x80);
  info.SetRegionalArea(9, 1);
  info.SetRegionalArea(0, 1);
  EXPECT_EQ(info.GetRegionMask(), 0x80);
  info.SetRegionalArea(7, 1);
  // A region outside 1 to 8 reads as 0, not as -1 like a bad stream index, so the caller cannot
  // tell it from "Play".
  EXPECT_EQ(info.GetRegionalArea(0), 0);
  EXPECT_EQ(info.GetRegionalArea(9), 0);
  EXPECT_EQ(info.GetRegionalArea(1), 1);
}

TEST(SGIVideoMgrInfo, TextsOverTheirLimitChangeNothing) {
  struct Case {
    const char* field;
    std::function<void(CVideoMgrInfo&, const MString&)> set;
    std::function<MString(const CVideoMgrInfo&)> get;
    int limit;
  };
  const std::vector<Case> cases = {
      {"provider id", &CVideoMgrInfo::SetProviderID, &CVideoMgrInfo::GetProviderID, 32},
      {"POS code", &CVideoMgrInfo::SetPosCode, &CVideoMgrInfo::GetPosCode, 8},
      {"manufacturing file", &CVideoMgrInfo::SetDiscManifactInfoFile, &CVideoMgrInfo::GetDiscManifactInfoFile,
       255},
      {"provider file", &CVideoMgrInfo::SetContensProviderInfoFile,
       &CVideoMgrInfo::GetContensProviderInfoFile, 255},
  };
  for (const Case& c : cases) {
    CVideoMgrInfo info;
    const std::string whole(static_cast<size_t>(c.limit), 'p');
    c.set(info, MString::FromUtf8("before"));
    // One character too many refuses the whole text; it is not cut as the keys are. For the
    // provider id that is 33 characters, and "before" stays.
    c.set(info, MString::FromUtf8(whole + "q"));
    EXPECT_EQ(c.get(info).ToUtf8(), "before") << c.field;
    c.set(info, MString::FromUtf8(whole));
    EXPECT_EQ(c.get(info).ToUtf8(), whole) << c.field;
  }
}

}  // namespace
