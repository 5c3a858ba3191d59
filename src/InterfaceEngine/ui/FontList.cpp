// CFontList: installed scalable fonts from the font database.
#include "FontList.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QList>
#include <QSet>
#include <QStringList>

#include <memory>

namespace {

// Character-set numbers of the writing systems that have one. Latin
// stands for every Latin set (Western, Central European, Turkish, Baltic
// share the Latin writing system here).
struct SCharsetScript {
  uint8_t charSet;
  QFontDatabase::WritingSystem system;
};

constexpr SCharsetScript kCharsetScripts[] = {
    {CFontList::kAnsiCharset, QFontDatabase::Latin},
    {CFontList::kSymbolCharset, QFontDatabase::Symbol},
    {CFontList::kShiftJisCharset, QFontDatabase::Japanese},
    {CFontList::kHangulCharset, QFontDatabase::Korean},
    {CFontList::kGb2312Charset, QFontDatabase::SimplifiedChinese},
    {CFontList::kBig5Charset, QFontDatabase::TraditionalChinese},
    {CFontList::kGreekCharset, QFontDatabase::Greek},
    {CFontList::kVietnameseCharset, QFontDatabase::Vietnamese},
    {CFontList::kHebrewCharset, QFontDatabase::Hebrew},
    {CFontList::kArabicCharset, QFontDatabase::Arabic},
    {CFontList::kRussianCharset, QFontDatabase::Cyrillic},
    {CFontList::kThaiCharset, QFontDatabase::Thai},
};

// The family's own name. Where two foundries ship a family of one name,
// the font database lists it once per foundry as "Family [Foundry]", a
// name fontconfig and the font records know nothing of; the family's own
// name resolves to whichever foundry's faces the font configuration
// prefers.
QString FamilyName(const QString& listed) {
  const qsizetype bracket = listed.lastIndexOf(QStringLiteral(" ["));
  return bracket > 0 && listed.endsWith(u']') ? listed.left(bracket) : listed;
}

// A real outline family: scalable, not private, and not one of the
// database's generic names ("Sans Serif", "Monospace" ...), which resolve
// to another family (the font matched names its foundry as the list
// does).
bool IsListedFamily(const QString& family) {
  if (!QFontDatabase::isSmoothlyScalable(family) || QFontDatabase::isPrivateFamily(family)) return false;
  QFont font(family);
  font.setStyleStrategy(QFont::NoFontMerging);
  return FamilyName(QFontInfo(font).family()) == family;
}

}  // namespace

CFontList::CFontList() : LList(sizeof(SFontDescription*), 0) {}

CFontList::~CFontList() { Reset(); }

CFontList* CFontList::GetFontList() {
  static const std::unique_ptr<CFontList> list = [] {
    auto made = std::make_unique<CFontList>();
    made->LoadFontNames();
    return made;
  }();
  return list.get();
}

void CFontList::LoadFontNames() {
  Reset();
  // Each family once per character set, whatever foundries ship it.
  QSet<QString> seen;
  const auto firstTime = [&seen](const QString& family, uint8_t charSet) {
    const QString key = QString::number(charSet) + u' ' + family;
    if (seen.contains(key)) return false;
    seen.insert(key);
    return true;
  };
  for (const SCharsetScript& entry : kCharsetScripts) {
    for (const QString& name : QFontDatabase::families(entry.system)) {
      const QString family = FamilyName(name);
      if (!IsListedFamily(family) || !firstTime(family, entry.charSet)) continue;
      SLogFont font;
      font.charSet = entry.charSet;
      font.pitchAndFamily = QFontDatabase::isFixedPitch(family) ? 1 : 2;
      font.outPrecision = 3;
      font.clipPrecision = 2;
      font.quality = 1;
      font.faceName = family;
      ProcessFont(font, QFontDatabase::writingSystemName(entry.system));
    }
  }
  // Families written only in systems without a character-set number.
  for (const QString& name : QFontDatabase::families()) {
    const QString family = FamilyName(name);
    if (!IsListedFamily(family)) continue;
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    bool listed = false;
    for (const SCharsetScript& entry : kCharsetScripts) listed = listed || systems.contains(entry.system);
    if (listed || !firstTime(family, kDefaultCharset)) continue;
    SLogFont font;
    font.charSet = kDefaultCharset;
    font.pitchAndFamily = QFontDatabase::isFixedPitch(family) ? 1 : 2;
    font.faceName = family;
    ProcessFont(font, systems.isEmpty() ? QFontDatabase::writingSystemName(QFontDatabase::Any)
                                        : QFontDatabase::writingSystemName(systems.first()));
  }
}

void CFontList::ProcessFont(const SLogFont& logFont, const QString& script) {
  auto* description = new SFontDescription{logFont, script, MakeFontText(logFont.faceName, script)};
  AddFontDescription(description);
}

void CFontList::AddFontDescription(SFontDescription* description) {
  if (!description) return;
  InsertItemsAt(1, GetCount() + 1, &description);
}

SFontDescription* CFontList::GetDescription(int32_t index) const {
  if (index < 1 || index > GetCount()) return nullptr;
  SFontDescription* description = nullptr;
  PeekItem(index, &description);
  return description;
}

SFontDescription* CFontList::FindFontDescription(const QString& displayText) const {
  for (int32_t i = 1; i <= GetCount(); ++i) {
    SFontDescription* description = GetDescription(i);
    if (description->displayText == displayText) return description;
  }
  return nullptr;
}

SFontDescription* CFontList::FindFontDescription(const QString& face, uint8_t charSet) const {
  for (int32_t i = 1; i <= GetCount(); ++i) {
    SFontDescription* description = GetDescription(i);
    if (description->logFont.faceName == face && description->logFont.charSet == charSet) return description;
  }
  return nullptr;
}

QString CFontList::FindFont(uint8_t charSet) const {
  if (charSet != kAnsiCharset) {
    for (int32_t i = 1; i <= GetCount(); ++i) {
      const SFontDescription* description = GetDescription(i);
      if (description->logFont.charSet == charSet) return description->logFont.faceName;
    }
  }
  return QStringLiteral("Tahoma");
}

QString CFontList::MakeFontText(const QString& face, const QString& script) {
  return face + QStringLiteral(" (") + script + QStringLiteral(")");
}

void CFontList::Reset() {
  for (int32_t i = 1; i <= GetCount(); ++i) delete GetDescription(i);
  RemoveItemsAt(GetCount(), 1);
}
