// Readers shared by the older script's block readers.
#include "SGIMemberReaders.h"

#include "MStringList.h"
#include "SGIScriptBody.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"

namespace {

// Gives the older script's block readers their shared steps: matching keys without regard to case,
// reading vocabulary words, and reading sub-blocks through a callback. ReadSGISubBlock consumes
// the header and passes on to ReadSGISubBlockMembers, which wraps the callback in this adapter so
// that the general block procedure can call it for a member key. The value readers answer 1 or 0
// and print nothing themselves, while a bad header is reported here.
class CSGIFunctionMembers : public ISGIScriptMembers {
 public:
  explicit CSGIFunctionMembers(const SGIMemberReader& member) : mMember(member) {}
  int32_t ReadMember(const MString& key, CSGIScriptFile& file) override { return mMember(key, file); }

 private:
  // Held by reference, so the function must outlive the adapter; ReadSGISubBlockMembers keeps the
  // adapter for a single call.
  const SGIMemberReader& mMember;
};

// The position in this array is the entry number that SGIConversionEntryOf answers.
constexpr const char16_t* kSGIConversionEntries[] = {u"Background", u"Pattern", u"Emphasis1", u"Emphasis2"};

}  // namespace

bool IsSGIKeyword(const MString& key, const char16_t* keyword) {
  return strcasecmp(key.c_str(), keyword) == 0;
}

int32_t SGINumberedKey(const MString& key, const char16_t* prefix, int32_t first, int32_t last) {
  // Whole keywords are compared, so "UOP03" does not count as 3. Since 0 means no match, first has
  // to be above 0.
  for (int32_t n = first; n <= last; ++n) {
    MString keyword;
    keyword.Format(u"%s%d", prefix, n);
    if (IsSGIKeyword(key, keyword.c_str())) return n;
  }
  return 0;
}

int32_t SGIUserOperationKey(const MString& key, int32_t last) {
  // Tested apart because a 0 from SGINumberedKey could not be told from a failed match.
  if (IsSGIKeyword(key, u"UOP0")) return 0;
  const int32_t n = SGINumberedKey(key, u"UOP", 1, last);
  return n > 0 ? n : -1;
}

int32_t ReadSGIEnumWord(CSGIScriptFile& file, const CSGIVocabulary& vocabulary, int32_t& value) {
  MString word;
  if (file.ReadWord(word) != 1) return 0;
  const int32_t number = vocabulary.FromKeyword(word.c_str());
  if (number == CSGIVocabulary::kUnknown) return 0;
  value = number;
  return 1;
}

int32_t ReadSGIKeyText(CSGIScriptFile& file, MString& text) {
  file.SetLineHidden(true);
  // A refusal returns with the line still hidden, because the block's report is printed only after
  // this return.
  if (file.ReadQuotedText(text) != 1) return 0;
  file.SetLineHidden(false);
  return 1;
}

int32_t SGIConversionEntryOf(const MString& key) {
  for (int32_t entry = 0; entry < 4; ++entry)
    if (IsSGIKeyword(key, kSGIConversionEntries[entry])) return entry;
  return -1;
}

int32_t ReadSGIConversionEntry(CSGIScriptFile& file, int32_t (&values)[6]) {
  MStringList items;
  // The count is checked first, so the index below cannot run past values[5].
  if (file.ReadNameList(items) != 1 || items.GetSize() != 6) return 0;
  int32_t i = 0;
  for (MString* item = items.GetHead(); item; item = items.GetNext(), ++i) {
    if (i < 3) {
      values[i] = UStringUtils::atoi(item->c_str());
      continue;
    }
    values[i] = SGIVocabulary::kConversionRuleFlag.FromKeyword(item->c_str());
    // The entries before the refused word have already been overwritten, so values is usable only
    // after a 1.
    if (values[i] == CSGIVocabulary::kUnknown) return 0;
  }
  return 1;
}

int32_t ReadSGISubBlock(CSGIScriptFile& file, MString* name, const SGIMemberReader& member) {
  if (name) {
    if (file.ReadBlockName(*name) != 1) {
      file.PrintSyntaxError(u"syntax error");
      return 0;
    }
  } else if (file.SkipWhiteSpaceAndChar(u'{') < 0) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  return ReadSGISubBlockMembers(file, member);
}

int32_t ReadSGISubBlockMembers(CSGIScriptFile& file, const SGIMemberReader& member) {
  CSGIFunctionMembers members(member);
  return ReadSGIScriptMembers(file, members);
}
