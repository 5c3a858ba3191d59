// The object tab strip, the object combo box and the item display with a
// picture: reselecting, removing the current object, renaming in place,
// the first tab's index, and a picture extracted once per display.
#include <QApplication>

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "FacetteUiTestSupport.h"
#include "ObjectViewTestObjects.h"
#include "Image.h"
#include "ObjectComboBox.h"
#include "ObjectTabControl.h"
#include "SimpleObjectDisplay.h"
#include "TaskTestFixture.h"

namespace {

// Puts a tab strip and a combo box over one list of three objects, then drives a display's picture
// extraction by itself. The two controls share the fixture's root list, access and listener, and
// changes to the list reach them without a refill. They differ on purpose in two places: choosing
// the current entry again broadcasts in the tabs but not in the combo box, and removing the
// current entry moves the tabs to the first one but leaves the combo box with none. The display
// tests hold the worker behind a gate, so the running task can be looked at before it ends.
class ObjectViews : public ::testing::Test, public ThreeObjects {
 protected:
  template <typename View>
  void Fill(View& view) {
    view.SetObjectAccess(&access);
    view.SetRootObject(&root);
    // Added last, so the selection made while filling goes unheard and Changes() starts at 0.
    view.AddListener(&heard);
  }
};

TEST_F(ObjectViews, TabsFollowTheRootsListAndReselectingBroadcastsAgain) {
  CObjectTabControl tabs;
  MString name(u"x");
  // Position 5 in an empty strip is past the end; the tab lands at index 0, the index returned.
  EXPECT_EQ(tabs.CreateObjectListItemSelf(new CObjectInterfaceReference(&tabs), name, 5), 0);
  tabs.ClearObjectList();
  EXPECT_EQ(tabs.count(), 0);

  Fill(tabs);
  ASSERT_EQ(tabs.count(), 3);
  EXPECT_EQ(tabs.tabText(1), "b");
  EXPECT_EQ(tabs.GetObjectIndex(c), 2);
  EXPECT_EQ(tabs.GetObjectIndex(&root), -1);
  EXPECT_EQ(tabs.GetSelectedObject(), a);  // the first selection

  tabs.SelectIndex(1, false);
  tabs.SelectIndex(1, false);
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(tabs.GetSelectedObject(), b);
  EXPECT_EQ(heard.lastParameter, static_cast<void*>(static_cast<CObjectTabControl*>(&tabs)));

  // Qt's own setter, not SelectIndex: the control has to pick up the change and broadcast it once,
  // which makes three.
  tabs.setCurrentIndex(2);  // as the user's click
  EXPECT_EQ(tabs.GetSelectedObject(), c);
  EXPECT_EQ(Changes(), 3);
}

TEST_F(ObjectViews, RemovingTheCurrentTabsObjectMakesTheFirstTabCurrent) {
  CObjectTabControl tabs;
  Fill(tabs);
  tabs.SelectIndex(1, false);
  root.deleteFromList(b, true);
  ASSERT_EQ(tabs.count(), 2);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(tabs.GetSelectedObject(), a);

  // The strip is now a, c with c current at 1. Removing a shifts c to 0, so the index changes
  // while the selected object stays.
  tabs.SelectIndex(1, false);  // c
  root.deleteFromList(a, true);
  EXPECT_EQ(tabs.currentIndex(), 0);
  EXPECT_EQ(tabs.GetSelectedObject(), c);

  auto* d = new SelectableObject(u"d", &selection);
  root.Append(d);
  EXPECT_EQ(tabs.tabText(1), "d");
  EXPECT_EQ(tabs.GetSelectedObject(), c);  // the current tab's object
}

TEST_F(ObjectViews, TheCurrentComboEntryAgainDoesNothingAndRenamesKeepTheReference) {
  CObjectComboBox combo;
  Fill(combo);
  ASSERT_EQ(combo.count(), 3);
  EXPECT_EQ(combo.GetSelectedObject(), a);
  combo.SelectIndex(0, false);
  EXPECT_EQ(Changes(), 0);
  combo.SelectIndex(2, false);
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(combo.GetSelectedObject(), c);

  CObjectReference* reference = combo.GetObjectReference(1);
  // The new text must be in place before Notify, since the notification carries only the element
  // and the combo box gets the name from the access.
  access.texts[{b, kPropertyElementName}] = MString(u"bee");
  b->Notify(int32_t(kPropertyElementName), 0, 0);
  EXPECT_EQ(combo.itemText(1), "bee");
  EXPECT_EQ(combo.GetObjectReference(1), reference);
  EXPECT_EQ(combo.currentIndex(), 2);

  root.deleteFromList(c, true);  // the current entry goes
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(combo.currentIndex(), -1);
  EXPECT_EQ(combo.GetSelectedObject(), nullptr);
}

class TabPictureDisplay : public CSimpleObjectDisplay {
 public:
  TabPictureDisplay(CObjectInterface* view, bool inlineRun)
      : CSimpleObjectDisplay(view), mInline(inlineRun) {}
  bool HasIcon() override { return mInline; }
  void ReallyRefreshImage() override {
    ++runs;
    if (gate) gate->Wait();
    if (makePicture) SetImage(new CImage(4, 4, 24));
  }
  // Atomic because the worker raises it while the test thread may read it.
  std::atomic<int> runs{0};
  Gate* gate = nullptr;
  bool makePicture = false;

 private:
  bool mInline;
};

class RefreshCounter : public CDirectObjectInterface {
 public:
  void RefreshObjectReference(CObjectInterfaceReference*) override { ++refreshes; }
  int refreshes = 0;
};

class Displays : public TaskTestFixture {
 protected:
  RefreshCounter view;
};

TEST_F(Displays, APictureIsExtractedOnceUntilReset) {
  // Declared before the display, so it is destroyed after it; the display keeps a plain pointer to
  // it. Once opened it stays open, so the second run below passes straight through.
  Gate gate;
  TabPictureDisplay display(&view, false);
  display.gate = &gate;
  EXPECT_EQ(display.GetImage(), nullptr);
  ASSERT_NE(display.GetWorkerTask(), nullptr);
  EXPECT_EQ(display.GetWorkerTask()->GetThreadType(), kObjectDisplayTaskType);
  EXPECT_EQ(display.GetWorkerTask()->GetDescription(), MString(u"Extracting icon image..."));
  EXPECT_TRUE(display.GetWorkerTask()->IsSingleRun());
  EXPECT_TRUE(display.RanWorkerThread());
  display.GetImage();  // a task is working already
  gate.Open();
  PumpUntil([&] { return display.GetWorkerTask() == nullptr; }, "the display's picture task to end");
  EXPECT_EQ(display.runs, 1);
  EXPECT_EQ(view.refreshes, 1);

  EXPECT_EQ(display.GetImage(), nullptr);  // nothing came; no new attempt
  EXPECT_EQ(display.GetWorkerTask(), nullptr);
  EXPECT_EQ(display.runs, 1);

  // Forgets the failed attempt; without this GetImage would keep returning null and start no task.
  display.ResetImage();
  display.makePicture = true;
  display.GetImage();
  PumpUntil([&] { return display.GetWorkerTask() == nullptr; }, "the display's picture task to end");
  EXPECT_EQ(display.runs, 2);
  ASSERT_NE(display.JustGetImage(), nullptr);
  EXPECT_EQ(display.GetImage(), display.JustGetImage());  // a picture: nothing starts
  EXPECT_EQ(display.runs, 2);
}

TEST_F(Displays, ADisplayWithAnIconExtractsInline) {
  TabPictureDisplay display(&view, true);
  display.makePicture = true;
  // No task and no gate: the first call already returns the picture, and the view is still told
  // once.
  EXPECT_NE(display.GetImage(), nullptr);
  EXPECT_EQ(display.runs, 1);
  EXPECT_EQ(display.GetWorkerTask(), nullptr);
  EXPECT_EQ(view.refreshes, 1);
}

}  // namespace
