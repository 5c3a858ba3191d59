// The object list controls on an offscreen window: the same root twice,
// image lists set once and only with a window, the single selected object,
// the drag threshold in time and distance, a release outside ending the
// press, renames through the object, pictures arriving from the items'
// displays, the context menu's command reaching the frame, and the direct
// list's selection following the focus.
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMainWindow>
#include <QMimeData>
#include <QStandardItemModel>
#include <QMenu>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "CommandIds.h"
#include "FacetteUiTestSupport.h"
#include "ObjectViewTestObjects.h"
#include "BitmapLink.h"
#include "Clock.h"
#include "CommandHandler.h"
#include "Image.h"
#include "LattimerUiServices.h"
#include "MouseTimer.h"
#include "ObjectMenuWindow.h"
#include "QuillmarkDragDrop.h"
#include "SimpleObjectDisplay.h"
#include "SimpleObjectListControl.h"

namespace {

// A list counting its column fills, answering image 1 for every object,
// and making displays whose pictures come inline.
class ListPictureDisplay : public CSimpleObjectDisplay {
 public:
  ListPictureDisplay(CObjectInterface* view, CImage* (*make)()) : CSimpleObjectDisplay(view), mMake(make) {}
  void ReallyRefreshImage() override {
    ++runs;
    SetImage(mMake());
  }
  int runs = 0;

 private:
  CImage* (*mMake)();
};

class TestList : public CSimpleObjectListControl {
 public:
  explicit TestList(QWidget* parent = nullptr) : CSimpleObjectListControl(parent) {}
  void CreateColumns(CPropertyObject*) override { ++columnFills; }
  int32_t GetObjectImage(CPropertyObject*) override { return 1; }
  CObjectReference* CreateObjectReference(CPropertyObject* object) override {
    if (!makePicture) return CSimpleObjectListControl::CreateObjectReference(object);
    return new ListPictureDisplay(this, makePicture);
  }
  int columnFills = 0;
  CImage* (*makePicture)() = nullptr;
};

// A frame that records the commands it is sent.
class Frame : public QMainWindow, public ICommandTarget {
 public:
  bool UpdateCommand(uint32_t, CDummyCmdUI&) override { return false; }
  bool OnCommand(uint32_t id) override {
    commands.push_back(id);
    return true;
  }
  std::vector<uint32_t> commands;
};

void Mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
  QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), button, buttons, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}

class ObjectList : public ::testing::Test, public ThreeObjects {
 protected:
  ObjectList() { c->fixedName = true; }
  void SetUp() override {
    list = new TestList(&frame);
    list->setGeometry(0, 0, 320, 240);
    frame.setCentralWidget(list);
    frame.resize(320, 240);
    frame.show();
    list->SetObjectAccess(&access);
    list->AddListener(&heard);
  }
  void TearDown() override { delete list; }
  QWidget* Viewport() { return list->GetListView()->viewport(); }
  QPoint Centre(int32_t index) {
    return list->GetListView()->visualRect(list->GetModel()->index(index, 0)).center();
  }
  Frame frame;
  TestList* list = nullptr;
};

TEST_F(ObjectList, TheSameRootTwiceClearsNothing) {
  list->SetRootObject(&root);
  ASSERT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetItemText(0), "a");
  EXPECT_EQ(list->GetItemText(2), "c");
  EXPECT_EQ(list->GetSelectedObject(), nullptr);  // no first selection
  EXPECT_EQ(list->GetItemImage(0), 1);            // the object's image
  CObjectReference* first = list->GetObjectReference(0);
  list->SetRootObject(&root);
  EXPECT_EQ(list->columnFills, 1);
  EXPECT_EQ(list->GetObjectReference(0), first);
  EXPECT_EQ(list->GetObjectReference(-1), nullptr);
  EXPECT_TRUE(list->updatesEnabled());  // the update lock is gone

  auto* d = new SelectableObject(u"aa", &selection);
  root.Append(d);
  EXPECT_EQ(list->GetItemText(1), "aa");
  EXPECT_EQ(list->GetObjectIndex(d), 1);
  root.deleteFromList(a, true);
  EXPECT_EQ(list->GetItemCount(), 3);
  EXPECT_EQ(list->GetObjectIndex(d), 0);
}

TEST_F(ObjectList, EachImageKindIsSetOnceAndOnlyAWindowBuildsIt) {
  TestList windowless;
  windowless.SetImageId(129, CSimpleObjectListControl::kImageSmall);
  EXPECT_TRUE(windowless.GetImages(CSimpleObjectListControl::kImageSmall).isEmpty());
  windowless.winId();                                                 // the window exists now
  windowless.SetImageId(130, CSimpleObjectListControl::kImageSmall);  // the kind is set
  EXPECT_TRUE(windowless.GetImages(CSimpleObjectListControl::kImageSmall).isEmpty());

  std::unique_ptr<CSimpleObjectListControl> view(CSimpleObjectListControl::CreateView(&frame));
  EXPECT_FALSE(view->isVisible());
  EXPECT_EQ(view->geometry(), QRect(0, 0, 320, 240));
  view->SetImageId(129, CSimpleObjectListControl::kImageSmall);  // 32 pixels wide: two of 16 x 14
  ASSERT_EQ(view->GetImages(CSimpleObjectListControl::kImageSmall).size(), 2);
  EXPECT_EQ(view->GetImages(CSimpleObjectListControl::kImageSmall)[0].size(), QSize(16, 14));
  view->SetImageId(149, CSimpleObjectListControl::kImageSmall);
  EXPECT_EQ(view->GetImages(CSimpleObjectListControl::kImageSmall).size(), 2);
  view->SetImageId(129, 3);  // no such kind
  EXPECT_EQ(view->GetImageList(true).size(), 2);
}

TEST_F(ObjectList, OnlyASingleSelectedObjectIsAnswered) {
  list->SetRootObject(&root);
  const struct {
    std::vector<CPropertyObject*> selected;
    CPropertyObject* single;
  } cases[] = {{{}, nullptr}, {{b}, b}, {{a, c}, nullptr}};
  for (const auto& t : cases) {
    selection = t.selected;
    EXPECT_EQ(list->GetSingleSelectedObject(), t.single);
  }
}

TEST_F(ObjectList, ADragNeedsTimeAndTwoPixels) {
  CFakeClock clock;
  CScopedClock scoped(clock);
  const StServices services;
  CQuillmarkDragSource::Startup();
  std::vector<QByteArray> drags;
  LattimerUiServices().runDrag = [&](QMimeData* data) {
    drags.push_back(data->data(QString::fromLatin1(kQuillmarkDataMime)));
  };
  list->SetRootObject(&root);
  list->SelectIndex(0, true);
  list->SelectIndex(2, false);
  const QPoint press = Centre(0);
  const struct {
    const char* name;
    QPoint move;
    int64_t held;
    bool dragged;
  } cases[] = {
      {"one pixel each way", press + QPoint(1, 1), 81, false},
      {"two pixels across", press + QPoint(2, 0), 81, true},
      {"two pixels down", press + QPoint(0, -2), 81, true},
      {"too soon", press + QPoint(5, 5), 80, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    drags.clear();
    list->OnLButtonDown(press);
    EXPECT_TRUE(list->IsButtonPressed());
    clock.Advance(t.held);
    list->OnMouseMove(t.move, Qt::LeftButton);
    ASSERT_EQ(drags.size(), t.dragged ? 1u : 0u);
    if (t.dragged) {
      EXPECT_EQ(drags[0].size(), 4 + 2 * 16);  // both selected objects
      EXPECT_FALSE(list->IsButtonPressed());
    }
    list->OnLButtonUp(t.move);
  }
  // A press on an item that is not selected drags nothing; a press outside
  // any item is no press.
  list->OnLButtonDown(Centre(1));
  clock.Advance(100);
  list->OnMouseMove(Centre(1) + QPoint(10, 0), Qt::LeftButton);
  list->OnLButtonDown(QPoint(300, 230));
  EXPECT_FALSE(list->IsButtonPressed());
  EXPECT_TRUE(drags.empty());

  // Through the window's events: a release outside before moving ends the
  // press.
  Mouse(Viewport(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
  EXPECT_TRUE(list->IsButtonPressed());
  Mouse(Viewport(), QEvent::MouseButtonRelease, QPoint(-40, -40), Qt::LeftButton, Qt::NoButton);
  clock.Advance(100);
  Mouse(Viewport(), QEvent::MouseMove, press + QPoint(9, 9), Qt::NoButton, Qt::LeftButton);
  EXPECT_TRUE(drags.empty());
  // A move whose button is up ends the press too.
  list->OnLButtonDown(press);
  list->OnMouseMove(press + QPoint(9, 9), Qt::NoButton);
  EXPECT_FALSE(list->IsButtonPressed());

  CQuillmarkDragSource::Shutdown();
}

TEST_F(ObjectList, RenamesGoThroughTheObject) {
  list->SetRootObject(&root);
  const QString renamed("bee");
  list->OnEndLabelEdit(1, nullptr);  // cancelled
  EXPECT_TRUE(access.texts.empty());
  list->OnEndLabelEdit(2, &renamed);  // c refuses
  EXPECT_TRUE(access.texts.empty());
  EXPECT_EQ(list->GetItemText(2), "c");

  list->OnEndLabelEdit(1, &renamed);
  EXPECT_EQ(access.texts[std::make_pair(static_cast<CPropertyObject*>(b), kPropertyElementName)],
            MString(u"bee"));
  EXPECT_EQ(list->GetItemText(1), "b");  // until the name comes back
  b->Notify(int32_t(kPropertyElementName), 0, 0);
  EXPECT_EQ(list->GetItemText(1), "bee");

  // The view's own label editor ends through the object too.
  list->GetListView()->edit(list->GetModel()->index(0, 0));
  auto* editor = list->GetListView()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText("ant");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  QCoreApplication::sendPostedEvents();  // the editor commits through a queued call
  EXPECT_EQ(access.texts[std::make_pair(static_cast<CPropertyObject*>(a), kPropertyElementName)],
            MString(u"ant"));
  EXPECT_EQ(list->GetItemText(0), "a");
}

TEST_F(ObjectList, FinishedPicturesBecomeImageNInBothLists) {
  list->SetImageId(129, CSimpleObjectListControl::kImageSmall);
  ASSERT_EQ(list->GetImages(CSimpleObjectListControl::kImageSmall).size(), 2);
  list->makePicture = [] { return new CImage(8, 8, 24); };
  list->SetRootObject(&root);
  const int32_t handle = list->GetItemData(0);

  EXPECT_EQ(list->GetImageIndex(handle), 1);  // starts the picture, inline here
  auto* display = dynamic_cast<ListPictureDisplay*>(list->GetObjectReference(0));
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->runs, 1);
  // n is 0: the first picture of the normal list; the small list has the
  // object's own image 1 copied to 0.
  EXPECT_EQ(list->GetItemImage(0), 0);
  ASSERT_EQ(list->GetImages(CSimpleObjectListControl::kImageNormal).size(), 1);
  EXPECT_EQ(list->GetImages(CSimpleObjectListControl::kImageNormal)[0].size(), QSize(60, 40));
  EXPECT_EQ(list->GetImages(CSimpleObjectListControl::kImageSmall)[0].toImage(),
            list->GetImages(CSimpleObjectListControl::kImageSmall)[1].toImage());
  EXPECT_EQ(list->GetBitmapLinkCount(), 1);
  EXPECT_EQ(list->GetBitmap(handle), 0);
  list->GetImageIndex(handle);  // a picture is there: nothing starts
  EXPECT_EQ(display->runs, 1);

  // A picture that gives no bitmap leaves the object's image.
  list->makePicture = [] { return new CImage(); };
  list->Refresh();
  list->SetItemImage(1, 7);
  list->GetImageIndex(list->GetItemData(1));
  EXPECT_EQ(list->GetItemImage(1), 1);
  EXPECT_EQ(list->GetBitmapLinkCount(), 1);
}

TEST_F(ObjectList, PlainItemsStartNoPicture) {
  list->SetRootObject(&root);
  EXPECT_EQ(list->GetImageIndex(list->GetItemData(0)), 1);
  EXPECT_EQ(list->GetImageIndex(12345), 1);
  EXPECT_EQ(list->GetImages(CSimpleObjectListControl::kImageNormal).size(), 0);
}

TEST_F(ObjectList, TheMenusCommandReachesTheFrame) {
  const StServices services;
  LattimerUiServices().chooseObjectMenu = [](QMenu& menu, const QPoint&) -> uint32_t {
    for (QAction* action : menu.actions())
      if (action->text() == "Copy") return action->data().toUInt();
    return 0;
  };
  list->SetRootObject(&root);
  list->OnContextMenu(QPoint(10, 10));
  EXPECT_EQ(frame.commands, std::vector<uint32_t>{kCmdCopy});
  ASSERT_NE(list->GetContextMenu(), nullptr);
  EXPECT_EQ(list->GetContextMenu()->GetItems()[4].separator, true);
}

TEST_F(ObjectList, TheDirectListFollowsTheFocusOutsideRootChanges) {
  auto* direct = new CDirectListControl(&frame);
  direct->SetObjectAccess(&access);
  direct->AddListener(&heard);
  direct->SetRootObject(&root);
  auto* selectionModel = direct->GetListView()->selectionModel();
  selectionModel->setCurrentIndex(direct->GetModel()->index(1, 0), QItemSelectionModel::ClearAndSelect);
  EXPECT_EQ(direct->GetSelectedObject(), b);
  EXPECT_EQ(Changes(), 1);
  direct->OnItemFocused(1);  // the selected object already
  EXPECT_EQ(Changes(), 1);

  NamedList other(u"other");
  other.Append(new SelectableObject(u"x", &selection));
  direct->SetRootObject(&other);  // the focused item goes while the root is set
  EXPECT_EQ(Changes(), 1);
  EXPECT_EQ(direct->GetSelectedObject(), nullptr);

  direct->SelectIndex(0, true);
  direct->RefreshSelection();
  EXPECT_EQ(Changes(), 2);
  EXPECT_EQ(direct->GetSelectedObject()->GetObjectName(), MString(u"x"));
  delete direct;
}

}  // namespace
