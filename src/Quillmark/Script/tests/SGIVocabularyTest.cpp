// Tests of the older script's keyword vocabularies: lookups both ways with
// the format's edge cases, and every table free of repeated numbers and
// keywords.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "MString.h"
#include "SGIVocabulary.h"
#include "UStringUtils.h"

namespace {

// A number without a keyword gives a null pointer, which must not reach the conversion to UTF-8.
// The marker also lets the tables below state "no keyword" as ordinary text.
std::string KeywordOrNone(const CSGIVocabulary& vocabulary, int32_t number) {
  const char16_t* keyword = vocabulary.ToKeyword(number);
  return keyword ? MString::ToUtf8(keyword) : "<none>";
}

TEST(SGIVocabulary, LookupsBothWaysWithTheFormatsEdgeCases) {
  using namespace SGIVocabulary;
  struct WordCase {
    // Held by reference, so the lookups run on the shared vocabularies themselves and not on
    // copies.
    const CSGIVocabulary& vocabulary;
    const char16_t* word;
    int32_t number;
  };
  // Case is ignored but the whole word must match: "PALx" and "PA" are both unknown. The odd
  // spellings are the words the format uses and must stay: kDisplayMode knows "Lettebox" as 2 and
  // does not know "Letterbox". A number holds only within its vocabulary, as "Letterbox" is 1 in
  // kLetterbox and 2 in kVideoManagerDisplayMode.
  const WordCase words[] = {
      {kVideoStandard, u"pal", 1},
      {kVideoStandard, u"Pal", 1},
      {kVideoStandard, u"PAL", 1},
      {kVideoStandard, u"ntsc", 0},
      {kVideoStandard, u"PALx", CSGIVocabulary::kUnknown},
      {kVideoStandard, u"PA", CSGIVocabulary::kUnknown},
      {kVideoStandard, u"", CSGIVocabulary::kUnknown},
      {kDisplayMode, u"Lettebox", 2},
      {kDisplayMode, u"Letterbox", CSGIVocabulary::kUnknown},
      {kLetterbox, u"Letterbox", 1},
      {kVideoManagerDisplayMode, u"Letterbox", 2},
      {kISRCGroup, u"None", 0},
      {kConversionRuleFlag, u"Mask", 65280},
      {kConversionRuleFlag, u"near", 16384},
      {kApplicationType, u"NotSpecified", 0},
      {kDisplayMode, u"NotSpecified", 3},
      {kAudioLanguageType, u"NotSpecifiled", 0},
      {kAudioLanguageType, u"NotSpecified", CSGIVocabulary::kUnknown},
      {kKeyVendor, u"NoVender", 0},
      {kFilmCameraMode, u"FileMode", 1},
      {kFrameRate, u"23.976", 2},
      {kVideoSize, u"720X576", 4},  // the "x" folds like a letter
      {kCellSeamlessType, u"DefaultSeamless", 0},
      {kSubpictureCodeExtension, u"ForcedCaption", 9},
      {kVideoStandard, u"P\u00C4L", CSGIVocabulary::kUnknown},
  };
  for (const WordCase& c : words) {
    EXPECT_EQ(c.vocabulary.FromKeyword(c.word), c.number)
        << c.vocabulary.GetName() << " \"" << MString::ToUtf8(c.word) << "\"";
  }
  // A null word is answered like an empty one, as unknown, and is not dereferenced.
  EXPECT_EQ(kVideoStandard.FromKeyword(nullptr), CSGIVocabulary::kUnknown);

  struct NumberCase {
    const CSGIVocabulary& vocabulary;
    int32_t number;
    const char* keyword;
  };
  // The keyword comes back in the table's own spelling and case, so 1 gives "PAL" however the
  // script wrote it. Numbers may start above 0 or have gaps: kSubpictureType has no 0, and
  // kSubpictureCodeExtension has no 4 although it has 9.
  const NumberCase numbers[] = {
      {kDisplayMode, 3, "NotSpecified"},
      {kDisplayMode, 4, "<none>"},
      {kISRCGroup, 0, "None"},
      {kISRCGroup, 5, "<none>"},
      {kVideoStandard, 1, "PAL"},
      {kVideoStandard, -50, "<none>"},
      {kSubpictureType, 0, "<none>"},
      {kSubpictureType, 1, "NotSpecifiled"},
      {kSubpictureCodeExtension, 4, "<none>"},
      {kConversionRuleFlag, 65280, "Mask"},
  };
  for (const NumberCase& c : numbers) {
    EXPECT_EQ(KeywordOrNone(c.vocabulary, c.number), c.keyword) << c.vocabulary.GetName() << " " << c.number;
  }
}

// Each vocabulary's numbers and keywords (ignoring case, as they are
// looked up) are distinct, so every lookup both ways has one answer; and
// every keyword leads back to its own number.
TEST(SGIVocabulary, NoVocabularyRepeatsANumberOrAKeyword) {
  // A vocabulary missing from All() would escape the checks below, so the count is fixed here and
  // has to change when one is added or removed.
  EXPECT_EQ(SGIVocabulary::All().size(), 51u);
  std::set<std::string> names;
  for (const CSGIVocabulary* vocabulary : SGIVocabulary::All()) {
    SCOPED_TRACE(vocabulary->GetName());
    // The second member of insert's result is false when the value was already in the set, which
    // is how repeats are found here and below.
    EXPECT_TRUE(names.insert(vocabulary->GetName()).second);
    // An empty vocabulary would pass the inner loop with nothing checked.
    EXPECT_FALSE(vocabulary->GetEntries().empty());
    // Made anew for each vocabulary, because different vocabularies may share numbers and
    // keywords.
    std::set<int32_t> numbers;
    std::set<std::string> keywords;
    for (const SSGIKeyword& entry : vocabulary->GetEntries()) {
      MString folded(entry.keyword);
      // Without folding, two entries such as "Pal" and "PAL" would count as distinct although a
      // lookup cannot tell them apart.
      folded.Change2Lower();
      EXPECT_TRUE(numbers.insert(entry.number).second) << entry.number;
      EXPECT_TRUE(keywords.insert(folded.ToUtf8()).second) << MString::ToUtf8(entry.keyword);
      EXPECT_EQ(vocabulary->FromKeyword(entry.keyword), entry.number);
      // Compares the text of the unfolded keyword, so the reverse lookup has to keep its case as
      // well.
      EXPECT_EQ(UStringUtils::strcmp(vocabulary->ToKeyword(entry.number), entry.keyword), 0);
    }
  }
}

}  // namespace
