// Colour palettes: the default table, finding a colour, setting slots,
// copying and comparing, the default palette of a project, shared names,
// and a palette stored and read back.
#include "ooTestClasses.h"

#include "OColorPalette.h"
#include "ooIterator.h"
#include "ooObjectCache.h"

#include "PropertyEntry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Ids = std::vector<uint32_t>;

class Palettes : public ooDatabaseTest {
 protected:
  OColorPalette* MakePalette() {
    return dynamic_cast<OColorPalette*>(ooObj::CreateHeld(kOColorPaletteClassId));
  }
};

TEST_F(Palettes, ANewPaletteHoldsTheDefaultTable) {
  const int16_t table[16][3] = {{0, 0, 255},     {255, 0, 0},     {0, 0, 0},     {255, 255, 255},
                                {0, 255, 0},     {255, 0, 255},   {255, 255, 0}, {0, 125, 125},
                                {125, 125, 125}, {225, 225, 225}, {125, 0, 0},   {0, 125, 0},
                                {0, 0, 125},     {222, 0, 255},   {222, 125, 0}, {125, 0, 125}};
  TZuzSwizzler<OColorPalette> palette(MakePalette());
  for (int32_t i = 0; i < 16; ++i) {
    ORGBColor* color = palette->GetColor(i);
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->GetRed(), table[i][0]) << i;
    EXPECT_EQ(color->GetGreen(), table[i][1]) << i;
    EXPECT_EQ(color->GetBlue(), table[i][2]) << i;
  }
  EXPECT_EQ(palette->GetColor(16), nullptr);
  EXPECT_EQ(palette->GetColor(-1), nullptr);
  EXPECT_EQ(palette->FindColorIndex(255, 255, 255), 3);
  EXPECT_EQ(palette->FindColorIndex(1, 2, 3), 0);
  EXPECT_TRUE(palette->IsInstanceOf(kOElementClassId));
}

TEST_F(Palettes, SetColorCopiesAndAnnounces) {
  TZuzSwizzler<OColorPalette> palette(MakePalette());
  ooBroadcasts heard;
  palette->AddListener(&heard);
  TZuzSwizzler<ORGBColor> color(ORGBColor::New());
  color->SetRed(10);
  EXPECT_FALSE(palette->SetColor(16, color.Get()));
  EXPECT_TRUE(heard.ids.empty());
  const ORGBColor same(*palette->GetColor(5));
  EXPECT_TRUE(palette->SetColor(5, &same));  // an equal colour still announces
  EXPECT_EQ(heard.ids, Ids{0x20C02F49});
  EXPECT_TRUE(palette->SetColor(6, color.Get()));
  EXPECT_EQ(palette->GetColor(6)->GetRed(), 10);
  EXPECT_NE(palette->GetColor(6), color.Get());  // the palette keeps its own

  TZuzSwizzler<OColorPalette> other(MakePalette());
  EXPECT_FALSE(other->IsSameAs(*palette.Get()));
  other->CopyColors(*palette.Get());
  EXPECT_TRUE(other->IsSameAs(*palette.Get()));
  for (int32_t i = 0; i < 16; ++i) EXPECT_NE(other->GetColor(i), palette->GetColor(i));
}

TEST_F(Palettes, TheProjectKeepsOneDefaultPaletteAndSharedNames) {
  ooInstallTestDiscRoot root;
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  OColorPalette* first = OColorPalette::GetDefaultPalette(database.Get());
  ASSERT_NE(first, nullptr);
  char16_t name[256];
  EXPECT_EQ(std::u16string(first->GetName(name)), u"DefaultPalette");
  EXPECT_EQ(OColorPalette::GetDefaultPalette(database.Get()), first);

  OColorPalette* a = OColorPalette::Create(database.Get(), u"Menu");
  OColorPalette* b = OColorPalette::Create(database.Get(), u"Menu");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(std::u16string(a->GetName(name)), u"Menu");
  EXPECT_EQ(std::u16string(b->GetName(name)), u"Menu");
  std::unique_ptr<ooIterator> walk(OColorPalette::NewIterator(database.Get(), nullptr, true, -1));
  int32_t count = 0;
  for (ooObj* item = ooIterator::SafeCurrent(walk.get()); item; item = ooIterator::SafeNext(walk.get()))
    ++count;
  EXPECT_EQ(count, 3);
  OColorPalette::Delete(database.Get(), b);
  walk.reset(OColorPalette::NewIterator(database.Get(), nullptr, true, -1));
  count = 0;
  for (ooObj* item = ooIterator::SafeCurrent(walk.get()); item; item = ooIterator::SafeNext(walk.get()))
    ++count;
  EXPECT_EQ(count, 2);
  EXPECT_EQ(OColorPalette::NewIterator(nullptr, nullptr, true, -1), nullptr);
  walk.reset();
  ooObjectHolder::Clear();
  CloseFile(database);
}

TEST_F(Palettes, APaletteIsStoredWithItsColours) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  int32_t paletteId = 0;
  {
    TZuzSwizzler<OColorPalette> palette(MakePalette());
    palette->SetName(u"Stored", false, false);
    ooObj::InsertIntoDatabase(database.Get(), palette.Get());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    // A slot set after the first commit reaches the file too.
    TZuzSwizzler<ORGBColor> color(ORGBColor::New());
    color->SetRed(12);
    color->SetGreen(34);
    color->SetBlue(56);
    palette->SetColor(9, color.Get());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    paletteId = palette->GetObjectID();
  }
  ooObjectHolder::Clear();
  EXPECT_EQ(CloseFile(database), 0);
  database = OpenFile();
  auto* palette = dynamic_cast<OColorPalette*>(
      ooObj::FindObjectDeep(database.Get(), kOColorPaletteClassId, paletteId, false));
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(palette->FindColorIndex(255, 255, 255), 3);
  EXPECT_EQ(palette->FindColorIndex(12, 34, 56), 9);
  EXPECT_EQ(palette->GetColor(9)->GetParent(), palette);
  ooObjectHolder::Clear();
  CloseFile(database);
}

}  // namespace
