// The plays, scenes, buttons and assets as registered classes: their dump
// against the golden file written from their tables, their class chains
// and kinds, and links and owned parts surviving a commit, close and
// reopen.
#include "dmClassList.h"
#include "dmRegistryDump.h"
#include "dmTestProject.h"

#include "ODcsStream.h"
#include "OHighlightPlay.h"
#include "OSubPicDcsEffect.h"
#include "OVideoPlay.h"

#include "OAudio.h"
#include "OColorPalette.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "ooList.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests that store objects share one cycle: create and insert, note the object ids, clear the
// holders, commit, close, reopen and find the objects again by id. Pointers taken before the close
// are not used after it; ids carry the identity across.
class PlayClasses : public dmProjectTest {};

// The two texts are compared as whole strings, so a changed, added or moved line in the dump of
// the listed classes fails here until plays.golden agrees with it.
TEST_F(PlayClasses, LiveRegistryEqualsTheGoldenDump) {
  const std::string golden = dmReadGolden("plays.golden");
  // Stops here on an empty golden text, which would otherwise equal an empty dump and let the
  // comparison pass without having checked a class.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(dmDumpClasses(dmPlayAndAssetClasses()), golden);
}

// Per class: the ids it is an instance of (itself, its ancestors, ooObj),
// a class of the same family it is not, and its kind.
TEST_F(PlayClasses, InstanceChainsAndKinds) {
  // The rows hold plain numbers beside the named class constants on purpose of comparison: the
  // constant says what to create, the numbers say what it must answer. A renumbered class shows up
  // in its own row and in the row of each class whose chain lists it.
  const struct {
    int32_t classId;
    // Each id is asked for separately, so the order from the class up to its root is for the
    // reader; an ancestor left out of a row goes unnoticed. The angle play, for example, must
    // answer yes to 280, 133, 132, 139, 130 and 55.
    std::vector<int32_t> chain;
    // One id that must be answered with no, which catches an IsInstanceOf that says yes too
    // freely: the angle play shares 133 with the story play but must not pass for 281.
    int32_t sibling;
    // The kind may be an ancestor's id and not the class's own. In these rows the plays answer
    // 139, the data classes 88, the sub-picture commands 101 and the rest 55; the stream answers
    // 55 although its chain does not list 55.
    int32_t kind;
  } rows[] = {
      {kOTrackPlayClassId, {139, 130, 55}, 132, 139},
      {kOVideoPlayClassId, {132, 139, 130, 55}, 135, 139},
      {kOMainVideoPlayClassId, {138, 132, 139, 130, 55}, 133, 139},
      {kOAlternativeVideoPlayClassId, {133, 132, 139, 130, 55}, 138, 139},
      {kOAnglePlayClassId, {280, 133, 132, 139, 130, 55}, 281, 139},
      {kOStoryPlayClassId, {281, 133, 132, 139, 130, 55}, 280, 139},
      {kOStillPlayClassId, {135, 139, 130, 55}, 132, 139},
      {kOSlideShowPlayClassId, {282, 135, 139, 130, 55}, 284, 139},
      {kOStillShowPlayClassId, {283, 282, 135, 139, 130, 55}, 284, 139},
      {kOStillMenuPlayClassId, {284, 135, 139, 130, 55}, 282, 139},
      {kOAudioPlayClassId, {131, 139, 130, 55}, 134, 139},
      {kOSubPicPlayClassId, {134, 139, 130, 55}, 131, 139},
      {kOHighlightPlayClassId, {136, 139, 130, 55}, 134, 139},
      {kOButtonClassId, {140, 60, 55}, 141, 55},
      {kOButtonColorClassId, {141, 55}, 140, 55},
      {kODataAbstractClassId, {88, 62, 60, 55}, 80, 88},
      {kODataClassId, {80, 88, 62, 60, 55}, 81, 88},
      {kODataFileClassId, {82, 80, 88, 62, 60, 55}, 81, 88},
      {kODataGroupClassId, {81, 88, 62, 60, 55}, 80, 88},
      {kOImageClassId, {83, 82, 80, 88, 62, 60, 55}, 90, 88},
      {kOMpegVideoClassId, {84, 83, 82, 80, 88, 62, 60, 55}, 100, 88},
      {kOVideoClassId, {95, 84, 83, 82, 80, 88, 62, 60, 55}, 85, 88},
      {kOVideoBreakClassId, {96, 73, 55}, 95, 55},
      {kOStillClassId, {85, 84, 83, 82, 80, 88, 62, 60, 55}, 95, 88},
      {kOYuvStillClassId, {86, 85, 84, 83, 82, 80, 88, 62, 60, 55}, 87, 88},
      {kOMpiStillClassId, {87, 85, 84, 83, 82, 80, 88, 62, 60, 55}, 86, 88},
      {kOSubPicClassId, {100, 83, 82, 80, 88, 62, 60, 55}, 84, 88},
      {kOAudioClassId, {90, 82, 80, 88, 62, 60, 55}, 91, 88},
      {kOAC3AudioClassId, {91, 90, 82, 80, 88, 62, 60, 55}, 92, 88},
      {kOPcmAudioClassId, {92, 90, 82, 80, 88, 62, 60, 55}, 93, 88},
      {kOMpegAudioClassId, {93, 90, 82, 80, 88, 62, 60, 55}, 94, 88},
      {kODtsAudioClassId, {94, 90, 82, 80, 88, 62, 60, 55}, 91, 88},
      {kOSceneAbstractClassId, {174, 62, 60, 55}, 170, 55},
      {kOSceneClassId, {170, 174, 62, 60, 55}, 171, 55},
      {kOVideoSceneClassId, {171, 174, 62, 60, 55}, 170, 55},
      {kOStorySceneClassId, {173, 171, 174, 62, 60, 55}, 172, 55},
      {kOAngleSceneClassId, {172, 171, 174, 62, 60, 55}, 173, 55},
      {kOSubPicDcsClassId, {101, 130, 55}, 103, 101},
      {kOSubPicDcsTimedClassId, {103, 101, 130, 55}, 102, 101},
      {kOSubPicDcsDisplayStartClassId, {102, 103, 101, 130, 55}, 112, 101},
      {kOSubPicDcsDisplayStopClassId, {112, 103, 101, 130, 55}, 102, 101},
      {kOSubPicDcsFadeClassId, {104, 103, 101, 130, 55}, 105, 101},
      {kOSubPicDcsScrollClassId, {105, 103, 101, 130, 55}, 106, 101},
      {kOSubPicDcsWipeClassId, {106, 103, 101, 130, 55}, 104, 101},
      {kODcsStreamClassId, {151, 150, 54, 52, 58, 50}, 152, 55},
      {kOPixelAreaClassId, {111, 55}, 110, 55},
      {kODisplayAreaClassId, {110, 65, 63, 55}, 109, 55},
      {kOImageAreaClassId, {109, 65, 63, 55}, 110, 55},
  };
  // A class that cannot be created ends the whole test, since the lines after it need the object;
  // wrong answers are only recorded, so one run reports the mismatches of the remaining rows too.
  for (const auto& row : rows) {
    // Creating by class id alone goes through the registration, so a row also shows that its id
    // leads to a constructor.
    ooObj* object = ooObj::CreateHeld(row.classId);
    ASSERT_NE(object, nullptr) << row.classId;
    // GetClassID is unsigned while the table is signed; the cast keeps the comparison between
    // equal types.
    EXPECT_EQ(object->GetClassID(), uint32_t(row.classId));
    for (const int32_t id : row.chain) EXPECT_TRUE(object->IsInstanceOf(id)) << row.classId << " of " << id;
    EXPECT_FALSE(object->IsInstanceOf(row.sibling)) << row.classId << " of " << row.sibling;
    EXPECT_EQ(object->GetKind(), row.kind) << row.classId;
  }
}

// A scene links a palette and owns a story scene, which links its story
// play; after reopening each linking scene is among its target's
// dependents and the story scene's parent is the scene's list, whose
// parent is the scene.
TEST_F(PlayClasses, LinksAndOwnedScenesHoldAfterReopening) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  // Done on the new file before anything is inserted. The reopened file is read without this step.
  dmPrepareDatabase(*database);
  // CreateHeld answers an ooObj, so the holder has the base type and palette is a typed view of
  // the same object, for use while keepPalette holds it.
  TZuzSwizzler<ooObj> keepPalette(ooObj::CreateHeld(kOColorPaletteClassId));
  auto* palette = dynamic_cast<OColorPalette*>(keepPalette.Get());
  ASSERT_NE(palette, nullptr);
  ooObj::InsertIntoDatabase(database.Get(), palette);
  TZuzSwizzler<OScene> scene(OScene::Create());
  ooObj::InsertIntoDatabase(database.Get(), scene.Get());
  // The id names which of the scene's references is set. The same call with nullptr clears that
  // reference again at the end of the test.
  scene->LinkObject(palette, kOSceneColorPaletteId, 0);
  auto* story = dynamic_cast<OStoryScene*>(ooObj::CreateHeld(kOStorySceneClassId));
  ASSERT_NE(story, nullptr);
  // Adding to the list is what carries the story scene into the database: it is not inserted on
  // its own, yet the reopened list holds it under the same id.
  scene->GetStorySceneList()->Add(story, true);
  TZuzSwizzler<OStoryPlay> play(OStoryPlay::Create());
  ooObj::InsertIntoDatabase(database.Get(), play.Get());
  // The link id is the video scene's, class 171, which the story scene, class 173, has in its
  // chain; the link is therefore reached through the inherited getter.
  story->LinkObject(play.Get(), kOVideoSceneVideoPlayId, 0);
  EXPECT_EQ(story->GetVideoPlay(), play.Get());
  // Read before the holder is cleared, because the id is needed after reopening and play no longer
  // gives access to the object then.
  const int32_t playId = play->GetObjectID();
  play.Clear();
  // The story scene went into one of the scene's two lists; the angle scenes must stay untouched
  // by it.
  EXPECT_EQ(scene->GetAngleSceneList()->GetCount(), 0);
  const int32_t sceneId = scene->GetObjectID();
  const int32_t paletteId = palette->GetObjectID();
  const int32_t storyId = story->GetObjectID();
  // A link to an object of another class is not taken.
  scene->LinkObject(story, kOSceneColorPaletteId, 0);
  // A refused link must leave the earlier one standing, not clear it, so the palette is still the
  // answer.
  EXPECT_EQ(scene->GetStoredColorPalette(), palette);
  // The holders go before the commit and close. The raw pointers palette and story are not used
  // beyond this point.
  scene.Clear();
  keepPalette.Clear();
  // Everything below reads what this commit wrote, so a failed commit ends the test instead of
  // causing a row of misleading failures.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  // The cast gives null both when the id is not found and when it leads to an object of another
  // class, so the one check below covers both.
  TZuzSwizzler<OScene> read(
      dynamic_cast<OScene*>(ooObj::FindObject(database.Get(), kOSceneClassId, sceneId, false)));
  ASSERT_FALSE(read.IsNull());
  OColorPalette* linked = read->GetStoredColorPalette();
  ASSERT_NE(linked, nullptr);
  EXPECT_EQ(linked->GetObjectID(), paletteId);
  // The link is known from both ends after reopening: the scene answers its palette, and the
  // palette answers that an object of the scene's class depends on it.
  EXPECT_TRUE(linked->HasDependentOfClass(kOSceneClassId));
  ooOrderedList* stories = read->GetStorySceneList();
  // Asserted, because the object at index 0 is taken next.
  ASSERT_EQ(stories->GetCount(), 1);
  // Ownership runs from scene to list to story scene, so it takes two steps of GetParent to get
  // from the story scene back to the scene.
  EXPECT_EQ(stories->GetParent(), read.Get());
  ooObj* storyRead = stories->GetObjectAt(0);
  ASSERT_NE(storyRead, nullptr);
  EXPECT_EQ(storyRead->GetObjectID(), storyId);
  EXPECT_EQ(storyRead->GetParent(), stories);
  ooObj* playRead = dynamic_cast<OStoryScene*>(storyRead)->GetVideoPlay();
  ASSERT_NE(playRead, nullptr);
  EXPECT_EQ(playRead->GetObjectID(), playId);
  EXPECT_TRUE(playRead->HasDependentOfClass(kOStorySceneClassId));
  // Clearing the link takes the scene off the palette's dependents.
  read->LinkObject(nullptr, kOSceneColorPaletteId, 0);
  // Both ends must change together: the getter turns to null and the palette forgets the scene. A
  // link cleared on one side would leave a dependent that no longer links to it.
  EXPECT_EQ(read->GetStoredColorPalette(), nullptr);
  EXPECT_FALSE(linked->HasDependentOfClass(kOSceneClassId));
  read.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace

namespace {

// The command types each kind's constructor gives, and the owned parts a
// display start and a wipe answer: their own, with the command as parent,
// the same after reopening; a stream's element class survives too.
TEST_F(PlayClasses, CommandsKeepTheirTypesPartsAndStreamElementClass) {
  // The five derived commands are numbered 1 to 5 and the plain command keeps 0. The numbers are
  // read straight after creation, before a database is opened, so they come from construction and
  // not from stored data.
  const struct {
    int32_t classId;
    int32_t type;
  } types[] = {{kOSubPicDcsDisplayStartClassId, 1}, {kOSubPicDcsDisplayStopClassId, 2},
               {kOSubPicDcsFadeClassId, 3},         {kOSubPicDcsScrollClassId, 4},
               {kOSubPicDcsWipeClassId, 5},         {kOSubPicDcsClassId, 0}};
  for (const auto& row : types) {
    auto* command = dynamic_cast<OSubPicDcs*>(ooObj::CreateHeld(row.classId));
    ASSERT_NE(command, nullptr) << row.classId;
    EXPECT_EQ(command->GetDcsType(), row.type) << row.classId;
  }
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<ODcsStream> stream(dynamic_cast<ODcsStream*>(ooObj::CreateHeld(kODcsStreamClassId)));
  ASSERT_FALSE(stream.IsNull());
  // The elements are timed commands, class 103. A plain command, class 101, is not one of these,
  // as its row in the chain table shows.
  EXPECT_EQ(stream->GetObjectClassId(), kOSubPicDcsTimedClassId);
  ooObj::InsertIntoDatabase(database.Get(), stream.Get());
  TZuzSwizzler<OSubPicDcsWipe> wipe(OSubPicDcsWipe::Create());
  ooObj::InsertIntoDatabase(database.Get(), wipe.Get());
  // The order of the ten getters matters: partIds takes it over, and the list read after reopening
  // is matched to it by index.
  const std::vector<ooObj*> parts = {
      wipe->GetColor(),       wipe->GetContrast(),      wipe->GetImageArea(),    wipe->GetDisplayArea(),
      wipe->GetPixelArea(),   wipe->GetWipePixelArea(), wipe->GetInitialColor(), wipe->GetInitialContrast(),
      wipe->GetChangeColor(), wipe->GetChangeContrast()};
  std::vector<int32_t> partIds;
  // One pass checks that a part exists, that it belongs to the wipe directly, and notes its id at
  // the same index.
  for (ooObj* part : parts) {
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetParent(), wipe.Get());
    partIds.push_back(part->GetObjectID());
  }
  // Two getters answer pixel areas; this shows that they lead to two objects and not to one shared
  // between them.
  EXPECT_NE(wipe->GetPixelArea(), wipe->GetWipePixelArea());
  const int32_t streamId = stream->GetObjectID();
  const int32_t wipeId = wipe->GetObjectID();
  stream.Clear();
  wipe.Clear();
  // The ten parts are not inserted one by one; their ids below show that they were stored along
  // with the wipe.
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> streamRead(ooObj::FindObject(database.Get(), kODcsStreamClassId, streamId, false));
  auto* readStream = dynamic_cast<ODcsStream*>(streamRead.Get());
  ASSERT_NE(readStream, nullptr);
  // The element class is set on the stream object itself, so it has to come back from the file
  // with it.
  EXPECT_EQ(readStream->GetObjectClassId(), kOSubPicDcsTimedClassId);
  TZuzSwizzler<ooObj> wipeRead(ooObj::FindObject(database.Get(), kOSubPicDcsWipeClassId, wipeId, false));
  auto* readWipe = dynamic_cast<OSubPicDcsWipe*>(wipeRead.Get());
  ASSERT_NE(readWipe, nullptr);
  // Must list the getters in the same order as parts above. Index 5, for instance, is the wipe's
  // own pixel area in both; swapping two entries in one list alone would fail although the data is
  // right.
  const std::vector<ooObj*> readParts = {readWipe->GetColor(),        readWipe->GetContrast(),
                                         readWipe->GetImageArea(),    readWipe->GetDisplayArea(),
                                         readWipe->GetPixelArea(),    readWipe->GetWipePixelArea(),
                                         readWipe->GetInitialColor(), readWipe->GetInitialContrast(),
                                         readWipe->GetChangeColor(),  readWipe->GetChangeContrast()};
  for (size_t i = 0; i < readParts.size(); ++i) {
    ASSERT_NE(readParts[i], nullptr) << i;
    // Equal ids show that the stored part was read back; a getter that made a fresh default part
    // on demand would also answer non-null, but with another id.
    EXPECT_EQ(readParts[i]->GetObjectID(), partIds[i]) << i;
    EXPECT_EQ(readParts[i]->GetParent(), readWipe) << i;
  }
  streamRead.Clear();
  wipeRead.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace

namespace {

// What sets one list up apart from another, gathered into one value so that the same expectation
// can be used on a new list and on the reopened one.
struct ListShape {
  int32_t elementClassId;
  // The order of the list: kListShortKey or kListDoubleKey for the keyed lists here, 0 for a
  // folder's list, which keeps the order of adding.
  int32_t listClassId;
  // The id of the element's field that serves as key, such as kOButtonNumberId for buttons.
  uint32_t tag;
};

// A null list becomes {-1, -1, 0}, so a missing list fails as a mismatch against the expected
// class ids instead of stopping the program on a null pointer.
ListShape ShapeOf(ooList* list) {
  return list ? ListShape{list->GetObjectClassId(), list->GetListClassId(), list->GetListTag()}
              : ListShape{-1, -1, 0};
}

// The fields are compared one at a time so that a failure names the one that differs, with the
// label telling which list it was. Nothing here ends the calling test.
void ExpectShape(ooList* list, const ListShape& expected, const char* what) {
  const ListShape shape = ShapeOf(list);
  EXPECT_EQ(shape.elementClassId, expected.elementClassId) << what;
  EXPECT_EQ(shape.listClassId, expected.listClassId) << what;
  EXPECT_EQ(shape.tag, expected.tag) << what;
}

// The lists new plays and videos set up (element class, order, key), as
// made and after reopening; a button's neighbours are links that make it a
// dependent of each target, and hold after reopening.
TEST_F(PlayClasses, PlayListsAndButtonLinksHoldAfterReopening) {
  const ListShape buttons{kOButtonClassId, kListShortKey, kOButtonNumberId};
  const ListShape audio{kOAudioStreamClassId, kListShortKey, kOStreamNumberId};
  const ListShape subPictures{kOSubPicStreamClassId, kListShortKey, kOStreamNumberId};
  // Chapter breaks are ordered by their time under a double key, whereas buttons and streams use a
  // number under a short key.
  const ListShape breaks{kOVideoBreakClassId, kListDoubleKey, kOTimecodeTimeId};
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<OHighlightPlay> highlight(OHighlightPlay::Create());
  TZuzSwizzler<OAnglePlay> angle(OAnglePlay::Create());
  TZuzSwizzler<OVideo> video(OVideo::Create());
  // The shapes are checked before the objects are inserted, so they are known to come from
  // creation and not from the database.
  ExpectShape(video->GetChapterBreakList(), breaks, "new chapter breaks");
  ExpectShape(highlight->GetButtonList(), buttons, "new buttons");
  ExpectShape(angle->GetAudioStreamList(), audio, "new audio streams");
  ExpectShape(angle->GetSubPicStreamList(), subPictures, "new sub-picture streams");
  // Unlike the audio and sub-picture lists, the highlight stream is not made along with the play;
  // a new play answers null for it.
  EXPECT_EQ(angle->GetHighlightStream(), nullptr);
  EXPECT_EQ(highlight->GetScreenSize()->GetWidth(), 720);
  EXPECT_EQ(highlight->GetScreenSize()->GetHeight(), 480);
  ooObj::InsertIntoDatabase(database.Get(), highlight.Get());
  ooObj::InsertIntoDatabase(database.Get(), angle.Get());
  ooObj::InsertIntoDatabase(database.Get(), video.Get());
  // The id is all that is needed of the video from here on, so its holder can go early.
  const int32_t videoId = video->GetObjectID();
  video.Clear();
  TZuzSwizzler<OButton> first(OButton::Create());
  TZuzSwizzler<OButton> second(OButton::Create());
  highlight->GetButtonList()->Add(first.Get(), true);
  highlight->GetButtonList()->Add(second.Get(), true);
  // A new button links to itself; the first starts with no links here.
  first->DropReferences();
  first->LinkObject(second.Get(), kOButtonRightButtonId, 0);
  // The second button was not cleared first, so these two calls replace whatever links it was made
  // with. The left link set here is the one that makes it a dependent of the first button.
  second->LinkObject(first.Get(), kOButtonLeftButtonId, 0);
  // A link from a button to itself is set on purpose: it has to survive reopening like a link to
  // another button.
  second->LinkObject(second.Get(), kOButtonDownButtonId, 0);
  // Highlight areas and button colours hang directly on their button or play, with no list between
  // as there is for the buttons.
  EXPECT_EQ(first->GetHighlightArea(2)->GetParent(), first.Get());
  EXPECT_EQ(highlight->GetButtonColor(1)->GetParent(), highlight.Get());
  const int32_t highlightId = highlight->GetObjectID();
  const int32_t angleId = angle->GetObjectID();
  const int32_t firstId = first->GetObjectID();
  const int32_t secondId = second->GetObjectID();
  highlight.Clear();
  angle.Clear();
  first.Clear();
  second.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keepHighlight(
      ooObj::FindObject(database.Get(), kOHighlightPlayClassId, highlightId, false));
  TZuzSwizzler<ooObj> keepAngle(ooObj::FindObject(database.Get(), kOAnglePlayClassId, angleId, false));
  auto* highlightRead = dynamic_cast<OHighlightPlay*>(keepHighlight.Get());
  auto* angleRead = dynamic_cast<OAnglePlay*>(keepAngle.Get());
  ASSERT_NE(highlightRead, nullptr);
  ASSERT_NE(angleRead, nullptr);
  ExpectShape(highlightRead->GetButtonList(), buttons, "stored buttons");
  ExpectShape(angleRead->GetAudioStreamList(), audio, "stored audio streams");
  ExpectShape(angleRead->GetSubPicStreamList(), subPictures, "stored sub-picture streams");
  TZuzSwizzler<ooObj> keepVideo(ooObj::FindObject(database.Get(), kOVideoClassId, videoId, false));
  auto* videoRead = dynamic_cast<OVideo*>(keepVideo.Get());
  ASSERT_NE(videoRead, nullptr);
  ExpectShape(videoRead->GetChapterBreakList(), breaks, "stored chapter breaks");
  keepVideo.Clear();
  EXPECT_EQ(highlightRead->GetScreenSize()->GetWidth(), 720);
  // Both buttons reached the file through the list, as neither was inserted on its own.
  ASSERT_EQ(highlightRead->GetButtonCount(), 2);
  TZuzSwizzler<ooObj> keepFirst(ooObj::FindObject(database.Get(), kOButtonClassId, firstId, false));
  TZuzSwizzler<ooObj> keepSecond(ooObj::FindObject(database.Get(), kOButtonClassId, secondId, false));
  auto* firstRead = dynamic_cast<OButton*>(keepFirst.Get());
  auto* secondRead = dynamic_cast<OButton*>(keepSecond.Get());
  ASSERT_NE(firstRead, nullptr);
  ASSERT_NE(secondRead, nullptr);
  EXPECT_EQ(firstRead->GetParent(), highlightRead->GetButtonList());
  // The comparison is of addresses: the button reached through the link and the one found by id
  // must be one object in memory, not two copies of the same stored data.
  EXPECT_EQ(firstRead->GetRightButton(), secondRead);
  // The references dropped before the commit stay dropped; reading the button back must not bring
  // its first links to life again.
  EXPECT_EQ(firstRead->GetLeftButton(), nullptr);
  EXPECT_EQ(secondRead->GetLeftButton(), firstRead);
  EXPECT_EQ(secondRead->GetDownButton(), secondRead);
  // This rests on the second button's left link, since the first button's own right link leads
  // away from it.
  EXPECT_TRUE(firstRead->HasDependentOfClass(kOButtonClassId));
  // Dropping its references takes the second button off the first's
  // dependents.
  secondRead->DropReferences();
  EXPECT_EQ(secondRead->GetLeftButton(), nullptr);
  EXPECT_FALSE(firstRead->HasDependentOfClass(kOButtonClassId));
  keepFirst.Clear();
  keepSecond.Clear();
  keepHighlight.Clear();
  keepAngle.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace

namespace {

// A new item and each audio kind carry the defaults of their tables; a
// folder's Data list holds items and folders in the order they came, as
// made and after reopening; a data file is its own data face.
TEST_F(PlayClasses, DataItemsKeepTheirDefaultsAndFoldersTheirList) {
  // A plain item serves to read the defaults that come with creation; no database is open at this
  // point.
  OData* item = dynamic_cast<OData*>(ooObj::CreateHeld(kODataClassId));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetResolution(), kResolutionNTSC);
  EXPECT_EQ(item->GetStartTime(), CTimecode(0, 0, 0, 0, kFrameType30));
  EXPECT_EQ(item->GetDuration(), CTimecode(0, 0, 10, 0, kFrameType30));
  // The duration can be read from the item or through its record, and both ways must agree.
  EXPECT_EQ(item->GetDurationRecord()->GetDuration(), CTimecode(0, 0, 10, 0, kFrameType30));
  // The audio types do not follow the class ids: classes 91, 92, 93 and 94 have types 0, 3, 1 and
  // 4. PCM is the one with a bit rate of 0.
  const struct {
    int32_t classId;
    int32_t audioType;
    int32_t bitRate;
  } kinds[] = {{kOAC3AudioClassId, 0, 384000},
               {kOPcmAudioClassId, 3, 0},
               {kOMpegAudioClassId, 1, 384000},
               {kODtsAudioClassId, 4, 1509750}};
  for (const auto& kind : kinds) {
    auto* audio = dynamic_cast<OAudio*>(ooObj::CreateHeld(kind.classId));
    ASSERT_NE(audio, nullptr) << kind.classId;
    EXPECT_EQ(audio->GetAudioType(), kind.audioType) << kind.classId;
    EXPECT_EQ(audio->GetBitRate(), kind.bitRate) << kind.classId;
  }
  auto* dts = dynamic_cast<ODtsAudio*>(ooObj::CreateHeld(kODtsAudioClassId));
  EXPECT_EQ(dts->GetAcmod(), 9);
  EXPECT_EQ(dts->GetLFEOn(), 1);
  auto* file = dynamic_cast<ODataFile*>(ooObj::CreateHeld(kODataFileClassId));
  // Both sides are ODataFace pointers, so the comparison is of the same base part of one object.
  // It would fail if the lookup answered a separate face object.
  EXPECT_EQ(ooFaceOf<ODataFace>(file, kODataFileClassId), static_cast<ODataFace*>(file));
  // The faces of pictures: a sub-picture's screen is its own size.
  TZuzSwizzler<OSubPic> keepSubPicture(OSubPic::Create());
  OSubPic* subPicture = keepSubPicture.Get();
  ASSERT_NE(subPicture, nullptr);
  EXPECT_EQ(subPicture->GetSizeType(), 0);
  EXPECT_NE(ooFaceOf<OImageFace>(subPicture, kOSubPicClassId), nullptr);
  OScreenSizeFace* screen = ooFaceOf<OScreenSizeFace>(subPicture, kOSubPicClassId);
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->GetScreenSize(), nullptr);
  // The face must hand out the sub-picture's own size object, so that a change made through either
  // is seen by the other.
  EXPECT_EQ(screen->GetScreenSize(), subPicture->GetScreenSize());
  EXPECT_EQ(subPicture->GetDataStream()->GetObjectClassId(), kOSubPicDcsTimedClassId);
  // The two stills differ here: the derived kind counts as encoded from creation, the plain still
  // does not.
  EXPECT_TRUE(dynamic_cast<OMpiStill*>(ooObj::CreateHeld(kOMpiStillClassId))->IsEncoded());
  EXPECT_FALSE(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId))->IsEncoded());
  EXPECT_EQ(dynamic_cast<OMpegVideo*>(ooObj::CreateHeld(kOMpegVideoClassId))->GetGopSize(), 15);
  keepSubPicture.Clear();

  // The last value fills the key's place and is not compared below, which is why this list is
  // checked through ShapeOf and not ExpectShape.
  const ListShape data{kODataAbstractClassId, 0, 0};
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmPrepareDatabase(*database);
  TZuzSwizzler<ODataGroup> folder(ODataGroup::Create());
  ooOrderedList* list = folder->GetDataList();
  EXPECT_EQ(ShapeOf(list).elementClassId, data.elementClassId);
  EXPECT_EQ(ShapeOf(list).listClassId, data.listClassId);
  EXPECT_NE(list->GetPaste(), 0);
  ooObj::InsertIntoDatabase(database.Get(), folder.Get());
  // The class ids added are 92, 81 and 91, an order that is neither rising nor falling, so a list
  // that sorted its entries by class would be noticed. A folder stands between two audio items to
  // show that both fit in one list.
  for (const int32_t classId : {kOPcmAudioClassId, kODataGroupClassId, kOAC3AudioClassId})
    list->Add(ooObj::CreateHeld(classId), true);
  const int32_t folderId = folder->GetObjectID();
  folder.Clear();
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
  EXPECT_EQ(CloseFile(database), 0);

  database = OpenFile();
  TZuzSwizzler<ooObj> keep(ooObj::FindObject(database.Get(), kODataGroupClassId, folderId, false));
  auto* read = dynamic_cast<ODataGroup*>(keep.Get());
  ASSERT_NE(read, nullptr);
  ooOrderedList* readList = read->GetDataList();
  EXPECT_EQ(ShapeOf(readList).elementClassId, data.elementClassId);
  EXPECT_EQ(ShapeOf(readList).listClassId, data.listClassId);
  EXPECT_NE(readList->GetPaste(), 0);
  // Asserted before the entries at 0, 1 and 2 are used.
  ASSERT_EQ(readList->GetCount(), 3);
  EXPECT_EQ(readList->GetObjectAt(0)->GetClassID(), uint32_t(kOPcmAudioClassId));
  EXPECT_EQ(readList->GetObjectAt(1)->GetClassID(), uint32_t(kODataGroupClassId));
  EXPECT_EQ(readList->GetObjectAt(2)->GetClassID(), uint32_t(kOAC3AudioClassId));
  // The parent of an entry is the list and not the folder, as with the story scenes above.
  EXPECT_EQ(readList->GetObjectAt(2)->GetParent(), readList);
  keep.Clear();
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
