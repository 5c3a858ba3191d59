// The parental pieces of an older workstation script: lists of (country,
// level) pairs, the records of "ParentalList" members, and the program-chain
// blocks of parental or multi-story playback. They are read and kept with
// their owners; only the pair lists of the video manager and the title
// sets are converted, by their owners.
//
// A country-level line is a country symbol of the DVD country table
// (upper case, compared exactly; "00" for "None"), "=" and an integer
// level; the pair keeps the country's name.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "MElement.h"
#include "MString.h"

class CSGIScriptFile;

class CCountryLevelList {
 public:
  // Appends the pair.
  void Add(const MString& countryName, int32_t level);
  // The first country name with its level; null and level -1 when empty.
  const MString* GetFirst(int32_t& level);
  // The next pair; null and -1 after the last.
  const MString* GetNext(int32_t& level);
  int32_t GetCount() const { return static_cast<int32_t>(mCountries.size()); }

  // One country-level line whose key has been read: false for a symbol
  // outside the table or a level that cannot be read; else the pair is
  // appended.
  bool ReadEntry(const MString& symbol, CSGIScriptFile& file);
  // Country-level lines up to "}"; the opening "{" may be missing. Reports
  // "syntax error at keyword(<symbol>)" for a line that fails and "syntax
  // error" for a key that cannot be read. 1, or 0 after the report.
  int32_t ReadBlock(CSGIScriptFile& file);

 private:
  const MString* At(size_t index, int32_t& level);

  std::vector<MString> mCountries;
  std::vector<int32_t> mLevels;
  size_t mCursor = 0;
};

// One "ParentalList" member: a country symbol and eight levels.
class MParentalList : public MElement {
 public:
  static constexpr int32_t kLevelCount = 8;

  MParentalList() : MElement(151) {}
  void Set(const MString& countrySymbol, const int16_t (&levels)[kLevelCount]);
  const MString& GetCountrySymbol() const { return mCountrySymbol; }
  int16_t GetLevel(int32_t index) const { return mLevels[index]; }

 private:
  MString mCountrySymbol;
  int16_t mLevels[kLevelCount] = {};
};

// A record of the country's symbol (the country given by its name) and
// the levels.
std::unique_ptr<MParentalList> MakeSGIParentalRecord(const MString& countryName,
                                                     const int16_t (&levels)[MParentalList::kLevelCount]);

// Reads the members of a "Parental" sub-block named by a country symbol:
// each "ParentalList" of eight levels goes to add with the country's name
// and the levels (a name that is no country symbol fails the member).
// 1, or 0 after a report.
int32_t ReadSGIParentalBlock(CSGIScriptFile& file,
                             const std::function<void(const MString&, const int16_t (&)[8])>& add);

// A block of program chains for parental or multi-story playback, with
// each chain's level per country.
class MPGCBlock : public MElement {
 public:
  MPGCBlock() : MElement(111) {}
  ~MPGCBlock() override;

  // "Interleave", "Interval", "BlockType", "PGC" after "IconPosition".
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override;

  int32_t GetPGCCount() const { return static_cast<int32_t>(mPGCNames.size()); }
  const MString& GetPGCName(int32_t index) const { return mPGCNames[index]; }
  CCountryLevelList& GetPGCLevels(int32_t index) { return *mPGCLevels[index]; }
  int32_t GetBlockType() const { return mBlockType; }
  bool IsInterleaved() const { return mInterleaved; }
  int32_t GetInterval() const { return mInterval; }

 private:
  int32_t ReadPGCEntry(CSGIScriptFile& file);

  std::vector<MString> mPGCNames;
  std::vector<std::unique_ptr<CCountryLevelList>> mPGCLevels;
  int32_t mBlockType = 0;
  bool mInterleaved = false;
  int32_t mInterval = 2;
};
