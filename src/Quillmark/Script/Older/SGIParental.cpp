// Country-level lists, parental records and program-chain blocks of the
// older script.
#include "SGIParental.h"

#include <algorithm>

#include "DvdTables.h"
#include "SGIMemberReaders.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"

namespace {

// Reads the parental parts of the script: country and level pairs, eight-level parental records,
// and blocks of program chains with levels per country. Country symbols are looked up in the DVD
// country table and kept as names, and MakeSGIParentalRecord turns a name back into a symbol.
// MPGCBlock reads a CCountryLevelList for each of its chains, while ReadSGIParentalBlock hands its
// levels to a callback and stores nothing.
void ReportSGIKey(CSGIScriptFile& file, const char16_t* format, const MString& key) {
  MString message;
  message.Format(format, key);
  file.PrintSyntaxError(message);
}

}  // namespace

// ---- CCountryLevelList -------------------------------------------------------------

void CCountryLevelList::Add(const MString& countryName, int32_t level) {
  // Both vectors grow together, since one index addresses the name and its level.
  mCountries.push_back(countryName);
  mLevels.push_back(level);
}

const MString* CCountryLevelList::At(size_t index, int32_t& level) {
  mCursor = index;
  if (index >= mCountries.size()) {
    level = -1;
    return nullptr;
  }
  level = mLevels[index];
  return &mCountries[index];
}

const MString* CCountryLevelList::GetFirst(int32_t& level) { return At(0, level); }

const MString* CCountryLevelList::GetNext(int32_t& level) {
  // The cursor is held at the size: with two pairs it goes 0, 1, 2 and then stays at 2, where At
  // answers null and level -1.
  return At(std::min(mCursor + 1, mCountries.size()), level);
}

bool CCountryLevelList::ReadEntry(const MString& symbol, CSGIScriptFile& file) {
  const char16_t* name = UDvdCountry::GetCountryName(symbol.c_str());
  if (!name) return false;
  int32_t level = 0;
  // The pair is added only after both parts were read, so a failed line leaves no half entry.
  if (file.ReadInteger(level) != 1) return false;
  Add(MString(name), level);
  return true;
}

int32_t CCountryLevelList::ReadBlock(CSGIScriptFile& file) {
  if (file.SkipWhiteSpaceAndChar(u'{') < 0) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) {
      file.PrintSyntaxError(u"syntax error");
      return 0;
    }
    // The closing brace arrives as a key, so it has to be tested before the country look-up.
    if (key == u"}") return 1;
    if (!ReadEntry(key, file)) {
      ReportSGIKey(file, u"syntax error at keyword(%s)", key);
      // Pairs read before the failing line stay in the list.
      return 0;
    }
  }
}

// ---- MParentalList ----------------------------------------------------------------------

void MParentalList::Set(const MString& countrySymbol, const int16_t (&levels)[kLevelCount]) {
  mCountrySymbol = countrySymbol;
  std::copy(std::begin(levels), std::end(levels), mLevels);
}

std::unique_ptr<MParentalList> MakeSGIParentalRecord(const MString& countryName,
                                                     const int16_t (&levels)[MParentalList::kLevelCount]) {
  auto record = std::make_unique<MParentalList>();
  const char16_t* symbol = UDvdCountry::GetCountrySymbol(countryName.c_str());
  // A name without a symbol still yields a record, with an empty symbol.
  record->Set(MString(symbol ? symbol : u""), levels);
  return record;
}

int32_t ReadSGIParentalBlock(CSGIScriptFile& file,
                             const std::function<void(const MString&, const int16_t (&)[8])>& add) {
  MString symbol;
  // The callback captures symbol by reference; ReadSGISubBlock fills it from the header before the
  // first member is read.
  return ReadSGISubBlock(file, &symbol, [&](const MString& key, CSGIScriptFile& in) -> int32_t {
    // -1 marks an unknown key, as distinct from the 0 of a known key with a bad value.
    if (strcasecmp(key.c_str(), u"ParentalList") != 0) return -1;
    // A name that is no country symbol fails the member on its own line.
    const char16_t* name = UDvdCountry::GetCountryName(symbol.c_str());
    if (!name) return 0;
    int16_t levels[MParentalList::kLevelCount] = {};
    if (in.ReadIntegerVector(levels, MParentalList::kLevelCount) != 1) return 0;
    add(MString(name), levels);
    return 1;
  });
}

// ---- MPGCBlock ------------------------------------------------------------------------------

MPGCBlock::~MPGCBlock() = default;

int32_t MPGCBlock::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  // Only a negative answer means the base class does not know the key; its 0 is a failure and must
  // not fall through to the tests below.
  if (base >= 0) return base;
  const char16_t* text = key.c_str();
  // Any answer but 1 becomes 0, so a failed read cannot be mistaken for the -1 of an unknown key.
  if (strcasecmp(text, u"Interleave") == 0) return file.ReadBoolean(mInterleaved) == 1 ? 1 : 0;
  if (strcasecmp(text, u"Interval") == 0) return file.ReadInteger(mInterval) == 1 ? 1 : 0;
  if (strcasecmp(text, u"BlockType") == 0)
    return ReadSGIEnumWord(file, SGIVocabulary::kPGCBlockType, mBlockType);
  if (strcasecmp(text, u"PGC") == 0) return ReadPGCEntry(file);
  return -1;
}

int32_t MPGCBlock::ReadPGCEntry(CSGIScriptFile& file) {
  auto levels = std::make_unique<CCountryLevelList>();
  MString name;
  if (file.ReadBlockName(name) != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  // The name read its "{": the lines follow.
  if (levels->ReadBlock(file) != 1) return 0;
  // Name and levels are stored only once the block was read to its end, which keeps the two
  // vectors in step for access by index.
  mPGCNames.push_back(name);
  mPGCLevels.push_back(std::move(levels));
  return 1;
}
