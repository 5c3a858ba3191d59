// The track tree's rules without a display: item pictures, the two folder
// sorts and the scene order, the commands' enabled states, the selection
// the commands collect (each track once, in object ID order), what
// cleaning a track deletes and keeps, the palette given to collected
// tracks, and the kind of a new track by its folder's name.
#include "CommandIds.h"
#include "TrackTreeRules.h"

#include "dmTrackTest.h"

#include "FileSpec.h"
#include "OColorPalette.h"
#include "ODefaultTrack.h"
#include "OLayoutInfo.h"
#include "OStillTrack.h"
#include "OVideoTrack.h"
#include "ooDataModelFaces.h"
#include "ooIterator.h"
#include "ooList.h"
#include "ooReferenceLink.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Checks the `tracktree` functions behind a track tree: pictures, sort comparisons, command
// states, and the work done on a selection. Most tests build a small hierarchy under `tracks`,
// call a rule and compare names or flags with a table. The selection tests follow the order the
// commands need: CollectSelectedTracks first fills a list, then CleanListed or AssignPalette works
// through that list. Objects are compared by name through a helper that gives an empty string for
// null or for something that is not an OElement. The fixture registers a real multiplexer folder,
// since cleaning is judged by which files are left on disk.
std::string TtName(ooObj* object) {
  auto* element = dynamic_cast<OElement*>(object);
  char16_t buffer[256] = {};
  return element ? MString(element->GetName(buffer)).ToUtf8() : std::string();
}

// Sorts as the tree sorts an item's children: by the comparison alone.
template <class Compare>
std::vector<std::string> TtSorted(std::vector<ooObj*> objects, Compare compare) {
  // An insertion sort that moves an object forward only when the comparison is negative. Equal
  // names compare as 1 in both directions, so they stay in the order given, whereas std::sort
  // requires a consistent ordering and could misbehave. With {A, B, C} by type, B passes A, then C
  // passes both, giving C, B, A.
  for (size_t i = 1; i < objects.size(); ++i)
    for (size_t j = i; j > 0 && compare(objects[j], objects[j - 1]) < 0; --j)
      std::swap(objects[j], objects[j - 1]);
  std::vector<std::string> names;
  for (ooObj* object : objects) names.push_back(TtName(object));
  return names;
}

// Names are returned in list order without sorting, so comparisons with the result also check the
// order of the list.
std::vector<std::string> TtListed(ooList* list) {
  std::vector<std::string> names;
  for (int32_t i = 0; i < list->GetCount(); ++i) names.push_back(TtName(list->GetObjectAt(i)));
  return names;
}

// The base SetUp has to come first, as it supplies the folder and database used here. Without a
// registered directory that exists, the track file paths would have no place for the tests to
// write.
class TrackTreeRules : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    mux = folder.Path("mux");
    ASSERT_TRUE(std::filesystem::create_directory(mux));
    OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
    ASSERT_NE(layout, nullptr);
    ASSERT_TRUE(layout->SetMultiplexerDirectory(std::u16string(MString::FromUtf8(mux).view()), false));
  }
  OTrack* TtTrack(OTrackGroup* in, int32_t classId, const std::u16string& name) {
    return Keep(dmAddTrack(in, classId, name));
  }
  // The track's made files and two of its other files, written.
  std::vector<std::string> TtWriteFiles(OTrack* track) {
    // The paths are asked of the track itself, so the test follows the product's own naming. The
    // order of the vector matters: the first three entries are the ones cleaning removes, the .inf
    // and .log entries are the ones it keeps, and the expected flags are matched by position.
    MFileSpecWin vob, vof;
    track->GetVobFileSpec(vob);
    track->GetVofFileSpec(vof);
    MString olt;
    track->GetOltFileName(olt);
    const std::string base = track->GetMultiplexBaseName().ToUtf8();
    std::vector<std::string> files = {vob.GetFilePath().ToUtf8(), vof.GetFilePath().ToUtf8(), olt.ToUtf8(),
                                      base + ".inf", base + ".log"};
    for (const std::string& file : files) std::ofstream(file) << "x";
    // The flag is set as well as the files, so that a later check can see that cleaning clears it.
    track->SetMultiplexed(true);
    return files;
  }
  // The flags keep the order of the paths, so one comparison shows exactly which file is present
  // or gone.
  static std::vector<bool> TtExisting(const std::vector<std::string>& files) {
    std::vector<bool> present;
    for (const std::string& file : files) present.push_back(std::filesystem::exists(file));
    return present;
  }
  ooList* TtList() {
    ooList* list = tracktree::NewSelectionList();
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer. A caller that depends on the list can assert it again.
    EXPECT_NE(list, nullptr);
    return Keep(list);
  }

  std::string mux;
};

TEST_F(TrackTreeRules, EachKindHasItsPicture) {
  // The video track is made before the table because two rows need it: its own, and the scene that
  // is added to it.
  OTrack* video = TtTrack(tracks, kOVideoTrackClassId, u"V");
  const struct {
    ooObj* object;
    int32_t image;
  } cases[] = {
      {tracks, 0},
      {video, 1},
      {TtTrack(tracks, kOStillShowTrackClassId, u"S"), 2},
      {TtTrack(tracks, kOSlideShowTrackClassId, u"L"), 3},
      {TtTrack(tracks, kOStillMenuTrackClassId, u"M"), 4},
      {Keep(dmAddScene(video, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene")), 5},
      {TtTrack(tracks, kODefaultTrackClassId, u"D"), 6},
      {TtTrack(tracks, kOTrackClassId, u"T"), 0},
      {nullptr, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(tracktree::TreeImage(c.object), c.image) << TtName(c.object);
}

// A folder's sorts: by kind (folders, video, still menu, slide show, still
// show) and by name (empty first, case-sensitive); scenes by time.
TEST_F(TrackTreeRules, SortsOrderFoldersTracksAndScenes) {
  OTrack* a = TtTrack(tracks, kOStillShowTrackClassId, u"A");
  OTrack* b = TtTrack(tracks, kOVideoTrackClassId, u"B");
  OTrackGroup* c = Keep(tracks->AddFolder(u"C"));
  // The names run against the kinds here, so a sort that looked at names alone would give A, B, C
  // instead.
  EXPECT_EQ(TtSorted({a, b, c}, tracktree::CompareTypes), (std::vector<std::string>{"C", "B", "A"}));

  OTrack* menu = TtTrack(tracks, kOStillMenuTrackClassId, u"M");
  OTrack* slides = TtTrack(tracks, kOSlideShowTrackClassId, u"L");
  OTrack* video2 = TtTrack(tracks, kOVideoTrackClassId, u"A2");
  // Tracks of the same kind fall back to their names, which puts A2 before B although B is given
  // first.
  EXPECT_EQ(TtSorted({a, slides, menu, b, video2, c}, tracktree::CompareTypes),
            (std::vector<std::string>{"C", "A2", "B", "M", "L", "A"}));

  // Names the unique-name rule would change, written as stored.
  OTrack* unnamed = TtTrack(tracks, kOVideoTrackClassId, u"Unnamed");
  OTrack* lower = TtTrack(tracks, kOVideoTrackClassId, u"Lower");
  // Both names are changed after the tracks exist, since creation would not leave an empty or
  // clashing name as it is.
  ASSERT_TRUE(dmPokeText(unnamed, kOElementNameId, u""));
  ASSERT_TRUE(dmPokeText(lower, kOElementNameId, u"a"));
  // Capitals come before small letters by character code, B being 66 and a being 97, so "a" ends
  // up last.
  EXPECT_EQ(TtSorted({lower, b, unnamed, a}, tracktree::CompareNames),
            (std::vector<std::string>{"", "A", "B", "a"}));

  // These rows fix the raw return values, including those where the two comparisons disagree.
  // Against null, the name comparison gives 1 and the type comparison gives -1. A plain OTrack or
  // a default track has no rank, and the type comparison gives -1 whether it stands first or
  // second.
  const struct {
    ooObj* first;
    ooObj* second;
    int32_t byName;
    int32_t byType;
  } pairs[] = {
      {a, a, 1, 1},                                       // equal names give 1
      {a, b, -1, 1},                                      // a still show after a video track
      {b, nullptr, 1, -1},                                // not two track objects
      {TtTrack(tracks, kOTrackClassId, u"Z"), c, 1, -1},  // a kind outside the ranks
      {c, TtTrack(tracks, kODefaultTrackClassId, u"D"), -1, -1},
  };
  for (const auto& p : pairs) {
    SCOPED_TRACE(TtName(p.first) + "/" + TtName(p.second));
    EXPECT_EQ(tracktree::CompareNames(p.first, p.second), p.byName);
    EXPECT_EQ(tracktree::CompareTypes(p.first, p.second), p.byType);
  }

  // The later scene is created first and also passed first, so the expected order can come from
  // the start times alone.
  OScene* late = Keep(dmAddScene(b, CTimecode(0, 0, 9, 0, kFrameType30), u"Late"));
  OScene* early = Keep(dmAddScene(b, CTimecode(0, 0, 1, 0, kFrameType30), u"Early"));
  EXPECT_EQ(TtSorted({late, early}, tracktree::CompareSceneTimes),
            (std::vector<std::string>{"Early", "Late"}));
  // A scene compared with something that is not a scene gives -1.
  EXPECT_EQ(tracktree::CompareSceneTimes(early, b), -1);

  // The sort key is matched exactly, so "name" is refused, and a video track is refused even with
  // a valid key.
  EXPECT_TRUE(tracktree::CanSortBy(c, u"Type"));
  EXPECT_TRUE(tracktree::CanSortBy(c, u"Name"));
  EXPECT_FALSE(tracktree::CanSortBy(c, u"name"));
  EXPECT_FALSE(tracktree::CanSortBy(b, u"Name"));
}

TEST_F(TrackTreeRules, CommandsAreEnabledByTheSelectedTrackObject) {
  OTrack* video = TtTrack(tracks, kOVideoTrackClassId, u"V");
  OTrack* still = TtTrack(tracks, kOStillShowTrackClassId, u"S");
  // The second row is a folder. It allows the commands that can work on the tracks below it, but
  // verifying needs a single video track, so the folder and the still show both refuse it.
  const struct {
    ooObj* selected;
    bool multiplex, palette, clean, verify;
  } cases[] = {
      {nullptr, false, false, false, false},
      {tracks, true, true, true, false},
      {video, true, true, true, true},
      {still, true, true, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(TtName(c.selected));
    EXPECT_EQ(tracktree::IsTreeCommandEnabled(kCmdMultiplexTrack, c.selected), c.multiplex);
    EXPECT_EQ(tracktree::IsTreeCommandEnabled(kCmdColorPalette, c.selected), c.palette);
    EXPECT_EQ(tracktree::IsTreeCommandEnabled(kCmdCleanVob, c.selected), c.clean);
    EXPECT_EQ(tracktree::IsTreeCommandEnabled(kCmdVerifyTrack, c.selected), c.verify);
    // These commands do not depend on the selection, so they must stay enabled in the null row as
    // well.
    for (uint32_t always : {kCmdMultiplexAll, kCmdNewFolder, kCmdNewTrack, kCmdCleanAll})
      EXPECT_TRUE(tracktree::IsTreeCommandEnabled(always, c.selected)) << always;
    // A command that does not belong to the tree is reported as disabled whatever is selected.
    EXPECT_FALSE(tracktree::IsTreeCommandEnabled(kCmdAlignBottom, c.selected));
  }
  ASSERT_NE(tracktree::FindTreeCommand(kCmdMultiplexTrack), nullptr);
  EXPECT_EQ(MString(tracktree::FindTreeCommand(kCmdMultiplexTrack)->tip).ToUtf8(),
            "Multiplex Track to VOB File");
  EXPECT_FALSE(tracktree::IsTreeCommand(kCmdSortByType));
}

// The selection the commands work on, cleaning and recolouring it.
TEST_F(TrackTreeRules, CollectedSelectionHoldsEachTrackOnceInIdOrder) {
  // The creation order Inner, Deepest, Outside, Scene is what the expected ID order rests on.
  // Creating these objects in another order would change the expected lists.
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  OTrack* inner = TtTrack(sub, kOVideoTrackClassId, u"Inner");
  OTrackGroup* deeper = Keep(sub->AddFolder(u"Deeper"));
  OTrack* deepest = TtTrack(deeper, kOStillShowTrackClassId, u"Deepest");
  OTrack* outside = TtTrack(tracks, kOVideoTrackClassId, u"Outside");
  OScene* scene = Keep(dmAddScene(outside, CTimecode(0, 0, 0, 0, kFrameType30), u"Scene"));
  ooList* list = TtList();
  ASSERT_NE(list, nullptr);

  // A folder stands for the tracks below it at any depth and is not listed itself, so Inner
  // appears once although it is selected both directly and through Sub. A selected scene is listed
  // as itself, beside its track.
  const struct {
    const char* label;
    std::vector<ooObj*> selected;
    std::vector<std::string> collected;
  } cases[] = {
      {"folder with its own track", {inner, sub}, {"Inner", "Deepest"}},
      {"track picked twice", {outside, outside}, {"Outside"}},
      {"scene and a later track first", {outside, scene, inner}, {"Inner", "Outside", "Scene"}},
      {"nothing", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // One list serves all the rows, so collecting must first drop what the previous row left. The
    // last row proves it: an empty selection has to end with an empty list.
    tracktree::CollectSelectedTracks(c.selected, list);
    EXPECT_EQ(TtListed(list), c.collected);
  }
  (void)deepest;
}

TEST_F(TrackTreeRules, CleaningDeletesTheMadeFilesOnly) {
  OTrackGroup* sub = Keep(tracks->AddFolder(u"Sub"));
  OTrack* inner = TtTrack(sub, kOVideoTrackClassId, u"Inner");
  OTrackGroup* deeper = Keep(sub->AddFolder(u"Deeper"));
  OTrack* deepest = TtTrack(deeper, kOStillShowTrackClassId, u"Deepest");
  OTrack* outside = TtTrack(tracks, kOVideoTrackClassId, u"Outside");
  OTrack* fallback = TtTrack(tracks, kODefaultTrackClassId, u"Fallback");
  // All files are written before the first cleaning, so that a track cleaned by mistake shows up
  // as missing files.
  const auto innerFiles = TtWriteFiles(inner);
  const auto deepestFiles = TtWriteFiles(deepest);
  const auto outsideFiles = TtWriteFiles(outside);
  const auto fallbackFiles = TtWriteFiles(fallback);
  const std::vector<bool> all = {true, true, true, true, true};
  // The VOB, VOF and OLT files go, while the .inf and .log files stay, in the order TtWriteFiles
  // returns them.
  const std::vector<bool> cleaned = {false, false, false, true, true};

  // "Clean VOB" on the folder: every track below it.
  ooList* list = TtList();
  // Only the folder is selected. Deepest lies two levels down, so its files disappear only if
  // collecting goes into nested folders.
  tracktree::CollectSelectedTracks({sub}, list);
  tracktree::CleanListed(list);
  EXPECT_EQ(TtExisting(innerFiles), cleaned);
  EXPECT_EQ(TtExisting(deepestFiles), cleaned);
  EXPECT_FALSE(inner->IsMultiplexedStored());
  EXPECT_FALSE(deepest->IsMultiplexedStored());
  EXPECT_EQ(TtExisting(outsideFiles), all);
  EXPECT_TRUE(outside->IsMultiplexedStored());

  // "Clean All" leaves the default track; files already gone are passed over.
  std::unique_ptr<ooIterator> every(ooObj::NewClassIterator(database.Get(), kOTrackClassId, nullptr, true));
  // The iterator covers the whole database, so it meets Inner and Deepest again after they were
  // cleaned, and the default track too.
  tracktree::CleanAllButDefaults(every.get());
  EXPECT_EQ(TtExisting(outsideFiles), cleaned);
  EXPECT_EQ(TtExisting(fallbackFiles), all);
  EXPECT_TRUE(fallback->IsMultiplexedStored());

  // A selected default track is cleaned.
  tracktree::CollectSelectedTracks({fallback}, list);
  // The exception for default tracks belongs to CleanAllButDefaults. CleanListed works on what it
  // is given, so picking the default track explicitly does clean it.
  tracktree::CleanListed(list);
  EXPECT_EQ(TtExisting(fallbackFiles), cleaned);
  EXPECT_FALSE(fallback->IsMultiplexedStored());
}

TEST_F(TrackTreeRules, PaletteGoesToEveryCollectedTracksScenes) {
  OTrack* first = TtTrack(tracks, kOVideoTrackClassId, u"First");
  OTrack* second = TtTrack(tracks, kOVideoTrackClassId, u"Second");
  OTrack* untouched = TtTrack(tracks, kOVideoTrackClassId, u"Untouched");
  // Two scenes are added per track in turn, so indexes 0 and 1 belong to First, 2 and 3 to Second,
  // and 4 and 5 to Untouched.
  std::vector<OScene*> scenes;
  for (OTrack* track : {first, second, untouched})
    for (int32_t s = 0; s < 2; ++s)
      scenes.push_back(Keep(dmAddScene(track, CTimecode(0, 0, s, 0, kFrameType30), u"S")));
  OColorPalette* chosen = Keep(OColorPalette::Create(database.Get(), u"Chosen"));
  ASSERT_NE(chosen, nullptr);
  // The palette is remembered rather than assumed, so the check holds whatever a new track starts
  // with.
  OColorPalette* before = untouched->GetColorPalette();

  ooList* list = TtList();
  // Index 2 is the first scene of Second, so that track is reached through a scene and First is
  // selected directly.
  tracktree::CollectSelectedTracks({scenes[2], first}, list);
  // First was selected last but was created earlier, so ID order puts it at index 0.
  EXPECT_EQ(tracktree::PaletteTrackOf(list->GetObjectAt(0)), first);
  tracktree::AssignPalette(list, chosen);
  EXPECT_EQ(first->GetColorPalette(), chosen);
  EXPECT_EQ(second->GetColorPalette(), chosen);
  EXPECT_EQ(untouched->GetColorPalette(), before);
  // A folder has no palette track of its own and gives null.
  EXPECT_EQ(tracktree::PaletteTrackOf(tracks), nullptr);
}

TEST_F(TrackTreeRules, FolderNameFixesTheKindOfANewTrack) {
  // Both spellings of the second word are accepted, "shows" and "Shows", but a small first letter
  // or a trailing space is not. An unmatched folder gives an empty kind, which in turn gives class
  // 0.
  const struct {
    const char16_t* folder;
    const char* kind;
    int32_t classId;
  } cases[] = {
      {u"Videos", "Video", kOVideoTrackClassId},
      {u"Still shows", "Still show", kOStillShowTrackClassId},
      {u"Still Shows", "Still show", kOStillShowTrackClassId},
      {u"Slide shows", "Slide show", kOSlideShowTrackClassId},
      {u"Slide Shows", "Slide show", kOSlideShowTrackClassId},
      {u"Still menus", "Still Menu", kOStillMenuTrackClassId},
      {u"Still Menus", "Still Menu", kOStillMenuTrackClassId},
      {u"still shows", "", 0},
      {u"Videos ", "", 0},
      {u"Tracks", "", 0},
  };
  for (const auto& c : cases) {
    const MString kind = tracktree::TrackKindForFolder(c.folder);
    EXPECT_EQ(kind.ToUtf8(), c.kind) << MString(c.folder).ToUtf8();
    EXPECT_EQ(tracktree::TrackClassForKind(kind.view()), c.classId) << c.kind;
  }
  // Guards the two lists against drifting apart: a kind added to kTrackKinds without a class would
  // come back as 0 here.
  for (const char16_t* kind : tracktree::kTrackKinds) EXPECT_NE(tracktree::TrackClassForKind(kind), 0);
}

}  // namespace
