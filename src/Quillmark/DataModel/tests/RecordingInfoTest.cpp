// The recording information of a track and its ISRC entries: entries
// present from creation and nothing made beyond the eighth, a new entry's
// values and rows (read-only until valid), the Validity Flag's
// notifications, each setter's refusals and texts, a pasted year, the
// decoding flags, every accepted change leaving the track to be
// multiplexed again, and the values over reopening.
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"
#include "dmTrackTest.h"

#include "OReci.h"
#include "OTrack.h"

#include "ooIterator.h"

#include "DateTime.h"
#include "MString.h"
#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The ISRC entries stored in the database.
int32_t CountIsrcs(CZuzDatabaseBase* database) {
  // The walk covers the whole database and not one record, so entries of other records are counted
  // too. Tests therefore compare with entriesBefore and not with a fixed total.
  std::unique_ptr<ooIterator> walk(ooObj::NewClassIterator(database, kOIsrcClassId, nullptr, true));
  int32_t count = 0;
  for (ooObj* object = ooIterator::SafeCurrent(walk.get()); object; object = ooIterator::SafeNext(walk.get()))
    ++count;
  return count;
}

// Fixture with one track and its recording information, both fetched before the test body starts.
class RecordingInfo : public dmTrackTest {
 protected:
  void SetUp() override {
    // Must come first, since the database and the tracks used below belong to the base fixture.
    dmTrackTest::SetUp();
    track = Keep(dmAddTrack(tracks, kOTrackClassId, u"Track"));
    // Counted after the track is added and before its record is asked for. GetReci brings the
    // record with its 17 entries, so a later count would already contain them and the difference
    // would be 0.
    entriesBefore = CountIsrcs(database.Get());
    reci = Keep(track->GetReci());
    // A fatal failure in SetUp keeps the test body from running, so the tests can use reci without
    // checking it again.
    ASSERT_NE(reci, nullptr);
  }
  // The ISRC entries of the project before the track's record was made.
  int32_t entriesBefore = 0;
  OTrack* track = nullptr;
  OReci* reci = nullptr;
};

TEST_F(RecordingInfo, EntriesComeWithTheRecordAndNoneBeyondTheEighth) {
  // Every entry is there once the record is stored, before any is asked
  // for: one for the video, eight for audio, eight for sub-pictures.
  EXPECT_EQ(CountIsrcs(database.Get()), entriesBefore + 17);
  OIsrc* video = reci->GetVideoIsrc();
  OIsrc* lastAudio = reci->GetAudioIsrc(7);
  OIsrc* lastSubPic = reci->GetSubPicIsrc(7);
  for (OIsrc* entry : {video, lastAudio, lastSubPic}) {
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetParent(), reci);
  }
  // The audio and the sub-picture entries are separate sets: index 7 in one is a different object
  // from index 7 in the other.
  EXPECT_NE(lastAudio, lastSubPic);
  // Valid indices run from 0 to 7, so 8 is the first one too high. It must give null, not a ninth
  // entry and not the first entry of the next set.
  EXPECT_EQ(reci->GetAudioIsrc(8), nullptr);
  EXPECT_EQ(reci->GetSubPicIsrc(8), nullptr);
  EXPECT_EQ(reci->GetAudioIsrc(-1), nullptr);
  // Counted again after the refused indices: neither the lookups nor the refusals have stored
  // another entry.
  EXPECT_EQ(CountIsrcs(database.Get()), entriesBefore + 17);
}

TEST_F(RecordingInfo, ANewEntryIsReadOnlyUntilValid) {
  OIsrc* entry = Keep(reci->GetAudioIsrc(0));
  MString country;
  MString copyright;
  uint32_t year = 0;
  uint32_t number = 0;
  // Starts at 1 because 0 is expected, so the check below can pass only if the call really wrote
  // the flag. The values go through an untyped pointer, so each variable must have the type of its
  // property: MString for the codes, 32 bits for the numbers and 8 bits for this flag.
  uint8_t valid = 1;
  ASSERT_TRUE(entry->GetPropertyValue(nullptr, kOIsrcCountryCodeId, &country));
  ASSERT_TRUE(entry->GetPropertyValue(nullptr, kOIsrcCopyrightCodeId, &copyright));
  ASSERT_TRUE(entry->GetPropertyValue(nullptr, kOIsrcRecordingYearId, &year));
  ASSERT_TRUE(entry->GetPropertyValue(nullptr, kOIsrcRecordingNumberId, &number));
  ASSERT_TRUE(entry->GetPropertyValue(nullptr, kOIsrcValidityFlagId, &valid));
  EXPECT_EQ(country, MString(u"ZZ"));
  EXPECT_EQ(copyright, MString(u"ZZZ"));
  // Taken from the clock, so no fixed number can stand here. The remainder keeps two digits, for
  // example 5 for a value of 105.
  EXPECT_EQ(year, uint32_t(GetYearWithinCentury() % 100));
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(valid, 0);

  dmRowRecorder rows;
  entry->AddPropertyEntry(&rows);
  const std::vector<dmRowRecorder::Row> own = {
      {entry, kOIsrcValidityFlagId, PropertyKind("bool")},
      {entry, kOIsrcCountryCodeId, PropertyKind("text")},
      {entry, kOIsrcCopyrightCodeId, PropertyKind("text")},
      {entry, kOIsrcRecordingYearId, PropertyKind("ulng")},
      {entry, kOIsrcRecordingNumberId, PropertyKind("ulng")},
  };
  // The entry's own five rows come last, after whatever the base adds. Without this check, end() -
  // 5 on a shorter vector would point before its beginning.
  ASSERT_GE(rows.rows.size(), own.size());
  EXPECT_EQ(std::vector<dmRowRecorder::Row>(rows.rows.end() - 5, rows.rows.end()), own);

  const uint32_t codes[] = {kOIsrcCountryCodeId, kOIsrcCopyrightCodeId, kOIsrcRecordingYearId,
                            kOIsrcRecordingNumberId};
  // The flag itself has to stay open while the other four rows are closed, otherwise an entry
  // could not be made valid from the sheet.
  EXPECT_TRUE(entry->CanModify(nullptr, kOIsrcValidityFlagId));
  for (const uint32_t id : codes) EXPECT_FALSE(entry->CanModify(nullptr, id)) << std::hex << id;

  // Validity tells every row, then 1401, so the sheet can open the rows.
  const dmHeardChange made = dmHearChange(entry, [&] { return entry->SetValidityFlag(1); });
  EXPECT_TRUE(made.answer);
  EXPECT_EQ(made.sent, (std::vector<int32_t>{int32_t(kOIsrcValidityFlagId), int32_t(kOIsrcCountryCodeId),
                                             int32_t(kOIsrcCopyrightCodeId), int32_t(kOIsrcRecordingYearId),
                                             int32_t(kOIsrcRecordingNumberId), 1401}));
  for (const uint32_t id : codes) EXPECT_TRUE(entry->CanModify(nullptr, id)) << std::hex << id;
  // Setting the value already held is no change: the answer is false and nobody is notified.
  const dmHeardChange again = dmHearChange(entry, [&] { return entry->SetValidityFlag(1); });
  EXPECT_FALSE(again.answer);
  EXPECT_TRUE(again.sent.empty());
}

TEST_F(RecordingInfo, EachFieldTakesOnlyWhatAnIsrcHolds) {
  struct Case {
    const char* what;
    uint32_t id;
    std::u16string text;  // for the codes
    uint32_t value;       // for the numbers
    bool stored;
    std::u16string shown;  // the code afterwards
    uint32_t kept;         // the number afterwards
    std::vector<std::string> errors;
  };
  const std::string country = "Country code shall be described 2 characters.";
  const std::string copyright = "Copyright code shall be described 3 characters.";
  // The cases run in this order on one entry and build on each other. The country starts as ZZ,
  // becomes US and then JP from "jp", so the later refusals show JP. "The same country" is turned
  // down without a text because it is no error, just no change.
  const Case cases[] = {
      {"country of three", kOIsrcCountryCodeId, u"USA", 0, false, u"ZZ", 0, {country}},
      {"country", kOIsrcCountryCodeId, u"US", 0, true, u"US", 0, {}},
      {"country in lower case", kOIsrcCountryCodeId, u"jp", 0, true, u"JP", 0, {}},
      {"the same country", kOIsrcCountryCodeId, u"JP", 0, false, u"JP", 0, {}},
      {"country with a dash", kOIsrcCountryCodeId, u"U-", 0, false, u"JP", 0, {country}},
      {"country beyond ASCII", kOIsrcCountryCodeId, u"\u00c4B", 0, false, u"JP", 0, {country}},
      {"copyright of two", kOIsrcCopyrightCodeId, u"12", 0, false, u"ZZZ", 0, {copyright}},
      {"copyright with a space", kOIsrcCopyrightCodeId, u"A 1", 0, false, u"ZZZ", 0, {copyright}},
      {"copyright", kOIsrcCopyrightCodeId, u"x9z", 0, true, u"X9Z", 0, {}},
      {"year 100",
       kOIsrcRecordingYearId,
       u"",
       100,
       false,
       u"",
       7,
       {"Recording year shall be described 2 "
        "numerical characters."}},
      {"year 99", kOIsrcRecordingYearId, u"", 99, true, u"", 99, {}},
      {"number 100000",
       kOIsrcRecordingNumberId,
       u"",
       100000,
       false,
       u"",
       1,
       {"Recording number shall be described "
        "5 numerical characters."}},
      {"number 99999", kOIsrcRecordingNumberId, u"", 99999, true, u"", 99999, {}},
  };
  // The entry is left invalid. CanModify would answer false for the codes and numbers, but the
  // setters do not depend on it and store good values all the same.
  OIsrc* entry = Keep(reci->GetSubPicIsrc(3));
  // A new entry's year depends on the clock, so a known 7 is set first. That is the value which
  // must survive the refused year 100.
  ASSERT_TRUE(entry->SetRecordingYear(7));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Set again for each case, so that a cleared flag at the end can come only from this case's
    // change.
    track->SetMultiplexed(true);
    const bool code = c.id == kOIsrcCountryCodeId || c.id == kOIsrcCopyrightCodeId;
    // Both kinds of value are prepared and the call below picks the one whose type fits the
    // property.
    MString text(c.text.c_str());
    uint32_t value = c.value;
    const dmHeardChange heard = dmHearChange(entry, [&] {
      return entry->SetPropertyValue(nullptr, c.id, code ? static_cast<void*>(&text) : &value);
    });
    EXPECT_EQ(heard.answer, c.stored);
    EXPECT_EQ(heard.texts, c.errors);
    // The guard is needed because front() on an empty vector is undefined. The first one heard
    // must be the entry itself.
    if (!c.errors.empty()) {
      EXPECT_EQ(heard.senders.front(), static_cast<const void*>(entry));
    }
    // An accepted value tells exactly its own property. A refused or unchanged one tells nothing.
    EXPECT_EQ(heard.sent, c.stored ? std::vector<int32_t>{int32_t(c.id)} : std::vector<int32_t>{});
    // The multiplexed state must be the opposite of the outcome: a stored value clears it, a
    // refusal leaves it as set.
    EXPECT_EQ(track->IsMultiplexedStored(), !c.stored);
    if (code) {
      MString shown;
      entry->GetPropertyValue(nullptr, c.id, &shown);
      EXPECT_EQ(shown, MString(c.shown.c_str()));
    } else {
      EXPECT_EQ(c.id == kOIsrcRecordingYearId ? entry->GetRecordingYear() : entry->GetRecordingNumber(),
                c.kept);
    }
  }
}

TEST_F(RecordingInfo, AYearMovingInKeepsItsLastTwoDigits) {
  OIsrc* entry = Keep(reci->GetVideoIsrc());
  // Keeping two digits turns 2002 into 2 and, in the second call, 1999 into 99.
  uint32_t year = 2002;
  CPropertyEntry pasting;
  // How the value arrives is read from the entry passed along. Pasting and importing both cut the
  // year down, while a call without an entry counts as a plain edit.
  pasting.SetPasting(true);
  EXPECT_TRUE(entry->SetPropertyValue(&pasting, kOIsrcRecordingYearId, &year));
  EXPECT_EQ(entry->GetRecordingYear(), 2u);
  CPropertyEntry importing;
  importing.SetImporting(true);
  year = 1999;
  EXPECT_TRUE(entry->SetPropertyValue(&importing, kOIsrcRecordingYearId, &year));
  EXPECT_EQ(entry->GetRecordingYear(), 99u);
  year = 2003;
  // As a plain edit 2003 is over the limit of 99 and is refused, not shortened to 3, so the 99
  // from the import remains.
  EXPECT_FALSE(entry->SetPropertyValue(nullptr, kOIsrcRecordingYearId, &year));
  EXPECT_EQ(entry->GetRecordingYear(), 99u);
}

TEST_F(RecordingInfo, DecodingFlagsAndTheRecordsRows) {
  for (int32_t n = 0; n < kOReciDecodingFlagCount; ++n) {
    SCOPED_TRACE(n);
    track->SetMultiplexed(true);
    int32_t selected = 1;
    // The IDs of the flags follow one another, so flag n is addressed by the first ID plus n.
    const uint32_t id = kOReciDecodingFlagFirstId + uint32_t(n);
    const dmHeardChange heard =
        dmHearChange(reci, [&] { return reci->SetPropertyValue(nullptr, id, &selected); });
    EXPECT_TRUE(heard.answer);
    EXPECT_EQ(heard.sent, std::vector<int32_t>{int32_t(id)});
    EXPECT_FALSE(track->IsMultiplexedStored());
    EXPECT_EQ(reci->GetDecodingFlag(n), 1);
    // Set once more before the flag is given the value it already has: such a call answers false
    // and must leave the track multiplexed.
    track->SetMultiplexed(true);
    EXPECT_FALSE(reci->SetDecodingFlag(n, 1));
    EXPECT_TRUE(track->IsMultiplexedStored());
  }
  // The flags are numbered 0 to 3, so 4 is the first outside. Setting it is refused and reading it
  // gives 0, the same as a flag not selected.
  EXPECT_FALSE(reci->SetDecodingFlag(4, 1));
  EXPECT_EQ(reci->GetDecodingFlag(4), 0);

  dmRowRecorder rows;
  reci->AddPropertyEntry(&rows);
  ASSERT_GE(rows.rows.size(), 21u);
  // The record's own rows are the last 21: the video entry at 0, the audio entries at 1 to 8, the
  // sub-picture entries at 9 to 16 and the four decoding flags at 17 to 20. The size check above
  // keeps this range inside the vector.
  const std::vector<dmRowRecorder::Row> own(rows.rows.end() - 21, rows.rows.end());
  EXPECT_EQ(own[0], (dmRowRecorder::Row{reci->GetVideoIsrc(), kOReciVideoIsrcId, PropertyKind("obj ")}));
  for (int32_t n = 0; n < kOReciEntryCount; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(own[size_t(1 + n)],
              (dmRowRecorder::Row{reci->GetAudioIsrc(n), kOReciAudioIsrcFirstId + uint32_t(n),
                                  PropertyKind("obj ")}));
    EXPECT_EQ(own[size_t(9 + n)],
              (dmRowRecorder::Row{reci->GetSubPicIsrc(n), kOReciSubPicIsrcFirstId + uint32_t(n),
                                  PropertyKind("obj ")}));
  }
  for (int32_t n = 0; n < kOReciDecodingFlagCount; ++n) {
    // A decoding flag is a plain value of the record, so its row names the record as the object.
    // The rows before it name the ISRC entries themselves.
    EXPECT_EQ(own[size_t(17 + n)],
              (dmRowRecorder::Row{reci, kOReciDecodingFlagFirstId + uint32_t(n), PropertyKind("enum")}));
    EXPECT_TRUE(reci->CanModify(nullptr, kOReciDecodingFlagFirstId + uint32_t(n)));
  }
  dmRowRecorder choices;
  // The tag tells AddEnum which property the choices are for. Here it is the third flag, number 2.
  choices.SetTag(kOReciDecodingFlagFirstId + 2);
  reci->AddEnum(&choices);
  // Values and texts run in parallel: 0 is "Not selected" and 1 is "Selected".
  EXPECT_EQ(choices.choices, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(choices.texts, (std::vector<std::string>{"Not selected", "Selected"}));
}

TEST_F(RecordingInfo, EntriesReadBackAfterReopening) {
  OIsrc* entry = reci->GetAudioIsrc(5);
  ASSERT_TRUE(entry->SetValidityFlag(1));
  // Given in lower case to show that the upper case form is what gets stored: "de" is read back as
  // "DE".
  ASSERT_TRUE(entry->SetCountryCode(MString(u"de")));
  ASSERT_TRUE(entry->SetCopyrightCode(MString(u"A1B")));
  ASSERT_TRUE(entry->SetRecordingNumber(4321));
  ASSERT_TRUE(reci->SetDecodingFlag(3, 1));
  // Taken before reopening, because the track has to be found again by its ID. The track and reci
  // of the fixture belong to the closed file and are not used after this point.
  const int32_t trackId = track->GetObjectID();
  ASSERT_NE(Reopen(), nullptr);
  // FindObject answers the general object type. The cast gives null for an object of another class
  // as well as for none, and the next line catches both.
  auto* read = Keep(dynamic_cast<OTrack*>(ooObj::FindObject(database.Get(), kOTrackClassId, trackId, true)));
  ASSERT_NE(read, nullptr);
  OReci* readReci = Keep(read->GetReci());
  ASSERT_NE(readReci, nullptr);
  OIsrc* readEntry = readReci->GetAudioIsrc(5);
  ASSERT_NE(readEntry, nullptr);
  EXPECT_TRUE(readEntry->GetValidityFlag());
  EXPECT_EQ(readEntry->GetCountryCode(), MString(u"DE"));
  EXPECT_EQ(readEntry->GetCopyrightCode(), MString(u"A1B"));
  EXPECT_EQ(readEntry->GetRecordingNumber(), 4321u);
  EXPECT_EQ(readReci->GetDecodingFlag(3), 1);
  // The neighbour was not touched and is still invalid, so the values went to entry 5 and did not
  // slip by one on reading.
  EXPECT_FALSE(readReci->GetAudioIsrc(4)->GetValidityFlag());
  // Still 17 more than before the record was made: reading the record back loaded its entries and
  // did not make a second set.
  EXPECT_EQ(CountIsrcs(database.Get()), entriesBefore + 17);
}

}  // namespace
