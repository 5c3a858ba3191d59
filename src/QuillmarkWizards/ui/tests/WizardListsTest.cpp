// Tests of the wizard pages' lists and tree: the buttons by the page's
// table, the selection shown in the panel, files dropped from the shell
// (media made by ffmpeg and gm), tracks dragged within a list and within
// the tree, and what each item shows.
#include <QStandardItemModel>
#include <QTreeView>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DrawButton.h"
#include "FileTestSupport.h"
#include "ScriptedAnswerer.h"
#include "WizardMedia.h"
#include "WizardTrackListView.h"
#include "WizardTrackView.h"
#include "WizardUiTestSupport.h"

namespace {

using wizardui::PageHost;
using wizardui::Wide;

// The texts a list shows, top to bottom.
std::vector<std::string> RowsOf(CWizardTrackListView* list) {
  std::vector<std::string> rows;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) rows.push_back(list->GetItemText(i).toStdString());
  return rows;
}

// The texts of a tree item's children, in order.
std::vector<std::string> BranchesOf(QTreeWidgetItem* item) {
  std::vector<std::string> rows;
  for (int i = 0; item && i < item->childCount(); ++i) rows.push_back(item->child(i)->text(0).toStdString());
  return rows;
}

QTreeWidgetItem* ItemOf(CWizardTrackTreeView* tree, CWizardTrack* track) {
  return tree->GetItem(tree->GetObjectIndex(track));
}

// A point over a list's row or a tree's item, in the control's coordinates.
QPoint OverRow(CWizardTrackListView* list, int row) {
  QTreeView* view = list->GetReportView();
  return view->viewport()->mapTo(list, view->visualRect(list->GetModel()->index(row, 0)).center());
}
QPoint OverItem(CWizardTrackTreeView* tree, CWizardTrack* track) {
  return tree->viewport()->mapTo(tree, tree->visualItemRect(ItemOf(tree, track)).center());
}

// Counts the selection announcements of a control while it lives.
class SelectionCount : public LListener {
 public:
  explicit SelectionCount(LBroadcaster* control) { control->AddListener(this); }
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMessageObjectSelectionChanged) ++count;
    return false;
  }
  int count = 0;
};

// Names the tracks of a list by setting a file of their own on each: "t0",
// "t1" ... (BMP copies, so the model takes them).
class NamedTracks {
 public:
  NamedTracks() : mPicture(wizardmedia::GetMedia().bmp.path) {}
  void Name(CWizardTrack* track, const std::string& name) {
    const std::string path = mFolder.File(name + ".bmp");
    filetest::WriteAll(path, filetest::ReadAll(mPicture));
    track->SetVideoFileSpec(wizardui::Spec(path));
  }
  std::string Path(const std::string& name) const { return mFolder.File(name + ".bmp"); }

 private:
  std::string mPicture;
  filetest::TempFolder mFolder;
};

TEST(WizardLists, ButtonsOfTheListsMoveAddAndRemoveByTheTable) {
  WIZARD_REQUIRE_MEDIA();
  NamedTracks names;
  PageHost<CWizardLoopView> host(kWizardLoop);
  CWizardLoopView& page = *host.page;
  ScriptedAnswerer answers;  // removals are confirmed
  struct ListCase {
    CWizardTrackListView* list;
    CWizardTrack* root;
    int32_t firstId;
  };
  const ListCase lists[] = {{page.GetFirstList(), &host.tracks.firstRoot, CWizardComplexView::kFirstUp},
                            {page.GetSecondList(), &host.tracks.secondRoot, CWizardComplexView::kSecondUp}};
  for (const ListCase& l : lists) {
    SCOPED_TRACE(l.firstId);
    auto press = [&](int32_t offset) { page.GetButton(l.firstId + offset)->click(); };
    for (int i = 0; i < 3; ++i) press(2);  // Add... three times: new tracks at the end
    ASSERT_EQ(3, l.root->GetCount());
    EXPECT_EQ((std::vector<std::string>(3, "Not Specified")), RowsOf(l.list));
    for (int i = 0; i < 3; ++i) names.Name(l.root->GetTrackAt(i + 1), "t" + std::to_string(i));
    EXPECT_EQ((std::vector<std::string>{"t0.bmp", "t1.bmp", "t2.bmp"}), RowsOf(l.list));
    CWizardTrack* top = l.root->GetTrackAt(1);
    CWizardTrack* last = l.root->GetTrackAt(3);
    // Up on the top track and Down on the last do nothing.
    l.list->SelectTrack(top);
    press(0);
    l.list->SelectTrack(last);
    press(1);
    EXPECT_EQ((std::vector<std::string>{"t0.bmp", "t1.bmp", "t2.bmp"}), RowsOf(l.list));
    EXPECT_EQ(top, l.root->GetTrackAt(1));
    // Up moves the last track above the middle one, Down moves the top one
    // down; the list follows and the moved track stays selected and shown,
    // with no selection announced on the way.
    SelectionCount announced(l.list);
    press(0);
    EXPECT_EQ((std::vector<std::string>{"t0.bmp", "t2.bmp", "t1.bmp"}), RowsOf(l.list));
    EXPECT_EQ(last, l.root->GetTrackAt(2));
    EXPECT_EQ(last, l.list->GetSelectedTrack());
    EXPECT_EQ(1, l.list->GetCurSel());
    EXPECT_EQ(0, announced.count);
    EXPECT_EQ(last, page.GetTrackView()->GetTrack());
    l.list->SelectTrack(top);
    press(1);
    EXPECT_EQ((std::vector<std::string>{"t2.bmp", "t0.bmp", "t1.bmp"}), RowsOf(l.list));
    // Remove... deletes the selected track once the user agrees.
    answers.Refuse();
    press(3);
    EXPECT_EQ(3, l.root->GetCount());
    answers.Accept();
    press(3);
    EXPECT_EQ((std::vector<std::string>{"t2.bmp", "t1.bmp"}), RowsOf(l.list));
    EXPECT_EQ(2, l.root->GetCount());
    EXPECT_EQ(nullptr, l.list->GetSelectedTrack());
    press(3);  // nothing selected: nothing removed
    EXPECT_EQ(2, l.root->GetCount());
  }
  // Each list's tracks forbid menus in the loop wizard.
  EXPECT_FALSE(host.tracks.secondRoot.GetTrackAt(1)->GetAllowMenu());
}

TEST(WizardLists, TheBranchTreeAddsBelowTheSelectionAndMovesAmongSiblings) {
  PageHost<CWizardBranchView> host(kWizardBranch);
  CWizardBranchView& page = *host.page;
  CWizardTrackTreeView* tree = page.GetTree();
  CWizardTrack& root = host.tracks.secondRoot;
  QTreeWidgetItem* top = ItemOf(tree, &root);
  ASSERT_NE(nullptr, top);
  EXPECT_EQ(top, tree->topLevelItem(0));
  // Without a selection Add... does nothing.
  tree->clearSelection();
  EXPECT_EQ(nullptr, tree->GetSelectedTrack());
  page.GetButton(CWizardComplexView::kSecondAdd)->click();
  EXPECT_EQ(0, root.GetCount());
  // With the root selected it adds main branches, with a branch selected
  // a branch below it.
  tree->SelectTrack(&root);
  page.GetButton(CWizardComplexView::kSecondAdd)->click();
  page.GetButton(CWizardComplexView::kSecondAdd)->click();
  page.GetButton(CWizardComplexView::kSecondAdd)->click();
  ASSERT_EQ(3, root.GetCount());
  CWizardTrack* a = root.GetTrackAt(1);
  CWizardTrack* b = root.GetTrackAt(2);
  CWizardTrack* c = root.GetTrackAt(3);
  tree->SelectTrack(b);
  page.GetButton(CWizardComplexView::kSecondAdd)->click();
  ASSERT_EQ(1, b->GetCount());
  EXPECT_EQ(ItemOf(tree, b), ItemOf(tree, b->GetTrackAt(1))->parent());
  EXPECT_TRUE(ItemOf(tree, b)->isExpanded());
  EXPECT_TRUE(b->GetTrackAt(1)->GetAllowMenu());
  // Up and Down among siblings: the items follow the list, the subtree
  // goes along, and the ends stay.
  auto order = [&] {
    std::vector<QTreeWidgetItem*> items;
    for (int i = 0; i < top->childCount(); ++i) items.push_back(top->child(i));
    return items;
  };
  const std::vector<QTreeWidgetItem*> abc = {ItemOf(tree, a), ItemOf(tree, b), ItemOf(tree, c)};
  EXPECT_EQ(abc, order());
  page.GetButton(CWizardComplexView::kSecondUp)->click();  // b above a
  EXPECT_EQ((std::vector<QTreeWidgetItem*>{abc[1], abc[0], abc[2]}), order());
  EXPECT_EQ(b, root.GetTrackAt(1));
  EXPECT_TRUE(abc[1]->isSelected());
  EXPECT_TRUE(abc[1]->isExpanded());
  EXPECT_EQ(1, abc[1]->childCount());
  page.GetButton(CWizardComplexView::kSecondUp)->click();  // the top stays
  EXPECT_EQ(b, root.GetTrackAt(1));
  tree->SelectTrack(c);
  page.GetButton(CWizardComplexView::kSecondDown)->click();  // the last stays
  EXPECT_EQ(c, root.GetTrackAt(3));
  tree->SelectTrack(&root);
  page.GetButton(CWizardComplexView::kSecondDown)->click();  // the root has no siblings
  EXPECT_EQ((std::vector<QTreeWidgetItem*>{abc[1], abc[0], abc[2]}), order());
  // Removing a branch removes its subtree; the root cannot be removed.
  ScriptedAnswerer answers;
  tree->SelectTrack(b);
  page.GetButton(CWizardComplexView::kSecondRemove)->click();
  EXPECT_EQ(2, root.GetCount());
  EXPECT_EQ(2, top->childCount());
  tree->SelectTrack(&root);
  page.GetButton(CWizardComplexView::kSecondRemove)->click();
  EXPECT_EQ(top, tree->topLevelItem(0));
  EXPECT_EQ(2, root.GetCount());
}

TEST(WizardLists, TheSelectedTrackIsShownAndRemovingItClearsThePanel) {
  for (wizard_type_t type : {kWizardLoop, kWizardBranch}) {
    SCOPED_TRACE(type);
    SWizardTracks tracks;
    tracks.wizardType = type;
    std::unique_ptr<CWizardComplexView> page;
    if (type == kWizardLoop) {
      page = std::make_unique<CWizardLoopView>();
    } else {
      page = std::make_unique<CWizardBranchView>();
    }
    page->SetWizardTracks(&tracks);
    page->show();
    CWizardTrackView* panel = page->GetTrackView();
    CWizardTrack* first = tracks.firstRoot.AddTrack();
    CWizardTrack* second = tracks.secondRoot.AddTrack();
    EXPECT_FALSE(panel->isVisible());
    page->GetFirstList()->SelectTrack(first);
    EXPECT_EQ(first, panel->GetTrack());
    EXPECT_TRUE(panel->isVisible());
    if (type == kWizardLoop) {
      static_cast<CWizardLoopView*>(page.get())->GetSecondList()->SelectTrack(second);
    } else {
      static_cast<CWizardBranchView*>(page.get())->GetTree()->SelectTrack(second);
    }
    EXPECT_EQ(second, panel->GetTrack());
    // The shown track removed by the model itself: the panel hears its end.
    tracks.secondRoot.RemoveTrack(second);
    EXPECT_EQ(nullptr, panel->GetTrack());
    EXPECT_FALSE(panel->isVisible());
    // And through the Remove... button.
    ScriptedAnswerer answers;
    page->GetFirstList()->SelectTrack(first);
    ASSERT_EQ(first, panel->GetTrack());
    page->GetButton(CWizardComplexView::kFirstRemove)->click();
    EXPECT_EQ(0, tracks.firstRoot.GetCount());
    EXPECT_EQ(nullptr, panel->GetTrack());
    EXPECT_FALSE(panel->isVisible());
  }
}

TEST(WizardLists, ShellDropsAddTracksInDropOrderAndReportRefusedFiles) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  filetest::TempFolder folder;
  const std::string text = folder.File("notes.txt");
  filetest::WriteAll(text, "Chapter 1\n");
  const std::vector<std::string> dropped = {m.png.path, m.bmp.path, text, m.m2v.path};
  auto fileName = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
  auto refused = [](const std::string& path) {
    return "E:Unable to add " + path + " as a track. Please check the file type.";
  };

  PageHost<CWizardLoopView> loop(kWizardLoop);
  for (CWizardTrackListView* list : {loop.page->GetFirstList(), loop.page->GetSecondList()}) {
    filetest::MessageLog messages;
    ASSERT_TRUE(wizardui::DropFilesOn(list, dropped));
    CWizardTrack* root = list->GetRootTrack();
    ASSERT_EQ(2, root->GetCount());
    EXPECT_EQ(wizardui::Spec(m.bmp.path), root->GetTrackAt(1)->GetVideoFileSpec());
    EXPECT_EQ(wizardui::Spec(m.m2v.path), root->GetTrackAt(2)->GetVideoFileSpec());
    EXPECT_EQ((std::vector<std::string>{fileName(m.bmp.path), fileName(m.m2v.path)}), RowsOf(list));
    // The PNG is no still kind the model takes (no file type of its own).
    EXPECT_EQ((std::vector<std::string>{refused(m.png.path), refused(text)}), messages.messages);
  }

  PageHost<CWizardBranchView> branch(kWizardBranch);
  CWizardTrackTreeView* tree = branch.page->GetTree();
  tree->clearSelection();
  EXPECT_TRUE(wizardui::DropFilesOn(tree, {m.bmp.path}));  // taken, but nothing to add to
  EXPECT_EQ(0, branch.tracks.secondRoot.GetCount());
  CWizardTrack* parent = branch.tracks.secondRoot.AddTrack();
  tree->SelectTrack(parent);
  filetest::MessageLog messages;
  ASSERT_TRUE(wizardui::DropFilesOn(tree, dropped));
  ASSERT_EQ(2, parent->GetCount());
  EXPECT_EQ(wizardui::Spec(m.bmp.path), parent->GetTrackAt(1)->GetVideoFileSpec());
  EXPECT_EQ(wizardui::Spec(m.m2v.path), parent->GetTrackAt(2)->GetVideoFileSpec());
  EXPECT_EQ((std::vector<std::string>{fileName(m.bmp.path), fileName(m.m2v.path)}),
            BranchesOf(ItemOf(tree, parent)));
  EXPECT_EQ(2u, messages.messages.size());
  // A drag of something else than files is not the shell's.
  QMimeData plain;
  plain.setText(QStringLiteral("text"));
  EXPECT_FALSE(wizardui::DropOn(tree, plain, QPoint(5, 5)));
}

TEST(WizardLists, ADraggedTrackMovesInFrontInTheListAndUnderItsTargetInTheTree) {
  wizardui::ObjectDrag drag;
  PageHost<CWizardLoopView> loop(kWizardLoop);
  CWizardTrackListView* list = loop.page->GetSecondList();
  CWizardTrack& second = loop.tracks.secondRoot;
  CWizardTrack* a = second.AddTrack();
  CWizardTrack* b = second.AddTrack();
  CWizardTrack* c = second.AddTrack();
  ASSERT_EQ(3, list->GetItemCount());
  // c onto a: in front of it.
  EXPECT_TRUE(drag.Drop(c, list, OverRow(list, 0)));
  EXPECT_EQ(c, second.GetTrackAt(1));
  EXPECT_EQ(a, second.GetTrackAt(2));
  EXPECT_EQ(c, list->GetSelectedTrack());
  EXPECT_EQ(c, list->GetObjectW(0));
  EXPECT_EQ(b, list->GetObjectW(2));
  // A track of the other list is not taken; a drop on empty space moves
  // nothing.
  CWizardTrack* stranger = loop.tracks.firstRoot.AddTrack();
  EXPECT_FALSE(drag.Drop(stranger, list, OverRow(list, 0)));
  drag.Drop(b, list, QPoint(10, list->height() - 5));
  EXPECT_EQ(b, second.GetTrackAt(3));

  PageHost<CWizardBranchView> branch(kWizardBranch);
  CWizardTrackTreeView* tree = branch.page->GetTree();
  CWizardTrack& root = branch.tracks.secondRoot;
  CWizardTrack* main1 = root.AddTrack();
  CWizardTrack* main2 = root.AddTrack();
  CWizardTrack* sub = main1->AddTrack();
  CWizardTrack* subSub = sub->AddTrack();
  // A branch onto one of its own sub-branches: nothing changes.
  drag.Drop(main1, tree, OverItem(tree, subSub));
  EXPECT_EQ(&root, main1->GetParentTrack());
  EXPECT_EQ(main1, sub->GetParentTrack());
  EXPECT_EQ(ItemOf(tree, main1), ItemOf(tree, sub)->parent());
  // Onto another branch: it becomes the parent, the subtree goes along.
  EXPECT_TRUE(drag.Drop(sub, tree, OverItem(tree, main2)));
  EXPECT_EQ(main2, sub->GetParentTrack());
  EXPECT_EQ(ItemOf(tree, main2), ItemOf(tree, sub)->parent());
  EXPECT_EQ(ItemOf(tree, sub), ItemOf(tree, subSub)->parent());
  EXPECT_EQ(sub, tree->GetSelectedTrack());
  // Onto empty space: the root becomes the parent.
  EXPECT_TRUE(drag.Drop(subSub, tree, QPoint(10, tree->height() - 5)));
  EXPECT_EQ(&root, subSub->GetParentTrack());
  EXPECT_EQ(3, root.GetCount());
  EXPECT_EQ(ItemOf(tree, &root), ItemOf(tree, subSub)->parent());
}

TEST(WizardLists, ItemsShowTheFileNameAndTheTypesIcon) {
  WIZARD_REQUIRE_MEDIA();
  const wizardmedia::Media& m = wizardmedia::GetMedia();
  PageHost<CWizardBranchView> host(kWizardBranch);
  CWizardTrackListView* list = host.page->GetFirstList();
  CWizardTrackTreeView* tree = host.page->GetTree();
  ASSERT_EQ(5, list->GetImages(CSimpleObjectListControl::kImageSmall).size());
  ASSERT_EQ(5, tree->GetImages().size());
  EXPECT_EQ(QStringLiteral("Path"), list->GetModel()->headerData(0, Qt::Horizontal).toString());
  EXPECT_EQ(200, list->GetReportView()->columnWidth(0));
  EXPECT_EQ(1, list->GetModel()->columnCount());

  CWizardTrack* video = host.tracks.firstRoot.AddTrack(Wide(m.m2v.path).c_str());
  CWizardTrack* still = host.tracks.firstRoot.AddTrack(Wide(m.bmp.path).c_str());
  CWizardTrack* branchStill = host.tracks.secondRoot.AddTrack(Wide(m.bmp.path).c_str());
  EXPECT_EQ(1, list->GetItemImage(list->GetObjectIndex(video)));
  // A still in a list without menus starts as a slide show; its icon
  // follows its type.
  EXPECT_EQ(kTrackSlideShow, still->GetTrackType());
  EXPECT_EQ(3, list->GetItemImage(list->GetObjectIndex(still)));
  still->SetTrackType(kTrackStillShow);
  EXPECT_EQ(2, list->GetItemImage(list->GetObjectIndex(still)));
  EXPECT_EQ(kTrackStillMenu, branchStill->GetTrackType());
  EXPECT_EQ(4, tree->GetItemImage(tree->GetObjectIndex(branchStill)));
  EXPECT_EQ(1, tree->GetItemImage(tree->GetObjectIndex(&host.tracks.secondRoot)));
  EXPECT_EQ(QStringLiteral("Not Specified"), ItemOf(tree, &host.tracks.secondRoot)->text(0));
}

}  // namespace
