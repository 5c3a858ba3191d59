// Tests of the older script's elements and media files on hand-written
// scripts: scope codes from the block headers and from a parent block,
// lookup keys, the media members with their errors, PAL re-timing and the
// drop type wherever they stand in the block, and the shared conversion
// into a project asset with the element-name map.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FileTestSupport.h"
#include "MVolManager.h"
#include "OVideo.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIScriptImporter.h"
#include "dmAssetTest.h"

namespace {

using Lines = std::vector<std::string>;

// Runs small scripts through the importer, then checks the elements its root holds. The table
// tests build a new importer for each case, so no element or error carries over. The nested-block
// test drives the script file by hand instead, and the conversion test reads a script first, then
// publishes a context, then converts each media file into a video of the project. Times are
// compared as text with the frame rate appended, so right digits counted at the wrong rate still
// fail.
std::string ElementTimeText(const CTimecode& timecode) {
  MString text;
  timecode.GetTime(text);
  return text.ToUtf8() + "@" + std::to_string(static_cast<int>(timecode.GetFrameRate()));
}

// The first element of a script body: the first media file, else the
// first title, else the first language.
MElement* FirstElement(CSGIScriptImporter& importer) {
  MVolManager& root = importer.GetRoot();
  // Titles are asked only when no media was read, and languages only when there is no title
  // either, so a script for this helper should hold a single block.
  if (MObj* media = root.GetMedia().GetFirstObject()) return dynamic_cast<MElement*>(media);
  if (MObj* title = root.GetTitles().GetAt(0)) return dynamic_cast<MElement*>(title);
  return dynamic_cast<MElement*>(root.GetLanguages().GetAt(0));
}

TEST(SGIElement, ScopeCodesFromTheBlockHeader) {
  // The key is parent, space, scope, space, name. "Video v : t1.menu" gives "t1 5 v"; without a
  // parent the key begins with the space, as in " 7 v".
  struct Case {
    const char* header;
    int32_t scope;
    const char* parent;
    const char* key;
  };
  // The scope depends on the qualifier and the block kind together: VM gives 1 for a video but 2
  // for a title, "title" gives 3 or 4, "menu" 5 or 6. With no qualifier both kinds get 7.
  const Case cases[] = {
      {"Video v : VM {", 1, "", " 1 v"},
      {"Video v : t1.title {", 3, "t1", "t1 3 v"},
      {"Video v : t1.menu {", 5, "t1", "t1 5 v"},
      {"Video v {", 7, "", " 7 v"},
      {"Audio v : t1.MENU {", 5, "t1", "t1 5 v"},
      {"Title v : VM {", 2, "", " 2 v"},
      {"Title v : t1.title {", 4, "t1", "t1 4 v"},
      {"Language v : t1.menu {", 6, "t1", "t1 6 v"},
      {"Language v {", 7, "", " 7 v"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    CSGIScriptImporter importer;
    // The body is left empty, so the header alone can have set the scope and the parent.
    ASSERT_TRUE(sgiimport::ReadBody(importer, std::string(c.header) + "\n}\n").result);
    MElement* element = FirstElement(importer);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->GetName().ToUtf8(), "v");
    EXPECT_EQ(element->GetScopeCode(), c.scope);
    EXPECT_EQ(element->GetParentName().ToUtf8(), c.parent);
    MString key;
    element->GetLookupKey(key);
    EXPECT_EQ(key.ToUtf8(), c.key);
  }
  MString key;
  // The arguments come as name, parent, scope, while the key is written parent first.
  MakeElementKey(key, u"a", u"north", 3);
  EXPECT_EQ(key.ToUtf8(), "north 3 a");
}

// A block nested in another element's block takes the scope its caller
// gives, whatever its own qualifier says.
TEST(SGIElement, ANestedBlockTakesItsParentsScope) {
  filetest::TempFolder folder;
  filetest::WriteAll(folder.File("n.scp"),
                     "QuillmarkDVD.Script.3\nPGC p : w.menu {\n    IconPosition = (3, 4)\n}\n");
  CSGIScriptFile file;
  // The order matters: the header and the block's keyword must be consumed before ReadNestedBlock,
  // which goes on from the block's name.
  ASSERT_EQ(file.OpenForParse(folder.Wide("n.scp")), 1);
  int32_t version = 0;
  ASSERT_EQ(file.ReadHeader(version), 27);
  MString keyword;
  ASSERT_EQ(file.ReadBlockKeyword(keyword), 1);
  MPGC pgc;
  // The scope 4 and parent "v" passed here differ from what "w.menu" would give, so the checks
  // below can tell which source was used.
  EXPECT_EQ(pgc.ReadNestedBlock(file, 4, u"v"), 1);
  EXPECT_EQ(pgc.GetName().ToUtf8(), "p");
  EXPECT_EQ(pgc.GetScopeCode(), 4);
  EXPECT_EQ(pgc.GetParentName().ToUtf8(), "v");
  // The qualifier is ignored but still read past, so the members after it arrive as usual.
  EXPECT_EQ(pgc.GetIconX(), 3);
  EXPECT_EQ(pgc.GetIconY(), 4);
  EXPECT_EQ(pgc.GetElementKind(), 101);
  EXPECT_TRUE(pgc.IsAction());
}

TEST(SGIDataFile, ReadsItsMembersIgnoringTheKeysCase) {
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(
                  importer,
                  "Still s : VM {\n    filepath = \"a/b.mpg\"\n    COPYRIGHT = third\n"
                  "    Source = \"camera 2\"\n    IconPosition = (5, -6)\n    Copyright = second\n}\n")
                  .result);
  auto* still = dynamic_cast<MStill*>(importer.GetRoot().FindMedia(u"s"));
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(still->GetFilePath().ToUtf8(), "a/b.mpg");
  EXPECT_EQ(still->GetCopyright(), 1);  // the last value wins
  EXPECT_EQ(still->GetSource().ToUtf8(), "camera 2");
  EXPECT_EQ(still->GetIconX(), 5);
  EXPECT_EQ(still->GetIconY(), -6);
  // Members the block doesn't write stay 0, the same values that NTSC and nondrop give in the
  // tests below.
  EXPECT_EQ(still->GetResolution(), 0);
  EXPECT_EQ(still->GetDropType(), 0);
}

TEST(SGIDataFile, FaultyValuesStopTheReading) {
  struct Case {
    const char* member;
    const char* key;
  };
  // Each value is wrong in its own way: unknown words, a duration with one time instead of two, a
  // path without quotes, a point with three numbers, and a time without its parentheses.
  const Case cases[] = {
      {"Copyright = Fourth", "Copyright"},
      {"Resolution = SECAM", "Resolution"},
      {"DropType = Half", "DropType"},
      {"DataDuration = (00:00:01:00)", "DataDuration"},
      {"FilePath = a.m2v", "FilePath"},
      {"IconPosition = (1, 2, 3)", "IconPosition"},
      {"PlayDuration = 00:00:01:00", "PlayDuration"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    CSGIScriptImporter importer;
    const sgiimport::Imported imported =
        sgiimport::ReadBody(importer, std::string("Video v {\n    ") + c.member + "\n}\n");
    EXPECT_FALSE(imported.result);
    const Lines errors = sgiimport::Errors(imported);
    ASSERT_FALSE(errors.empty());
    // Only the start of the last error is compared, up to the key, so the text that follows may
    // change freely.
    EXPECT_TRUE(
        errors.back().starts_with(std::string("E:syntax error: syntax error at keyword(") + c.key + ")"))
        << errors.back();
    // A block whose reading failed is not left among the root's media.
    EXPECT_EQ(importer.GetRoot().GetMedia().GetCount(), 0);
  }
  // A key of a later block kind is no keyword of a media file yet.
  CSGIScriptImporter importer;
  // An unknown key is reported as "illegal keyword", unlike a known key with a bad value, which
  // gives "syntax error at keyword".
  const sgiimport::Imported imported =
      sgiimport::ReadBody(importer, "Video v {\n    Line21Switch1 = True\n}\n");
  EXPECT_FALSE(imported.result);
  ASSERT_FALSE(imported.messages.empty());
  EXPECT_TRUE(imported.messages.back().starts_with("E:syntax error: illegal keyword(Line21Switch1)"));
}

TEST(SGIDataFile, PALRetimesBothDurationsWhereverTheResolutionStands) {
  // All frame numbers are below 25, so the same fields are valid at both rates and re-timing
  // changes the rate without moving a digit.
  const std::string durations =
      "    DataDuration = (00:00:01:20, 00:00:02:10)\n    PlayDuration = (00:00:01:00, 00:00:01:24)\n";
  struct Case {
    std::string members;
    int32_t resolution;
    Lines times;  // data start, data end, play start, play end
  };
  // (A 25-frame timecode writes ";" before its frames.)
  const Lines pal = {"00:00:01;20@25", "00:00:02;10@25", "00:00:01;00@25", "00:00:01;24@25"};
  const Lines ntsc = {"00:00:01:20@30", "00:00:02:10@30", "00:00:01:00@30", "00:00:01:24@30"};
  // The resolution stands before the durations, after them, or nowhere. The second case would fail
  // if PAL were applied only to durations read later.
  const Case cases[] = {
      {"    Resolution = PAL\n" + durations, 1, pal},
      {durations + "    Resolution = pal\n", 1, pal},
      {durations + "    Resolution = NTSC\n", 0, ntsc},
      {durations, 0, ntsc},
      // A duration never given reads as zero.
      {"    Resolution = PAL\n    DataDuration = (00:00:01:20, 00:00:02:10)\n",
       1,
       {"00:00:01;20@25", "00:00:02;10@25", "00:00:00;00@25", "00:00:00;00@25"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    CSGIScriptImporter importer;
    ASSERT_TRUE(sgiimport::ReadBody(importer, "Video v {\n" + c.members + "}\n").result);
    auto* video = dynamic_cast<MDataFile*>(importer.GetRoot().FindMedia(u"v"));
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->GetResolution(), c.resolution);
    const CDuration& data = video->GetDataDuration();
    const CDuration& play = video->GetPlayDuration();
    EXPECT_EQ((Lines{ElementTimeText(data.GetStartTime()), ElementTimeText(data.GetEndTime()),
                     ElementTimeText(play.GetStartTime()), ElementTimeText(play.GetEndTime())}),
              c.times);
    // Each duration keeps a resolution of its own, which must follow the media file's.
    EXPECT_EQ(data.GetResolution(), c.resolution);
    EXPECT_EQ(play.GetResolution(), c.resolution);
  }
}

TEST(SGIDataFile, TheDropTypeHoldsOnBothDurationsWhereverItStands) {
  const std::string durations =
      "    DataDuration = (00:00:01:20, 00:00:02:10)\n    PlayDuration = (00:00:01:00, 00:00:01:24)\n";
  struct Case {
    std::string members;
    int32_t drop;
  };
  // The third case sets PAL after the drop type: re-timing the durations must not clear their drop
  // flag.
  const Case cases[] = {
      {"    DropType = drop\n" + durations, 1},
      {durations + "    DropType = DROP\n", 1},
      {durations + "    DropType = Drop\n    Resolution = PAL\n", 1},
      {durations + "    DropType = nondrop\n", 0},
      {durations, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.members);
    CSGIScriptImporter importer;
    ASSERT_TRUE(sgiimport::ReadBody(importer, "Audio a {\n" + c.members + "}\n").result);
    auto* audio = dynamic_cast<MAudio*>(importer.GetRoot().FindMedia(u"a"));
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetDropType(), c.drop);
    EXPECT_EQ(audio->GetDataDuration().GetDropType(), c.drop);
    EXPECT_EQ(audio->GetPlayDuration().GetDropType(), c.drop);
  }
}

// The shared conversion into a project asset: the file path, resolution
// and drop type set, the name made unique by the project, and the map
// finding it by the script's name.
class SGIDataFileConversion : public dmAssetTest {
 protected:
  // Returns null when the object can't be created or isn't a video, so callers check the result
  // before using it.
  OVideo* NewVideo(const std::u16string& name) {
    auto* video = Keep(dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId)));
    if (!video) return nullptr;
    root->AddData(video);
    // An empty name leaves the video unnamed, for ConvertInto to name it.
    if (!name.empty()) video->SetName(name, true, false);
    return video;
  }
};

TEST_F(SGIDataFileConversion, ANameAlreadyUsedIsMadeUniqueAndMapped) {
  // Takes the name "clip" in advance, which forces the first converted video on to "clip_1".
  ASSERT_NE(NewVideo(u"clip"), nullptr);
  CSGIScriptImporter importer;
  ASSERT_TRUE(sgiimport::ReadBody(importer,
                                  "Video clip : VM {\n    Resolution = PAL\n    DropType = Drop\n}\n"
                                  "Video clip : VM {\n}\nVideo clip : v.menu {\n}\n")
                  .result);
  std::vector<MDataFile*> media;
  // The list is walked with its own cursor, so the pointers are collected first and the
  // conversions below can pick them by index.
  for (MObj* object = importer.GetRoot().GetMedia().GetFirstObject(); object;
       object = importer.GetRoot().GetMedia().GetNextObject())
    media.push_back(dynamic_cast<MDataFile*>(object));
  ASSERT_EQ(media.size(), 3u);

  // ConvertInto is given only the video, so the context has to be published before the first
  // conversion for its name map to be filled.
  CSGIConversionContext context(importer.GetRoot());
  ASSERT_TRUE(context.IsPublished());
  OVideo* first = NewVideo(u"");
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(media[0]->ConvertInto(first));
  char16_t name[256] = {};
  EXPECT_EQ(MString(first->GetName(name)).ToUtf8(), "clip_1");
  EXPECT_EQ(first->GetResolution(), kResolutionPAL);
  EXPECT_EQ(first->GetDropType(), kDropFrame);
  // Held by reference, so the checks further down see the entries of the later conversions too.
  const SGIElementNameMap& names = context.GetElementNames();
  // The key holds the script's name "clip", with scope 1 from VM and no parent; the project's name
  // is the value stored under it.
  ASSERT_EQ(names.count(u" 1 clip"), 1u);
  EXPECT_EQ(names.at(u" 1 clip").ToUtf8(), "clip_1");

  // The same name and scope share one key: the last one converted wins;
  // another scope has a key of its own.
  OVideo* second = NewVideo(u"");
  OVideo* third = NewVideo(u"");
  ASSERT_TRUE(second && third);
  EXPECT_TRUE(media[1]->ConvertInto(second));
  EXPECT_TRUE(media[2]->ConvertInto(third));
  // The second block writes no resolution and gets NTSC, so nothing is carried over from the first
  // block's PAL.
  EXPECT_EQ(second->GetResolution(), kResolutionNTSC);
  EXPECT_EQ(names.at(u" 1 clip").ToUtf8(), "clip_2");
  EXPECT_EQ(names.at(u"v 5 clip").ToUtf8(), "clip_3");
  // Three conversions leave two keys: " 1 clip" went from "clip_1" to "clip_2", and "v 5 clip"
  // holds "clip_3".
  EXPECT_EQ(names.size(), 2u);
}

}  // namespace
