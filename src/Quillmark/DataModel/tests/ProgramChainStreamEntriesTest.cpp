// The stream control entries of a program chain: decoding numbers checked
// against the streams its cells carry (unless pasted or imported), their
// names and choices, the sub-picture shapes shown by the track of cell 1,
// and the sub-picture entries re-derived from a track.
#include "dmPgcStreamTest.h"
#include "dmRowRecorder.h"

#include "OPGC.h"
#include "OPGCAbstract.h"
#include "OPGCAttr.h"

#include "OColorPalette.h"
#include "MString.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StreamEntries : public dmPgcStreamTest {
 protected:
  // The shapes an entry shows, as "4:3", "wide", "letterbox", "pan-scan".
  static std::vector<std::string> Shown(OPGCSPAttr* entry) {
    const struct {
      uint32_t id;
      const char* name;
    } shapes[] = {{kOPGCSPAttrDecoding4By3Id, "4:3"},
                  {kOPGCSPAttrDecodingWideId, "wide"},
                  {kOPGCSPAttrDecodingLetterBoxId, "letterbox"},
                  {kOPGCSPAttrDecodingPanScanId, "pan-scan"}};
    std::vector<std::string> shown;
    for (const auto& shape : shapes)
      if (entry->CanShow(nullptr, shape.id)) shown.push_back(shape.name);
    return shown;
  }
  // The four decoding numbers of sub-picture entry n: 4:3, wide,
  // letterbox, pan-scan.
  static std::vector<int> Numbers(OPGCAbstract* chain, int32_t n) {
    return {chain->GetSubpictureStreamNumber4By3(n), chain->GetSubpictureStreamNumberWide(n),
            chain->GetSubpictureStreamNumberLetterBox(n), chain->GetSubpictureStreamNumberPanScan(n)};
  }
  static void SetNumbers(OPGCAbstract* chain, int32_t n, const std::vector<int>& numbers) {
    OPGCSPAttr* entry = chain->GetSubpictureAttr(n);
    entry->SetDecodingStreamNumber4By3(int16_t(numbers[0]), false);
    entry->SetDecodingStreamNumberWide(int16_t(numbers[1]), false);
    entry->SetDecodingStreamNumberLetterBox(int16_t(numbers[2]), false);
    entry->SetDecodingStreamNumberPanScan(int16_t(numbers[3]), false);
  }
};

// Names carry the entry's Stream Number; the Stream Number row keeps its
// label, shown read-only for audio and hidden for sub-pictures.
TEST_F(StreamEntries, NamesCarryTheStreamNumber) {
  OPGC* chain = Chain(title, {});
  const struct {
    CPropertyObject* entry;
    uint32_t id;
    const char* name;
  } rows[] = {
      {chain->GetAudioAttr(6), kOPGCAudioAttrDecodingStreamNumberId, "Decoding Stream Number #6"},
      {chain->GetAudioAttr(6), kOPGCAudioAttrStreamNumberId, "Stream Number"},
      {chain->GetSubpictureAttr(17), kOPGCSPAttrDecoding4By3Id, "Decoding Stream Number for 4:3 #17"},
      {chain->GetSubpictureAttr(17), kOPGCSPAttrDecodingWideId, "Decoding Stream Number for Wide #17"},
      {chain->GetSubpictureAttr(17), kOPGCSPAttrDecodingLetterBoxId,
       "Decoding Stream Number for Letterbox #17"},
      {chain->GetSubpictureAttr(17), kOPGCSPAttrDecodingPanScanId, "Decoding Stream Number for Pan-scan #17"},
  };
  for (const auto& row : rows) {
    MString name;
    ASSERT_TRUE(row.entry->GetPropertyName(row.id, name)) << row.name;
    EXPECT_EQ(name.ToUtf8(), row.name);
  }
  OPGCAudioAttr* audio = chain->GetAudioAttr(6);
  EXPECT_TRUE(audio->CanShow(nullptr, kOPGCAudioAttrStreamNumberId));
  EXPECT_FALSE(audio->CanModify(nullptr, kOPGCAudioAttrStreamNumberId));
  EXPECT_TRUE(audio->CanModify(nullptr, kOPGCAudioAttrDecodingStreamNumberId));
  EXPECT_FALSE(chain->GetSubpictureAttr(17)->CanShow(nullptr, kOPGCSPAttrStreamNumberId));
}

// The property list shows the shapes that the track of cell 1 can play.
TEST_F(StreamEntries, ShapesShownFollowTheTrackOfCellOne) {
  OTrack* panScanOnly = StreamTrack(2);
  OTrack* panScanAny = StreamTrack(2);
  dmPokeMember(panScanAny, kOTrackDisplayModeId, int32_t(0));
  TZuzSwizzler<OPGCSPAttr> loose(OPGCSPAttr::Create());
  const struct {
    const char* what;
    OPGCSPAttr* entry;
    std::vector<std::string> shown;
  } rows[] = {
      {"4:3", Chain(title, {StreamTrack(0)})->GetSubpictureAttr(0), {"4:3"}},
      {"16:9", Chain(title, {StreamTrack(1)})->GetSubpictureAttr(0), {"wide", "letterbox"}},
      {"pan-scan only", Chain(menus, {panScanOnly})->GetSubpictureAttr(3), {"wide", "pan-scan"}},
      {"pan-scan, any display",
       Chain(title, {panScanAny})->GetSubpictureAttr(0),
       {"wide", "letterbox", "pan-scan"}},
      {"no chain", loose.Get(), {"4:3", "wide"}},
      {"no cell", Chain(title, {})->GetSubpictureAttr(0), {"4:3", "wide"}},
      {"a cell without track",
       Chain(title, {nullptr, StreamTrack(1)})->GetSubpictureAttr(0),
       {"4:3", "wide"}},
  };
  for (const auto& row : rows) EXPECT_EQ(Shown(row.entry), row.shown) << row.what;
}

// Re-deriving the sub-picture entries: the shapes a track cannot show are
// cleared; a title without availability policy numbers its entries after
// the streams (4:3) or the languages, any other program chain its entry 0.
TEST_F(StreamEntries, SubPictureEntriesFollowTheTrack) {
  const std::vector<int> preset = {7, 6, 5, 4};
  const struct {
    const char* what;
    ODomain* domain;
    int32_t aspect;
    std::vector<dmSubPicSpec> streams;
    int32_t policy;
    std::vector<std::vector<int>> entries;  // entries 0, 1, 2, 3
  } rows[] = {
      {"title, 4:3, three streams",
       title,
       0,
       {{1, u"en", 0}, {2, u"fr", 0}, {3, u"de", 0}},
       0,
       {{0, 0, 0, 0}, {1, 0, 0, 0}, {2, 0, 0, 0}, {7, 0, 0, 0}}},
      {"menu, 16:9, one language wide and letterbox",
       menus,
       1,
       {{1, u"en", 1}, {2, u"en", 2}},
       0,
       {{0, 0, 1, 0}, {0, 6, 5, 0}, {0, 6, 5, 0}, {0, 6, 5, 0}}},
      {"title with policy, 16:9: only the shapes cleared",
       title,
       1,
       {{1, u"en", 1}, {2, u"en", 2}},
       1,
       {{0, 6, 5, 0}, {0, 6, 5, 0}, {0, 6, 5, 0}, {0, 6, 5, 0}}},
      {"title, aspect outside the codes: languages only",
       title,
       3,
       {{1, u"en", 1}, {2, u"fr", 3}, {3, u"en", 2}},
       0,
       {{7, 0, 2, 4}, {7, 1, 1, 4}, {7, 6, 5, 4}, {7, 6, 5, 4}}},
      {"title, pan-scan: pan-scan streams too",
       title,
       2,
       {{1, u"en", 5}},
       0,
       {{0, 0, 0, 0}, {0, 6, 0, 4}, {0, 6, 0, 4}, {0, 6, 0, 4}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dmPokeMember(title, kdmTitleSubPicPolicyId, row.policy);
    OTrack* track = StreamTrack(row.aspect, {}, row.streams);
    OPGC* chain = Chain(row.domain, {track});
    for (int32_t n = 0; n < 4; ++n) SetNumbers(chain, n, preset);
    chain->ResetSubPicAttributes(track);
    for (int32_t n = 0; n < 4; ++n) EXPECT_EQ(Numbers(chain, n), row.entries[size_t(n)]) << "entry " << n;
  }
}

// The palette is the one of the scene that cell 1 plays, else the
// project's default.
TEST_F(StreamEntries, ThePaletteIsTheSceneOfCellOne) {
  OColorPalette* standard = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(standard, nullptr);
  TZuzSwizzler<OColorPalette> own(ODVD::GetDVD(database.Get())->CreateColorPalette(u"Blue"));
  OTrack* track = StreamTrack(0);
  ASSERT_TRUE(track->GetFirstScene()->SetColorPalette(own.Get(), false));
  EXPECT_EQ(Chain(title, {track, StreamTrack(0)})->GetColorPalette(), own.Get());
  EXPECT_EQ(Chain(title, {StreamTrack(0), track})->GetColorPalette(), standard);
  EXPECT_EQ(Chain(title, {nullptr, track})->GetColorPalette(), standard);
  EXPECT_EQ(Chain(title, {})->GetColorPalette(), standard);
}

}  // namespace
