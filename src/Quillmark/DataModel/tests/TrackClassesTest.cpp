// The tracks, streams, recording information and subtitle assets as
// registered classes: their dump against the golden file written from
// their tables, their class chains, the defaults and list shapes of new
// objects, the scene and stream look-ups of a track, and the folder tree
// surviving a commit, close and reopen.
#include "dmTestProject.h"
#include "dmTrackBuilders.h"
#include "dmTrackClassList.h"

#include "dmRegistryDump.h"

#include "OTrackPlay.h"
#include "OVideoPlay.h"

#include "ooIterator.h"
#include "ooMemberKinds.h"
#include "ooList.h"
#include "ooObjectCache.h"

#include "DateTime.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Holds live track, stream, recording-information and folder objects against tables of expected
// values. The tests on class chains and defaults use objects that are in no file. Those on
// ownership, look-ups and folders start from a new file, prepare its database and then insert
// objects or build them under a folder. Two of these commit, close and reopen the file; they carry
// only class and object ids across the gap and find the objects again through them. Numeric class
// ids link the tables, so a change to a class's id or base touches several of them.
class TrackClasses : public dmProjectTest {};

TEST_F(TrackClasses, LiveRegistryEqualsTheGoldenDump) {
  const std::string golden = dmReadGolden("tracks.golden");
  // An empty golden text ends the test here, so it is not reported as one long difference in the
  // dump. The dump itself is compared as a single string, so an intended change to what it prints
  // needs the golden file changed with it.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dmDumpClasses(dmTrackAndStreamClasses()), golden);
}

// Per class: every id it is an instance of, a neighbour of its family it
// is not, and its selection kind.
TEST_F(TrackClasses, InstanceChainsNeighboursAndKinds) {
  // Ids that the stream rows below have in common after their own part of the chain; the track
  // rows spell out their whole chain.
  const std::vector<int32_t> lists = {150, 54, 52, 58, 50};
  // Takes its list by value so that it can grow it: stream({155, 152}) gives 155, 152, 150, 54,
  // 52, 58, 50.
  const auto stream = [&](std::vector<int32_t> own) {
    own.insert(own.end(), lists.begin(), lists.end());
    return own;
  };
  const struct {
    int32_t classId;
    std::vector<int32_t> chain;
    // An id the object must deny. It is either a sibling, as 182 is for 181 under their common
    // 180, or a class derived from the row's own, as 156 is for 155. The second sort catches an
    // instance test that runs down the chain instead of up.
    int32_t neighbour;
    // The kind is coarser than the class: the track rows share 180, and the stream rows share 55
    // with 273 and 274. It need not be the last id of the chain, as 107 answers 88 from the middle
    // of its own.
    int32_t kind;
  } rows[] = {
      {180, {180, 60, 55}, 182, 180},
      {181, {181, 180, 60, 55}, 182, 180},
      {182, {182, 180, 60, 55}, 181, 180},
      {183, {183, 182, 180, 60, 55}, 184, 180},
      {184, {184, 182, 180, 60, 55}, 183, 180},
      {185, {185, 184, 182, 180, 60, 55}, 187, 180},
      {187, {187, 184, 182, 180, 60, 55}, 185, 180},
      {186, {186, 185, 184, 182, 180, 60, 55}, 187, 180},
      {188, {188, 182, 180, 60, 55}, 183, 180},
      {152, stream({152}), 155, 55},
      {155, stream({155, 152}), 156, 55},
      {165, stream({165, 152}), 155, 55},
      {153, stream({153, 152}), 154, 55},
      {154, stream({154, 152}), 153, 55},
      {159, stream({159, 152}), 154, 55},
      {156, stream({156, 155, 152}), 157, 55},
      {157, stream({157, 156, 155, 152}), 137, 55},
      {137, stream({137, 156, 155, 152}), 157, 55},
      {160, stream({160, 137, 156, 155, 152}), 161, 55},
      {161, stream({161, 137, 156, 155, 152}), 160, 55},
      {158, stream({158, 155, 152}), 156, 55},
      {162, stream({162, 158, 155, 152}), 164, 55},
      {163, stream({163, 162, 158, 155, 152}), 164, 55},
      {164, stream({164, 158, 155, 152}), 162, 55},
      {273, {273, 55}, 274, 55},
      {274, {274, 55}, 273, 55},
      {107, {107, 83, 82, 80, 88, 62, 60, 55}, 100, 88},
  };
  for (const auto& row : rows) {
    ooObj* object = ooObj::CreateHeld(row.classId);
    ASSERT_NE(object, nullptr) << row.classId;
    EXPECT_EQ(object->GetClassID(), uint32_t(row.classId));
    for (const int32_t id : row.chain) EXPECT_TRUE(object->IsInstanceOf(id)) << row.classId << " of " << id;
    EXPECT_FALSE(object->IsInstanceOf(row.neighbour)) << row.classId << " of " << row.neighbour;
    // 170 is the element class of a track's scene list and stands in no chain above, so every row
    // must deny it.
    EXPECT_FALSE(object->IsInstanceOf(170)) << row.classId;
    EXPECT_EQ(object->GetKind(), row.kind) << row.classId;
  }
}

// A list's element class, order and sort member as one comparable row.
struct TrackListShape {
  int32_t elementClassId;
  int32_t listClassId;
  // Stays 0 for a list that has no list class.
  uint32_t tag;
  bool operator==(const TrackListShape&) const = default;
};

// A missing list becomes -1, -1, 0, which equals no expected shape, so it shows up as a failed
// comparison rather than a null access.
TrackListShape ShapeOfTrackList(ooList* list) {
  if (!list) return {-1, -1, 0};
  // The tag is asked for only when the list has a list class. A folder's track list has none and
  // comes out as 180, 0, 0.
  return {list->GetObjectClassId(), list->GetListClassId(), list->GetListClassId() ? list->GetListTag() : 0};
}

// New objects carry their tables' defaults: the track's members and list
// shapes, the play class each stream makes its plays of, the streams'
// languages, the ISRC's codes and the kinds' capabilities.
TEST_F(TrackClasses, NewObjectsHaveTheirDefaults) {
  const TrackListShape audio{153, kListShortKey, kOStreamNumberId};
  const TrackListShape subPictures{154, kListShortKey, kOStreamNumberId};
  // Scenes are keyed by time and streams by number. This is why ATrackFindsItsScenesAndStreams can
  // add scenes at 10, 1 and 20 seconds and still expect the one at 1 second first.
  const TrackListShape scenes{170, kListDoubleKey, kOTimecodeTimeId};
  TZuzSwizzler<OVideoTrack> video(OVideoTrack::Create());
  EXPECT_EQ(video->GetDisplayMode(), 3);
  EXPECT_FALSE(video->IsMultiplexedStored());
  EXPECT_FALSE(video->GetDivx());
  EXPECT_EQ(video->GetDivxInterval(), 2);
  EXPECT_EQ(ShapeOfTrackList(video->GetAudioStreamList()), audio) << "audio streams";
  EXPECT_EQ(ShapeOfTrackList(video->GetSubPicStreamList()), subPictures) << "sub-picture streams";
  EXPECT_EQ(ShapeOfTrackList(video->GetSceneList()), scenes) << "scenes";
  EXPECT_EQ(ShapeOfTrackList(video->GetStoryList()), (TrackListShape{160, kListShortKey, kOStreamNumberId}))
      << "stories";
  EXPECT_EQ(ShapeOfTrackList(video->GetAngleList()), (TrackListShape{161, kListShortKey, kOStreamNumberId}))
      << "angles";
  EXPECT_EQ(video->GetSceneCount(), 0);
  EXPECT_EQ(video->GetFirstScene(), nullptr);
  EXPECT_EQ(video->GetHighlightStream(), nullptr);
  EXPECT_EQ(video->GetWebStream(), nullptr);
  // The highlight and web streams are null on a new track, but the main video stream must be there
  // even for a track in no database, and GetMainStream must answer that same object.
  ASSERT_NE(video->GetMainVideoStream(), nullptr);
  EXPECT_EQ(video->GetMainStream(), video->GetMainVideoStream());
  TZuzSwizzler<OTrackGroup> folder(OTrackGroup::Create());
  // With no list class there is no sort key, so entries keep the order they were added in. The
  // folder test depends on this for First, Menus, Last.
  EXPECT_EQ(ShapeOfTrackList(folder->GetTrackList()), (TrackListShape{180, 0, 0})) << "tracks";
  EXPECT_NE(folder->GetTrackList()->GetPaste(), 0);

  // The play class of each stream kind, and the base's for the rest.
  const struct {
    int32_t streamClassId;
    // Streams without a play class of their own answer their base's: 157 answers 132 as 156 does,
    // 160 and 161 answer 133 as 137 does, and 155 and 165 fall back to the 130 of 152.
    int32_t playClassId;
  } plays[] = {{152, 130}, {155, 130}, {165, 130}, {153, 131}, {154, 134}, {159, 136}, {156, 132}, {157, 132},
               {137, 133}, {160, 133}, {161, 133}, {158, 135}, {162, 282}, {163, 283}, {164, 284}};
  for (const auto& row : plays) {
    auto* stream = dynamic_cast<OTrackDataStream*>(ooObj::CreateHeld(row.streamClassId));
    ASSERT_NE(stream, nullptr) << row.streamClassId;
    EXPECT_EQ(stream->GetObjectClassId(), row.playClassId) << row.streamClassId;
    // 0 marks a stream not yet numbered; the tests that add streams to a track number them from 1.
    EXPECT_EQ(stream->GetStreamNumber(), 0) << row.streamClassId;
  }
  OAudioStream* audioStream = OAudioStream::Create();
  EXPECT_EQ(audioStream->GetLanguage(), MString(u"Not Specified"));
  EXPECT_TRUE(audioStream->GetSynchronization());
  OSubPicStream* subPicStream = OSubPicStream::Create();
  EXPECT_EQ(subPicStream->GetLanguage(), MString(u"Not Specified"));
  EXPECT_EQ(subPicStream->GetDisplayMode(), 0);
  OIsrc* isrc = OIsrc::Create();
  EXPECT_FALSE(isrc->GetValidityFlag());
  EXPECT_EQ(isrc->GetCountryCode(), MString(u"ZZ"));
  EXPECT_EQ(isrc->GetCopyrightCode(), MString(u"ZZZ"));
  // The expected year is computed rather than written down, and reduced to 0 to 99: a value of 107
  // would be expected as 7.
  EXPECT_EQ(isrc->GetRecordingYear(), uint32_t(GetYearWithinCentury() % 100));
  EXPECT_EQ(isrc->GetRecordingNumber(), 1u);
  OSubTitle* subTitle = OSubTitle::Create();
  EXPECT_EQ(subTitle->GetFormat(), kOSubTitleFormatNone);
  EXPECT_TRUE(subTitle->GetDirectoryPath().IsEmpty());

  // What each kind can carry: angles, audio, sub-pictures, highlights.
  const struct {
    int32_t classId;
    // Capabilities do not simply follow the base class. 185 and 187 both derive from 184, yet only
    // 187 takes audio and sub-pictures; 186 adds sub-pictures to its base 185; and 188 refuses the
    // highlights that its base 182 allows.
    bool video, angles, audio, subPictures, highlights;
  } kinds[] = {{182, false, false, false, false, true}, {183, true, true, true, true, true},
               {184, false, false, false, false, true}, {185, false, false, false, false, true},
               {187, false, false, true, true, true},   {186, false, false, false, true, true},
               {188, false, false, true, true, false}};
  for (const auto& kind : kinds) {
    auto* track = dynamic_cast<OTrack*>(ooObj::CreateHeld(kind.classId));
    ASSERT_NE(track, nullptr) << kind.classId;
    EXPECT_EQ(track->IsVideoTrackKind(), kind.video) << kind.classId;
    EXPECT_EQ(track->CanHaveAngles(), kind.angles) << kind.classId;
    EXPECT_EQ(track->CanHaveAudioStreams(), kind.audio) << kind.classId;
    EXPECT_EQ(track->CanHaveSubPicStreams(), kind.subPictures) << kind.classId;
    EXPECT_EQ(track->CanHaveHighlights(), kind.highlights) << kind.classId;
  }
}

// The still kinds make their own still stream on first use, the default
// track its image stream; the recording information and its ISRC entries
// exist once asked for; all of them have their owner as parent.
TEST_F(TrackClasses, MainStreamsAndRecordingInformationBelongToTheirOwners) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  // Each new file is prepared before the first insert. A file opened again is not prepared a
  // second time.
  dmPrepareDatabase(*database);
  const struct {
    int32_t trackClassId;
    // The stream class belongs to the exact track class: 186 derives from 185, but its stream is a
    // 164, which is no 163.
    int32_t streamClassId;
  } kinds[] = {{185, 163}, {187, 162}, {186, 164}, {188, 155}, {183, 157}};
  for (const auto& kind : kinds) {
    auto* track = dynamic_cast<OTrack*>(ooObj::CreateHeld(kind.trackClassId));
    ASSERT_NE(track, nullptr);
    // Lives for one turn of the loop, so no holder from this table is left when the file closes.
    TZuzSwizzler<OTrack> keep(track);
    // The insert comes before GetMainStream because a still track makes its stream on first use,
    // and by then the track should already be in the database.
    ooObj::InsertIntoDatabase(database.Get(), track);
    ODataStream* stream = track->GetMainStream();
    ASSERT_NE(stream, nullptr) << kind.trackClassId;
    EXPECT_EQ(stream->GetClassID(), uint32_t(kind.streamClassId)) << kind.trackClassId;
    EXPECT_EQ(stream->GetParent(), track) << kind.trackClassId;
    // A second call must find the stream of the first one; a getter that made a new stream each
    // time would pass the class and parent checks above but fail here.
    EXPECT_EQ(track->GetMainStream(), stream) << kind.trackClassId;
    EXPECT_EQ(track->GetPictureStream(), stream) << kind.trackClassId;
  }
  TZuzSwizzler<OStillTrack> plain(dynamic_cast<OStillTrack*>(ooObj::CreateHeld(kOStillTrackClassId)));
  // This still class has no stream of its own to make, so null is a regular answer, and code that
  // takes any OTrack must allow for it.
  EXPECT_EQ(plain->GetMainStream(), nullptr);
  TZuzSwizzler<ODefaultTrack> defaults(ODefaultTrack::Create());
  // The default track ignores the name it is offered and answers its fixed one.
  EXPECT_TRUE(defaults->MakeUniqueName(u"Other") == MString(u"Default Track Attributes"));
  // The child index means something different per class: here 1 is the audio list, while on a
  // video track it is 3. Indexes past the last child answer null.
  EXPECT_EQ(defaults->GetViewChild(0, 0), defaults->GetImageStream());
  EXPECT_EQ(defaults->GetViewChild(1, 0), defaults->GetAudioStreamList());
  EXPECT_EQ(defaults->GetViewChild(2, 0), defaults->GetSubPicStreamList());
  EXPECT_EQ(defaults->GetViewChild(3, 0), nullptr);
  EXPECT_EQ(defaults->GetViewChild(4, 0), nullptr);

  TZuzSwizzler<OTrack> track(OTrack::Create());
  ooObj::InsertIntoDatabase(database.Get(), track.Get());
  OReci* reci = track->GetReci();
  ASSERT_NE(reci, nullptr);
  EXPECT_EQ(track->GetReci(), reci);
  EXPECT_EQ(reci->GetParent(), track.Get());
  std::vector<OIsrc*> entries = {reci->GetVideoIsrc()};
  // Gathers the audio and the sub-picture entry of each index after the single video entry, so the
  // parent check below covers 1 + 2 * kOReciEntryCount entries.
  for (int32_t n = 0; n < kOReciEntryCount; ++n) {
    entries.push_back(reci->GetAudioIsrc(n));
    entries.push_back(reci->GetSubPicIsrc(n));
  }
  for (OIsrc* entry : entries) {
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetParent(), reci);
  }
  // Audio and sub-picture entries with the same index must be two objects; one shared entry would
  // still pass the parent check.
  EXPECT_NE(reci->GetAudioIsrc(0), reci->GetSubPicIsrc(0));
  // Indexes outside the entries answer null at either end.
  EXPECT_EQ(reci->GetAudioIsrc(8), nullptr);
  EXPECT_EQ(reci->GetSubPicIsrc(-1), nullptr);
  EXPECT_EQ(reci->GetDecodingFlag(4), 0);
  // Unlike keep in the loop above, these holders are still in scope at the close, so they are
  // emptied by hand first.
  plain.Clear();
  defaults.Clear();
  track.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

// Every class made by id, stored, reopened: each owned part it was made
// with is there again with the object as its parent.
TEST_F(TrackClasses, OwnedPartsFindTheirOwnerAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  std::vector<std::pair<uint32_t, int32_t>> stored;  // class id, object id
  for (const ooClassRegistration* registration : dmTrackAndStreamClasses()) {
    ooObj* object = ooObj::CreateHeld(int32_t(registration->classId));
    ASSERT_NE(object, nullptr) << registration->name;
    ooObj::InsertIntoDatabase(database.Get(), object);
    // Together with the class id this is all that is needed to find the object in the reopened
    // file; the pointer itself must not be used after the close.
    stored.emplace_back(registration->classId, object->GetObjectID());
  }
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  int32_t parts = 0;
  for (const auto& [classId, objectId] : stored) {
    TZuzSwizzler<ooObj> read(ooObj::FindObject(database.Get(), int32_t(classId), objectId, false));
    ASSERT_FALSE(read.IsNull()) << classId;
    for (const CZuzMember* member : dmRecordMembers(classId)) {
      // Only handle members point to parts. The one tagged kooDependentsId is a handle too, but it
      // is left out of the ownership check.
      if (member->GetKind() != kooHandleKind || member->GetTag() == kooDependentsId) continue;
      // GetAddress answers an untyped address inside the object. Reading it as a handle is right
      // only because the test above let nothing but handle members through.
      auto& field =
          *static_cast<CZuzIDSwizzlerBase*>(member->GetAddress(static_cast<CZuzPersistBase*>(read.Get())));
      auto* part = dynamic_cast<ooObj*>(field.GetTarget());
      // An empty handle counts as a failure, so a class that gains a handle which stays null in a
      // new object would need an exception in the filter above.
      ASSERT_NE(part, nullptr) << classId << " " << member->GetLabel();
      EXPECT_EQ(part->GetParent(), read.Get()) << classId << " " << member->GetLabel();
      ++parts;
    }
  }
  // Keeps the loop from passing without having checked anything, as it would if the member tables
  // listed no handles.
  EXPECT_GE(parts, 40);
  EXPECT_EQ(CloseFile(database), 0);
}

// Scenes at 1, 10 and 20 seconds (added out of order): the look-ups by
// time, by number and by neighbour, and the streams by their numbers.
TEST_F(TrackClasses, ATrackFindsItsScenesAndStreams) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<OTrackGroup> folder(OTrackGroup::Create());
  ooObj::InsertIntoDatabase(database.Get(), folder.Get());
  TZuzSwizzler<OVideoTrack> track(dmAddTrack<OVideoTrack>(folder.Get(), kOVideoTrackClassId, u"Main"));
  TZuzSwizzler<OTrack> other(dmAddTrack(folder.Get(), kOTrackClassId, u"Other"));
  // Frames run from 0 to 29 in each second here, so at(9, 29) is the last frame before at(10) and
  // at(10, 1) the first one after it.
  const auto at = [](uint16_t second, uint16_t frame = 0) {
    return CTimecode(0, 0, second, frame, kFrameType30);
  };
  TZuzSwizzler<OScene> middle(dmAddScene(track.Get(), at(10), u"Scn2"));
  TZuzSwizzler<OScene> first(dmAddScene(track.Get(), at(1), u"Scn1"));
  TZuzSwizzler<OScene> last(dmAddScene(track.Get(), at(20), u"Scn3"));
  // Starts at the same time as middle but on another track, so a look-up that strayed beyond its
  // own track would show in the count or in the neighbours below.
  TZuzSwizzler<OScene> foreign(dmAddScene(other.Get(), at(10), u"Foreign"));
  ASSERT_EQ(track->GetSceneCount(), 3);

  // GetSceneAt answers the last scene starting at or before the time, GetSceneBefore the last one
  // strictly before it and GetSceneAfter the first one strictly after it. At 10 seconds they give
  // middle, first and last; one frame later the first two both give middle.
  const struct {
    CTimecode time;
    OScene* at;
    OScene* before;
    OScene* after;
  } times[] = {
      {at(0, 29), nullptr, nullptr, first.Get()},          {at(1), first.Get(), nullptr, middle.Get()},
      {at(9, 29), first.Get(), first.Get(), middle.Get()}, {at(10), middle.Get(), first.Get(), last.Get()},
      {at(10, 1), middle.Get(), middle.Get(), last.Get()}, {at(20), last.Get(), middle.Get(), nullptr},
      {at(59), last.Get(), last.Get(), nullptr},
  };
  for (const auto& row : times) {
    const double what = double(row.time);
    EXPECT_EQ(track->GetSceneAt(row.time), row.at) << what;
    EXPECT_EQ(track->GetSceneBefore(row.time), row.before) << what;
    EXPECT_EQ(track->GetSceneAfter(row.time), row.after) << what;
  }
  TZuzSwizzler<OTrack> empty(dmAddTrack(folder.Get(), kOTrackClassId, u"Empty"));
  EXPECT_EQ(empty->GetSceneAt(at(5)), nullptr);

  EXPECT_EQ(track->GetFirstScene(), first.Get());
  EXPECT_EQ(track->GetLastScene(), last.Get());
  // Scene numbers start at 1 but indexes at 0: middle is GetScene(2) and has index 1 in the table
  // below.
  EXPECT_EQ(track->GetScene(2), middle.Get());
  EXPECT_EQ(track->GetScene(4), nullptr);
  const struct {
    OScene* scene;
    OScene* previous;
    OScene* next;
    // A null scene and a scene of another track are both answered with -1 and have no neighbours,
    // rather than being matched by time.
    int32_t index;
  } neighbours[] = {{first.Get(), nullptr, middle.Get(), 0},
                    {middle.Get(), first.Get(), last.Get(), 1},
                    {last.Get(), middle.Get(), nullptr, 2},
                    {foreign.Get(), nullptr, nullptr, -1},
                    {nullptr, nullptr, nullptr, -1}};
  for (const auto& row : neighbours) {
    EXPECT_EQ(track->GetPreviousScene(row.scene), row.previous) << row.index;
    EXPECT_EQ(track->GetNextScene(row.scene), row.next) << row.index;
    EXPECT_EQ(track->GetSceneIndex(row.scene), row.index);
  }

  // Numbers 2, 1 and 4 leave a gap on purpose: 3 answers null and 4 is found although there are
  // only three streams. The look-up therefore goes by stored number, not by position, and the
  // count is not the highest number.
  TZuzSwizzler<OAudioStream> audio2(dmAddAudioStream(track.Get(), 2));
  TZuzSwizzler<OAudioStream> audio1(dmAddAudioStream(track.Get(), 1));
  TZuzSwizzler<OAudioStream> audio4(dmAddAudioStream(track.Get(), 4));
  TZuzSwizzler<OSubPicStream> subPicture(dmAddSubPicStream(track.Get(), 1));
  TZuzSwizzler<OAngle> angle(dmAddAngle(track.Get(), 1));
  EXPECT_EQ(track->GetAudioStream(1), audio1.Get());
  EXPECT_EQ(track->GetAudioStream(2), audio2.Get());
  EXPECT_EQ(track->GetAudioStream(3), nullptr);
  EXPECT_EQ(track->GetAudioStream(4), audio4.Get());
  EXPECT_EQ(track->GetAudioStreamCount(), 3);
  EXPECT_EQ(track->GetSubPicStream(1), subPicture.Get());
  EXPECT_EQ(track->GetSubPicStream(2), nullptr);
  EXPECT_EQ(track->GetAngle(1), angle.Get());
  EXPECT_EQ(track->GetStory(1), nullptr);
  EXPECT_EQ(subPicture->GetTrack(), track.Get());
  EXPECT_EQ(track->GetViewChild(3, 0), track->GetAudioStreamList());
  EXPECT_EQ(track->GetViewChild(5, 0), nullptr);
  std::unique_ptr<ooIterator> walk(track->GetAudioStreamIterator(nullptr, true, -1));
  // The walk begins at number 1 although number 2 was added first, so it follows the list's key.
  EXPECT_EQ(ooIterator::SafeCurrent(walk.get()), audio1.Get());
  // Plays go in start order whatever order they come in.
  OMainVideoStream* main = track->GetMainVideoStream();
  TZuzSwizzler<OPlayReference> late(dmAddPlay(audio1.Get(), kOAudioPlayClassId, at(12)));
  TZuzSwizzler<OPlayReference> early(dmAddPlay(audio1.Get(), kOAudioPlayClassId, at(2)));
  TZuzSwizzler<OPlayReference> video(dmAddPlay(main, kOMainVideoPlayClassId, at(0)));
  EXPECT_EQ(audio1->GetFirstPlay(), early.Get());
  EXPECT_EQ(audio1->GetLastPlay(), late.Get());
  EXPECT_EQ(late->GetParent(), audio1.Get());
  EXPECT_EQ(main->GetPlayCount(), 1);
  EXPECT_EQ(video->GetStartTimeToVideo(), at(0));
  EXPECT_EQ(CloseFile(database), 0);
}

// A folder tree: a sub-folder between two tracks is walked where it
// stands; after reopening the root's tree and the tracks' parents hold.
TEST_F(TrackClasses, FoldersKeepTheirTreeAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  OTrackGroup* root = OTrackGroup::GetRoot(database.Get());
  ASSERT_NE(root, nullptr);
  // GetName is handed this one buffer for every track, so each result is copied into a string
  // before the next call.
  char16_t name[256];
  EXPECT_EQ(std::u16string(root->GetName(name)), u"Tracks");
  dmAddTrack(root, kOVideoTrackClassId, u"First");
  // Added between the two tracks so that the folder becomes entry 1 of the root's list; both the
  // walk and the look-up at the end count on that place.
  OTrackGroup* menus = root->AddFolder(u"Menus");
  ASSERT_NE(menus, nullptr);
  dmAddTrack(menus, kOStillMenuTrackClassId, u"Menu");
  dmAddTrack(root, kOSlideShowTrackClassId, u"Last");
  const int32_t rootId = root->GetObjectID();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keep(ooObj::FindObject(database.Get(), kOTrackGroupClassId, rootId, false));
  auto* read = dynamic_cast<OTrackGroup*>(keep.Get());
  ASSERT_NE(read, nullptr);
  // Finding the root by its id and asking the database for it must lead to the same object.
  EXPECT_EQ(OTrackGroup::GetRoot(database.Get()), read);
  // These three entries are two tracks and a folder. The three collected below are all tracks,
  // with Menu taken from inside the folder.
  ASSERT_EQ(read->GetTrackList()->GetCount(), 3);
  TZuzSwizzler<ooFlatList> tracks(ooObj::NewFlatList());
  read->CollectTracks(tracks.Get());
  // Collecting a second time into the same list must add nothing: it still holds three tracks, not
  // six.
  read->CollectTracks(tracks.Get());
  const std::vector<std::u16string> expected = {u"First", u"Menu", u"Last"};
  ASSERT_EQ(tracks->GetCount(), int32_t(expected.size()));
  for (int32_t i = 0; i < tracks->GetCount(); ++i) {
    auto* track = dynamic_cast<OTrack*>(tracks->GetObjectAt(i));
    ASSERT_NE(track, nullptr) << i;
    EXPECT_EQ(std::u16string(track->GetName(name)), expected[size_t(i)]);
  }
  auto* readMenus = dynamic_cast<OTrackGroup*>(read->GetTrackList()->GetObjectAt(1));
  ASSERT_NE(readMenus, nullptr);
  // A folder's direct parent is the list it stands in, not the folder that owns the list.
  // FindParentOfClass climbs past such lists, which is how the menu track reaches its folder.
  EXPECT_EQ(readMenus->GetParent(), read->GetTrackList());
  EXPECT_EQ(readMenus->GetTrackList()->GetObjectAt(0)->FindParentOfClass(kOTrackGroupClassId), readMenus);
  tracks.Clear();
  keep.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
