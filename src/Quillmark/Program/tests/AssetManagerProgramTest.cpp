// The asset manager of the program whole (offscreen): its "Data" and
// "Tracks" tabs show the data module's and the track module's own trees
// over the project, with the items and icons the data and track pages'
// trees show, and the sort commands of the main menu sort the focused
// tree's folder.
#include <QImage>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "CommandIds.h"
#include "AssetManager.h"
#include "DataModuleView.h"
#include "DataTreeView.h"
#include "ProgramPages.h"
#include "TrackModuleView.h"
#include "TrackTreeView.h"

namespace {

using programtest::ProgramPagesTest;

// Each item of the tree, expanded, as its text and whether it has an icon,
// with the icon's picture.
struct SShownItem {
  std::string text;
  QImage icon;
  bool operator==(const SShownItem&) const = default;
};
std::vector<SShownItem> ShownItems(QTreeWidget* tree) {
  tree->expandAll();
  std::vector<SShownItem> items;
  for (QTreeWidgetItemIterator it(tree); *it; ++it)
    items.push_back({(*it)->text(0).toStdString(), (*it)->icon(0).pixmap(30, 20).toImage()});
  return items;
}

class AssetManagerProgram : public ProgramPagesTest {
 protected:
  CAssetManagerPage* AssetPage() const {
    CAssetManagerWindow* window = CAssetManagerWindow::GetAssetManager();
    return window ? window->GetPage() : nullptr;
  }
};

TEST_F(AssetManagerProgram, ItsTabsShowTheDataAndTrackModulesOwnTrees) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kData));
  CAssetManagerPage* assets = AssetPage();
  ASSERT_NE(assets, nullptr);
  auto* data = dynamic_cast<CDataTreeView*>(assets->GetDataTree());
  auto* tracks = dynamic_cast<CTrackTreeView*>(assets->GetTracksTree());
  ASSERT_NE(data, nullptr) << "the data tab shows a stand-in tree";
  ASSERT_NE(tracks, nullptr) << "the tracks tab shows a stand-in tree";

  auto* dataPage = dynamic_cast<CDataModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(dataPage, nullptr);
  const std::vector<SShownItem> shownData = ShownItems(data);
  EXPECT_EQ(shownData, ShownItems(dataPage->GetTree()));
  // The project's data folder and its assets, the still among them.
  ASSERT_GE(shownData.size(), 4u);
  EXPECT_EQ(shownData[0].text, "Data");
  EXPECT_NE(std::find_if(shownData.begin(), shownData.end(),
                         [](const SShownItem& item) { return item.text == "still"; }),
            shownData.end());

  ShowPage(EEditorPage::kTrack);
  auto* trackPage = dynamic_cast<CTrackModuleView*>(Pages()->GetCurrentView());
  ASSERT_NE(trackPage, nullptr);
  const std::vector<SShownItem> shownTracks = ShownItems(tracks);
  EXPECT_EQ(shownTracks, ShownItems(trackPage->GetTree()));
  ASSERT_FALSE(shownTracks.empty());
  EXPECT_EQ(shownTracks[0].text, "Tracks");
  EXPECT_FALSE(shownTracks[0].icon.isNull()) << "the track folder's icon";
}

TEST_F(AssetManagerProgram, TheSortCommandsSortTheFocusedFolderOfTheDataTab) {
  ASSERT_NO_FATAL_FAILURE(StartOnPage(EEditorPage::kScenario));
  CAssetManagerPage* assets = AssetPage();
  ASSERT_NE(assets, nullptr);
  assets->SelectTab(CAssetManagerPage::kDataTab);
  Settle();
  QTreeWidget* data = assets->GetDataTree();
  QTreeWidgetItem* folder = data->topLevelItem(0);
  ASSERT_NE(folder, nullptr);
  data->expandAll();
  const auto names = [folder] {
    std::vector<std::string> shown;
    for (int i = 0; i < folder->childCount(); ++i) shown.push_back(folder->child(i)->text(0).toStdString());
    return shown;
  };
  std::vector<std::string> sorted = names();
  std::sort(sorted.begin(), sorted.end());
  QTest::mouseClick(data->viewport(), Qt::LeftButton, {}, data->visualItemRect(folder).center());
  Settle();
  ASSERT_EQ(QApplication::focusWidget(), data);
  // By type the kinds of asset come together, apart from their names'
  // order; by name again in it.
  ASSERT_NO_FATAL_FAILURE(Run(kCmdSortByType));
  EXPECT_NE(names(), sorted);
  ASSERT_NO_FATAL_FAILURE(Run(kCmdSortByName));
  EXPECT_EQ(names(), sorted);
}

}  // namespace
