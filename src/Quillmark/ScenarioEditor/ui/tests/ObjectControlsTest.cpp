// The editors' object tree and list on the offscreen platform, over a
// small project (the root data folder with assets and a sub-folder): the
// application-wide selection mirrored with force-select on and left alone
// with it off, the selection rebuilt when the list takes the focus again,
// double clicks, and synthetic drags (the drop target over empty space and
// over an asset, the delayed expansion of a folder unless expanding while
// dragging is off, the frame around the item under the drag).
#include <QApplication>
#include <QDragMoveEvent>
#include <QFocusEvent>
#include <QListView>
#include <QMimeData>
#include <QMouseEvent>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "BroadcastLog.h"
#include "DragIndicator.h"
#include "FacetteUiTestSupport.h"
#include "ObjectControls.h"
#include "LattimerUiServices.h"
#include "QuillmarkDragDrop.h"
#include "dmAssetTest.h"
#include "ooObjectSelect.h"

namespace {

// A tree of data folders: a folder's items are its Data list. Assets
// dropped on it are recorded and taken.
class ControlsFolderTree : public CObjectTreeControl {
 public:
  CPropertyObject* GetDataList(CPropertyObject* object) override {
    if (auto* folder = dynamic_cast<ODataGroup*>(object)) return folder->GetDataList();
    return CObjectTreeControl::GetDataList(object);
  }
  // Stored objects travel by their ids.
  ObjectOperation WillAcceptClass(int32_t classId) override {
    return classId == kODataFileClassId ? kObjectOperationCopy : kObjectOperationNone;
  }
  bool DropObject(ooObj* dropped, ooObj* target) override {
    drops.push_back({dropped, target});
    return true;
  }
  struct Drop {
    ooObj* dropped;
    ooObj* target;
  };
  std::vector<Drop> drops;
};

class ObjectControls : public dmAssetTest {
 protected:
  const StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    ooObj::DeselectAll();
    for (const char16_t* name : {u"A", u"B", u"C", u"D"}) {
      ODataFile* asset = Asset(root);
      asset->SetName(name, true, true);
      assets.push_back(asset);
    }
    folder = Keep(root->CreateSubFolder(MString(u"Stills")));
    inner = Asset(folder);
    inner->SetName(u"Inner", true, true);
    CQuillmarkDragSource::Startup();
    LattimerUiServices().runDrag = [this](QMimeData* data) { block = data->data(kQuillmarkDataMime); };
  }
  void TearDown() override {
    CQuillmarkDragSource::Shutdown();
    tree.reset();
    list.reset();
    ooObj::DeselectAll();
    assets.clear();
    dmAssetTest::TearDown();
  }

  ControlsFolderTree& MakeTree() {
    tree = std::make_unique<ControlsFolderTree>();
    tree->resize(300, 400);
    tree->show();
    tree->SetRootObject(root);
    QApplication::processEvents();
    return *tree;
  }
  CObjectListControl& MakeList() {
    list.reset(CObjectListControl::Create(nullptr));
    list->resize(400, 300);
    list->show();
    list->SetRootObject(root->GetDataList());
    QApplication::processEvents();
    return *list;
  }
  static std::vector<ooObj*> Selection() {
    std::vector<ooObj*> objects;
    ooObjectSelect* selection = ooObjectSelect::Get();
    for (int32_t i = 0; i < selection->GetCount(); ++i) objects.push_back(selection->GetObjectAt(i));
    return objects;
  }
  QTreeWidgetItem* ItemOf(CPropertyObject* object) { return tree->GetItem(tree->GetObjectIndex(object)); }
  // A point on the object's label, in the tree's own coordinates.
  QPoint Over(CPropertyObject* object) {
    const QRect item = tree->visualItemRect(ItemOf(object));
    return tree->viewport()->mapTo(tree.get(), QPoint(item.left() + 10, item.center().y()));
  }
  QPoint Empty() { return QPoint(tree->width() / 2, tree->height() - 10); }
  // Drags the object over the point and drops it there; true when the
  // drop was taken.
  bool DropOn(CPropertyObject* object, QPoint point) {
    CQuillmarkDragSource::GetDragSource()->AddObject(object);
    CQuillmarkDragSource::GetDragSource()->BeginDragDrop();
    QMimeData data;
    data.setData(kQuillmarkDataMime, block);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(point, actions, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &enter);
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree.get(), &drop);
    return drop.isAccepted();
  }
  static void DoubleClick(QWidget* viewport, QPoint at) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(at), QPointF(viewport->mapToGlobal(at)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &click);
  }

  std::vector<ODataFile*> assets;
  ODataGroup* folder = nullptr;
  ODataFile* inner = nullptr;
  std::unique_ptr<ControlsFolderTree> tree;
  std::unique_ptr<CObjectListControl> list;
  QByteArray block;
};

TEST_F(ObjectControls, AListWithForceSelectMirrorsItsSelectionAndRebuildsItOnFocus) {
  CObjectListControl& control = MakeList();
  EXPECT_FALSE(control.GetForceSelect());
  ASSERT_EQ(control.GetItemCount(), 5);  // four assets and the folder
  control.SetForceSelect(true);
  std::vector<ooObj*> chosen;
  for (int32_t row : {0, 2, 3}) {
    control.SelectItem(row);
    chosen.push_back(dynamic_cast<ooObj*>(control.GetObjectW(row)));
  }
  EXPECT_EQ(Selection(), chosen);
  control.UnSelectItem(2);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{chosen[0], chosen[2]}));
  control.SelectItem(2);

  // Another view changed the selection; the list takes the focus again.
  ooObj::DeselectAll();
  assets[1]->Select();
  QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(control.GetListView(), &focus);
  EXPECT_EQ(Selection(), chosen);

  // Without force-select the list leaves the selection alone.
  control.SetForceSelect(false);
  ooObj::DeselectAll();
  control.UnSelectItem(0);
  control.SelectItem(1);
  QApplication::sendEvent(control.GetListView(), &focus);
  EXPECT_TRUE(Selection().empty());
}

TEST_F(ObjectControls, ATreeMirrorsItsSelectionOnlyWithForceSelect) {
  ControlsFolderTree& control = MakeTree();
  EXPECT_TRUE(control.GetForceSelect());
  // The shown tree made its top item current, and so selected it: the
  // application-wide selection followed; it empties with the tree's.
  ItemOf(root)->setExpanded(true);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{root}));
  control.clearSelection();
  EXPECT_TRUE(Selection().empty());
  BroadcastLog heard(&control);
  ItemOf(assets[1])->setSelected(true);
  ItemOf(assets[3])->setSelected(true);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{assets[1], assets[3]}));
  EXPECT_EQ(control.GetSelectedObject(), assets[3]);
  EXPECT_EQ(heard.Count(kMessageObjectSelectionChanged), 2);

  control.SetForceSelect(false);
  ooObj::DeselectAll();
  inner->Select();
  ItemOf(assets[0])->setSelected(true);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{inner}));
  // The tree's own selected object still follows, in tree order.
  EXPECT_EQ(control.GetSelectedObject(), assets[3]);
  QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
  QApplication::sendEvent(&control, &focus);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{inner}));
}

TEST_F(ObjectControls, DoubleClicksSelectTheObjectAndAnnounceTheControl) {
  ControlsFolderTree& tree = MakeTree();
  BroadcastLog treeHeard(&tree);
  ItemOf(root)->setExpanded(true);
  tree.SetForceSelect(false);
  DoubleClick(tree.viewport(), tree.visualItemRect(ItemOf(assets[2])).center());
  EXPECT_EQ(tree.GetSelectedObject(), assets[2]);
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{assets[2]}));
  ASSERT_EQ(treeHeard.Count(kMessageObjectDoubleClicked), 1);
  EXPECT_EQ(treeHeard.heard.back(),
            std::make_pair(kMessageObjectDoubleClicked,
                           static_cast<void*>(static_cast<CObjectTreeControl*>(&tree))));
  DoubleClick(tree.viewport(), QPoint(5, tree.viewport()->height() - 5));
  EXPECT_EQ(treeHeard.Count(kMessageObjectDoubleClicked), 1);

  CObjectListControl& control = MakeList();
  BroadcastLog listHeard(&control);
  ooObj::DeselectAll();
  const QRect row = control.GetListView()->visualRect(control.GetModel()->index(1, 0));
  DoubleClick(control.GetListView()->viewport(), row.center());
  EXPECT_EQ(control.GetSelectedObject(), control.GetObjectW(1));
  EXPECT_TRUE(Selection().empty());  // force-select is off
  EXPECT_EQ(listHeard.Count(kMessageObjectDoubleClicked), 1);
  control.SetForceSelect(true);
  DoubleClick(control.GetListView()->viewport(), row.center());
  EXPECT_EQ(Selection(), (std::vector<ooObj*>{dynamic_cast<ooObj*>(control.GetObjectW(1))}));
}

TEST_F(ObjectControls, DropsGoToTheObjectUnderTheMouseRaisedToTheDropClassOrToTheRoot) {
  ControlsFolderTree& control = MakeTree();
  ItemOf(root)->setExpanded(true);
  ItemOf(folder)->setExpanded(true);
  QApplication::processEvents();
  // Without a drop class nothing is an instance of it: no target.
  EXPECT_FALSE(DropOn(assets[0], Over(assets[1])));
  control.SetDropClassId(kODataGroupClassId);
  struct Case {
    const char* what;
    QPoint point;
    ooObj* target;
  } cases[] = {
      {"empty space: the root", Empty(), root},
      {"an asset: its folder", Over(assets[1]), root},
      {"an asset in a sub-folder: the sub-folder", Over(inner), folder},
      {"a folder: itself", Over(folder), folder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    control.drops.clear();
    EXPECT_TRUE(DropOn(assets[0], c.point));
    ASSERT_EQ(control.drops.size(), 1u);
    EXPECT_EQ(control.drops[0].dropped, assets[0]);
    EXPECT_EQ(control.drops[0].target, c.target);
    // After the drop the dropped object's item is selected, the frame gone.
    EXPECT_EQ(control.GetSelectedObject(), assets[0]);
    EXPECT_EQ(control.GetDragRect(), nullptr);
  }
}

TEST_F(ObjectControls, DraggingOverACollapsedFolderExpandsItUnlessTurnedOff) {
  ControlsFolderTree& control = MakeTree();
  ItemOf(root)->setExpanded(true);
  QApplication::processEvents();
  QPoint point = Over(folder);
  control.SetExpandWhileDragging(false);
  control.ReflectDropOver(point);
  QApplication::processEvents();
  EXPECT_FALSE(ItemOf(folder)->isExpanded());
  // The item under the drag is framed on its label, not beside it.
  ASSERT_NE(control.GetDragRect(), nullptr);
  EXPECT_TRUE(control.GetDragRect()->GetRect().contains(control.viewport()->mapFrom(&control, point)));
  QPoint beside(control.width() - 20, point.y());
  control.ReflectDropOver(beside);
  EXPECT_EQ(control.GetDragRect(), nullptr);

  control.SetExpandWhileDragging(true);
  EXPECT_FALSE(control.CanExpandWhileDragging(nullptr));
  control.ReflectDropOver(point);
  EXPECT_FALSE(ItemOf(folder)->isExpanded());  // later, not at once
  QApplication::processEvents();
  EXPECT_TRUE(ItemOf(folder)->isExpanded());
}

}  // namespace
