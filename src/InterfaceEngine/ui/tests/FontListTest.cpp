// The shared font list against fontconfig (fc-list, fc-query): only
// scalable families, every DejaVu family; exact look-ups; the font combo
// box.
#include "CustomComboBox.h"
#include "FacetteUiTestSupport.h"
#include "FontList.h"
#include "ButtonLogic.h"
#include "OutsideJudge.h"

#include <QPainter>
#include <QSet>

namespace {

// Every name of every scalable family (fc-list gives a family's names in
// several languages separated by commas).
QSet<QString> ScalableFamilies() {
  QSet<QString> names;
  for (const QString& line :
       facettetest::RunJudge("/usr/bin/fc-list", {":scalable=true", "family"}).split(u'\n')) {
    for (const QString& name : line.split(u',')) {
      if (!name.trimmed().isEmpty())
        names.insert(name.trimmed().replace(QStringLiteral("\\-"), QStringLiteral("-")));
    }
  }
  return names;
}

TEST(FontList, EveryFaceIsAScalableFamilyAndDejaVuIsThere) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/fc-list"), "fc-list");
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/fc-query"), "fc-query");
  const QSet<QString> scalable = ScalableFamilies();
  const CFontList* list = CFontList::GetFontList();
  ASSERT_GT(list->Count(), 0);
  for (int32_t i = 1; i <= list->Count(); ++i) {
    const SFontDescription* description = list->GetDescription(i);
    EXPECT_TRUE(scalable.contains(description->logFont.faceName))
        << description->logFont.faceName.toStdString();
    EXPECT_EQ(description->displayText, description->logFont.faceName + " (" + description->script + ")");
  }
  const QString files = facettetest::RunJudge("/usr/bin/dpkg-query", {"-L", "fonts-dejavu-core"});
  int dejavu = 0;
  for (const QString& file : files.split(u'\n')) {
    if (!file.endsWith(QStringLiteral(".ttf"))) continue;
    const QString family =
        facettetest::RunJudge("/usr/bin/fc-query", {"--format=%{family[0]}", file}).trimmed();
    ASSERT_FALSE(family.isEmpty()) << file.toStdString();
    ++dejavu;
    EXPECT_NE(list->FindFontDescription(family, CFontList::kAnsiCharset), nullptr) << family.toStdString();
  }
  EXPECT_GT(dejavu, 0);
}

TEST(FontList, LookUpsAreExact) {
  const CFontList* list = CFontList::GetFontList();
  ASSERT_NE(list->FindFontDescription(QStringLiteral("DejaVu Sans"), CFontList::kAnsiCharset), nullptr);
  EXPECT_EQ(list->FindFontDescription(QStringLiteral("dejavu sans"), CFontList::kAnsiCharset), nullptr);
  EXPECT_EQ(list->FindFontDescription(QStringLiteral("DejaVu Sans"), 3), nullptr);
  const QString text = CFontList::MakeFontText(QStringLiteral("DejaVu Sans"), QStringLiteral("Latin"));
  EXPECT_EQ(text, QStringLiteral("DejaVu Sans (Latin)"));
  ASSERT_NE(list->FindFontDescription(text), nullptr);
  EXPECT_EQ(list->FindFontDescription(text)->logFont.faceName, QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(list->FindFontDescription(text.toLower()), nullptr);
  // Set 0 always answers Tahoma; DejaVu Sans has Cyrillic, so set 204
  // answers a face that exists.
  EXPECT_EQ(list->FindFont(CFontList::kAnsiCharset), QStringLiteral("Tahoma"));
  EXPECT_NE(list->FindFont(CFontList::kRussianCharset), QStringLiteral("Tahoma"));
  EXPECT_NE(list->FindFontDescription(list->FindFont(CFontList::kRussianCharset), CFontList::kRussianCharset),
            nullptr);
  EXPECT_EQ(list->FindFont(250), QStringLiteral("Tahoma"));
}

TEST(FontList, ResetAndProcessFont) {
  CFontList list;
  SLogFont font;
  font.faceName = QStringLiteral("Face");
  font.charSet = CFontList::kGreekCharset;
  list.ProcessFont(font, QStringLiteral("Greek"));
  list.ProcessFont(font, QStringLiteral("Greek"));
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.FindFontDescription(QStringLiteral("Face (Greek)")), list.GetDescription(1));
  EXPECT_EQ(list.FindFont(CFontList::kGreekCharset), QStringLiteral("Face"));
  EXPECT_EQ(list.GetDescription(3), nullptr);
  list.Reset();
  EXPECT_EQ(list.Count(), 0);
}

TEST(FontDisplayComboBox, ListsTheSharedFontsAndSelects) {
  CFontDisplayComboBox box;
  box.resize(200, 24);
  EXPECT_TRUE(box.IsOwnerDrawn());
  EXPECT_EQ(box.MeasureItem(), QSize(180, 17));
  box.LoadFontNames();
  const CFontList* list = CFontList::GetFontList();
  ASSERT_EQ(box.count(), list->Count());
  EXPECT_EQ(box.itemText(0), list->GetDescription(1)->displayText);
  box.SelectFont(QStringLiteral("DejaVu Sans"), CFontList::kAnsiCharset);
  EXPECT_EQ(box.currentText(), QStringLiteral("DejaVu Sans (Latin)"));
  box.SelectFont(QStringLiteral("No Such Face"), CFontList::kAnsiCharset);
  EXPECT_EQ(box.currentText(), QStringLiteral("DejaVu Sans (Latin)"));

  // Selected items are black with white text; texts not in the list are
  // not drawn.
  QImage canvas = facettetest::Canvas(180, 17);
  QPainter dc(&canvas);
  box.DrawItem(&dc, box.currentIndex(), kItemSelected, QRect(0, 0, 180, 17));
  dc.end();
  int white = 0;
  for (int x = 0; x < 180; ++x)
    for (int y = 0; y < 17; ++y) white += qGray(canvas.pixel(x, y)) > 200;
  EXPECT_GT(white, 10);
  EXPECT_EQ(canvas.pixel(179, 0), qRgb(0, 0, 0));
  canvas.fill(Qt::red);
  dc.begin(&canvas);
  box.DrawItem(&dc, 0, 0, QRect(0, 0, 180, 17), QStringLiteral("Not a font"));
  dc.end();
  for (int x = 0; x < 180; ++x)
    for (int y = 0; y < 17; ++y) ASSERT_EQ(canvas.pixel(x, y), qRgb(255, 255, 255));
}

}  // namespace
