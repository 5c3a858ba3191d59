// The data page offscreen over a small project: the tree and the list
// bound to the root folder, the icons and rows of each kind (a place-holder
// video shows list icon 6 and tree icon 1), the "Type" and "Name" sorts,
// the commands with their owners and ticks, assets and folders dragged onto
// folders, files dropped from the desktop (on empty tree space they go to
// the root folder) and an object opened in the list revealed in the tree.
// With QM_GRAB_DIR the page is saved as data-module-view.png there.
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QStandardItemModel>
#include <QTreeWidgetItem>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "BatchImportFixture.h"
#include "DataListView.h"
#include "DataModuleView.h"
#include "DataTreeView.h"
#include "DataViewRules.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "ShellUiServices.h"
#include "ObjectMenu.h"
#include "OAudio.h"
#include "OStill.h"
#include "OSubPic.h"
#include "OVideo.h"

namespace {

struct SCommandState {
  bool enabled;
  bool checked;
};

SCommandState StateOf(CCommandProcess& process, uint32_t id) {
  CDummyCmdUI state;
  process.UpdateCommandState(id, state);
  return {state.Enabled() != 0, state.GetCheck() != 0};
}

class DataModuleView : public BatchImportFixture {
 protected:
  void SetUp() override {
    BatchImportFixture::SetUp();
    InstallDataModuleView();
    CModuleView* made = ShellUiServices().moduleViews[size_t(EEditorPage::kData)](nullptr);
    view.reset(dynamic_cast<CDataModuleView*>(made));
    ASSERT_NE(view, nullptr);
    view->resize(760, 420);
    view->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    view.reset();
    RemoveDataModuleView();
    BatchImportFixture::TearDown();
  }
  CSCDataTreeView& Tree() { return *view->GetTree(); }
  CDataListView& List() { return *view->GetEditView()->GetList(); }
  void Open() {
    view->SetDatabase(database.Get());
    Tree().expandAll();
    QApplication::processEvents();
  }
  template <class T>
  T* Named(T* object, const char16_t* name) {
    object->SetName(name, false, false);
    return object;
  }
  ODataFile* Make(int32_t classId, const char16_t* name, ODataGroup* in) {
    auto* made = Keep(dynamic_cast<ODataFile*>(ooObj::CreateHeld(classId)));
    if (!made) return nullptr;
    in->AddData(made);
    return Named(made, name);
  }
  OSubPic* SubPic(const char16_t* name, ODataGroup* in) {
    OSubPic* made = Keep(OSubPic::Create(kResolutionNTSC));
    in->AddData(made);
    return Named(made, name);
  }
  QTreeWidgetItem* ItemOf(ooObj* object) { return Tree().GetItem(Tree().GetObjectIndex(object)); }
  std::vector<std::string> ChildNames(ooObj* folder) {
    std::vector<std::string> names;
    QTreeWidgetItem* item = ItemOf(folder);
    for (int i = 0; item && i < item->childCount(); ++i)
      names.push_back(item->child(i)->text(0).toStdString());
    return names;
  }
  // A desktop drop of the files at the point of the tree's viewport.
  void DropFiles(QWidget* on, QPoint point, const std::vector<std::string>& files) {
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& file : files) urls.append(QUrl::fromLocalFile(QString::fromStdString(file)));
    data.setUrls(urls);
    // The application hands a drop to the widget that took the drag's
    // entry.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(point), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &drop);
    EXPECT_TRUE(drop.isAccepted());
  }

  std::unique_ptr<CDataModuleView> view;
};

// The root folder in both panes; each kind's icons, type text and frame;
// without a project both panes are empty.
TEST_F(DataModuleView, EachKindShowsItsIconsRowAndFrame) {
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Sub")));
  ODataFile* video = Make(kOVideoClassId, u"Feature", root);
  ODataFile* holder = Make(kOVideoClassId, u"Later", root);
  holder->SetPlaceHolder(true, false);
  ODataFile* audio = Make(kOAC3AudioClassId, u"Speech", root);
  ODataFile* still = Make(kOStillClassId, u"Menu", root);
  OSubPic* subPic = SubPic(u"Words", root);
  Open();
  EXPECT_EQ(Tree().GetRootObject(), root);
  EXPECT_EQ(List().GetRootObject(), root);
  EXPECT_FALSE(List().isHidden());
  EXPECT_EQ(Tree().objectName().toStdString(), "Data");
  EXPECT_EQ(List().objectName().toStdString(), "Raw Data");

  const struct {
    ooObj* object;
    int32_t treeIcon;
    int32_t listIcon;
    const char* type;
    int red, green, blue;
  } rows[] = {
      {sub, 0, 0, "Folder", 0, 0, 0},      {video, 1, 1, "Video", 63, 63, 63},
      {holder, 1, 6, "Video", 63, 63, 63}, {audio, 2, 2, "Audio", 0, 0, 0},
      {still, 3, 3, "Still", 0, 255, 255}, {subPic, 4, 4, "Sub Picture", 255, 0, 255},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(dmNameOrEmpty(row.object).ToUtf8());
    EXPECT_EQ(Tree().GetObjectImage(row.object), row.treeIcon);
    EXPECT_EQ(List().GetObjectImage(row.object), row.listIcon);
    const int32_t index = List().GetObjectIndex(row.object);
    ASSERT_GE(index, 0);
    EXPECT_EQ(List().GetModel()->item(index, 1)->text().toStdString(), row.type);
    uint8_t red = 1, green = 1, blue = 1;
    List().GetObjectBorderColor(dynamic_cast<CObjectInterfaceReference*>(List().GetObjectReference(index)),
                                red, green, blue);
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({row.red, row.green, row.blue}));
  }
  subPic->SetType(1);
  EXPECT_EQ(Tree().GetObjectImage(subPic), 5);
  EXPECT_EQ(DataListImage(subPic), 5);
  facettetest::Grab(view.get(), "data-module-view");

  view->SetDatabase(nullptr);
  EXPECT_EQ(Tree().GetRootObject(), nullptr);
  EXPECT_TRUE(List().isHidden());
}

// "Type" puts a sub-picture after a still and audio after video whatever
// their names; "Name" orders by character code alone; a folder sorts by
// those two keys only.
TEST_F(DataModuleView, TypeSortGroupsByKindThenName) {
  SubPic(u"A words", root);
  Make(kOStillClassId, u"Z menu", root);
  Make(kOAC3AudioClassId, u"B speech", root);
  Make(kOVideoClassId, u"Y feature", root);
  Keep(root->CreateSubFolder(MString(u"Z folder")));
  Make(kOVideoClassId, u"a lower", root);
  Open();
  const int32_t item = Tree().GetObjectIndex(root);
  EXPECT_TRUE(Tree().CanSortItemBy(item, u"Type"));
  EXPECT_TRUE(Tree().CanSortItemBy(item, u"Name"));
  EXPECT_FALSE(Tree().CanSortItemBy(item, u"Size"));
  ASSERT_TRUE(Tree().SortItemBy(item, u"Type"));
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"Z folder", "Y feature", "a lower", "B speech", "Z menu", "A words"}));
  ASSERT_TRUE(Tree().SortItemBy(item, u"Name"));
  EXPECT_EQ(ChildNames(root),
            (std::vector<std::string>{"A words", "B speech", "Y feature", "Z folder", "Z menu", "a lower"}));
}

// The tree's six commands are always on; the list's five follow the style
// shown ("Details" ticked alone); the eleven passed on stay off; nothing
// reaches a hidden list.
TEST_F(DataModuleView, CommandsGoToTheirPanesWithTheirTicks) {
  Open();
  for (uint32_t id : {kCmdNewFolder, kCmdNewData, kCmdNewMultiFileData, kCmdNewPlaceHolder,
                      kCmdReplacePlaceHolder, kCmdEncodeList}) {
    SCOPED_TRACE(id);
    EXPECT_TRUE(StateOf(*view, id).enabled);
  }
  view->DoCommand(kCmdDetails);
  const struct {
    uint32_t id;
    bool checked;
  } ticks[] = {{kCmdDetails, true}, {kCmdLargeIcons, false}, {kCmdListView, false}, {kCmdSmallIcons, false}};
  for (const auto& tick : ticks) {
    SCOPED_TRACE(tick.id);
    const SCommandState state = StateOf(*view, tick.id);
    EXPECT_TRUE(state.enabled);
    EXPECT_EQ(state.checked, tick.checked);
  }
  EXPECT_TRUE(StateOf(*view, kCmdMultiplexTrack).enabled);
  for (uint32_t id : {kCmdEncodeData, kCmdUnnamed33034, kCmdNewStop, kCmdNewFade, kCmdNewScroll, kCmdNewWipe,
                      kCmdDataPlay, kCmdSelect, kCmdDataStop, kCmdZoomIn, kCmdZoomOut}) {
    SCOPED_TRACE(id);
    EXPECT_FALSE(StateOf(*view, id).enabled);
  }
  view->DoCommand(kCmdLargeIcons);
  EXPECT_TRUE(StateOf(*view, kCmdLargeIcons).checked);
  EXPECT_FALSE(StateOf(*view, kCmdDetails).checked);

  view->GetEditView()->ShowObject(nullptr);
  view->DoCommand(kCmdDetails);
  EXPECT_EQ(List().GetListStyle(), int32_t(CIconListControl::kViewIcon));
  EXPECT_FALSE(StateOf(*view, kCmdDetails).enabled);

  CObjectMenu menu;
  Tree().AddViewCommands(&menu);
  std::vector<uint32_t> ids;
  for (const CObjectMenu::Item& entry : menu.GetItems()) ids.push_back(entry.id);
  const std::vector<uint32_t> tail = {kCmdSortByType,        kCmdSortByName,        0,
                                      kCmdDataToPlaceHolder, kCmdPlaceHolderToData, kCmdEncodeData};
  ASSERT_GE(ids.size(), tail.size());
  EXPECT_EQ(std::vector<uint32_t>(ids.end() - long(tail.size()), ids.end()), tail);
}

// An asset dragged onto a folder (or onto an asset in it) moves there; a
// folder dragged into its own sub-folder stays; only data classes are
// taken.
TEST_F(DataModuleView, DraggedDataMovesIntoTheFolder) {
  ODataGroup* outer = Keep(root->CreateSubFolder(MString(u"Outer")));
  ODataGroup* inner = Keep(outer->CreateSubFolder(MString(u"Inner")));
  ODataFile* video = Make(kOVideoClassId, u"Feature", root);
  ODataFile* audio = Make(kOAC3AudioClassId, u"Speech", inner);
  ODataFile* still = Make(kOStillClassId, u"Menu", root);
  Open();
  EXPECT_TRUE(Tree().DropObject(video, outer));
  EXPECT_EQ(video->FindParentOfClass(kODataGroupClassId), outer);
  EXPECT_TRUE(Tree().DropObject(still, audio));
  EXPECT_EQ(still->FindParentOfClass(kODataGroupClassId), inner);
  EXPECT_FALSE(Tree().DropObject(outer, inner));
  EXPECT_EQ(outer->FindParentOfClass(kODataGroupClassId), root);
  EXPECT_EQ(inner->FindParentOfClass(kODataGroupClassId), outer);
  EXPECT_TRUE(List().DropObject(audio, outer));
  EXPECT_EQ(audio->FindParentOfClass(kODataGroupClassId), outer);

  for (int32_t classId : {81, 95, 85, 86, 87, 100, 90, 91, 92, 93, 94})
    EXPECT_EQ(Tree().WillAcceptClass(classId), ObjectOperation(2)) << classId;
  for (int32_t classId : {82, 88, 170, 182})
    EXPECT_EQ(Tree().WillAcceptClass(classId), kObjectOperationNone) << classId;
}

// Files dropped on empty tree space go to the root folder, whatever was
// selected, in drop order; files dropped on the list go to the folder it
// shows.
TEST_F(DataModuleView, DroppedFilesAreImportedIntoTheirFolder) {
  QM_REQUIRE_JUDGE(MediaTools(), "ffmpeg and gm");
  const std::string speech =
      cdemedia::Sine(48000, 2, 1, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3");
  const std::string first = Copy(speech, "First.ac3");
  const std::string second = Copy(speech, "Second.ac3");
  const std::string third = Copy(speech, "Third.ac3");
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Sub")));
  Open();
  Tree().clearSelection();
  ItemOf(sub)->setSelected(true);
  QApplication::processEvents();

  const QPoint below(5, Tree().viewport()->height() - 3);
  ASSERT_EQ(Tree().itemAt(below), nullptr);
  DropFiles(&Tree(), Tree().viewport()->mapTo(&Tree(), below), {second, first});
  ServeUntilNoTask(kBatchCreateDataObjectThreadType);
  EXPECT_EQ(Tree().GetSelectedObject(), root);
  EXPECT_EQ(Names(root), (std::vector<std::string>{"Sub", "Second", "First"}));
  EXPECT_TRUE(Names(sub).empty());

  view->GetEditView()->ShowObject(sub);
  DropFiles(&List(), QPoint(5, 5), {third});
  ServeUntilNoTask(kBatchCreateDataObjectThreadType);
  EXPECT_EQ(Names(sub), (std::vector<std::string>{"Third"}));
}

// "Folder..." asks the name and files the new folder under the selected
// one; a cancelled prompt makes nothing.
TEST_F(DataModuleView, NewFolderGoesUnderTheSelectedFolder) {
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Sub")));
  ODataFile* video = Make(kOVideoClassId, u"Feature", sub);
  Open();
  Tree().clearSelection();
  ItemOf(video)->setSelected(true);
  script.Answer(u"Scenes");
  view->DoCommand(kCmdNewFolder);
  EXPECT_EQ(Names(sub), (std::vector<std::string>{"Feature", "Scenes"}));
  script.Answer(u"Never", false);
  view->DoCommand(kCmdNewFolder);
  EXPECT_EQ(Names(sub), (std::vector<std::string>{"Feature", "Scenes"}));
  ASSERT_FALSE(answerer.asked.empty());
  EXPECT_EQ(answerer.asked.front(), "Enter the folder name.");
}

// An object opened in the list is selected in the tree once the event is
// over; the tree's selection shows its folder in the list, and activating
// the module shows it again.
TEST_F(DataModuleView, AnObjectOpenedInTheListIsRevealedInTheTree) {
  ODataGroup* sub = Keep(root->CreateSubFolder(MString(u"Sub")));
  ODataGroup* deeper = Keep(sub->CreateSubFolder(MString(u"Deeper")));
  ODataFile* video = Make(kOVideoClassId, u"Feature", deeper);
  view->SetDatabase(database.Get());
  QApplication::processEvents();
  view->GetEditView()->ShowObject(sub);
  List().SetSelectedObject(deeper);
  List().BroadcastMessage(kMessageObjectDoubleClicked, static_cast<CObjectListControl*>(&List()));
  EXPECT_EQ(view->GetPendingObject(), deeper);
  QApplication::processEvents();
  EXPECT_EQ(view->GetPendingObject(), nullptr);
  EXPECT_EQ(Tree().GetSelectedObject(), deeper);
  EXPECT_EQ(List().GetRootObject(), deeper);

  ItemOf(deeper)->setExpanded(true);
  Tree().clearSelection();
  ItemOf(video)->setSelected(true);
  QApplication::processEvents();
  EXPECT_EQ(List().GetRootObject(), deeper);
  view->GetEditView()->ShowObject(root);
  view->OnModuleActivated();
  EXPECT_EQ(List().GetRootObject(), deeper);
}

}  // namespace
