// Reference links: restoring finds the element by its stored name, or by
// the name the rename map gives for it, links it through the target's
// LinkObject and answers false when the element or the target is missing;
// stored names are cut to 255 units.
#include "ooTestClasses.h"

#include "ObjectLayerServices.h"
#include "ooElementRenameMap.h"
#include "ooObjectCache.h"
#include "ooReferenceLink.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using TestRenameMap = ooTestRenameMap;

// Installs a rename map for one scope and takes it away again.
class StInstalledRenameMap {
 public:
  explicit StInstalledRenameMap(ooElementRenameMap* map) { ObjectLayerServices().elementRenameMap = map; }

 private:
  StServices mServices;
};

class ReferenceLinks : public ooDatabaseTest {};

TEST_F(ReferenceLinks, RestoreLinksTheElementNamedThroughTheRenameMap) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  TZuzSwizzler<OElement> menu = ooMakeElement(u"Menu");
  TZuzSwizzler<OElement> title = ooMakeElement(u"Title");
  TZuzSwizzler<ooTestThing> owner = ooTestThing::Make();
  ooObj::InsertIntoDatabase(database.Get(), menu.Get());
  ooObj::InsertIntoDatabase(database.Get(), title.Get());
  ooObj::InsertIntoDatabase(database.Get(), owner.Get());
  ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));

  TestRenameMap renames;
  renames.renames[u"Old Title"] = u"Title";
  renames.renames[u"Menu"] = u"Gone";
  const struct {
    bool installMap;
    const char16_t* name;
    OElement* linked;  // null: Restore answers false
  } rows[] = {
      {false, u"Menu", menu.Get()},
      {false, u"Title", title.Get()},
      {false, u"Missing", nullptr},
      {false, u"", nullptr},
      {false, u"Old Title", nullptr},
      {true, u"Old Title", title.Get()},
      {true, u"Menu", nullptr},  // the mapped name is searched, not the stored one
      {true, u"Title", title.Get()},
      // The engine's string key decides: case-blind for ASCII letters in
      // string mode 2.
      {false, u"mENU", menu.Get()},
      {false, u"Men", nullptr},
  };
  for (const auto& row : rows) {
    StInstalledRenameMap installed(row.installMap ? &renames : nullptr);
    owner->linkCalls.clear();
    ooReferenceLink link(owner.Get(), kTestLinkId, row.name);
    EXPECT_EQ(std::u16string(link.GetName()), row.name);
    const std::string label =
        std::string(row.installMap ? "mapped " : "plain ") + char(row.name[0] ? row.name[0] : '-');
    EXPECT_EQ(link.Restore(7), row.linked != nullptr) << label;
    if (!row.linked) {
      EXPECT_TRUE(owner->linkCalls.empty()) << label;
      continue;
    }
    ASSERT_EQ(owner->linkCalls.size(), 1u) << label;
    EXPECT_EQ(owner->linkCalls[0].object, row.linked) << label;
    EXPECT_EQ(owner->linkCalls[0].id, kTestLinkId);
    EXPECT_EQ(owner->linkCalls[0].value, 7);
  }
  EXPECT_EQ(ooElementRenameMap::Get(), nullptr);

  // Without a target, a member id or a database there is nothing to link.
  EXPECT_FALSE(ooReferenceLink(nullptr, kTestLinkId, u"Menu").Restore(0));
  owner->linkCalls.clear();
  EXPECT_FALSE(ooReferenceLink(owner.Get(), 0, u"Menu").Restore(0));
  TZuzSwizzler<ooTestThing> loose = ooTestThing::Make();
  EXPECT_FALSE(ooReferenceLink(loose.Get(), kTestLinkId, u"Menu").Restore(0));
  EXPECT_TRUE(owner->linkCalls.empty());
  EXPECT_TRUE(loose->linkCalls.empty());

  menu.Clear();
  title.Clear();
  owner.Clear();
  loose.Clear();
  CloseFile(database);
}

TEST_F(ReferenceLinks, NamesAreCutTo255UnitsWithoutSplittingAPair) {
  const std::u16string long300(300, u'a');
  EXPECT_EQ(std::u16string(ooReferenceLink(nullptr, 1, long300).GetName()), long300.substr(0, 255));
  // A pair that would straddle the cut goes whole.
  std::u16string straddle(254, u'b');
  straddle += u"\U0001F600tail";
  EXPECT_EQ(std::u16string(ooReferenceLink(nullptr, 1, straddle).GetName()), straddle.substr(0, 254));
  const std::u16string exact(255, u'c');
  EXPECT_EQ(std::u16string(ooReferenceLink(nullptr, 1, exact).GetName()), exact);
}

}  // namespace
