// The row kind registry: a row for an entry comes from its own kind or the
// nearest parent kind that has one ('rtf ' gets the object row through
// 'blob', a kind with no row of its ancestors gets the general row); an
// entry kind the entry registry does not know, or a loop of parent kinds,
// gives no row; the show level and the entry reach the new row.
#include <gtest/gtest.h>

#include <memory>

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "PropertyDisplayMeta.h"
#include "PropertyEntry.h"
#include "PropertyEntryMeta.h"
#include "PropertyObject.h"
#include "ValuePropertyDisplay.h"

namespace {

// A row that remembers its show level and its kind.
class MarkedDisplay : public CPropertyDisplay {
 public:
  explicit MarkedDisplay(uint32_t kind) : mKind(kind) {}
  void SetShowLevel(int32_t level) override { mShowLevel = level; }
  uint32_t mKind;
  int32_t mShowLevel = -1;
};

CPropertyDisplay* NewObjectRow() { return new MarkedDisplay(PropertyKind("obj ")); }
CPropertyDisplay* NewNumericRow() { return new MarkedDisplay(PropertyKind("num ")); }

// An entry of whatever kind the test names.
class KindEntry : public CPropertyEntry {
 public:
  explicit KindEntry(uint32_t kind) : mKind(kind) {}
  uint32_t GetType() override { return mKind; }

 private:
  uint32_t mKind;
};

// The kind code of four characters given at run time.
uint32_t Code(const char* text) {
  uint32_t code = 0;
  for (int i = 0; i < 4; ++i) code = (code << 8) | static_cast<uint8_t>(text[i]);
  return code;
}

uint32_t RowKind(CPropertyDisplay* row) {
  if (!row) return 0;
  if (auto* marked = dynamic_cast<MarkedDisplay*>(row)) return marked->mKind;
  if (dynamic_cast<CObjectPropertyDisplay*>(row)) return PropertyKind("obj ");
  if (dynamic_cast<CGroupPropertyDisplay*>(row)) return PropertyKind("grp ");
  if (dynamic_cast<CBooleanPropertyDisplay*>(row)) return PropertyKind("bool");
  if (dynamic_cast<CEnumPropertyDisplay*>(row)) return PropertyKind("enum");
  if (dynamic_cast<CFontPropertyDisplay*>(row)) return PropertyKind("font");
  if (dynamic_cast<CTimecodePropertyDisplay*>(row)) return PropertyKind("time");
  if (dynamic_cast<CNumericPropertyDisplay*>(row)) return PropertyKind("num ");
  if (dynamic_cast<CStringPropertyDisplay*>(row)) return PropertyKind("text");
  return PropertyKind("gnrl");
}

TEST(PropertyDisplayMeta, RowsFallBackThroughTheEntryKindsParents) {
  RegisterPropertyEntryKinds();
  RegisterPropertyDisplayKinds();
  RegisterPropertyDisplayKinds();  // a second call adds nothing
  CPropertyDisplayMetaList& rows = CPropertyDisplayMetaList::GetMetaList();
  const int32_t before = rows.GetCount();
  ASSERT_NE(rows.GetMetaClass(PropertyKind("gnrl")), nullptr);
  {
    CPropertyDisplayMetaClass objectRow(PropertyKind("obj "), &NewObjectRow);
    // Shadowed by the engine's 'num ' row, registered first.
    CPropertyDisplayMetaClass numericRow(PropertyKind("num "), &NewNumericRow);
    EXPECT_EQ(rows.GetCount(), before + 2);
    // Two entry kinds whose parents form a loop.
    CPropertyEntryMetaClass loopA(PropertyKind("lpa "), PropertyKind("lpb "), nullptr);
    CPropertyEntryMetaClass loopB(PropertyKind("lpb "), PropertyKind("lpa "), nullptr);
    const struct {
      const char* kind;
      const char* row;  // "" for no row
    } cases[] = {
        {"gnrl", "gnrl"}, {"obj ", "obj "}, {"blob", "obj "}, {"rtf ", "obj "}, {"grp ", "grp "},
        {"enum", "enum"}, {"dble", "num "}, {"text", "text"}, {"font", "font"}, {"time", "time"},
        {"bool", "bool"}, {"fld ", "gnrl"}, {"zzzz", ""},     {"lpa ", ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE(c.kind);
      KindEntry entry(Code(c.kind));
      std::unique_ptr<CPropertyDisplay> row(rows.CreatePropertyDisplay(&entry, 3));
      if (!*c.row) {
        EXPECT_EQ(row, nullptr);
        continue;
      }
      ASSERT_NE(row, nullptr);
      EXPECT_EQ(RowKind(row.get()), Code(c.row));
      EXPECT_EQ(row->GetPropertyEntry(), &entry);
      if (auto* marked = dynamic_cast<MarkedDisplay*>(row.get())) {
        EXPECT_EQ(marked->mShowLevel, 3);
      }
    }
    EXPECT_EQ(rows.CreatePropertyDisplay(nullptr, 1), nullptr);
    std::unique_ptr<CPropertyDisplay> exact(rows.CreatePropertyDisplay(PropertyKind("num ")));
    EXPECT_EQ(RowKind(exact.get()), PropertyKind("num "));
    EXPECT_EQ(rows.CreatePropertyDisplay(PropertyKind("dble")), nullptr);  // no fall-back by kind alone
  }
  EXPECT_EQ(rows.GetCount(), before);
}

}  // namespace
