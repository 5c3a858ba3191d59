// The object-trace combo over a small project's path from the root data
// folder down to an asset in a sub-folder (choosing an upper entry, the
// entries' bitmaps by the linked rule, lists that gain and lose an item),
// and the colour combo's items drawn as the drop-down list draws them.
#include <QApplication>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "BroadcastLog.h"
#include "ButtonLogic.h"
#include "FacetteUiTestSupport.h"
#include "OColorPalette.h"
#include "ORGBColor.h"
#include "ObjectTraceComboBox.h"
#include "ScenarioEditorUiServices.h"
#include "dmAssetTest.h"

namespace {

class TraceCombo : public dmAssetTest {
 protected:
  const StServices services;
  void SetUp() override {
    dmAssetTest::SetUp();
    folder = Keep(root->CreateSubFolder(MString(u"Stills")));
    still = Asset(folder);
    still->SetName(u"Still", true, true);
    ScenarioEditorUiServices().traceComboImages =
        STraceComboImages{.currentLinked = 291, .currentUnlinked = 293, .linked = 290, .unlinked = 292};
  }
  static std::vector<CPropertyObject*> Entries(CObjectTraceComboBox& combo) {
    std::vector<CPropertyObject*> objects;
    for (int32_t i = 0; i < combo.count(); ++i) objects.push_back(combo.GetObjectW(i));
    return objects;
  }
  static std::vector<uint32_t> Images(CObjectTraceComboBox& combo) {
    std::vector<uint32_t> images;
    for (int32_t i = 0; i < combo.count(); ++i) images.push_back(combo.GetEntryImage(i));
    return images;
  }

  ODataGroup* folder = nullptr;
  ODataFile* still = nullptr;
};

// The item drawn into a 120 x 17 image as the drop-down list draws it.
QImage DrawnItem(CCustomComboBox& combo, int index, uint32_t state = 0) {
  QImage image = facettetest::Canvas(120, CCustomComboBox::kItemHeight);
  QPainter painter(&image);
  combo.DrawItem(&painter, index, state, image.rect());
  return image;
}

// With QM_GRAB_DIR set, the combo's items one below the other, as its
// drop-down list shows them, saved as NAME.png there.
void GrabItems(CCustomComboBox& combo, const char* name) {
  const char* folder = std::getenv("QM_GRAB_DIR");
  if (!folder || !*folder) return;
  QImage list = facettetest::Canvas(120, CCustomComboBox::kItemHeight * combo.count());
  QPainter painter(&list);
  for (int i = 0; i < combo.count(); ++i)
    painter.drawImage(0, i * CCustomComboBox::kItemHeight,
                      DrawnItem(combo, i, i == combo.currentIndex() ? uint32_t(kItemSelected) : 0u));
  list.save(QString::fromUtf8(folder) + "/" + name + ".png");
}

bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return true;
  return false;
}

// Text: some pixel dark on every channel.
bool HasText(const QImage& image) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100) return true;
    }
  return false;
}

TEST_F(TraceCombo, ChoosingAnUpperEntryCutsThePathAndAnnouncesOnce) {
  CObjectTraceComboBox combo;
  BroadcastLog heard(&combo);
  combo.SetRootObject(root);
  EXPECT_EQ(heard.Count(kMessageTraceSelectionChanged), 1);  // the root, selected first
  combo.SetSelectedObject(still);
  // The root folder, its Data list, the sub-folder, its list, the asset.
  const std::vector<CPropertyObject*> path = {root, root->GetDataList(), folder, folder->GetDataList(),
                                              still};
  EXPECT_EQ(Entries(combo), path);
  EXPECT_EQ(combo.GetSelectedObject(), still);
  EXPECT_EQ(combo.currentIndex(), 4);
  ASSERT_EQ(heard.Count(kMessageTraceSelectionChanged), 2);
  EXPECT_EQ(heard.ParametersOf(kMessageTraceSelectionChanged)[1], static_cast<void*>(&combo));
  EXPECT_EQ(Images(combo), (std::vector<uint32_t>{290, 290, 290, 290, 291}));
  GrabItems(combo, "TraceComboPath");

  emit combo.activated(2);
  EXPECT_EQ(Entries(combo), (std::vector<CPropertyObject*>{root, root->GetDataList(), folder}));
  EXPECT_EQ(combo.GetSelectedObject(), folder);
  EXPECT_EQ(heard.Count(kMessageTraceSelectionChanged), 3);
  EXPECT_EQ(Images(combo), (std::vector<uint32_t>{290, 290, 291}));
  // An entry is light grey, its text indented by its level (the bitmaps
  // are no resources of the test program: none is drawn).
  const QImage entry = DrawnItem(combo, 2);
  EXPECT_EQ(entry.pixel(118, 1), qRgb(192, 192, 192));
  EXPECT_FALSE(HasText(entry.copy(1, 1, 20 + 2 * CObjectTraceComboBox::sIndent - 1, 15)));
  EXPECT_TRUE(HasText(entry.copy(20 + 2 * CObjectTraceComboBox::sIndent, 0, 60, 17)));

  combo.UpSelection();
  EXPECT_EQ(combo.GetSelectedObject(), root->GetDataList());
  EXPECT_EQ(combo.count(), 2);
  EXPECT_EQ(heard.Count(kMessageTraceSelectionChanged), 4);
  // An object whose parents never meet the path is not taken.
  CObjectTraceComboBox other;
  other.SetRootObject(folder);
  EXPECT_EQ(other.SetSelectedObject(Asset(root)), -1);
  EXPECT_EQ(other.count(), 1);
}

TEST_F(TraceCombo, AnEntryBelowAnotherThatIsNoAncestorIsDrawnUnlinked) {
  CObjectTraceComboBox combo;
  combo.SetRootObject(root);
  combo.SetSelectedObject(still);
  BroadcastLog heard(&combo);
  // An item joins the sub-folder's list: its entry comes after the asset's.
  ODataFile* added = Asset(folder);
  combo.AddListItem(folder->GetDataList(), added);
  ASSERT_EQ(combo.count(), 6);
  EXPECT_EQ(combo.GetObjectW(5), added);
  EXPECT_EQ(combo.GetSelectedObject(), still);  // the current entry's object
  EXPECT_EQ(heard.Count(kMessageTraceSelectionChanged), 1);
  EXPECT_EQ(Images(combo), (std::vector<uint32_t>{290, 290, 290, 290, 291, 292}));
  // The selected object's own entry unlinked: it sits below an entry that
  // is not its ancestor.
  combo.setCurrentIndex(5);
  combo.SetSelectedObject(added);
  EXPECT_EQ(combo.GetEntryImage(5), 293u);

  combo.RemoveListItem(folder->GetDataList(), added);
  EXPECT_EQ(combo.count(), 5);
  EXPECT_EQ(heard.Count(kMessageTraceSelectionChanged), 3);
  // The text of an entry changes in place.
  MString text(u"Pictures");
  combo.SetItemValueSelf(2, 0, text, 0, 0);
  EXPECT_EQ(combo.itemText(2).toStdString(), "Pictures");
  EXPECT_EQ(combo.GetObjectW(2), folder);
}

TEST_F(TraceCombo, ColourItemsOneToSixteenShowThePaletteAndOthersTheirText) {
  OColorPalette* palette = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(palette, nullptr);
  ORGBColor* third = palette->GetColor(2);
  third->SetRed(10);
  third->SetGreen(200);
  third->SetBlue(30);
  ORGBColor* last = palette->GetColor(15);
  last->SetRed(250);
  last->SetGreen(5);
  last->SetBlue(120);
  CColorComboBox combo;
  for (const char* text : {"3", "16", "17", "0", "x"}) combo.addItem(QString::fromLatin1(text));
  // Without a palette every item is its text.
  EXPECT_TRUE(HasText(DrawnItem(combo, 0)));
  combo.SetPalette(palette);
  const QImage colour3 = DrawnItem(combo, 0);
  EXPECT_EQ(colour3.pixel(60, 8), qRgb(10, 200, 30));
  EXPECT_FALSE(HasText(colour3));
  EXPECT_EQ(DrawnItem(combo, 1).pixel(60, 8), qRgb(250, 5, 120));
  // Sunken when selected: a white line on the bottom edge.
  EXPECT_EQ(DrawnItem(combo, 0, kItemSelected).pixel(60, CCustomComboBox::kItemHeight - 1),
            qRgb(255, 255, 255));
  for (int index : {2, 3, 4}) {
    SCOPED_TRACE(index);
    const QImage text = DrawnItem(combo, index);
    EXPECT_EQ(text.pixel(110, 8), qRgb(255, 255, 255));
    EXPECT_TRUE(HasText(text));
    EXPECT_FALSE(HasColour(text, qRgb(10, 200, 30)));
  }
  GrabItems(combo, "ColorComboItems");
}

}  // namespace
