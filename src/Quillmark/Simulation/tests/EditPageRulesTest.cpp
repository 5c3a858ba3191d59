// The edit page's rules without a window: the remembered tab per kind of
// tabs and its length limit, the case-blind prefix choice of a multi view,
// its wrap-around steps, and the coalesced request.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditPageRules.h"
#include "MString.h"
#include "MuxProfileGuard.h"
#include "QuillmarkProfile.h"

namespace {

// The next check expects no remembered tab, so the guard has to come before any access to the
// profile.
TEST(EditPageRulesTest, TabsAreRememberedPerKindAndCutTo63Characters) {
  ProfileGuard profile;
  EXPECT_EQ(RecallEditPageTab(true).ToUtf8(), "");
  RememberEditPageTab(true, MString(u"Scene"));
  RememberEditPageTab(false, MString(u"Controls"));
  // Reading the profile directly shows that true and false map to separate keys of one section, so
  // neither kind overwrites the other.
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Edit Page", u"Edit", u"").ToUtf8(), "Scene");
  EXPECT_EQ(CQuillmarkProfile::GetProfileStringW(u"Edit Page", u"Simulation", u"").ToUtf8(), "Controls");
  // Seventy characters go in and the first 63 come back, replacing the "Scene" stored for the same
  // kind.
  const std::string longName(70, 'x');
  RememberEditPageTab(true, MString::FromUtf8(longName));
  EXPECT_EQ(RecallEditPageTab(true).ToUtf8(), longName.substr(0, 63));
  EXPECT_EQ(LimitEditTabText(MString(u"Audio")).ToUtf8(), "Audio");
}

TEST(EditPageRulesTest, SubPagesAreFoundByPrefixAndSteppedAround) {
  const std::vector<MString> items{MString(u"Alpha"), MString(u"Beta"), MString(u"beta two"),
                                   MString(u"Ärger")};
  struct Case {
    const char16_t* prefix;
    int32_t found;
  };
  // "bE" fits both Beta and beta two, and the first wins. Case is ignored for Ä as well.
  // "Alphabet" fails because the item must begin with the text, not the reverse, and an empty text
  // matches the first item.
  for (const Case& c : {Case{u"Alpha", 0}, Case{u"bE", 1}, Case{u"BETA T", 2}, Case{u"ä", 3},
                        Case{u"Gamma", -1}, Case{u"Alphabet", -1}, Case{u"", 0}})
    EXPECT_EQ(FindItemByPrefix(items, MString(c.prefix)), c.found) << MString(c.prefix).ToUtf8();
  EXPECT_EQ(FindItemByPrefix({}, MString(u"a")), -1);

  EXPECT_EQ(PreviousItem(0, 3), 2);
  EXPECT_EQ(PreviousItem(2, 3), 1);
  EXPECT_EQ(NextItem(2, 3), 0);
  EXPECT_EQ(NextItem(0, 3), 1);
  // A single item steps to itself, while an empty list has no valid index and gives -1 both ways.
  EXPECT_EQ(NextItem(0, 1), 0);
  EXPECT_EQ(PreviousItem(0, 0), -1);
  EXPECT_EQ(NextItem(-1, 0), -1);
}

TEST(EditPageRulesTest, OnlyTheFirstRequestBeforeARunSchedulesIt) {
  CCoalescedRequest request;
  EXPECT_TRUE(request.Request());
  EXPECT_FALSE(request.Request());
  EXPECT_TRUE(request.IsPending());
  // Take ends the pending state, so the next request answers true and schedules a new run.
  request.Take();
  EXPECT_FALSE(request.IsPending());
  EXPECT_TRUE(request.Request());
}

}  // namespace
