// The colour conversion rules of the sub-picture encoder: rule texts, the
// rule file, the channel words and their comparison symbols, and the
// matching of one pixel.
#include "ConversionRules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "MString.h"
#include "MessageAction.h"
#include "RuleLines.h"

namespace {

// The position in this list is the rule's number: ParseRule stores it as the rule's code and
// FormatRule uses it to find the name.
const char* const kRuleNames[CConversionRules::kRuleCount] = {"BG", "PA", "E1", "E2"};

// A channel word holds the reference value in its low byte and the comparison in the bits of
// kCompareMask.
bool ChannelPasses(uint16_t word, uint8_t v) {
  const uint8_t k = static_cast<uint8_t>(word & 0xFF);
  switch (word & CConversionRules::kCompareMask) {
    case CConversionRules::kRedundant:
      return true;
    case CConversionRules::kEqual:
      return v == k;
    case CConversionRules::kLessThan:
      return v < k;
    case CConversionRules::kGreaterThan:
      return v > k;
    default:
      // The "&" comparison passes when value and reference share a bit: with k = 128, 200 passes
      // and 100 does not. Zero shares no bits, so it gets a case of its own and passes only for k
      // = 0, which in turn accepts nothing but 0.
      return v != 0 ? (v & k) != 0 : k == 0;
  }
}

bool IsRule(int rule) { return rule >= 0 && rule < CConversionRules::kRuleCount; }

// Masking keeps a value out of the comparison bits; 300 becomes 44.
uint16_t Word(uint16_t compare, int value) { return static_cast<uint16_t>(compare | (value & 0xFF)); }

// The words of a normalised rule text (split at its single spaces).
std::vector<std::u16string> RuleWords(const std::u16string& text) {
  std::vector<std::u16string> words;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(u' ', start);
    if (end == std::u16string::npos) end = text.size();
    // Empty words are dropped, so ParseRule may look at the first character of any word without
    // checking its length.
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

// A decimal number (sign allowed) from the start of the word; the value
// is held within the range of an int.
bool ReadRuleNumber(const std::u16string& word, long& value) {
  size_t i = (!word.empty() && (word[0] == u'-' || word[0] == u'+')) ? 1 : 0;
  const size_t first = i;
  long magnitude = 0;
  for (; i < word.size() && word[i] >= u'0' && word[i] <= u'9'; ++i) {
    magnitude = std::min<long>(magnitude * 10 + (word[i] - u'0'), INT_MAX);
  }
  // A sign alone is no number. Characters after the digits are ignored, so "12)" reads as 12.
  if (i == first) return false;
  value = word[0] == u'-' ? -magnitude : magnitude;
  return true;
}

}  // namespace

CConversionRules::CConversionRules() {
  // The built-in rules come first because the rule file only replaces the rules it names; the
  // others keep these values.
  SetBuiltInRules();
  const char* range = std::getenv("COLOR_CONV_NEAR_RANGE");
  // strtol would also take leading blanks and a sign. Asking for a digit first leaves mNearRange
  // as it was for text such as "-5".
  if (range && *range >= '0' && *range <= '9') {
    const long value = std::strtol(range, nullptr, 10);
    mNearRange = value > INT_MAX ? INT_MAX : static_cast<int>(value);
  }
  ApplyRuleFile();
}

void CConversionRules::SetBuiltInRules() {
  // Green is kRedundant in each rule, so only red and blue decide: bit 7 in both is BG, both 0 is
  // PA, red bit 7 with blue 0 is E1, and the reverse is E2. Red 100 with blue 0 fits none and
  // falls back to the background in MatchPixel.
  const int values[kRuleCount][3] = {{128, 255, 128}, {0, 0, 0}, {128, 0, 0}, {0, 0, 128}};
  for (int i = 0; i < kRuleCount; ++i) {
    mRules[i] =
        SRule{{Word(kAnd, values[i][0]), Word(kRedundant, values[i][1]), Word(kAnd, values[i][2])}, i};
  }
}

// Lines that do not parse are skipped without a message, and a later line for the same rule
// replaces an earlier one.
void CConversionRules::ApplyRuleFile() {
  const char* path = std::getenv("CONVERSION_RULE");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return;  // no rule file: the rules stay as they are
  char line[128];
  while (std::fgets(line, sizeof line, file)) ParseRule(line, false);
  std::fclose(file);
}

bool CConversionRules::ParseRule(const char* text, bool report) {
  if (!text) return false;
  // Rule texts are ASCII; other bytes are kept as characters of their own
  // code, which match nothing a rule holds.
  std::u16string wide;
  // The unsigned cast keeps a byte such as 0x80 at 0x80; a signed char would widen to 0xFF80. Text
  // beyond kMaxLine is cut off.
  for (const char* p = text; *p && wide.size() < RuleLines::kMaxLine; ++p)
    wide += static_cast<unsigned char>(*p);
  return ParseRule(wide.c_str(), report);
}

bool CConversionRules::ParseRule(const char16_t* text, bool report) {
  if (!text) return false;
  // "name ( red green blue  symbol symbol symbol )" after normalisation:
  // blanks and commas are single spaces, "(" is followed by a space (it may
  // stay on the name, as in "BG(") and the text ends at ")".
  const std::vector<std::u16string> words =
      RuleWords(RuleLines::NormaliseLine(RuleLines::SkipBlanks(text), false));
  if (words.empty()) return false;
  std::u16string name = words[0];
  size_t next = 1;
  if (name.size() > 1 && name.back() == u'(') {
    name.pop_back();
  } else if (next < words.size() && words[next] == u"(") {
    ++next;
  }
  int code = -1;
  // Names of one character are refused before any comparison. StartsWithNoCase reports a match
  // with 0, not with true.
  for (int i = 0; i < kRuleCount && name.size() >= 2; ++i) {
    if (RuleLines::StartsWithNoCase(name.c_str(), MString::FromUtf8(kRuleNames[i]).c_str()) == 0) code = i;
  }
  if (code < 0) {
    if (report) {
      MString message;
      message.Format(u"Error: Unknown Pixel name. (Name: %s)\n", name.c_str());
      CMessageAction::Error(nullptr, message);
    }
    return false;
  }
  long values[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c, ++next) {
    if (next >= words.size() || !ReadRuleNumber(words[next], values[c])) return false;
  }
  // The changes go into a copy that is stored only once all three symbols are read, so a broken
  // text leaves the rule in force untouched.
  SRule rule = mRules[code];
  for (int c = 0; c < 3; ++c, ++next) {
    if (next >= words.size() || words[next][0] == u')') return false;
    // Only the first character of the word counts. Non-ASCII becomes '?', which CompareCode takes
    // as "&".
    const char symbol[2] = {words[next][0] < 0x80 ? static_cast<char>(words[next][0]) : '?', 0};
    rule.word[c] = Word(CompareCode(symbol), static_cast<int>(values[c] & 0xFF));
  }
  rule.code = code;
  mRules[code] = rule;
  return true;
}

// The search begins at the rule that matched last and wraps round: from 2 it tries 2, 3, 0, 1.
// Neighbouring pixels of one colour are thus matched at once, but where rules overlap the result
// depends on the pixels before. A pixel that matches nothing leaves the starting point alone.
int CConversionRules::MatchPixel(uint8_t red, uint8_t green, uint8_t blue) {
  for (int n = 0; n < kRuleCount; ++n) {
    const int i = (mStartRule + n) % kRuleCount;
    const SRule& r = mRules[i];
    if (ChannelPasses(r.word[0], red) && ChannelPasses(r.word[1], green) && ChannelPasses(r.word[2], blue)) {
      mStartRule = i;
      return r.code;
    }
  }
  return mRules[kBackground].code;
}

bool CConversionRules::SetValues(int rule, int red, int green, int blue) {
  if (!IsRule(rule)) return false;
  const int values[3] = {red, green, blue};
  // The comparison is put back with the new value, so values and comparisons can be set in either
  // order.
  for (int c = 0; c < 3; ++c) mRules[rule].word[c] = Word(mRules[rule].Compare(c), values[c]);
  return true;
}

bool CConversionRules::SetCompare(int rule, int red, int green, int blue) {
  if (!IsRule(rule)) return false;
  const int codes[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    // A code with bits outside the mask, negative ones included, becomes kAnd; otherwise it could
    // overwrite the value in the low byte.
    const uint16_t compare = (codes[c] & ~int{kCompareMask}) != 0 ? kAnd : static_cast<uint16_t>(codes[c]);
    mRules[rule].word[c] = Word(compare, mRules[rule].Value(c));
  }
  return true;
}

// These are the whole channel words, comparison bits included, so a caller that wants the plain
// number must mask the low byte.
bool CConversionRules::GetValues(int rule, uint16_t& red, uint16_t& green, uint16_t& blue) const {
  if (!IsRule(rule)) return false;
  red = mRules[rule].word[0];
  green = mRules[rule].word[1];
  blue = mRules[rule].word[2];
  return true;
}

bool CConversionRules::GetCompare(int rule, uint16_t& red, uint16_t& green, uint16_t& blue) const {
  if (!IsRule(rule)) return false;
  red = mRules[rule].Compare(0);
  green = mRules[rule].Compare(1);
  blue = mRules[rule].Compare(2);
  return true;
}

// The rule is looked up by its code, and the text has the form ParseRule reads, for example "BG (
// 128 255 128   & X & )" for the built-in background. For an unknown code the text stays unchanged
// and an error is reported.
int CConversionRules::FormatRule(int code, MString& text) const {
  for (int i = 0; i < kRuleCount; ++i) {
    const SRule& r = mRules[i];
    if (r.code != code) continue;
    const MString name = MString::FromUtf8(kRuleNames[i]);
    MString symbols[3];
    for (int c = 0; c < 3; ++c) symbols[c] = MString::FromUtf8(CompareName(r.Compare(c)));
    text.Format(u"%s ( %d %d %d   %s %s %s )", name, r.Value(0), r.Value(1), r.Value(2), symbols[0],
                symbols[1], symbols[2]);
    return 0;
  }
  MString message;
  message.Format(u"Error: Unknown mapping rule. (rule_No: %d)", code);
  CMessageAction::Error(nullptr, message);
  return -1;
}

const char* CConversionRules::CompareName(int code) {
  switch (code) {
    case kRedundant:
      return "X";
    case kEqual:
      return "=";
    case kLessThan:
      return "<";
    case kGreaterThan:
      return ">";
    default:
      return "&";
  }
}

// The inverse of CompareName. A null or empty symbol and any unknown one give kAnd, matching the
// "&" that CompareName returns by default.
uint16_t CConversionRules::CompareCode(const char* symbol) {
  switch (symbol ? symbol[0] : '\0') {
    case '<':
      return kLessThan;
    case '=':
      return kEqual;
    case '>':
      return kGreaterThan;
    case 'X':
      return kRedundant;
    default:
      return kAnd;
  }
}
