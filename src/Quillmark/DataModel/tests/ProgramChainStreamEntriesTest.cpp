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

// A value set through the property sheet by an entry in that state: typed
// (32-bit for the enumeration editor), pasted or imported (16-bit).
enum class EntryArrives { kTyped, kPasted, kImported };

bool SetEntryThrough(CPropertyObject* object, uint32_t id, int32_t value, EntryArrives how) {
  CPropertyEntry entry;
  entry.SetPasting(how == EntryArrives::kPasted);
  entry.SetImporting(how == EntryArrives::kImported);
  if (how == EntryArrives::kTyped) return object->SetPropertyValue(&entry, id, &value);
  auto narrow = uint16_t(value);
  return object->SetPropertyValue(&entry, id, &narrow);
}

// Typed numbers must name a stream of the richest program; 0 always
// passes, above 7 (31) never; pasted and imported numbers are stored as
// they stand; without a program chain only the upper limit holds.
TEST_F(StreamEntries, DecodingNumbersAreCheckedUnlessTheyMoveIn) {
  OPGC* chain = Chain(title, {StreamTrack(0, {1}), StreamTrack(0, {1, 2}, {{1, u"en", 0}, {2, u"fr", 0}})});
  OPGCAudioAttr* audio = chain->GetAudioAttr(1);
  OPGCSPAttr* subpicture = chain->GetSubpictureAttr(1);
  TZuzSwizzler<OPGCAudioAttr> loose(OPGCAudioAttr::Create());
  ASSERT_EQ(chain->GetAudioStreamCount(), 2);
  ASSERT_EQ(chain->GetSubPicStreamCount(), 2);
  const struct {
    const char* what;
    CPropertyObject* entry;
    uint32_t id;
    int32_t value;
    EntryArrives how;
    int32_t stored;
  } rows[] = {
      {"audio 3 beyond two streams", audio, kOPGCAudioAttrDecodingStreamNumberId, 3, EntryArrives::kTyped, 1},
      {"audio 0", audio, kOPGCAudioAttrDecodingStreamNumberId, 0, EntryArrives::kTyped, 0},
      {"audio 8", audio, kOPGCAudioAttrDecodingStreamNumberId, 8, EntryArrives::kTyped, 0},
      {"audio 5 pasted", audio, kOPGCAudioAttrDecodingStreamNumberId, 5, EntryArrives::kPasted, 5},
      {"audio 1 within", audio, kOPGCAudioAttrDecodingStreamNumberId, 1, EntryArrives::kTyped, 1},
      {"audio 6 imported", audio, kOPGCAudioAttrDecodingStreamNumberId, 6, EntryArrives::kImported, 6},
      {"sub-picture 2 beyond two streams", subpicture, kOPGCSPAttrDecodingWideId, 2, EntryArrives::kTyped, 0},
      {"sub-picture 1 within", subpicture, kOPGCSPAttrDecodingWideId, 1, EntryArrives::kTyped, 1},
      {"sub-picture 32", subpicture, kOPGCSPAttrDecodingWideId, 32, EntryArrives::kTyped, 1},
      {"sub-picture 31 pasted", subpicture, kOPGCSPAttrDecodingWideId, 31, EntryArrives::kPasted, 31},
      {"no chain: 7", loose.Get(), kOPGCAudioAttrDecodingStreamNumberId, 7, EntryArrives::kTyped, 7},
      {"no chain: 8", loose.Get(), kOPGCAudioAttrDecodingStreamNumberId, 8, EntryArrives::kTyped, 7},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    SetEntryThrough(row.entry, row.id, row.value, row.how);
    CPropertyEntry shown;
    int32_t read = -1;
    ASSERT_TRUE(row.entry->GetPropertyValue(&shown, row.id, &read));
    EXPECT_EQ(read, row.stored);
  }
  // Script text reads the number 16-bit.
  CPropertyEntry copying;
  copying.SetCopying(true);
  uint16_t narrow = 0;
  ASSERT_TRUE(audio->GetPropertyValue(&copying, kOPGCAudioAttrDecodingStreamNumberId, &narrow));
  EXPECT_EQ(narrow, 6);
}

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

// The choices are the listing texts of the track that carries the
// program chain's stream count; a sub-picture shape offers only the
// streams of its display-mode bit (4:3: display mode 0).
TEST_F(StreamEntries, ChoicesAreTheListingTextsOfTheCarryingTrack) {
  OTrack* carrying = StreamTrack(1, {1, 3}, {{1, u"en", 1}, {3, u"fr", 2}});
  OPGC* chain = Chain(title, {StreamTrack(1, {1}), carrying});
  ASSERT_EQ(chain->FindCellWithAudioStreamCount(), chain->GetCellByNumber(2));
  const std::string wide = "0   en   " + carrying->GetSubPicStream(1)->GetDisplayModeText().ToUtf8();
  const struct {
    const char* what;
    CPropertyObject* entry;
    uint32_t id;
    std::vector<int32_t> choices;
    std::vector<std::string> texts;
  } rows[] = {
      {"audio",
       chain->GetAudioAttr(0),
       kOPGCAudioAttrDecodingStreamNumberId,
       {0, 1},
       {"0   Audio 1", "1   No audio"}},
      {"4:3", chain->GetSubpictureAttr(0), kOPGCSPAttrDecoding4By3Id, {1}, {"1   No subpicture"}},
      {"wide", chain->GetSubpictureAttr(0), kOPGCSPAttrDecodingWideId, {0, 1}, {wide, "1   No subpicture"}},
      {"letterbox", chain->GetSubpictureAttr(0), kOPGCSPAttrDecodingLetterBoxId, {1}, {"1   No subpicture"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    dmRowRecorder entry;
    entry.SetTag(row.id);
    row.entry->AddEnum(&entry);
    EXPECT_EQ(entry.choices, row.choices);
    EXPECT_EQ(entry.texts, row.texts);
  }
  // Without a carrying cell there is no text to offer.
  MString text(u"stale");
  EXPECT_FALSE(Chain(title, {})->GetAudioStreamText(0, text));
  EXPECT_TRUE(text.IsEmpty());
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

// Without a policy a title offers as many audio entries as its richest
// program chain has streams; a custom policy counts the streams it
// leaves available.
TEST_F(StreamEntries, ATitleShowsTheAudioEntriesOfItsStreams) {
  OPGC* chain = Chain(title, {StreamTrack(0, {1, 2, 3})});
  std::vector<int32_t> shown;
  for (int32_t n = 0; n < 8; ++n)
    if (chain->CanShow(nullptr, kOPGCAudioAttrFirstId + uint32_t(n))) shown.push_back(n);
  EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(title->GetAudioStreamCount(), 3);
  dmPokeMember(title, kdmTitleAudioPolicyId, int32_t(1));
  title->SetAudioStreamAvailable(1, false);
  EXPECT_EQ(title->GetAudioStreamCount(), 2);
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
