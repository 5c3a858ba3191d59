// MPEG video data files: the defaults, the DVD-Video limits the setters
// keep (bit rates, size codes, aspect ratio, GOP size), what an encode
// type change brings along, the display size, sizes from dimensions, the
// comparison of two assets and an aspect change reaching the tracks.
#include "dmAssetTest.h"
#include "dmHeardChange.h"
#include "dmRowRecorder.h"
#include "dmTrackBuilders.h"

#include "OImage.h"
#include "OStill.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The state a test expects of an asset, with defaults equal to an NTSC clip fresh from
// NewMpegVideo, so a table row names just the fields that differ. Member order matters twice: Read
// fills the struct by position, and the rows' designated initializers must follow declaration
// order.
struct MpegAttributes {
  int32_t bitRate = 8000000;
  int32_t encodeType = 0;
  // A size code, not a pixel count: 0 is 720 x 480, the answer GetSizeFromDimensions gives for 480
  // by 720.
  int32_t size = 0;
  int32_t aspect = 0;
  int32_t average = 6000000;
  int32_t minimum = 4000000;
  int32_t gopSize = 15;
  // The display size, which can differ from the coded one: 352 x 480 (code 2) is shown 704 wide.
  int16_t width = 720;
  int16_t height = 480;
  // True because NewMpegVideo sets it, so a setter that clears the flag shows up as false in a
  // row.
  bool encoded = true;
  // Display Mode of the tracks that play the asset (only with plays).
  int32_t trackMode = 3;

  // Being defaulted, it compares a newly added field without further work, but operator<< and Read
  // must be extended by hand.
  bool operator==(const MpegAttributes&) const = default;
};

// Lets GoogleTest print both sides of a failed comparison as named values; without it the failure
// would show raw bytes.
std::ostream& operator<<(std::ostream& out, const MpegAttributes& a) {
  return out << "rate " << a.bitRate << " type " << a.encodeType << " size " << a.size << " aspect "
             << a.aspect << " average " << a.average << " minimum " << a.minimum << " gop " << a.gopSize
             << " shown " << a.width << "x" << a.height << " encoded " << a.encoded << " track mode "
             << a.trackMode;
}

// Fixture that makes MPEG assets in a known state, optionally puts them on tracks, and reads the
// result back as one comparable value. PlayOnTracks fills the track members and Read consults
// them, so a test that reuses the fixture for several assets must clear them in between.
class MpegVideoFiles : public dmAssetTest {
 protected:
  void TearDown() override {
    // Dropped while the base fixture is still up, so the record of the played tracks does not
    // outlive what the base class takes down.
    played = {};
    dmAssetTest::TearDown();
  }
  // An MPEG video asset in the root folder, named, of the resolution
  // (PAL with its full size), with Is Encoded set so that clearing it
  // shows.
  OMpegVideo* NewMpegVideo(const std::u16string& name, resolution_t resolution, int32_t classId) {
    auto* video = Keep(dynamic_cast<OMpegVideo*>(ooObj::CreateHeld(classId)));
    // The dynamic_cast gives null when classId names a class that is not an OMpegVideo, so callers
    // have to check the result.
    if (!video) return nullptr;
    root->AddData(video);
    video->SetName(name, false, false);
    // The resolution goes in before the size because SetSize checks its code against it: code 5 is
    // refused on NTSC and code 1 on PAL.
    video->SetResolution(resolution);
    if (resolution == kResolutionPAL) video->SetSize(4);
    // Comes last because a size change clears the flag; set any earlier, a PAL asset would start
    // out as not encoded.
    video->SetEncoded(true);
    return video;
  }

  // Only the video and still tracks follow the asset's aspect ratio.
  void PlayOnTracks(OMpegVideo* video) {
    played = dmPlayOnTracks(database.Get(), video);
    // These two are expected to change together, while the audio track is kept apart to prove that
    // it stays as it was.
    tracks = {played.video, played.still};
    bystander = played.audio;
  }

  // Collects the asset's state through its getters. The track mode stays 3 when nothing plays the
  // asset, so rows without tracks need not mention it.
  MpegAttributes Read(OMpegVideo* v) {
    MpegAttributes a{v->GetBitRate(),
                     v->GetEncodeType(),
                     v->GetSize(),
                     v->GetAspectRatio(),
                     v->GetAverageBitrate(),
                     v->GetMinimumBitrate(),
                     v->GetGopSize(),
                     v->GetWidth(),
                     v->GetHeight(),
                     v->IsEncoded(),
                     3};
    // -1 when the tracks differ.
    if (!tracks.empty()) a.trackMode = tracks.front()->GetDisplayMode();
    // The first track's mode is the reference. With modes 1 and 3 the result becomes -1, which
    // matches no expected row, so a half-done update cannot pass.
    for (OTrack* track : tracks)
      if (track->GetDisplayMode() != a.trackMode) a.trackMode = -1;
    return a;
  }

  dmPlayedTracks played;
  // The tracks whose display mode Read reports; empty means the asset is not played.
  std::vector<OTrack*> tracks;
  // The audio track of the same asset, null unless PlayOnTracks ran for the current row.
  OTrack* bystander = nullptr;
};

// Property ids double as notification messages. They are cast here because the recorded messages
// are int32_t and the expected lists would otherwise narrow.
constexpr int32_t kMvIsEncoded = int32_t(kOImageIsEncodedId);
constexpr int32_t kMvRate = int32_t(kOMpegVideoBitRateId);
constexpr int32_t kMvType = int32_t(kOMpegVideoEncodeTypeId);
constexpr int32_t kMvSize = int32_t(kOMpegVideoSizeId);
constexpr int32_t kMvAspect = int32_t(kOMpegVideoAspectRatioId);
constexpr int32_t kMvAverage = int32_t(kOMpegVideoAverageBitrateId);
constexpr int32_t kMvMinimum = int32_t(kOMpegVideoMinimumBitrateId);
constexpr int32_t kMvGop = int32_t(kOMpegVideoGopSizeId);
// Belongs to OVideo's ids rather than OMpegVideo's, yet a change of encode type announces it too.
constexpr int32_t kMvBitrateTypeOfVideo = int32_t(kOVideoBitrateTypeId);

// Runs one change per row on a fresh asset and checks four results: the setter's answer, the state
// afterwards, the messages in their exact order and the error texts.
TEST_F(MpegVideoFiles, SettersKeepTheDvdLimits) {
  struct Row {
    const char* what;
    resolution_t resolution;
    // Optional setup done before listening starts; its messages are not recorded, but its effects
    // do count in the expected state.
    std::function<void(OMpegVideo*)> prepare;
    std::function<bool(OMpegVideo*)> change;
    // What the change returns. A clamped value still counts as a change: 12000000 is stored as
    // 9800000 and answers true, while a refused size answers false.
    bool answer;
    MpegAttributes after;
    // Order and repeats matter, since the whole list is compared.
    std::vector<int32_t> sent;
    std::vector<std::string> errors;
  };
  // In the validated MPEG-1 row the first five messages come from values being forced (size 0 to
  // 3, the three rates to 1856000). The last eight follow the type change itself and are the whole
  // list when it is unvalidated, which is why average and minimum appear twice in the first case.
  const Row rows[] = {
      {"a new asset", kResolutionNTSC, {}, [](OMpegVideo*) { return false; }, false, {}, {}, {}},
      {"MPEG-2 to MPEG-1 on NTSC",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetEncodeType(1, true); },
       true,
       {.bitRate = 1856000,
        .encodeType = 1,
        .size = 3,
        .average = 1856000,
        .minimum = 1856000,
        .width = 704,
        .encoded = false},
       {kMvIsEncoded, kMvSize, kMvRate, kMvAverage, kMvMinimum, kMvType, kMvBitrateTypeOfVideo, kMvAverage,
        kMvMinimum, int32_t(kOMpegVideoPictureStructureId), kMvGop, int32_t(kOMpegVideoGopStructureId),
        kODataFileShownStateMessage},
       {}},
      {"MPEG-1 set unvalidated (a paste) keeps the rest",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetEncodeType(1, false); },
       true,
       {.encodeType = 1},
       {kMvType, kMvBitrateTypeOfVideo, kMvAverage, kMvMinimum, int32_t(kOMpegVideoPictureStructureId),
        kMvGop, int32_t(kOMpegVideoGopStructureId), kODataFileShownStateMessage},
       {}},
      {"a bit rate below the floor",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetBitRate(100000); },
       true,
       {.bitRate = 200000, .encoded = false},
       {kMvIsEncoded, kMvRate},
       {}},
      {"a bit rate above the MPEG-2 ceiling",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetBitRate(12000000); },
       true,
       {.bitRate = 9800000, .encoded = false},
       {kMvIsEncoded, kMvRate},
       {}},
      {"the same bit rate again",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetBitRate(8000000); },
       false,
       {},
       {},
       {}},
      {"a PAL size on NTSC",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetSize(5); },
       false,
       {},
       {},
       {}},
      {"an NTSC size on PAL",
       kResolutionPAL,
       {},
       [](OMpegVideo* v) { return v->SetSize(1); },
       false,
       {.size = 4, .height = 576},
       {},
       {}},
      {"16:9 at 352 x 480",
       kResolutionNTSC,
       [](OMpegVideo* v) { v->SetSize(2); },
       [](OMpegVideo* v) { return v->SetAspectRatio(1, true); },
       false,
       {.size = 2, .width = 704, .encoded = false},
       {},
       {}},
      {"16:9 at 720 x 480",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetAspectRatio(1, true); },
       true,
       {.aspect = 1, .encoded = false},
       {kMvIsEncoded, kMvAspect},
       {}},
      {"GOP 18 on NTSC",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) { return v->SetGopSize(18); },
       true,
       {.gopSize = 18},
       {kMvGop},
       {}},
      {"GOP 18 on PAL",
       kResolutionPAL,
       {},
       [](OMpegVideo* v) { return v->SetGopSize(18); },
       false,
       {.size = 4, .height = 576},
       {},
       {}},
      {"480 x 720 is 720 x 480 turned",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) {
         // Starts at a value that is no size code, so the check below proves the call wrote its
         // result.
         int32_t size = -1;
         const bool found = v->GetSizeFromDimensions(480, 720, size);
         EXPECT_EQ(size, 0);
         return found;
       },
       true,
       {},
       {},
       {}},
      {"640 x 480 is no DVD size",
       kResolutionNTSC,
       {},
       [](OMpegVideo* v) {
         int32_t size = -1;
         const bool found = v->GetSizeFromDimensions(640, 480, size);
         // The size is written even though the answer is false, so a caller must test the answer
         // before using the code.
         EXPECT_EQ(size, 3);
         return found;
       },
       false,
       {},
       {},
       {}},
      {"a still of another size and aspect ratio",
       kResolutionNTSC,
       {},
       [this](OMpegVideo* v) {
         OMpegVideo* still = NewMpegVideo(u"pic", kResolutionNTSC, kOStillClassId);
         // Clip has size 0 and aspect 0, so the still differs in both and both messages are due,
         // size first. Each message names the argument before the asset that was asked.
         still->SetSize(1);
         still->SetAspectRatio(1, true);
         return v->CheckCompatible(still);
       },
       false,
       {},
       {},
       {"pic and clip have different video size.", "pic and clip have different aspect ratio."}},
      {"a PAL still",
       kResolutionNTSC,
       {},
       [this](OMpegVideo* v) {
         // The helper gives a PAL asset size 4, so a size message follows the resolution message.
         return v->CheckCompatible(NewMpegVideo(u"pal", kResolutionPAL, kOStillClassId));
       },
       false,
       {},
       {},
       {"pal and clip are different resolution.", "pal and clip have different video size."}},
      {"a plain data file",
       kResolutionNTSC,
       {},
       [this](OMpegVideo* v) {
         // Not an OMpegVideo, so the comparison ends at the video type and reports nothing on size
         // or aspect ratio.
         ODataFile* file = Asset(root);
         file->SetName(u"file", false, false);
         return v->CheckCompatible(file);
       },
       false,
       {},
       {},
       {"file and clip have different video type."}},
      {"an aspect change reaching the tracks",
       kResolutionNTSC,
       [this](OMpegVideo* v) { PlayOnTracks(v); },
       [](OMpegVideo* v) { return v->SetAspectRatio(2, true); },
       true,
       {.aspect = 2, .encoded = false, .trackMode = 1},
       {kMvIsEncoded, kMvAspect},
       {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Forgets the previous row's tracks; otherwise Read would report the display mode of tracks
    // that play another asset.
    tracks.clear();
    bystander = nullptr;
    OMpegVideo* video = NewMpegVideo(u"clip", row.resolution, kOMpegVideoClassId);
    ASSERT_NE(video, nullptr);
    // Most rows leave this empty, and calling an empty std::function throws.
    if (row.prepare) row.prepare(video);
    // Listening covers just the change, so the messages from creating and preparing the asset stay
    // out of the lists.
    const dmHeardChange heard = dmHearChange(video, [&] { return row.change(video); });
    EXPECT_EQ(heard.answer, row.answer);
    EXPECT_EQ(Read(video), row.after);
    EXPECT_EQ(heard.sent, row.sent);
    EXPECT_EQ(heard.texts, row.errors);
    // The messages must come from the asset itself, not be passed on from another object.
    for (const void* sender : heard.senders) EXPECT_EQ(sender, static_cast<const void*>(video));
    if (bystander) {
      // An aspect ratio of 2 moves the video and still tracks from mode 3 to 1, while the audio
      // track must keep 3.
      EXPECT_EQ(bystander->GetDisplayMode(), 3);
    }
  }
}

// The nine attributes are edited only on a place holder; the picture
// structure shows only for MPEG-2 and the GOP only for a place holder.
// Turning into a place holder re-reads every attribute row; a new file
// leaves the asset to be encoded again.
TEST_F(MpegVideoFiles, RowsFollowThePlaceHolder) {
  // Unsigned, as CanModify takes them, unlike the signed message constants above.
  const uint32_t attributes[] = {
      kOMpegVideoBitRateId,          kOMpegVideoEncodeTypeId,     kOMpegVideoSizeId,
      kOMpegVideoAspectRatioId,      kOMpegVideoAverageBitrateId, kOMpegVideoMinimumBitrateId,
      kOMpegVideoPictureStructureId, kOMpegVideoGopSizeId,        kOMpegVideoGopStructureId};
  const struct {
    const char* what;
    bool placeHolder;
    int32_t encodeType;
    bool editable;
    bool pictureShown;
  } rows[] = {
      {"real MPEG-2", false, 0, false, false},
      {"MPEG-2 place holder", true, 0, true, true},
      {"MPEG-1 place holder", true, 1, true, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OMpegVideo* video = NewMpegVideo(u"clip", kResolutionNTSC, kOMpegVideoClassId);
    ASSERT_TRUE(video->SetFilePath(u"/clips/intro.m2v", false));
    // Unvalidated, so that the type alone changes and the size and rates are not forced to the
    // MPEG-1 values.
    video->SetEncodeType(row.encodeType, false);
    std::vector<int32_t> sent;
    {
      dmNotificationRecorder heard(video);
      // The answer tells whether anything changed. A new asset is no place holder, so setting
      // false answers false and setting true answers true, and one comparison serves both.
      EXPECT_EQ(video->SetPlaceHolder(row.placeHolder), row.placeHolder);
      for (const auto& n : heard.notifications) sent.push_back(n.message);
    }
    if (row.placeHolder) {
      // The last 11 messages are nine attribute rows, the place holder flag and the shown state.
      // Taking the minimum keeps the iterator inside the vector when fewer were sent; the
      // comparison then fails cleanly instead of reading out of bounds.
      const std::vector<int32_t> tail(sent.end() - std::min<size_t>(sent.size(), 11), sent.end());
      EXPECT_EQ(tail, (std::vector<int32_t>{int32_t(kOMpegVideoGopStructureId), kMvGop,
                                            int32_t(kOMpegVideoPictureStructureId), kMvRate, kMvType,
                                            kMvAverage, kMvMinimum, kMvSize, kMvAspect,
                                            int32_t(kODataFilePlaceHolderId), kODataFileShownStateMessage}));
      // NewMpegVideo had set the flag, so false here means that it was cleared since.
      EXPECT_FALSE(video->IsEncoded());
    }
    for (const uint32_t id : attributes)
      EXPECT_EQ(video->CanModify(nullptr, id), row.editable) << std::hex << id;
    // Takes both conditions: the real MPEG-2 row and the MPEG-1 place holder row each expect it
    // hidden.
    EXPECT_EQ(video->CanShow(nullptr, kOMpegVideoPictureStructureId), row.pictureShown);
    EXPECT_EQ(video->CanShow(nullptr, kOMpegVideoGopSizeId), row.placeHolder);
    EXPECT_EQ(video->CanShow(nullptr, kOMpegVideoGopStructureId), row.placeHolder);
    // The bit rate is shown in each of the three cases, even where it cannot be edited.
    EXPECT_TRUE(video->CanShow(nullptr, kOMpegVideoBitRateId));
    // The dimensions stay read-only even on a place holder, where the size code can be edited
    // instead.
    EXPECT_FALSE(video->CanModify(nullptr, kOImageWidthId));
    EXPECT_FALSE(video->CanModify(nullptr, kOImageHeightId));
    EXPECT_FALSE(video->CanShow(nullptr, kOImageIsEncodedId));
  }
}

// The rows an MPEG video adds after the data file's, the choices of its
// enumerations, and what setting a row does: the encode type validated
// unless it is pasted, Is Encoded taken quietly.
TEST_F(MpegVideoFiles, RowsChoicesAndRowEdits) {
  OMpegVideo* video = NewMpegVideo(u"clip", kResolutionNTSC, kOMpegVideoClassId);
  dmRowRecorder group;
  video->AddPropertyEntry(&group);
  // Must be an ASSERT, since stepping back 12 from the end of a shorter vector is undefined.
  ASSERT_GE(group.rows.size(), 12u);
  std::vector<std::pair<uint32_t, uint32_t>> own;
  // Looks at the last 12 rows alone, three from the image ids and nine from the MPEG ids, so rows
  // added ahead of them by base classes do not disturb the test.
  for (auto row = group.rows.end() - 12; row != group.rows.end(); ++row) {
    EXPECT_EQ(row->object, video);
    own.emplace_back(row->id, row->kind);
  }
  const uint32_t enumKind = PropertyKind("enum");
  const uint32_t rateKind = PropertyKind("ulng");
  EXPECT_EQ(own, (std::vector<std::pair<uint32_t, uint32_t>>{
                     {kOImageWidthId, PropertyKind("usht")},
                     {kOImageHeightId, PropertyKind("usht")},
                     {kOImageIsEncodedId, PropertyKind("bool")},
                     {kOMpegVideoEncodeTypeId, enumKind},
                     {kOMpegVideoSizeId, enumKind},
                     {kOMpegVideoAspectRatioId, enumKind},
                     {kOMpegVideoPictureStructureId, enumKind},
                     {kOMpegVideoGopSizeId, enumKind},
                     {kOMpegVideoGopStructureId, enumKind},
                     {kOMpegVideoBitRateId, rateKind},
                     {kOMpegVideoAverageBitrateId, rateKind},
                     {kOMpegVideoMinimumBitrateId, rateKind},
                 }));

  // Asks for the choices of one property: the tag tells AddEnum which enumeration to fill in. A
  // fresh recorder for each call keeps the lists apart.
  const auto choicesOf = [video](uint32_t id) {
    dmRowRecorder entry;
    entry.SetTag(id);
    video->AddEnum(&entry);
    return entry;
  };
  const dmRowRecorder aspect = choicesOf(kOMpegVideoAspectRatioId);
  // Values are in display order, not numeric order, and pair with the texts by position: 2 is
  // pan-scan and 1 is 16 : 9. Code that treats a list position as the value would swap them.
  EXPECT_EQ(aspect.choices, (std::vector<int32_t>{0, 2, 1}));
  EXPECT_EQ(aspect.texts, (std::vector<std::string>{"4 : 3", "4 : 3 (Pan-scan)", "16 : 9"}));
  const dmRowRecorder gop = choicesOf(kOMpegVideoGopSizeId);
  // One choice for each length from 6 to 18 frames makes 13. The list is not cut for NTSC or PAL;
  // the setter does the refusing.
  ASSERT_EQ(gop.choices.size(), 13u);
  EXPECT_EQ(gop.choices.front(), 6);
  EXPECT_EQ(gop.texts.back(), "18 frames");
  const dmRowRecorder size = choicesOf(kOMpegVideoSizeId);
  EXPECT_EQ(size.texts.size(), 8u);
  EXPECT_EQ(size.texts[3], "352 x 240");
  EXPECT_EQ(choicesOf(kOMpegVideoGopStructureId).texts[2], "IBBP.....");
  EXPECT_EQ(choicesOf(kOMpegVideoEncodeTypeId).texts, (std::vector<std::string>{"MPEG 2", "MPEG 1"}));
  // Not one of the MPEG ids above, so this checks that enumerations outside that group still get
  // their choices.
  EXPECT_FALSE(choicesOf(kODataResolutionId).choices.empty());

  int32_t mpeg1 = 1;
  dmRowRecorder pasted;
  // Pasting makes the encode type go in unvalidated, so the size stays 0 although MPEG-1 would
  // otherwise force 3.
  pasted.SetPasting(true);
  EXPECT_TRUE(video->SetPropertyValue(&pasted, kOMpegVideoEncodeTypeId, &mpeg1));
  EXPECT_EQ(video->GetSize(), 0);
  int32_t mpeg2 = 0;
  // Back to MPEG-2 first, so that the next edit is a real change from 0 to 1 and its validation
  // can be seen.
  EXPECT_TRUE(video->SetPropertyValue(nullptr, kOMpegVideoEncodeTypeId, &mpeg2));
  EXPECT_TRUE(video->SetPropertyValue(nullptr, kOMpegVideoEncodeTypeId, &mpeg1));
  EXPECT_EQ(video->GetSize(), 3);
  int32_t read = 0;
  // The forced rate is visible through the row interface too, not just through the getter.
  EXPECT_TRUE(video->GetPropertyValue(nullptr, kOMpegVideoBitRateId, &read));
  EXPECT_EQ(read, 1856000);

  // The validated type change has cleared the flag, so writing 1 is a real change and the empty
  // message list shows that it is made silently.
  uint8_t encoded = 1;
  const dmHeardChange quiet =
      dmHearChange(video, [&] { return video->SetPropertyValue(nullptr, kOImageIsEncodedId, &encoded); });
  EXPECT_TRUE(video->IsEncoded());
  EXPECT_TRUE(quiet.sent.empty());
}

}  // namespace
