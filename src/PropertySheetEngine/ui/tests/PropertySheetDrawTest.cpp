// Drawing a property list on an offscreen host and grabbing it to PNG:
// every shown row has its light grey tag and value cells with their edge
// lines, group and object rows show their expand-box image centred in the
// cell, names and values are written in black inside their cells, a row
// that may not be shown takes no room and leaves no trace, a value cell
// under an open editor is left to the editor, whose own edges match the
// cell's, and a reference row shows its own image.
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "FacetteUiTestSupport.h"
#include "TestObjects.h"
#include "GroupPropertyDisplay.h"
#include "LattimerUiServices.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntryView.h"
#include "PropertyList.h"
#include "ScrollWindow.h"

namespace {

using facettetest::Canvas;
using facettetest::Table;

constexpr int kTagWidth = 120;
constexpr int kWidth = 300;
constexpr QRgb kRed = qRgb(255, 0, 0);
constexpr QRgb kGreen = qRgb(0, 160, 0);

// The list view's part the tests need: white behind the rows, which it
// draws from the top.
class SheetHost : public CScrollWindow {
 public:
  SheetHost() { SetBackground(kColorWhite, kDrawFill); }
  void OnDraw(QPainter* dc) override {
    if (list && list->GetPropertyDisplay()) list->GetPropertyDisplay()->Draw(dc, 0, 0, width());
  }
  CPropertyList* list = nullptr;
};

// True when some pixel of the rectangle is dark in every channel (text).
bool HasInk(const QImage& image, const QRect& rect) {
  for (int y = rect.top(); y <= rect.bottom(); ++y) {
    for (int x = rect.left(); x <= rect.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (qRed(p) < 100 && qGreen(p) < 100 && qBlue(p) < 100) return true;
    }
  }
  return false;
}

class SheetDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterEngineKinds();
    RegisterPropertyDisplayKinds();
    LattimerUiServices().objectRowImage = 290;
    LattimerUiServices().referenceRowImage = 292;
    sub.properties = {{7, K("text"), u"Seven"}};
    sub.texts[7] = MString(u"Deep");
    object.properties = {{2, K("bool"), u"Two"},       {11, K("text"), u"Eleven"},
                         {13, K("slng"), u"Thirteen"}, {98, K("text"), u"Hidden"},
                         {20, K("enum"), u"Colour"},   {21, K("font"), u"Face"},
                         {30, K("time"), u"Start"},    {5, K("obj "), u"Sub", &sub}};
    object.choices = {{1, u"Red"}, {2, u"Green"}};
    object.texts[11] = MString(u"Hello");
    object.texts[98] = MString(u"Secret");
    object.bytes[2] = {1};
    object.bytes[13] = {42, 0, 0, 0};
    host.resize(kWidth, 220);
    host.list = &list;
  }
  // The object from its root row, the sub-object expanded, laid out at the
  // host's width; no editor is open.
  CGroupPropertyDisplay* ShowAll() {
    list.SetObject(&object, K("self"), true);
    auto* root = dynamic_cast<CGroupPropertyDisplay*>(list.GetPropertyDisplay());
    if (!root) return nullptr;
    root->Expand(true, nullptr);
    for (CPropertyDisplay* child : root->GetChildren()) {
      if (child->GetPropertyEntry()->GetTag() == 5) child->Expand(true, nullptr);
    }
    list.SetWidth(kWidth);
    root->CalculateRect(0, 0);
    return root;
  }
  // The host grabbed to a PNG file and read back.
  QImage GrabViaPng() {
    facettetest::Grab(&host, "property_sheet");
    const QString path = dir.filePath(QStringLiteral("sheet.png"));
    EXPECT_TRUE(host.grab().save(path, "PNG"));
    QImage image(path);
    return image.convertToFormat(QImage::Format_RGB32);
  }

  const StServices services;
  QTemporaryDir dir;
  TestObject sub, object;
  SheetHost host;
  CPropertyList list;
};

TEST_F(SheetDrawing, GrabShowsEveryRowAsDrawn) {
  CGroupPropertyDisplay* root = ShowAll();
  ASSERT_NE(root, nullptr);
  // Root, six shown value rows of the object, the sub-object and its row;
  // the hidden row takes no room.
  ASSERT_EQ(list.GetHeight(), 9 * 20);
  const QImage image = GrabViaPng();
  ASSERT_EQ(image.size(), QSize(kWidth, 220));

  const QRgb light = Table(kColorLightGrey), mid = Table(kColorMiddleGrey), edge = Table(Color_Brush(20));
  const struct {
    int top;
    bool expandBox;
    bool valueInk;
  } rows[] = {
      {0, true, true},      // the object itself, its text as value
      {20, false, true},    // Two: "Yes"
      {40, false, true},    // Eleven: "Hello"
      {60, false, true},    // Thirteen: 42
      {80, false, false},   // Colour: no value
      {100, false, false},  // Face: no value
      {120, false, false},  // Start: no value
      {140, true, true},    // Sub
      {160, false, true},   // Seven: "Deep"
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.top);
    const int t = r.top;
    EXPECT_EQ(image.pixel(2, t + 2), light);              // tag cell
    EXPECT_EQ(image.pixel(10, t + 19), mid);              // tag bottom line
    EXPECT_EQ(image.pixel(kTagWidth - 1, t + 5), mid);    // column border
    EXPECT_EQ(image.pixel(kTagWidth, t + 5), edge);       // value left line
    EXPECT_EQ(image.pixel(kTagWidth + 30, t + 19), mid);  // value bottom line
    EXPECT_EQ(image.pixel(kWidth - 3, t + 10), light);    // value cell
    EXPECT_EQ(image.pixel(4, t + 3), light);              // the cell's free top line
    EXPECT_EQ(image.pixel(4, t + 4), r.expandBox ? kRed : light);
    EXPECT_EQ(image.pixel(19, t + 17), r.expandBox ? kRed : light);
    EXPECT_EQ(image.pixel(20, t + 10), light);
    EXPECT_TRUE(HasInk(image, QRect(26, t + 2, kTagWidth - 28, 16)));  // the name
    EXPECT_FALSE(HasInk(image, QRect(0, t, 25, 19)));
    EXPECT_EQ(HasInk(image, QRect(kTagWidth + 2, t + 2, kWidth - kTagWidth - 4, 16)), r.valueInk);
  }
  // Below the rows the host's own background.
  EXPECT_EQ(image.pixel(10, 205), qRgb(255, 255, 255));
}

TEST_F(SheetDrawing, OpenEditorsCoverTheValueCellWithTheSameEdges) {
  ASSERT_NE(ShowAll(), nullptr);
  list.StartStaticEdit(&host);
  const CPropertyDisplay* two = nullptr;
  for (CPropertyDisplay* child :
       dynamic_cast<CGroupPropertyDisplay*>(list.GetPropertyDisplay())->GetChildren()) {
    if (child->GetPropertyEntry()->GetTag() == 2) two = child;
  }
  ASSERT_NE(two, nullptr);
  ASSERT_NE(two->GetEditor(), nullptr);

  // The rows alone leave the value cells under editors undrawn.
  QImage rowsOnly = Canvas(kWidth, 220);
  {
    QPainter painter(&rowsOnly);
    list.GetPropertyDisplay()->Draw(&painter, 0, 0, kWidth);
  }
  EXPECT_EQ(rowsOnly.pixel(kTagWidth + 30, 30), qRgb(255, 255, 255));
  EXPECT_EQ(rowsOnly.pixel(2, 22), Table(kColorLightGrey));
  EXPECT_EQ(rowsOnly.pixel(kTagWidth + 30, 10), Table(kColorLightGrey));  // the root has no editor

  // The boolean editor's box sits one pixel inside its edges.
  const QImage image = GrabViaPng();
  EXPECT_EQ(image.pixel(kTagWidth, 25), Table(Color_Brush(20)));
  EXPECT_EQ(image.pixel(kTagWidth + 150, 39), Table(kColorMiddleGrey));
  list.StopStaticEdit();
}

TEST_F(SheetDrawing, HiddenRowIsNotDrawnAndImagesFollowTheRowKind) {
  object.properties = {{98, K("text"), u"Hidden"}, {5, K("obj "), u"Sub", &sub}};
  list.SetObject(&object, 98, true);
  QImage hidden = Canvas(kWidth, 40);
  {
    QPainter painter(&hidden);
    list.GetPropertyDisplay()->Draw(&painter, 0, 0, kWidth);
  }
  EXPECT_EQ(hidden, Canvas(kWidth, 40));

  // The same sub-object under an object row and under a reference row.
  list.SetObject(&object, 5, true);
  CPropertyEntry* entry = list.GetPropertyDisplay()->GetPropertyEntry();
  entry->Expand(false);
  const struct {
    bool reference;
    QRgb image;
  } cases[] = {{false, kRed}, {true, kGreen}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reference);
    CObjectPropertyDisplay object;
    CReferencePropertyDisplay reference;
    CPropertyDisplay* row = c.reference ? static_cast<CPropertyDisplay*>(&reference) : &object;
    row->SetPropertyEntry(entry);
    row->SetWidthValues(kTagWidth, kWidth);
    row->CalculateRect(0, 10);
    QImage canvas = Canvas(kWidth, 40);
    {
      QPainter painter(&canvas);
      row->Draw(&painter, 0, 10, kWidth);
    }
    EXPECT_EQ(canvas.pixel(4, 14), c.image);
    EXPECT_EQ(canvas.pixel(19, 27), c.image);
    EXPECT_EQ(canvas.pixel(4, 13), Table(kColorLightGrey));
    EXPECT_EQ(canvas.pixel(10, 5), qRgb(255, 255, 255));  // above the row
  }
}

}  // namespace
