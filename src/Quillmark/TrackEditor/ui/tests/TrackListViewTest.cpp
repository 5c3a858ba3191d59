// The track list offscreen over a small project: the details view's
// columns and each row's type and VOB size, a default track left out, the
// item pictures from the list's image strips, the view-style commands and
// their ticks, the context menu's last items, and what drops and adds a
// folder takes, the item pictures framed in their kind's colour and an
// attached property browser following the selection. With QM_GRAB_DIR the
// details and the icons are saved as track_list_details.png,
// track_list_icons.png and track_list_pictures.png.
#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTreeView>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CommandIds.h"
#include "DummyCmdUI.h"
#include "FacetteUiTestSupport.h"
#include "FileSpec.h"
#include "TrackListRules.h"
#include "TrackDisplays.h"
#include "TrackListView.h"
#include "PropertyExplorerView.h"
#include "TrackRowTestKit.h"
#include "dmTrackTest.h"

#include "ODefaultTrack.h"
#include "OLayoutInfo.h"
#include "OScene.h"
#include "OStillTrack.h"
#include "OVideo.h"
#include "OVideoTrack.h"

namespace {

// The list sits in a host widget that owns it, over a project whose multiplexer directory lies
// inside the test's own folder. Tests add tracks first and then set the root object, so that the
// rows are made from a filled folder.
class TrackListView : public dmTrackTest {
 protected:
  void SetUp() override {
    dmTrackTest::SetUp();
    const std::string mux = folder.Path("mux");
    // create_directory returns false for a directory that already exists, so this also makes sure
    // that no VOB file is left from elsewhere.
    ASSERT_TRUE(std::filesystem::create_directory(mux));
    OLayoutInfo* layout = OLayoutInfo::GetLayoutInfo(database.Get());
    ASSERT_NE(layout, nullptr);
    // Set before any test asks a track for its VOB file, so that the path does not depend on the
    // machine.
    ASSERT_TRUE(layout->SetMultiplexerDirectory(std::u16string(MString::FromUtf8(mux).view()), false));
    host = std::make_unique<QWidget>();
    host->resize(420, 260);
    // The host becomes the parent and deletes the list; the fixture keeps only a plain pointer.
    list = CTrackListView::Create(host.get());
    // With the strips loaded, indexes 0 to 6 are the pictures of the kinds, and a picture made for
    // a single track gets 7 or higher.
    list->SetImageId(CTrackListView::kSmallImageStrip, CSimpleObjectListControl::kImageSmall);
    list->SetImageId(CTrackListView::kLargeImageStrip, CSimpleObjectListControl::kImageNormal);
    list->setGeometry(0, 0, 420, 260);
    list->show();
    host->show();
  }
  // Destroying the host takes the list with it, before the base closes the database that the rows
  // refer to.
  void TearDown() override {
    host.reset();
    dmTrackTest::TearDown();
  }
  // The class defaults to OTrack; a caller names another one only when it needs that type's own
  // methods, as with OVideoTrack.
  template <class Track = OTrack>
  Track* TlvTrack(int32_t classId, const std::u16string& name) {
    return Keep(dmAddTrack<Track>(tracks, classId, name));
  }
  // One of each kind in the fixture's folder; the video track multiplexed
  // with a VOB of 2 500 000 bytes.
  void TlvFillFolder() {
    OVideoTrack* feature = TlvTrack<OVideoTrack>(kOVideoTrackClassId, u"Feature");
    TlvTrack(kOStillShowTrackClassId, u"Gallery");
    TlvTrack(kOSlideShowTrackClassId, u"Slides");
    TlvTrack(kOStillMenuTrackClassId, u"Main Menu");
    TlvTrack(kODefaultTrackClassId, u"Default");
    Keep(tracks->AddFolder(u"Extras"));
    MFileSpecWin vob;
    // The track itself names the file, so the one written here is the one its size is read from.
    feature->GetVobFileSpec(vob);
    // The temporary stream closes at the end of the statement, so the file has its full size when
    // the list looks at it.
    std::ofstream(vob.GetFilePath().ToUtf8(), std::ios::binary) << std::string(2'500'000, 'v');
    // Writes the stored flag directly, which marks the track as multiplexed without running the
    // multiplexer.
    ASSERT_TRUE(dmPokeMember(feature, kOTrackMultiplexedId, uint8_t(1)));
  }
  // A row or column that does not exist gives an empty text, so a missing cell fails a comparison
  // instead of ending the test program.
  std::string TlvCell(int32_t row, int32_t column) {
    QStandardItem* item = list->GetModel()->item(row, column);
    return item ? item->text().toStdString() : std::string();
  }
  // Names come in the order of the rows, so comparing them checks the sorting too.
  std::vector<std::string> TlvNames() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < list->GetItemCount(); ++i) names.push_back(TlvCell(i, 0));
    return names;
  }

  std::unique_ptr<QWidget> host;
  // Belongs to host and is no longer valid once TearDown has reset it.
  CTrackListView* list = nullptr;
};

TEST_F(TrackListView, DetailsShowTheColumnsAndEachRowsTypeAndSize) {
  TlvFillFolder();
  list->SetRootObject(tracks);
  list->DoCommand(kCmdDetails);
  QApplication::processEvents();

  QStandardItemModel* model = list->GetModel();
  ASSERT_EQ(model->columnCount(), 3);
  const char* titles[] = {"Track", "Type", "VOB Size"};
  for (int column = 0; column < 3; ++column) {
    SCOPED_TRACE(titles[column]);
    EXPECT_EQ(model->headerData(column, Qt::Horizontal).toString().toStdString(), titles[column]);
    EXPECT_EQ(list->GetReportView()->columnWidth(column), 80);
    // The alignment role may hold vertical flags as well; the mask leaves only the horizontal part
    // to compare.
    EXPECT_EQ(
        model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignHorizontal_Mask,
        int(Qt::AlignLeft));
  }
  // Keyed by name, so this test does not depend on the order of the rows. It needs the names in
  // the folder to be distinct.
  std::map<std::string, std::pair<std::string, std::string>> rows;
  std::map<std::string, int32_t> images;
  for (int32_t i = 0; i < list->GetItemCount(); ++i) {
    rows[TlvCell(i, 0)] = {TlvCell(i, 1), TlvCell(i, 2)};
    images[TlvCell(i, 0)] = list->GetItemImage(i);
  }
  // Feature is the only multiplexed track: its 2 500 000 bytes are listed as 3 MB, so the fraction
  // is not simply cut off. The tracks without the flag show a size with a star, and the folder
  // shows none.
  const std::map<std::string, std::pair<std::string, std::string>> expected = {
      {"Extras", {"Folder", ""}},
      {"Feature", {"Video", "3 MB"}},
      {"Gallery", {"Still Show", "1 MB  *"}},
      {"Main Menu", {"Menu", "1 MB  *"}},
      {"Slides", {"Slide Show", "1 MB  *"}},
  };
  EXPECT_EQ(rows, expected) << "the default track is not listed";
  // The picture goes by the kind and not by the row: Main Menu has 4 and Slides 3, although Main
  // Menu comes first by name.
  EXPECT_EQ(images, (std::map<std::string, int32_t>{
                        {"Extras", 0}, {"Feature", 1}, {"Gallery", 2}, {"Main Menu", 4}, {"Slides", 3}}));
  // Both strips hold the seven pictures of the list's kinds.
  EXPECT_EQ(list->GetImages(CSimpleObjectListControl::kImageSmall).size(), 7);
  EXPECT_EQ(list->GetImages(CSimpleObjectListControl::kImageNormal).size(), 7);
  facettetest::Grab(host.get(), "track_list_details");
  list->DoCommand(kCmdLargeIcons);
  QApplication::processEvents();
  facettetest::Grab(host.get(), "track_list_icons");
}

TEST_F(TrackListView, ViewStylesSwitchAndAreCheckedInTheirStyle) {
  list->SetRootObject(tracks);
  const struct {
    uint32_t id;
    int32_t style;
  } styles[] = {
      {kCmdDetails, CIconListControl::kViewReport},
      {kCmdLargeIcons, CIconListControl::kViewIcon},
      {kCmdListView, CIconListControl::kViewList},
      {kCmdSmallIcons, CIconListControl::kViewSmallIcon},
  };
  // Each style is entered from the one before it, and all four commands are asked every time, so
  // exactly one of them may be ticked.
  for (const auto& chosen : styles) {
    SCOPED_TRACE(chosen.id);
    list->DoCommand(chosen.id);
    EXPECT_EQ(list->GetListStyle(), chosen.style);
    for (const auto& other : styles) {
      // A fresh state for each question, so that no tick is carried over from the previous
      // command.
      CDummyCmdUI state;
      list->UpdateCommandState(other.id, state);
      EXPECT_TRUE(state.Enabled()) << other.id;
      // GetCheck gives a number; whatever is not 0 counts as ticked.
      EXPECT_EQ(state.GetCheck() != 0, other.id == chosen.id) << other.id;
    }
  }
  // No track is selected here, and zooming is no command of this list. The casts give the braced
  // list one element type.
  for (uint32_t id : {uint32_t(kCmdMultiplexTrack), uint32_t(kCmdCleanVob), uint32_t(kCmdZoomIn)}) {
    CDummyCmdUI state;
    list->UpdateCommandState(id, state);
    EXPECT_FALSE(state.Enabled()) << id;
    list->DoCommand(id);
    // Small icons was the last style in the table above; carrying out a disabled command must
    // leave it in place.
    EXPECT_EQ(list->GetListStyle(), CIconListControl::kViewSmallIcon) << id;
  }
}

TEST_F(TrackListView, ContextMenuEndsWithMakeVobAndCleanVob) {
  TlvFillFolder();
  list->SetRootObject(tracks);
  // Made before the menu opens, because it collects the items and ids that the checks below read.
  rowtest::tMenuPick pick("");
  // The handler takes a screen position; this one lies near the lower right corner of the 420 by
  // 260 list.
  list->OnContextMenu(list->mapToGlobal(QPoint(400, 250)));
  const std::vector<std::string> tail = {"Clear", "-", "Make VOB", "Clean VOB"};
  ASSERT_GE(pick.items.size(), tail.size());
  // Found by its text and not by a fixed position, so items added in front of it do not break the
  // test. If it is absent, the position equals the size and the next line stops the test.
  const size_t at = std::find(pick.items.begin(), pick.items.end(), "Clear") - pick.items.begin();
  ASSERT_LT(at, pick.items.size());
  EXPECT_EQ(std::vector<std::string>(pick.items.begin() + at, pick.items.begin() + at + 4), tail);
  // Separators take a place in ids too: at + 1 is the line, so Make VOB is at + 2.
  EXPECT_EQ(pick.ids[at + 2], kCmdMultiplexTrack);
  EXPECT_EQ(pick.ids[at + 3], kCmdCleanVob);
  // The list's own items end the view's part of the menu.
  CObjectMenu view;
  list->FillViewMenuItems(&view);
  ASSERT_GE(view.GetItemCount(), 2);
  EXPECT_EQ(view.GetItems()[size_t(view.GetItemCount()) - 2].id, kCmdMultiplexTrack);
  EXPECT_EQ(view.GetItems().back().id, kCmdCleanVob);
}

// Drops land only on folders; AddChildToParent takes only tracks and
// folders into a folder.
TEST_F(TrackListView, DropsAndAddsTakeOnlyTracksAndFoldersIntoFolders) {
  OVideoTrack* feature = TlvTrack<OVideoTrack>(kOVideoTrackClassId, u"Feature");
  OTrack* stills = TlvTrack(kOStillShowTrackClassId, u"Gallery");
  OTrackGroup* extras = Keep(tracks->AddFolder(u"Extras"));
  // A scene is neither a track nor a folder, which makes it the object that must be turned away
  // below.
  OScene* scene = Keep(dmAddScene(feature, CTimecode(0, 0, 0, 0, kFrameType30), u"Opening"));
  list->SetRootObject(tracks);
  // Extras was made last and is listed first, so the rows are not in the order of creation.
  ASSERT_EQ(TlvNames(), (std::vector<std::string>{"Extras", "Feature", "Gallery"}));

  // The refused drops come first, so that the count of 0 afterwards shows that neither left
  // anything in the folder.
  EXPECT_FALSE(list->DropObject(stills, feature)) << "a track onto a track";
  EXPECT_FALSE(list->DropObject(scene, extras)) << "a scene onto a folder";
  EXPECT_EQ(extras->GetTrackList()->GetCount(), 0);
  EXPECT_TRUE(list->DropObject(stills, extras));
  // Finishes the drop; the rows are compared only after it.
  list->AfterDrop();
  EXPECT_GE(extras->GetTrackList()->IndexOf(stills), 0);
  EXPECT_EQ(TlvNames(), (std::vector<std::string>{"Extras", "Feature"})) << "moved out of the shown folder";

  // The parent comes first here, while DropObject takes the dropped object first and the target
  // second.
  EXPECT_FALSE(list->AddChildToParent(extras, scene));
  EXPECT_FALSE(list->AddChildToParent(stills, feature));
  // Still 1, which is Gallery from the drop above.
  EXPECT_EQ(extras->GetTrackList()->GetCount(), 1);
  OTrackGroup* inner = Keep(OTrackGroup::Create());
  // The new folder is in no other folder yet, so it is put into the database by itself before it
  // can become a child.
  ooObj::InsertIntoDatabase(database.Get(), inner);
  EXPECT_TRUE(list->AddChildToParent(extras, inner));
  EXPECT_GE(extras->GetTrackList()->IndexOf(inner), 0);

  // Files need a shown folder; nothing is started without one.
  EXPECT_FALSE(list->OnDropFiles({}));
  // With a folder shown, the empty file list above was refused; without one, even a named file is.
  list->SetRootObject(nullptr);
  EXPECT_FALSE(list->OnDropFiles({MString(u"/nowhere/feature.m2v")}));
}

// A track with a picture (its first scene's icon) gets an item picture
// framed in its kind's colour.
TEST_F(TrackListView, ItemPicturesAreFramedInTheKindsColour) {
  // 8 by 8 pixels of three bytes, all 200: a grey that none of the frame colours below matches, so
  // a frame cannot be mistaken for the picture.
  std::vector<unsigned char> grey(8 * 8 * 3, 200);
  const struct {
    int32_t classId;
    const char16_t* name;
    QColor frame;
  } cases[] = {
      {kOVideoTrackClassId, u"Feature", QColor(63, 63, 63)},
      {kOStillMenuTrackClassId, u"Main Menu", QColor(255, 0, 255)},
      {kOStillShowTrackClassId, u"Gallery", QColor(0, 255, 255)},
  };
  for (const auto& c : cases) {
    OTrack* track = TlvTrack(c.classId, c.name);
    // A track may already have its first scene when it is made. Another is added only if there is
    // none, so that the icon lands on the scene the list reads.
    OScene* first = track->GetFirstScene();
    if (!first) first = Keep(dmAddScene(track, CTimecode(0, 0, 0, 0, kFrameType30), u"First"));
    first->SetIcon(grey.data(), 8, 8);
  }
  list->SetRootObject(tracks);
  for (const auto& c : cases) {
    SCOPED_TRACE(MString(c.name).ToUtf8());
    // The row is looked up by name, because the list does not keep the order of the table; -1
    // means it was not found.
    int32_t row = -1;
    for (int32_t i = 0; i < list->GetItemCount(); ++i)
      if (TlvCell(i, 0) == MString(c.name).ToUtf8()) row = i;
    ASSERT_GE(row, 0);
    auto* display = dynamic_cast<CTrackDisplay*>(list->GetObjectReference(row));
    ASSERT_NE(display, nullptr);
    ASSERT_NE(display->GetImage(), nullptr);
    // The picture index is read only after this refresh, which gives the item the picture found
    // above.
    list->RefreshObjectReference(display);
    const int32_t picture = list->GetItemImage(row);
    ASSERT_GE(picture, 7) << "a picture of its own after the strip's seven";
    // The index counts within one image list, so the picture is fetched from the list for large
    // icons.
    const QImage bitmap = list->GetImages(CSimpleObjectListControl::kImageNormal)[picture].toImage();
    ASSERT_FALSE(bitmap.isNull());
    // The corner pixel lies on the frame. rgb() leaves transparency out, so only the colour is
    // compared.
    EXPECT_EQ(bitmap.pixelColor(0, 0).rgb(), c.frame.rgb());
  }
  list->DoCommand(kCmdLargeIcons);
  QApplication::processEvents();
  facettetest::Grab(host.get(), "track_list_pictures");
}

// An attached browser is hidden, given the newly selected object and shown
// again.
TEST_F(TrackListView, AnAttachedBrowserFollowsTheSelection) {
  OVideoTrack* feature = TlvTrack<OVideoTrack>(kOVideoTrackClassId, u"Feature");
  CPropertyExplorerView browser;
  list->SetPropertyBrowser(&browser);
  list->SetRootObject(tracks);
  list->SetSelectedObject(feature);
  EXPECT_EQ(browser.GetPendingObject(), feature);
  // The test never shows the browser and a new widget starts hidden, so the list must have shown
  // it.
  EXPECT_FALSE(browser.isHidden());
  // Detached before the local browser is destroyed, since the list lives on until TearDown and
  // would keep a pointer to it.
  list->SetPropertyBrowser(nullptr);
}

}  // namespace
