// Tests of the older script's import holder and conversion context: files
// of another kind refused before anything is read, the tree a script is
// read into (every top-level kind in its list, in its class), independent
// trees of two importers, the script file left as it was, and one
// conversion at a time.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "MVolManager.h"
#include "SGIContainers.h"
#include "SGIConversionContext.h"
#include "SGIImporting.h"
#include "SGIScriptClasses.h"
#include "SGIScriptImporter.h"
#include "TestPaths.h"

namespace {

using Lines = std::vector<std::string>;

// BuiltPath is asked at each call, and nothing here checks that the file exists; a wrong name
// shows up as a failed read in the test that uses it.
std::string ImporterFixture(const std::string& name) {
  return qm::test::BuiltPath("SCRIPT_TEST_DATA") + "/" + name;
}

// Names come out in list order, so comparing the result checks order and count as well as
// membership: {"a", "b"} does not match a list holding b before a.
Lines ListedNames(const ObjectList& list) {
  Lines names;
  for (const MObj* object : list.GetObjects()) names.push_back(object->GetName().ToUtf8());
  return names;
}

TEST(SGIScriptImporter, AProjectFileIsRefusedUnread) {
  CSGIScriptImporter importer;
  const std::string path = ImporterFixture("pro-with-body.scp");
  const sgiimport::Imported imported = sgiimport::ReadPath(importer, path);
  EXPECT_FALSE(imported.result);
  EXPECT_EQ(imported.output, path + " is not script file or project file\n");
  // Shown on the import's page as well.
  EXPECT_EQ(imported.messages, std::vector<std::string>{"E:" + path + " is not script file or project file"});
  // The kind stays at -1 because the header was refused, and the empty lists below show that the
  // body of the file, which does hold blocks, left nothing in the tree.
  EXPECT_EQ(importer.GetKind(), -1);
  EXPECT_EQ(importer.GetRoot().GetTitleSets().GetCount(), 0);
  EXPECT_EQ(importer.GetRoot().GetTracks().GetCount(), 0);

  // A file that is not there is no script either.
  CSGIScriptImporter missing;
  EXPECT_FALSE(sgiimport::ReadPath(missing, "/nonexistent/folder/x.scp").result);
}

// The expected names, their order and the icon position all come from tree.scp, so a change to
// that fixture has to be matched here.
TEST(SGIScriptImporter, ReadsEveryTopLevelKindIntoItsList) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadPath(importer, ImporterFixture("tree.scp"));
  ASSERT_TRUE(imported.result) << imported.messages.size();
  EXPECT_EQ(importer.GetKind(), 27);
  EXPECT_EQ(importer.GetVersion(), 3);
  MVolManager& root = importer.GetRoot();
  // The version is held twice, by the importer and by the root of the tree, and the two must
  // agree.
  EXPECT_EQ(root.GetVersion(), 3);
  EXPECT_EQ(root.GetName().ToUtf8(), "disc");
  EXPECT_EQ(root.GetKind(), 0);
  EXPECT_EQ(ListedNames(root.GetTitleSets()), Lines{"v"});
  EXPECT_EQ(ListedNames(root.GetTracks()), (Lines{"a", "b"}));
  EXPECT_EQ(ListedNames(root.GetTitles()), Lines{"t1"});
  EXPECT_EQ(ListedNames(root.GetLanguages()), Lines{"l"});
  EXPECT_EQ(ListedNames(root.GetOverlays()), Lines{"o"});

  // The media by name, in file order, each of its class and kind.
  struct Media {
    const char* name;
    int32_t kind;
  };
  const Media media[] = {{"clip", 2}, {"sound", 3}, {"pic", 6}, {"set", 10}, {"words", 7}};
  MString name;
  // GetFirst and GetNext return the object and write its name into the variable passed in, so name
  // and object always belong to the same step of the walk.
  MObj* object = root.GetMedia().GetFirst(name);
  for (const Media& m : media) {
    SCOPED_TRACE(m.name);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(name.ToUtf8(), m.name);
    EXPECT_EQ(root.FindMedia(MString::FromUtf8(m.name)), object);
    // This cast is unchecked and relies on the media list holding MElement objects; the
    // dynamic_casts after the loop check the real class of two of them.
    EXPECT_EQ(static_cast<MElement*>(object)->GetElementKind(), m.kind);
    object = root.GetMedia().GetNext(name);
  }
  // The walk must be used up after the five rows; a sixth entry in the media list would show here.
  EXPECT_EQ(object, nullptr);
  EXPECT_NE(dynamic_cast<MVideo*>(root.FindMedia(u"clip")), nullptr);
  EXPECT_NE(dynamic_cast<MSubPicSet*>(root.FindMedia(u"set")), nullptr);

  MVTS* v = root.FindTitleSet(u"v");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->GetIconX(), 10);
  EXPECT_EQ(v->GetIconY(), 20);
  // Odd numbers select data and even ones actions: 1 and 2 for the video manager under an empty
  // name, 3 and 4 for a title set's titles, 5 and 6 for its menus. An unknown set name, or a
  // number of the other sort such as data 4 or action 3, gives null.
  EXPECT_EQ(root.GetDataContainer(3, u"v"), v->GetTitleData());
  EXPECT_EQ(root.GetDataContainer(5, u"v"), v->GetMenuData());
  EXPECT_EQ(root.GetActionContainer(4, u"v"), v->GetTitleAction());
  EXPECT_EQ(root.GetActionContainer(6, u"v"), v->GetMenuAction());
  EXPECT_EQ(root.GetDataContainer(1, u""), root.GetVideoManagerData());
  EXPECT_EQ(root.GetActionContainer(2, u""), root.GetVideoManagerAction());
  EXPECT_EQ(root.GetDataContainer(3, u"w"), nullptr);
  EXPECT_EQ(root.GetDataContainer(4, u"v"), nullptr);
  EXPECT_EQ(root.GetActionContainer(3, u"v"), nullptr);
  // The overlay is found by number, set and name together; the same set and name under 5 find
  // nothing.
  EXPECT_NE(root.FindOverlay(6, u"v", u"o"), nullptr);
  EXPECT_EQ(root.FindOverlay(5, u"v", u"o"), nullptr);

  // The containers' names and kinds as constructed.
  EXPECT_EQ(v->GetTitleData()->GetName().ToUtf8(), "continer");
  EXPECT_EQ(v->GetMenuAction()->GetName().ToUtf8(), "container");
  EXPECT_EQ(v->GetMenuAction()->GetKind(), 6);
}

TEST(SGIScriptImporter, TwoImportersOfOneFileKeepTheirOwnTrees) {
  CSGIScriptImporter first;
  CSGIScriptImporter second;
  ASSERT_TRUE(sgiimport::ReadPath(first, ImporterFixture("tree.scp")).result);
  ASSERT_TRUE(sgiimport::ReadPath(second, ImporterFixture("tree.scp")).result);
  EXPECT_NE(first.GetRoot().FindTitleSet(u"v"), second.GetRoot().FindTitleSet(u"v"));
  EXPECT_NE(first.GetRoot().FindMedia(u"clip"), second.GetRoot().FindMedia(u"clip"));

  // Taking a track out of one tree leaves the other's lists whole.
  MData* tracks = first.GetRoot().GetVideoManagerData();
  // AdoptTracks works from the names in the container's list: "a" is put there first, and the
  // adopted track then leaves the root's own list.
  tracks->GetTrackNames().Add(u"a");
  EXPECT_TRUE(tracks->AdoptTracks(first.GetRoot()));
  EXPECT_EQ(ListedNames(first.GetRoot().GetTracks()), Lines{"b"});
  EXPECT_EQ(ListedNames(second.GetRoot().GetTracks()), (Lines{"a", "b"}));
  EXPECT_EQ(second.GetRoot().GetVideoManagerData()->GetTrackCount(), 0);
}

TEST(SGIScriptImporter, TheScriptFileStaysAsItWas) {
  struct Case {
    const char* name;
    std::string bytes;
    bool read;
  };
  const Case cases[] = {
      {"whole.scp", "QuillmarkDVD.Script.3\nVTS v {\n    IconPosition = (1, 2)\n}\n", true},
      {"faulty.scp", "QuillmarkDVD.Script.3\nVTS v {\n    IconPosition = (1, 2, 3)\n}\n", false},
      {"cut.scp", "QuillmarkDVD.Script.3\nVideo v {\n    FilePath = \"a", false},
      {"project.scp", "QuillmarkDVD.Pro.3\nVTS v {\n}\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    filetest::TempFolder folder;
    const std::string path = folder.File(c.name);
    filetest::WriteAll(path, c.bytes);
    // The time is taken before the importer opens the file, so that a rewrite with the very same
    // bytes can be noticed too, not just changed content.
    const auto written = std::filesystem::last_write_time(path);
    CSGIScriptImporter importer;
    EXPECT_EQ(sgiimport::ReadPath(importer, path).result, c.read);
    EXPECT_EQ(filetest::ReadAll(path), c.bytes);
    EXPECT_EQ(std::filesystem::last_write_time(path), written);
  }
}

// A failed reading ends with the objects read so far in the tree, which the
// importer destroys whole (the sanitizer build's leak check watches it).
TEST(SGIScriptImporter, AFailedReadingKeepsWhatWasRead) {
  CSGIScriptImporter importer;
  const sgiimport::Imported imported = sgiimport::ReadBody(
      importer, "VTS v {\n}\nTitle t : v.title {\n}\nVideo clip : VM {\n    Copyright = Fourth\n}\n");
  EXPECT_FALSE(imported.result);
  EXPECT_EQ(ListedNames(importer.GetRoot().GetTitleSets()), Lines{"v"});
  EXPECT_EQ(ListedNames(importer.GetRoot().GetTitles()), Lines{"t"});
  EXPECT_EQ(importer.GetRoot().GetMedia().GetCount(), 0);
}

TEST(SGIConversionContext, OneConversionAtATime) {
  MVolManager first;
  MVolManager second;
  // The published root and name map are shared by the whole process, so this also requires that
  // earlier conversions have taken theirs back.
  EXPECT_EQ(GetSGIScriptRoot(), nullptr);
  EXPECT_EQ(GetSGIElementNameMap(), nullptr);
  {
    CSGIConversionContext running(first);
    ASSERT_TRUE(running.IsPublished());
    EXPECT_EQ(GetSGIScriptRoot(), &first);
    EXPECT_EQ(GetSGIElementNameMap(), &running.GetElementNames());
    {
      // The refused context is destroyed at the end of this inner block; its destructor must not
      // clear what the running one published, which the checks after the block confirm.
      CSGIConversionContext refused(second);
      EXPECT_FALSE(refused.IsPublished());
      EXPECT_FALSE(SetSGIScriptRoot(&second));
      EXPECT_EQ(GetSGIScriptRoot(), &first);
    }
    // The refused one leaves the running one published.
    EXPECT_EQ(GetSGIScriptRoot(), &first);
    EXPECT_EQ(GetSGIElementNameMap(), &running.GetElementNames());
  }
  EXPECT_EQ(GetSGIScriptRoot(), nullptr);
  EXPECT_EQ(GetSGIElementNameMap(), nullptr);
  // A new context can publish once the first has gone. It is declared after the tree it points to
  // and is therefore destroyed before it.
  CSGIConversionContext next(second);
  EXPECT_TRUE(next.IsPublished());
  EXPECT_EQ(GetSGIScriptRoot(), &second);
}

}  // namespace
