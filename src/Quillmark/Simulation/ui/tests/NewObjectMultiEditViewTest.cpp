// The multi view offscreen: its list, buttons and sub-view laid out, the
// wrap-around steps, the choice remembered under "Untitled" and found again
// by a case-blind prefix, and what it passes to the sub-view.
#include <gtest/gtest.h>

#include <QComboBox>

#include <string>
#include <vector>

#include "DrawButton.h"
#include "EditPageTestRig.h"
#include "FacetteUiTestSupport.h"
#include "NewObjectMultiEditView.h"

namespace {

using editpagetest::ContentDesigner;
using editpagetest::ProfileFolder;

class MultiEditViewTest : public testing::Test {
 protected:
  ProfileFolder profile;
  simtest::CNoPlayers noPlayers;
  ContentDesigner designer;
};

// Three sub-pages whose views show their names.
class CMvSubPages : public CNewObjectMultiEditView {
 public:
  using CNewObjectMultiEditView::CNewObjectMultiEditView;
  void FillSelections() override {
    for (const char16_t* name : {u"Alpha", u"Beta", u"Gamma"}) AddSelection(MString(name));
  }
  CNewObjectEditView* CreateSubView(const MString& name) override {
    made.push_back(name.ToUtf8());
    auto* view = CNewObjectEditView::MakeHidden<CNewDirectObjectEditView>(this);
    view->SetClassId(170);
    view->SetMessage(name);
    return view;
  }
  std::vector<std::string> made;
};

std::string MvSubPage(CNewObjectMultiEditView& view) {
  return view.GetSubView() ? view.GetSubView()->GetMessage().ToUtf8() : "(none)";
}

TEST_F(MultiEditViewTest, TheMultiViewWrapsAroundAndRemembersItsChoice) {
  ProfileFolder::Store(u"Untitled", u"Selection", u"bE");
  {
    CMvSubPages* view = CNewObjectEditView::MakeHidden<CMvSubPages>(nullptr, QRect(0, 0, 400, 137));
    EXPECT_EQ(view->GetSelectionList()->count(), 3);
    EXPECT_EQ(MvSubPage(*view), "Beta");
    // The layout: list, the two buttons at the right, the sub-view below.
    EXPECT_EQ(view->GetSelectionList()->geometry().topLeft(), QPoint(0, 0));
    EXPECT_EQ(view->GetSelectionList()->width(), 400 - 36);
    EXPECT_EQ(view->GetPrevButton()->geometry(), QRect(400 - 32, 0, 16, 21));
    EXPECT_EQ(view->GetNextButton()->geometry(), QRect(400 - 16, 0, 16, 21));
    EXPECT_EQ(view->GetSubView()->geometry(), QRect(0, 32, 400, 137 - 32));

    view->SelectNext();
    EXPECT_EQ(MvSubPage(*view), "Gamma");
    view->GetNextButton()->click();
    EXPECT_EQ(MvSubPage(*view), "Alpha");
    view->GetPrevButton()->click();
    EXPECT_EQ(MvSubPage(*view), "Gamma");
    view->SelectPrevious();
    view->SelectPrevious();
    EXPECT_EQ(MvSubPage(*view), "Alpha");
    view->GetSelectionList()->setCurrentIndex(1);
    EXPECT_EQ(MvSubPage(*view), "Beta");

    // Designer, classes and objects go to the sub-view.
    view->SetDesigner(&designer);
    EXPECT_EQ(view->GetSubView()->GetDesigner(), &designer);
    EXPECT_TRUE(view->AcceptsClass(170));
    EXPECT_FALSE(view->AcceptsClass(90));
    view->GetSelectionList()->setCurrentIndex(2);
    EXPECT_EQ(view->GetSubView()->GetDesigner(), nullptr)
        << "a new sub-view gets the designer from its maker";
    delete view;
  }
  EXPECT_EQ(ProfileFolder::Stored(u"Untitled", u"Selection"), "Gamma");
  // A remembered text no item begins with leaves the first.
  ProfileFolder::Store(u"Untitled", u"Selection", u"Delta");
  CMvSubPages* view = CNewObjectEditView::MakeHidden<CMvSubPages>(nullptr);
  EXPECT_EQ(MvSubPage(*view), "Alpha");
  EXPECT_EQ(view->made, std::vector<std::string>{"Alpha"});
  delete view;
}

}  // namespace
