// The sort editor and the dual-layer editors offscreen, over projects of
// the data model's test builder with tracks of set sizes and over input
// file lists of real files: opening with and without a layer break, the
// break chosen, shown and cleared and what OK and Cancel store, tracks and
// files reordered by mouse drags, the two kinds of break refusing each
// other, the layer bars' colours read from their pixels, the capacity
// check that keeps the layout-side editor open, and the list written back
// read by the parser and by iconv. With QM_GRAB_DIR both editors are saved
// as sort-tracks.png (and with layer 1 over, sort-tracks-over.png) and
// dual-layer-editor.png there.
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "DualLayerSizes.h"
#include "FacetteUiTestSupport.h"
#include "FileListParser.h"
#include "InputFileListFormat.h"
#include "LayoutEditPage.h"
#include "LayoutProjectTest.h"
#include "ListJudges.h"
#include "OAction.h"
#include "ODiscInfo.h"
#include "OLayoutInfo.h"
#include "ScriptedAnswerer.h"
#include "SortEditorDlg.h"
#include "SortTreeCtrl.h"

namespace {

using layouttest::SizedTrackScenes;

std::string TextOf(QWidget* widget) {
  if (auto* label = dynamic_cast<QLabel*>(widget)) return label->text().toStdString();
  return {};
}

bool Checked(CSortEditorDlg& editor, int32_t id) {
  return static_cast<QRadioButton*>(editor.Control(id))->isChecked();
}

void Click(CSortEditorDlg& editor, int32_t id) { static_cast<QAbstractButton*>(editor.Control(id))->click(); }

std::vector<bool> Enabled(CSortEditorDlg& editor, std::initializer_list<int32_t> ids) {
  std::vector<bool> states;
  for (int32_t id : ids) states.push_back(editor.Control(id)->isEnabled());
  return states;
}

// The mouse drags the item onto the upper or lower half of the target.
void Drag(CSortTreeCtrl& tree, QTreeWidgetItem* item, QTreeWidgetItem* target, bool lowerHalf,
          int32_t* lineSeen = nullptr) {
  QWidget* port = tree.viewport();
  const QPoint from = tree.PointIn(item, false);
  const QPoint to = tree.PointIn(target, lowerHalf);
  const auto send = [&](QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                        Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), QPointF(port->mapToGlobal(at)), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(port, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
  send(QEvent::MouseMove, from + QPoint(0, QApplication::startDragDistance() + 1), Qt::NoButton,
       Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
  if (lineSeen) *lineSeen = tree.GetInsertionLine();
  send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

QRgb PixelOf(QWidget* widget, int x) { return widget->grab().toImage().pixel(x, widget->height() / 2); }

class SortEditorTest : public layouttest::LayoutProjectTest {
 protected:
  void SetUp() override {
    LayoutProjectTest::SetUp();
    // Menus of the video manager M1 (100) and M2 (200); titles A (1000),
    // B (3000, two scenes of 1000 and 2000) and C (500) in the first title set, D (3000)
    // in the second: 7800 in all.
    m1 = Named(Track(100, 30, {0}), u"M1");
    m2 = Named(Track(200, 30, {0}), u"M2");
    a = Named(Track(1000, 30, {0}), u"A");
    b = Named(Track(3000, 30000, {0, 10000}), u"B");
    c = Named(Track(500, 30, {0}), u"C");
    d = Named(Track(3000, 30, {0}), u"D");
    Manager()->GetMenuTrackList()->Add(m1.track, true);
    Manager()->GetMenuTrackList()->Add(m2.track, true);
    for (OTrack* track : {a.track, b.track, c.track}) ASSERT_TRUE(TitleSet(1)->AddTitleTrack(track, false));
    ASSERT_TRUE(TitleSet(2)->AddTitleTrack(d.track, false));
    ASSERT_TRUE(target.isValid());
    ASSERT_TRUE(Layout()->SetTargetDirectory(MString::FromUtf8(target.path().toStdString()).c_str(), false));
  }
  SizedTrackScenes Named(SizedTrackScenes made, const char16_t* name) {
    made.track->SetName(name, true, false);
    return made;
  }
  ODiscInfo* Disc() { return ODiscInfo::GetDiscInfo(database.Get()); }
  OLayoutInfo* Layout() { return OLayoutInfo::GetLayoutInfoOf(database.Get()); }

  // The tree's item of a track or scene.
  static QTreeWidgetItem* ItemOf(QTreeWidget& tree, ooObj* object) {
    QTreeWidgetItemIterator each(&tree);
    for (; *each; ++each) {
      const auto kind = CSortTreeView::KindOf(*each);
      if (CSortTreeView::ObjectOf(*each) == object &&
          (kind == CSortTreeView::kTrack || kind == CSortTreeView::kScene))
        return *each;
    }
    return nullptr;
  }
  static std::vector<std::string> ChildTexts(QTreeWidgetItem* item) {
    std::vector<std::string> texts;
    for (int i = 0; i < item->childCount(); ++i) texts.push_back(item->child(i)->text(0).toStdString());
    return texts;
  }
  std::vector<ooObj*> TitleTracks(int32_t set) {
    std::vector<ooObj*> tracks;
    for (int32_t i = 0; i < TitleSet(set)->GetTitleTrackCount(); ++i)
      tracks.push_back(TitleSet(set)->GetTitleTrackAt(i));
    return tracks;
  }
  // A list in the target directory: the header, the lines and a summary.
  std::string WriteList(const std::vector<std::u16string>& lines) {
    const std::string path = target.filePath("input_fslist.lst").toStdString();
    std::string bytes = InputFileList::kHeader;
    for (const std::u16string& line : lines) InputFileList::AppendUtf16le(bytes, line);
    InputFileList::AppendUtf16le(bytes, InputFileList::SummaryLine(false, 0, 0, 0, 0));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::u16string Source(const char* relative) {
    return MString::FromUtf8(target.filePath(relative).toStdString()).c_str();
  }
  void MakeFile(const char* relative, size_t bytes) {
    QDir(target.path()).mkpath(QFileInfo(target.filePath(relative)).path());
    std::ofstream(target.filePath(relative).toStdString(), std::ios::binary) << std::string(bytes, 'x');
  }
  // Files: top.bin 6 kilobytes, sub/x.bin 2, sub/y.bin 2048; the list
  // holds sub (with its "." and ".."), x.bin, y.bin as the layer-break
  // file, then top.bin.
  std::string WritePcList() {
    MakeFile("pc/top.bin", 5000);
    MakeFile("pc/sub/x.bin", 1000);
    MakeFile("pc/sub/y.bin", 2048 * 1024);
    return WriteList({InputFileList::EntryLine(u'd', Source("pc/sub"), u"\\sub"),
                      InputFileList::EntryLine(u'd', Source("pc/sub") + u"\\.", u"\\sub\\."),
                      InputFileList::EntryLine(u'd', Source("pc/sub") + u"\\..", u"\\sub\\.."),
                      InputFileList::EntryLine(u'f', Source("pc/sub/x.bin"), u"\\sub\\x.bin"),
                      InputFileList::EntryLine(u'b', Source("pc/sub/y.bin"), u"\\sub\\y.bin"),
                      InputFileList::EntryLine(u'f', Source("pc/top.bin"), u"\\top.bin")});
  }

  QTemporaryDir target;
  SizedTrackScenes m1, m2, a, b, c, d;
};

// ---- the scenario-side editor ---------------------------------------------------------------------------

TEST_F(SortEditorTest, ScenarioSideChoosesStoresAndClearsTheBreak) {
  ASSERT_TRUE(Disc()->SetTrackPath(0));
  OScene* chosen = b.scenes[1];
  {
    CDualLayerSEDlg editor(database.Get());
    editor.show();
    CSortTreeView& tree = *editor.GetTree();
    // The tree in disc order with its sizes, inside "Sort".
    ASSERT_EQ(tree.topLevelItemCount(), 3);
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "Video Manager (0.3 MB)");
    EXPECT_EQ(ChildTexts(tree.topLevelItem(0)), (std::vector<std::string>{"M1 (0.1 MB)", "M2 (0.2 MB)"}));
    EXPECT_EQ(ChildTexts(tree.topLevelItem(1)),
              (std::vector<std::string>{"Menu (0.0 MB)", "Title (4.5 MB)"}));
    EXPECT_EQ(ChildTexts(tree.topLevelItem(1)->child(1)),
              (std::vector<std::string>{"A (1.0 MB)", "B (3.0 MB)", "C (0.5 MB)"}));
    EXPECT_EQ(ItemOf(tree, b.track)->childCount(), 2);
    EXPECT_EQ(tree.geometry(), editor.Control(kSortGroup)->geometry().adjusted(10, 18, -10, -10));
    EXPECT_EQ(editor.GetTotal(), 7800);
    EXPECT_EQ(TextOf(editor.Control(kSortTotal)), "7.8 MB");

    // No break: against the single-layer disc, the break controls off.
    EXPECT_EQ(editor.GetRemaining(), 4699136 - 7800);
    EXPECT_EQ(TextOf(editor.Control(kSortRemaining)), "4.69 GB");
    EXPECT_EQ(Enabled(editor, {kSortSetBreak, kSortShowBreak, kSortNoBreak, kSortOpposite, kSortParallel}),
              (std::vector<bool>{false, false, false, false, false}));
    EXPECT_TRUE(Checked(editor, kSortParallel));
    EXPECT_EQ(editor.GetLayer0(), 7800);
    EXPECT_EQ(editor.GetLayer1(), 0);

    // Only a scene can be chosen.
    tree.setCurrentItem(ItemOf(tree, b.track));
    EXPECT_FALSE(editor.Control(kSortSetBreak)->isEnabled());
    tree.setCurrentItem(ItemOf(tree, chosen));
    EXPECT_TRUE(editor.Control(kSortSetBreak)->isEnabled());
    Click(editor, kSortSetBreak);
    EXPECT_EQ(editor.GetChosenScene(), chosen);
    EXPECT_EQ(editor.GetChosenDomain(), kDomainTitle);
    EXPECT_EQ(editor.GetChosenVideoSpace(), TitleSet(1));
    EXPECT_TRUE(CSortTreeCtrl::HasMark(ItemOf(tree, chosen)));
    EXPECT_EQ(editor.GetRemaining(), 8538112 - 7800);
    EXPECT_EQ(Enabled(editor, {kSortShowBreak, kSortNoBreak, kSortOpposite, kSortParallel}),
              (std::vector<bool>{true, true, true, true}));
    double layer0 = 0, layer1 = 0;
    EstimateDualLayerSizes(database.Get(), chosen, kDomainTitle, TitleSet(1), &layer0, &layer1);
    EXPECT_EQ(editor.GetLayer0(), layer0);
    EXPECT_EQ(editor.GetLayer1(), layer1);
    EXPECT_GT(layer1, 3000);
    facettetest::Grab(&editor, "sort-tracks");

    // Cancel stores nothing.
    editor.reject();
  }
  EXPECT_EQ(Manager()->GetDualScene(), nullptr);
  {
    CDualLayerSEDlg editor(database.Get());
    editor.GetTree()->setCurrentItem(ItemOf(*editor.GetTree(), chosen));
    Click(editor, kSortSetBreak);
    Click(editor, kSortOpposite);
    editor.accept();
  }
  EXPECT_EQ(Manager()->GetDualScene(), chosen);
  EXPECT_EQ(Manager()->GetDualSceneDomain(), kDomainTitle);
  EXPECT_EQ(Manager()->GetDualSceneVideoSpace(), TitleSet(1));
  EXPECT_EQ(Disc()->GetLayerType(), 1);
  EXPECT_EQ(Disc()->GetTrackPath(), 1);
  {
    // The stored break opens marked; "Show Layer Break" selects it;
    // "No Layer Break" and OK clear it.
    CDualLayerSEDlg editor(database.Get());
    QTreeWidgetItem* marked = ItemOf(*editor.GetTree(), chosen);
    EXPECT_TRUE(CSortTreeCtrl::HasMark(marked));
    EXPECT_TRUE(Checked(editor, kSortOpposite));
    EXPECT_EQ(editor.GetRemaining(), 8538112 - 7800);
    editor.GetTree()->setCurrentItem(ItemOf(*editor.GetTree(), a.track));
    Click(editor, kSortShowBreak);
    EXPECT_EQ(editor.GetTree()->currentItem(), marked);
    Click(editor, kSortNoBreak);
    EXPECT_FALSE(CSortTreeCtrl::HasMark(marked));
    EXPECT_EQ(Enabled(editor, {kSortShowBreak, kSortNoBreak, kSortOpposite, kSortParallel}),
              (std::vector<bool>{false, false, false, false}));
    EXPECT_EQ(editor.GetRemaining(), 4699136 - 7800);
    editor.accept();
  }
  EXPECT_EQ(Manager()->GetDualScene(), nullptr);
  EXPECT_EQ(Disc()->GetLayerType(), 0);
}

TEST_F(SortEditorTest, DraggedTracksMoveInTheirDomainAtOnce) {
  CDualLayerSEDlg editor(database.Get());
  editor.show();
  QApplication::processEvents();
  CSortTreeView& tree = *editor.GetTree();
  // The break at C: the video manager, A and B on layer 0.
  tree.setCurrentItem(ItemOf(tree, c.scenes[0]));
  Click(editor, kSortSetBreak);
  EXPECT_EQ(editor.GetLayer0(), 4300);

  // A onto the lower half of C, the last title track: the end of the
  // list, and last in the tree; the line at C's bottom edge − 1.
  int32_t line = -2;
  QTreeWidgetItem* itemA = ItemOf(tree, a.track);
  const QRect rectC = tree.visualItemRect(ItemOf(tree, c.track));
  Drag(tree, itemA, ItemOf(tree, c.track), true, &line);
  EXPECT_EQ(line, rectC.bottom());
  EXPECT_EQ(TitleTracks(1), (std::vector<ooObj*>{b.track, c.track, a.track}));
  QTreeWidgetItem* titles = tree.topLevelItem(1)->child(1);
  EXPECT_EQ(ChildTexts(titles), (std::vector<std::string>{"B (3.0 MB)", "C (0.5 MB)", "A (1.0 MB)"}));
  EXPECT_EQ(titles->child(2), itemA);
  EXPECT_EQ(itemA->childCount(), 1);
  EXPECT_EQ(editor.GetLayer0(), 3300);  // A went after the break
  EXPECT_EQ(tree.GetInsertionLine(), -1);

  // M2 onto the upper half of M1: the first menu; the line at M1's top − 1.
  const QRect rectM1 = tree.visualItemRect(ItemOf(tree, m1.track));
  Drag(tree, ItemOf(tree, m2.track), ItemOf(tree, m1.track), false, &line);
  EXPECT_EQ(line, rectM1.top() - 1);
  EXPECT_EQ(Manager()->GetMenuTrackAt(0), m2.track);
  EXPECT_EQ(tree.topLevelItem(0)->child(0)->text(0).toStdString(), "M2 (0.2 MB)");

  // Onto a track of another domain, onto itself, and a scene dragged:
  // nothing moves.
  Drag(tree, ItemOf(tree, b.track), ItemOf(tree, d.track), false, &line);
  EXPECT_EQ(line, -1);
  Drag(tree, ItemOf(tree, b.track), ItemOf(tree, b.track), true);
  Drag(tree, ItemOf(tree, b.scenes[0]), ItemOf(tree, b.scenes[1]), true);
  EXPECT_EQ(TitleTracks(1), (std::vector<ooObj*>{b.track, c.track, a.track}));
  EXPECT_EQ(TitleTracks(2), (std::vector<ooObj*>{d.track}));
  EXPECT_EQ(ItemOf(tree, b.track)->child(0), ItemOf(tree, b.scenes[0]));

  // Cancel keeps the moves.
  editor.reject();
  EXPECT_EQ(TitleTracks(1), (std::vector<ooObj*>{b.track, c.track, a.track}));
}

TEST_F(SortEditorTest, LayerBarsAreNavyToTheirEndAndRedAboveIt) {
  // Everything on layer 0 without a break: 4096 MB stays navy, a kilobyte
  // more turns red.
  const auto bar0Of = [&](int32_t size) {
    d.track->GetObjectName();  // keep the track loaded
    static_cast<layouttest::SizedTrack*>(d.track)->size = size - 4800;
    CDualLayerSEDlg editor(database.Get());
    editor.show();
    const QRgb pixel = PixelOf(editor.GetBar(0), 5);
    EXPECT_EQ(editor.GetBar(0)->value(), std::min(size / 1000, 4096));
    return pixel;
  };
  EXPECT_EQ(bar0Of(4096000), CLayerBar::kNavy);
  EXPECT_EQ(bar0Of(4096001), CLayerBar::kRed);

  // Layer 1 above layer 0 on an opposite path: red; parallel: navy.
  static_cast<layouttest::SizedTrack*>(d.track)->size = 3000000;
  CDualLayerSEDlg editor(database.Get());
  editor.show();
  editor.GetTree()->setCurrentItem(ItemOf(*editor.GetTree(), m2.scenes[0]));
  Click(editor, kSortSetBreak);
  Click(editor, kSortOpposite);
  EXPECT_EQ(PixelOf(editor.GetBar(1), 3), CLayerBar::kRed);
  facettetest::Grab(&editor, "sort-tracks-over");
  Click(editor, kSortParallel);
  EXPECT_EQ(PixelOf(editor.GetBar(1), 3), CLayerBar::kNavy);
  EXPECT_EQ(PixelOf(editor.GetBar(1), editor.GetBar(1)->width() - 3), qRgb(255, 255, 255));
}

// ---- the two kinds of break -------------------------------------------------------------------------------

TEST_F(SortEditorTest, EachKindOfBreakRefusesTheOther) {
  // A list with a layer-break file: the scenario side refuses a scene.
  WritePcList();
  {
    ScriptedAnswerer answers;
    CDualLayerSEDlg editor(database.Get());
    EXPECT_TRUE(editor.HasLayerBreakFile());
    editor.GetTree()->setCurrentItem(ItemOf(*editor.GetTree(), a.scenes[0]));
    Click(editor, kSortSetBreak);
    ASSERT_EQ(answers.asked.size(), 1u);
    EXPECT_EQ(answers.asked[0].text.ToUtf8(), MString(kSceneBreakRefusal).ToUtf8());
    EXPECT_EQ(editor.GetChosenScene(), nullptr);
    EXPECT_FALSE(CSortTreeCtrl::HasMark(ItemOf(*editor.GetTree(), a.scenes[0])));
  }
  // A project with a dual-layer scene: the layout side refuses a file.
  Manager()->SetDualScene(kDomainTitle, TitleSet(1), b.scenes[0]);
  ScriptedAnswerer answers;
  CDualLayerLayoutDlg editor(SLayoutPageSettings::kEnhancedDvd,
                             MString::FromUtf8(target.filePath("input_fslist.lst").toStdString()),
                             database.Get(), nullptr);
  QTreeWidgetItem* x = editor.GetTree()->topLevelItem(0)->child(0);
  ASSERT_EQ(x->text(0).toStdString(), "x.bin");
  editor.GetTree()->setCurrentItem(x);
  Click(editor, kSortSetBreak);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].text.ToUtf8(), MString(kFileBreakRefusal).ToUtf8());
  EXPECT_FALSE(CSortTreeCtrl::HasMark(x));
}

// ---- the layout-side editor ---------------------------------------------------------------------------------

TEST_F(SortEditorTest, LayoutSideOpensWithTheSubfolderFileMarkedAndDvdRomFiguresFromThePcFiles) {
  const std::string list = WritePcList();
  CDualLayerLayoutDlg editor(SLayoutPageSettings::kDvdRom, MString::FromUtf8(list), database.Get(), nullptr);
  editor.show();
  CDualFilesTreeView& tree = *editor.GetTree();
  EXPECT_EQ(editor.windowTitle().toStdString(), "Dual Layer Editor");
  EXPECT_TRUE(editor.Control(kSortRemaining)->isHidden());
  EXPECT_TRUE(editor.Control(kSortRemainingLabel)->isHidden());
  // The folder with its two files, then top.bin; the "." and ".." lines
  // make no item. y.bin, the list's only `b` line, is marked.
  ASSERT_EQ(tree.topLevelItemCount(), 2);
  EXPECT_EQ(ChildTexts(tree.topLevelItem(0)), (std::vector<std::string>{"x.bin", "y.bin"}));
  EXPECT_EQ(tree.topLevelItem(1)->text(0).toStdString(), "top.bin");
  EXPECT_EQ(tree.MarkedItem(), tree.topLevelItem(0)->child(1));
  // 6 entries: 12 + 0 + 512 with x.bin's 2 on layer 0; y.bin and top.bin
  // on layer 1.
  EXPECT_EQ(editor.GetPcLayer0(), 526);
  EXPECT_EQ(editor.GetPcLayer1(), 2048 + 6);
  // DVD-ROM: the project's tracks count for nothing.
  EXPECT_EQ(editor.GetLayer0(), 526);
  EXPECT_EQ(editor.GetLayer1(), 2054);
  EXPECT_EQ(editor.GetTotal(), 526 + 2054);
  // No dual-layer scene: "Opposite" off, "Parallel" ticked.
  EXPECT_EQ(Enabled(editor, {kSortShowBreak, kSortNoBreak, kSortOpposite, kSortParallel}),
            (std::vector<bool>{true, true, false, true}));
  EXPECT_TRUE(Checked(editor, kSortParallel));
  tree.setCurrentItem(tree.topLevelItem(0));
  EXPECT_FALSE(editor.Control(kSortSetBreak)->isEnabled());
  tree.setCurrentItem(tree.topLevelItem(1));
  Click(editor, kSortShowBreak);
  EXPECT_EQ(tree.currentItem(), tree.MarkedItem());
  facettetest::Grab(&editor, "dual-layer-editor");

  // Enhanced DVD: the video (all on layer 0 without a scene) joins layer 0.
  CDualLayerLayoutDlg enhanced(SLayoutPageSettings::kEnhancedDvd, MString::FromUtf8(list), database.Get(),
                               nullptr);
  EXPECT_EQ(enhanced.GetLayer0(), 7800 + 526);
  EXPECT_EQ(enhanced.GetLayer1(), 2054);

  // Without a list: an empty tree, no break.
  CDualLayerLayoutDlg none(SLayoutPageSettings::kDvdRom,
                           MString::FromUtf8(target.filePath("none.lst").toStdString()), database.Get(),
                           nullptr);
  EXPECT_EQ(none.GetTree()->topLevelItemCount(), 0);
  EXPECT_EQ(none.GetTotal(), 0);
  EXPECT_FALSE(none.Control(kSortShowBreak)->isEnabled());
}

TEST_F(SortEditorTest, LayoutSideOkWritesTheReorderedListOnlyWhenItFits) {
  const std::string list = WritePcList();
  std::ifstream before(list, std::ios::binary);
  const std::string original((std::istreambuf_iterator<char>(before)), {});
  CLayoutEditPage page;
  page.SetProject(database.Get());
  page.settings.formatKind = SLayoutPageSettings::kDvdRom;

  // A dual-layer scene with the opposite path and layer 1 the larger: the
  // author answers No, the editor stays open and nothing is stored.
  Disc()->SetLayerType(1);
  Disc()->SetTrackPath(1);
  Manager()->SetDualScene(kDomainTitle, TitleSet(1), b.scenes[0]);
  {
    ScriptedAnswerer answers;
    answers.Refuse();
    CDualLayerLayoutDlg editor(SLayoutPageSettings::kDvdRom, MString::FromUtf8(list), database.Get(), &page);
    editor.show();
    EXPECT_TRUE(Checked(editor, kSortOpposite));
    Drag(*editor.GetTree(), editor.GetTree()->topLevelItem(1), editor.GetTree()->topLevelItem(0), false);
    Click(editor, kSortOk);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_NE(editor.result(), QDialog::Accepted);
    ASSERT_FALSE(answers.asked.empty());
    editor.reject();
  }
  EXPECT_EQ(Disc()->GetLayerType(), 1);
  EXPECT_EQ(Disc()->GetTrackPath(), 1);
  EXPECT_EQ(Manager()->GetDualScene(), b.scenes[0]);
  std::ifstream after(list, std::ios::binary);
  EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), {}), original);

  // A single-layer project (which has no scene): top.bin moved before
  // the folder and y.bin before x.bin; OK fits, stores a dual layer on
  // the parallel path and writes the list in the new order.
  Disc()->SetLayerType(0);
  ASSERT_EQ(Manager()->GetDualScene(), nullptr);
  {
    ScriptedAnswerer answers;
    CDualLayerLayoutDlg editor(SLayoutPageSettings::kDvdRom, MString::FromUtf8(list), database.Get(), &page);
    editor.show();
    QApplication::processEvents();
    CDualFilesTreeView& tree = *editor.GetTree();
    Drag(tree, tree.topLevelItem(1), tree.topLevelItem(0), false);
    Drag(tree, tree.topLevelItem(1)->child(1), tree.topLevelItem(1)->child(0), false);
    EXPECT_EQ(tree.topLevelItem(0)->text(0).toStdString(), "top.bin");
    EXPECT_EQ(ChildTexts(tree.topLevelItem(1)), (std::vector<std::string>{"y.bin", "x.bin"}));
    // top.bin now before the break.
    EXPECT_EQ(editor.GetPcLayer0(), 526 - 2 + 6);
    EXPECT_EQ(editor.GetPcLayer1(), 2048 + 2);
    Click(editor, kSortOk);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_TRUE(answers.asked.empty());
  }
  EXPECT_EQ(Disc()->GetLayerType(), 1);
  EXPECT_EQ(Disc()->GetTrackPath(), 0);

  // The parser reads the new order back.
  struct Reader : CFileListParser {
    using CFileListParser::CFileListParser;
    std::vector<std::string> names;
    TreeItem AddDirectory(std::unique_ptr<FileListItem> entry, TreeItem) override {
      names.push_back(entry->name.ToUtf8());
      return nullptr;
    }
    TreeItem AddFile(std::unique_ptr<FileListItem> entry, TreeItem) override {
      names.push_back(entry->name.ToUtf8() + (entry->layerBreak ? " (b)" : ""));
      return nullptr;
    }
  } reader(MString::FromUtf8(list));
  reader.Parse();
  EXPECT_EQ(reader.names, (std::vector<std::string>{"top.bin", "sub", "y.bin (b)", "x.bin"}));
  EXPECT_EQ(reader.GetLayer1Size(), 2050);
  // Its summary line carries the 512 the whole parse leaves out.
  EXPECT_EQ(reader.GetLayer0Size(), 530 - 512);
  EXPECT_EQ(CFileListParser(MString::FromUtf8(list)).GetLayer0Size(), 530);

  // iconv reads the moved lines and "#DUAL" with the layer figures.
  const std::vector<std::string> lines = layouttest::IconvLinesFrom(list, 25);
  const auto source = [&](const char* relative) {
    std::string path = target.filePath(relative).toStdString();
    for (char& ch : path)
      if (ch == '/') ch = '\\';
    return path;
  };
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[0], layouttest::EntryText('f', source("pc/top.bin"), "\\top.bin"));
  EXPECT_EQ(lines[1], layouttest::EntryText('d', source("pc/sub"), "\\sub"));
  EXPECT_EQ(lines[4], layouttest::EntryText('b', source("pc/sub/y.bin"), "\\sub\\y.bin"));
  EXPECT_EQ(lines[5], layouttest::EntryText('f', source("pc/sub/x.bin"), "\\sub\\x.bin"));
  EXPECT_EQ(lines[6], "#DUAL 530 2050 3 3");
}

}  // namespace
