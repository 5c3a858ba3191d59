// The in-place editors of the application's rows over a small project:
// the rectangle's four fields (X1 and Y1 taken back on Enter or focus
// loss, X2 and Y2 only shown), the contrast and colour lists (two colour
// choices changed before one commit are both stored), the path editors
// (read-only, changed only by a browse), the conversion editor (its
// comparisons and its colour), the chapter-break editor (listing, adding
// and removing breaks), and the icon row's drawing.
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ApplicationDisplayKinds.h"
#include "ApplicationEntryViews.h"
#include "ApplicationPropertyDisplays.h"
#include "ChapterBreaksEntryView.h"
#include "ChapterBreaksPropertyEntry.h"
#include "ConversionEntryView.h"
#include "DrawButton.h"
#include "ObjectControls.h"
#include "EntryField.h"
#include "FacetteUiTestSupport.h"
#include "FileDialogWin.h"
#include "FilepathPropertyEntry.h"
#include "OConversion.h"
#include "OIcon.h"
#include "OVideo.h"
#include "OVideoBreak.h"
#include "OPoint.h"
#include "ORGBColor.h"
#include "PropertyEntry.h"
#include "ScriptedAnswerer.h"
#include "ScrollWindow.h"
#include "ValueObjectPropertyEntry.h"
#include "seProjectTest.h"

namespace {

// The owner of the value objects: every property may change.
class EditorsOwner : public CPropertyObject {
 public:
  bool CanModify(CPropertyEntry*, uint32_t) override { return true; }
};

class RowEditors : public seProjectTest {
 protected:
  void SetUp() override {
    seProjectTest::SetUp();
    RegisterApplicationDisplayKinds();
    host.resize(400, 200);
    host.show();
  }
  void TearDown() override {
    UnregisterApplicationDisplayKinds();
    seProjectTest::TearDown();
  }
  template <class T>
  TZuzSwizzler<T> Make(int32_t classId) {
    TZuzSwizzler<T> object(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
    if (object.Get()) ooObj::InsertIntoDatabase(database.Get(), object.Get());
    return object;
  }
  // A row of the kind over the object (whose owner lets it change), its
  // editor open in the host.
  template <class Entry, class Row>
  std::unique_ptr<Row> OpenRow(Entry& entry, CPropertyObject* object) {
    if constexpr (std::is_base_of_v<CObjectPropertyEntry, Entry>) entry.SetParent(&owner);
    entry.SetObject(object);
    auto row = std::make_unique<Row>();
    row->SetPropertyEntry(&entry);
    row->SetWidthValues(120, 380);
    row->CalculateRect(0, 0);
    row->ActivateEdit(&host);
    return row;
  }
  static void Commit(QWidget* field, bool byFocus) {
    if (byFocus) {
      QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(field, &out);
    } else {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(field, &press);
      QApplication::sendEvent(field, &release);
    }
  }
  static std::string Text(const CEntryField* field) { return field ? field->text().toStdString() : "(none)"; }

  CScrollWindow host;
  EditorsOwner owner;
};

TEST_F(RowEditors, ARectangleShowsItsEdgesAndTakesBackOnlyItsPosition) {
  auto rect = Make<ORect>(kORectClassId);
  ASSERT_NE(rect.Get(), nullptr);
  rect->SetX(10, true);
  rect->SetY(20, true);
  rect->SetWidth(100, true);
  rect->SetHeight(50, true);
  CRectPropertyEntry entry;
  auto row = OpenRow<CRectPropertyEntry, CRectPropertyDisplay>(entry, rect.Get());
  auto* editor = dynamic_cast<CRectPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->isVisible());
  EXPECT_EQ(editor->geometry(), QRect(120, 0, 380 - 120, 40));
  // X1 (id 2), Y1 (1), X2 (4), Y2 (3).
  EXPECT_EQ(Text(editor->GetField(2)), "10");
  EXPECT_EQ(Text(editor->GetField(1)), "20");
  EXPECT_EQ(Text(editor->GetField(4)), "109");
  EXPECT_EQ(Text(editor->GetField(3)), "69");

  const struct {
    const char* what;
    int32_t field;
    const char* typed;
    bool byFocus;
    int16_t x, y;
  } commits[] = {
      {"new X1 with Enter", 2, "30", false, 30, 20}, {"new Y1 by leaving the field", 1, "45", true, 30, 45},
      {"X2 is not taken", 4, "500", false, 30, 45},  {"Y2 is not taken", 3, "7", true, 30, 45},
      {"no digits give 0", 2, "abc", false, 0, 45},
  };
  for (const auto& c : commits) {
    SCOPED_TRACE(c.what);
    editor->GetField(c.field)->setText(QString::fromLatin1(c.typed));
    Commit(editor->GetField(c.field), c.byFocus);
    EXPECT_EQ(rect->GetLeft(), c.x);
    EXPECT_EQ(rect->GetTop(), c.y);
    EXPECT_EQ(rect->GetWidth(), 100);
    EXPECT_EQ(rect->GetHeight(), 50);
    // A commit that changes nothing shows the stored values again.
    if (c.field == 4 || c.field == 3) {
      EXPECT_EQ(Text(editor->GetField(c.field)), c.field == 4 ? "129" : "94");
    }
  }

  // Only the rectangle's own members refresh its row: a selection change
  // leaves a half-typed value, a change of X shows the stored one.
  editor->GetField(2)->setText(QStringLiteral("77"));
  row->RefreshDisplay(&host, 10);
  row->RefreshDisplay(&host, kOPointYId + 0x1000);
  EXPECT_EQ(Text(editor->GetField(2)), "77");
  row->RefreshDisplay(&host, kOPointXId);
  EXPECT_EQ(Text(editor->GetField(2)), "0");
}

TEST_F(RowEditors, ContrastAndColourListsSelectTheStoredLevels) {
  auto contrast = Make<OContrast>(kOContrastClassId);
  auto color = Make<OColor>(kOColorClassId);
  ASSERT_TRUE(contrast.Get() && color.Get());
  contrast->SetBackground(15);
  contrast->SetPattern(0);
  color->SetBackground(0);
  CContrastPropertyEntry contrastEntry;
  CColorPropertyEntry colorEntry;
  auto contrastRow = OpenRow<CContrastPropertyEntry, CContrastPropertyDisplay>(contrastEntry, contrast.Get());
  auto colorRow = OpenRow<CColorPropertyEntry, CColorPropertyDisplay>(colorEntry, color.Get());
  auto* contrasts = dynamic_cast<CContrastPropertyEntryView*>(contrastRow->GetEditor());
  auto* colors = dynamic_cast<CColorPropertyEntryView*>(colorRow->GetEditor());
  ASSERT_TRUE(contrasts && colors);
  const struct {
    const char* what;
    QComboBox* list;
    const char* shown;
    int count;
  } lists[] = {
      {"contrast 15", contrasts->GetList(0), "100 %", 16},
      {"contrast 0", contrasts->GetList(1), "0 %", 16},
      {"colour index 0", colors->GetList(0), "1", 16},
  };
  for (const auto& l : lists) {
    SCOPED_TRACE(l.what);
    EXPECT_EQ(l.list->currentText().toStdString(), l.shown);
    EXPECT_EQ(l.list->count(), l.count);
  }
  EXPECT_EQ(contrasts->GetList(0)->itemText(1).toStdString(), "7 %");
  EXPECT_EQ(contrasts->GetList(0)->itemText(8).toStdString(), "53 %");
  EXPECT_EQ(contrasts->GetList(0)->geometry(), QRect(200, 10, 40, contrasts->GetList(0)->height()));
  ASSERT_NE(dynamic_cast<CColorComboBox*>(colors->GetList(0)), nullptr);
  EXPECT_NE(static_cast<CColorComboBox*>(colors->GetList(0))->GetPalette(), nullptr);

  // Pattern and emphasis 2 chosen; only the second pick commits.
  colors->GetList(1)->setCurrentIndex(9);
  colors->GetList(3)->setCurrentIndex(14);
  emit colors->GetList(3)->activated(14);
  EXPECT_EQ(color->GetLevel(1), 9);
  EXPECT_EQ(color->GetLevel(3), 14);
  EXPECT_EQ(color->GetLevel(0), 0);
}

// An object with one file path that answers false for a path it already
// holds, as the data model's setters do.
constexpr uint32_t kEditorsPathId = 1;
class EditorsPathHolder : public CPropertyObject {
 public:
  bool GetPropertyName(uint32_t id, MString& name) const override {
    name = u"File";
    return id == kEditorsPathId;
  }
  bool GetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    if (id != kEditorsPathId) return false;
    *static_cast<MString*>(value) = path;
    return true;
  }
  bool SetPropertyValue(CPropertyEntry*, uint32_t id, void* value) override {
    const MString& given = *static_cast<const MString*>(value);
    if (id != kEditorsPathId || given == path) return false;
    path = given;
    return true;
  }
  bool CanModify(CPropertyEntry*, uint32_t) override { return true; }
  MString path = u"/media/stored.m2v";
};

// A file dialog whose modal run picks the path (or cancels when empty).
class ScriptedFileDialog : public MFileDialogWin {
 public:
  explicit ScriptedFileDialog(QString pick) : mPick(std::move(pick)) {}
  int runs = 0;

 protected:
  int RunModal(QFileDialog& dialog) override {
    ++runs;
    if (mPick.isEmpty()) return QDialog::Rejected;
    dialog.selectFile(mPick);
    return QDialog::Accepted;
  }

 private:
  QString mPick;
};

TEST_F(RowEditors, APathChangesOnlyThroughABrowse) {
  EditorsPathHolder holder;
  CFilepathPropertyEntry entry;
  entry.SetTag(kEditorsPathId);
  auto row = OpenRow<CFilepathPropertyEntry, CFilepathPropertyDisplay>(entry, &holder);
  auto* editor = dynamic_cast<CFilePathPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_TRUE(editor->GetEdit()->isReadOnly());
  EXPECT_EQ(editor->GetEdit()->toPlainText().toStdString(), "/media/stored.m2v");
  EXPECT_EQ(editor->GetButton()->text().toStdString(), "...");

  // Typing does nothing to a read-only edit.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QApplication::sendEvent(editor->GetEdit(), &key);
  EXPECT_EQ(editor->GetEdit()->toPlainText().toStdString(), "/media/stored.m2v");

  const QString picked = QDir::tempPath() + QStringLiteral("/quillmark-picked.m2v");
  QFile file(picked);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const struct {
    const char* what;
    QString pick;
    std::string stored;
  } browses[] = {
      {"cancelled", QString(), "/media/stored.m2v"},
      {"a file chosen", picked, picked.toStdString()},
      {"the stored file again", picked, picked.toStdString()},
  };
  for (const auto& b : browses) {
    SCOPED_TRACE(b.what);
    editor->SetFileDialog(std::make_unique<ScriptedFileDialog>(b.pick));
    editor->GetButton()->click();
    EXPECT_EQ(holder.path.ToUtf8(), b.stored);
    EXPECT_EQ(editor->GetEdit()->toPlainText().toStdString(), b.stored);
  }
  // The same path committed again: the row answers false.
  EXPECT_FALSE(row->GetDataSelf());

  // Not accepting: the button opens nothing.
  auto dialog = std::make_unique<ScriptedFileDialog>(QStringLiteral("/elsewhere.m2v"));
  ScriptedFileDialog* watched = dialog.get();
  editor->SetFileDialog(std::move(dialog));
  editor->StopAccepting();
  editor->GetButton()->click();
  EXPECT_EQ(watched->runs, 0);
  QFile::remove(picked);
}

TEST_F(RowEditors, AListRowsEditorShowsTheEntrysListBesideItsButtons) {
  ooObj* chains = Title(0)->GetPGCList();
  CInteractiveListPropertyEntry entry;
  auto row = OpenRow<CInteractiveListPropertyEntry, CInteractiveListPropertyDisplay>(entry, chains);
  auto* editor = dynamic_cast<CInteractiveListPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetList()->GetRootObject(), static_cast<CPropertyObject*>(chains));
  // A 260 x 40 editor: the list, then the 32-pixel strip of buttons.
  EXPECT_EQ(editor->GetList()->geometry(), QRect(0, 0, 228, 40));
  EXPECT_EQ(editor->GetAddButton()->geometry(), QRect(228, 0, 32, 20));
  EXPECT_EQ(editor->GetRemoveButton()->geometry(), QRect(228, 20, 32, 20));
  EXPECT_EQ(editor->GetAddButton()->property("controlId").toInt(), 1);
  EXPECT_EQ(editor->GetRemoveButton()->property("controlId").toInt(), 2);
  editor->GetAddButton()->click();  // nothing to do in the plain list editor
  EXPECT_EQ(editor->GetString().ToUtf8(), "Error");
  EXPECT_TRUE(row->GetDataSelf());
}

TEST_F(RowEditors, AnIconRowDrawsTheIconCentredOnceItHasPixels) {
  auto icon = Make<OIcon>(kOIconClassId);
  ASSERT_NE(icon.Get(), nullptr);
  CIconPropertyEntry entry;
  entry.SetObject(icon.Get());
  auto draw = [](CPropertyDisplay& row) {
    QImage image(300, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    row.Draw(&painter, 0, 0, 300);
    return image;
  };
  CPropertyDisplay plain;
  plain.SetPropertyEntry(&entry);
  plain.SetHeight(60);
  plain.SetWidthValues(120, 300);
  plain.CalculateRect(0, 0);
  CIconPropertyDisplay row;
  row.SetPropertyEntry(&entry);
  row.SetWidthValues(120, 300);
  row.CalculateRect(0, 0);
  // Width 0: the base row only, and no picture made.
  EXPECT_EQ(draw(row), draw(plain));
  EXPECT_EQ(row.GetImage(), nullptr);

  // A fresh row over a 5 x 3 red icon (rows not a multiple of 4 bytes).
  std::vector<unsigned char> pixels(5 * 3 * 3);
  for (size_t i = 0; i < pixels.size(); i += 3) pixels[i] = 255;
  icon->SetPixels(pixels.data(), 5, 3);
  CIconPropertyDisplay drawn;
  drawn.SetPropertyEntry(&entry);
  drawn.SetWidthValues(120, 300);
  drawn.CalculateRect(0, 0);
  const QImage image = draw(drawn);
  ASSERT_NE(drawn.GetImage(), nullptr);
  // The icon's own pixels (it keeps 2 bits a channel).
  std::vector<unsigned char> kept(5 * 3 * 3);
  unsigned short w = 0;
  unsigned short h = 0;
  icon->GetPixels(kept.data(), w, h);
  const QRgb red = qRgb(kept[0], kept[1], kept[2]);
  const int centreX = 120 + (180 - 5) / 2;
  const int centreY = (60 - 3) / 2;
  for (int y = centreY; y < centreY + 3; ++y)
    for (int x = centreX; x < centreX + 5; ++x) EXPECT_EQ(image.pixel(x, y), red) << x << "," << y;
  EXPECT_NE(image.pixel(centreX - 1, centreY + 1), red);
  // Built once: the same picture after another drawing.
  const CImage* first = drawn.GetImage();
  draw(drawn);
  EXPECT_EQ(drawn.GetImage(), first);
}

// A code none of the four comparisons shows as "n/a", which stores 0x100;
// a chosen colour is stored and repaints the background at once.
TEST_F(RowEditors, AConversionShowsItsComparisonsAndPaintsItsColour) {
  auto rule = Make<OConversion>(kOConversionClassId);
  ASSERT_NE(rule.Get(), nullptr);
  rule->SetRed(0x800);
  rule->SetGreen(0x1000);
  rule->SetBlue(0x200);
  CConversionPropertyEntry entry;
  auto row = OpenRow<CConversionPropertyEntry, CConversionPropertyDisplay>(entry, rule.Get());
  auto* editor = dynamic_cast<CConversionPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  const char* shown[3] = {"n/a", "<", "and"};
  for (int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(editor->GetList(i)->currentText().toStdString(), shown[i]) << i;
    EXPECT_EQ(editor->GetList(i)->property("controlId").toInt(), i + 1);
    EXPECT_EQ(editor->GetList(i)->count(), 5);
  }
  EXPECT_EQ(editor->GetList(1)->geometry().topLeft(), QPoint(80, 10));
  EXPECT_EQ(editor->GetColorButton()->geometry(), QRect(200, 10, 40, 20));
  EXPECT_EQ(editor->GetString().ToUtf8(), "Error");

  editor->GetList(1)->setCurrentIndex(4);
  emit editor->GetList(1)->activated(4);
  EXPECT_EQ(rule->GetRed(), 0x100);
  EXPECT_EQ(rule->GetGreen(), 0x100);
  EXPECT_EQ(rule->GetBlue(), 0x200);

  // Not accepting: the button asks nothing.
  int asked = 0;
  editor->SetColorChooser([&](QWidget*, QColor& color) {
    ++asked;
    color = QColor(10, 200, 30);
    return true;
  });
  editor->StopAccepting();
  editor->GetColorButton()->click();
  EXPECT_EQ(asked, 0);
  editor->StartAccepting();
  (void)editor->grab();
  EXPECT_TRUE(editor->HasBrush());
  editor->GetColorButton()->click();
  EXPECT_EQ(asked, 1);
  ORGBColor* color = rule->GetRGBColor();
  ASSERT_NE(color, nullptr);
  EXPECT_EQ((std::vector<int>{color->GetRed(), color->GetGreen(), color->GetBlue()}),
            (std::vector<int>{10, 200, 30}));
  EXPECT_FALSE(editor->HasBrush());
  const QImage picture = editor->grab().toImage();
  for (const QPoint& at : {QPoint(5, 5), QPoint(100, 35), QPoint(250, 2)})
    EXPECT_EQ(QColor(picture.pixel(at)), QColor(10, 200, 30)) << at.x() << "," << at.y();
  if (const char* folder = std::getenv("QM_GRAB_DIR"); folder && *folder)
    picture.save(QString::fromUtf8(folder) + "/conversion-editor.png");
}

// A place-holder video of two minutes from 01:00:00:00 at 30 frames a
// second (its first break at the start) with breaks at the seconds given.
OVideo* AddBreaksVideo(CZuzDatabaseBase* database, std::vector<TZuzSwizzler<ooObj>>& kept,
                       const std::vector<uint16_t>& seconds) {
  auto* video = dynamic_cast<OVideo*>(ooObj::CreateHeld(kOVideoClassId));
  if (!video) return nullptr;
  kept.emplace_back(video);
  ODataGroup::GetRoot(database)->AddData(video);
  CDuration span;
  span.SetResolution(kResolutionNTSC);
  span.SetDropType(kNonDrop);
  span.SetStartTime(CTimecode(1, 0, 0, 0, kFrameType30));
  span.SetDuration(CTimecode(0, 2, 0, 0, kFrameType30));
  video->SetDurationRecord(span);
  video->SetPlaceHolder(true, false);
  kept.emplace_back(video->GetFirstChapterBreak());
  for (uint16_t second : seconds) {
    CTimecode time(1, 0, second, 0, kFrameType30);
    kept.emplace_back(video->AddChapterBreakAt(time));
  }
  return video;
}

std::vector<std::string> BreakTimes(OVideo* video) {
  std::vector<std::string> times;
  ooOrderedList* list = video->GetChapterBreakList();
  for (int32_t i = 0; list && i < list->GetCount(); ++i) {
    MString text;
    if (auto* mark = dynamic_cast<OVideoBreak*>(list->GetObjectAt(i))) mark->GetTimecode().GetTime(text);
    times.push_back(text.ToUtf8());
  }
  return times;
}

// The list shows the breaks' times; the remove button asks first and
// takes only the selected breaks; the add button reads the typed time at
// the video's own rate.
TEST_F(RowEditors, AChapterBreakRowsEditorListsAddsAndRemovesBreaks) {
  std::vector<TZuzSwizzler<ooObj>> kept;
  OVideo* video = AddBreaksVideo(database.Get(), kept, {10, 20, 30, 40});
  ASSERT_NE(video, nullptr);
  CChapterBreaksPropertyEntry entry;
  auto row = OpenRow<CChapterBreaksPropertyEntry, CChapterBreaksPropertyDisplay>(
      entry, video->GetChapterBreakList());
  auto* editor = dynamic_cast<CChapterBreaksPropertyEntryView*>(row->GetEditor());
  ASSERT_NE(editor, nullptr);
  auto* list = dynamic_cast<CChapterBreaksListControl*>(editor->GetList());
  ASSERT_NE(list, nullptr);
  std::vector<std::string> lines;
  for (int32_t i = 0; i < list->GetItemCount(); ++i)
    lines.push_back(list->GetModel()->item(i, 0)->text().toStdString());
  const std::vector<std::string> all = {"01:00:00:00", "01:00:10:00", "01:00:20:00", "01:00:30:00",
                                        "01:00:40:00"};
  EXPECT_EQ(lines, all);
  EXPECT_EQ(list->GetModel()->headerData(0, Qt::Horizontal).toString().toStdString(), "Time");

  ScriptedAnswerer answers;
  for (int32_t i : {1, 2, 4}) list->SelectItem(i);
  answers.Refuse();
  editor->GetRemoveButton()->click();
  EXPECT_EQ(BreakTimes(video), all);
  ASSERT_EQ(answers.asked.size(), 1u);
  EXPECT_EQ(answers.asked[0].kind, kAskYesNo);
  EXPECT_EQ(answers.asked[0].icon, kAskIconExclamation);
  EXPECT_EQ(answers.asked[0].text.ToUtf8(), "Are you sure you want to remove selected chapter break(s)?");
  answers.Accept();
  editor->GetRemoveButton()->click();
  EXPECT_EQ(BreakTimes(video), (std::vector<std::string>{"01:00:00:00", "01:00:30:00"}));

  answers.Answer(u"01:00:10;05");
  editor->GetAddButton()->click();
  ASSERT_EQ(answers.asked.size(), 3u);
  EXPECT_EQ(answers.asked[2].title.ToUtf8(), "Add Chapter Break");
  EXPECT_EQ(answers.asked[2].text.ToUtf8(), "Enter the time code where you want to add a chapter break.");
  EXPECT_EQ(BreakTimes(video), (std::vector<std::string>{"01:00:00:00", "01:00:10:05", "01:00:30:00"}));
  OVideoBreak* added = video->FindBreakAt(CTimecode(1, 0, 10, 5, kFrameType30));
  ASSERT_NE(added, nullptr);
  EXPECT_EQ(added->GetTimecode().GetFrameType(), kFrameType30);
  // Cancelled: nothing added.
  answers.Answer(u"01:00:50:00", false);
  editor->GetAddButton()->click();
  EXPECT_EQ(BreakTimes(video).size(), 3u);
}

}  // namespace
