// The shared font list against fontconfig (fc-list, fc-query): only
// scalable families, every DejaVu family, a family that two foundries ship
// once by its own name; exact look-ups; the font combo box.
#include "CustomComboBox.h"
#include "FacetteUiTestSupport.h"
#include "FontList.h"
#include "ButtonLogic.h"
#include "OutsideJudge.h"

#include <QMap>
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

// The scalable families fontconfig knows from more than one foundry (the
// URW base-35 fonts come as Type 1 and as OpenType faces of two
// foundries), by their first name.
QSet<QString> FamiliesOfSeveralFoundries() {
  QMap<QString, QSet<QString>> foundries;
  for (const QString& line :
       facettetest::RunJudge("/usr/bin/fc-list", {":scalable=true", "family", "foundry"}).split(u'\n')) {
    const qsizetype colon = line.lastIndexOf(QStringLiteral(":foundry="));
    if (colon <= 0) continue;
    const QString family =
        line.left(colon).split(u',').first().trimmed().replace(QStringLiteral("\\-"), QStringLiteral("-"));
    foundries[family].insert(line.mid(colon + 9).trimmed());
  }
  QSet<QString> several;
  for (auto it = foundries.cbegin(); it != foundries.cend(); ++it)
    if (it.value().size() > 1) several.insert(it.key());
  return several;
}

TEST(FontList, AFamilyOfTwoFoundriesIsListedOnceByItsOwnName) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent("/usr/bin/fc-list"), "fc-list");
  const QSet<QString> several = FamiliesOfSeveralFoundries();
  QM_REQUIRE_JUDGE(!several.isEmpty(), "a font family of two foundries (fonts-urw-base35)");
  const CFontList* list = CFontList::GetFontList();
  QSet<QString> seen;
  for (int32_t i = 1; i <= list->Count(); ++i) {
    const SLogFont& font = list->GetDescription(i)->logFont;
    EXPECT_FALSE(font.faceName.contains(u'[')) << font.faceName.toStdString();
    const QString key = QString::number(font.charSet) + u' ' + font.faceName;
    EXPECT_FALSE(seen.contains(key)) << key.toStdString();
    seen.insert(key);
  }
  for (const QString& family : several) {
    bool listed = false;
    for (int32_t i = 1; i <= list->Count(); ++i)
      listed = listed || list->GetDescription(i)->logFont.faceName == family;
    EXPECT_TRUE(listed) << family.toStdString();
  }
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
