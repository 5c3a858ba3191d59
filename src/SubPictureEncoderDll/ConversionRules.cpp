// The colour conversion rules of the sub-picture encoder: rule texts, the
// rule file, the channel words and their comparison symbols, and the
// matching of one pixel.
#include "ConversionRules.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "MString.h"
#include "MessageAction.h"

namespace {

const char* const kRuleNames[CConversionRules::kRuleCount] = {"BG", "PA", "E1", "E2"};

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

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
      return v != 0 ? (v & k) != 0 : k == 0;
  }
}

bool IsRule(int rule) { return rule >= 0 && rule < CConversionRules::kRuleCount; }

uint16_t Word(uint16_t compare, int value) { return static_cast<uint16_t>(compare | (value & 0xFF)); }

// Splits a rule text into its items: blanks, tabs and commas separate, an
// opening parenthesis is an item of its own, reading stops after the
// closing parenthesis.
std::vector<std::string> RuleItems(const std::string& text) {
  std::vector<std::string> items;
  std::string item;
  auto flush = [&] {
    if (!item.empty()) items.push_back(item);
    item.clear();
  };
  for (char c : text) {
    if (c == ' ' || c == '\t' || c == ',' || c == '\r' || c == '\n') {
      flush();
    } else if (c == '(') {
      flush();
      items.emplace_back("(");
    } else {
      item += c;
      if (c == ')') break;
    }
  }
  flush();
  return items;
}

// A decimal number (sign allowed) from the start of the item.
bool ReadNumber(const std::string& item, long& value) {
  const char* begin = item.c_str();
  char* end = nullptr;
  value = std::strtol(begin, &end, 10);
  return end != begin;
}

}  // namespace

CConversionRules::CConversionRules() {
  SetBuiltInRules();
  const char* range = std::getenv("COLOR_CONV_NEAR_RANGE");
  if (range && *range >= '0' && *range <= '9') {
    const long value = std::strtol(range, nullptr, 10);
    mNearRange = value > INT_MAX ? INT_MAX : static_cast<int>(value);
  }
  ApplyRuleFile();
}

void CConversionRules::SetBuiltInRules() {
  const int values[kRuleCount][3] = {{128, 255, 128}, {0, 0, 0}, {128, 0, 0}, {0, 0, 128}};
  for (int i = 0; i < kRuleCount; ++i) {
    mRules[i] =
        SRule{{Word(kAnd, values[i][0]), Word(kRedundant, values[i][1]), Word(kAnd, values[i][2])}, i};
  }
}

void CConversionRules::ApplyRuleFile() {
  const char* path = std::getenv("CONVERSION_RULE");
  if (!path || !*path) return;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return;  // no rule file: the rules stay as they are
  char line[128];
  while (std::fgets(line, sizeof line, file)) ParseRule(line, false);
  std::fclose(file);
}

bool CConversionRules::ParseRule(const char16_t* text, bool report) {
  if (!text) return false;
  // Rule texts are ASCII; anything wider cannot be part of a rule.
  std::string narrow;
  for (const char16_t* p = text; *p; ++p) narrow += *p < 0x80 ? static_cast<char>(*p) : '?';
  return ParseRule(narrow.c_str(), report);
}

bool CConversionRules::ParseRule(const char* text, bool report) {
  if (!text) return false;
  const std::vector<std::string> items = RuleItems(text);
  if (items.empty()) return false;
  const std::string& name = items[0];
  int code = -1;
  for (int i = 0; i < kRuleCount && name.size() >= 2; ++i) {
    if (FoldAscii(name[0]) == kRuleNames[i][0] && FoldAscii(name[1]) == kRuleNames[i][1]) code = i;
  }
  if (code < 0) {
    if (report) {
      MString message;
      message.Format(u"Error: Unknown Pixel name. (Name: %s)\n", MString::FromUtf8(name).c_str());
      CMessageAction::Error(nullptr, message);
    }
    return false;
  }
  size_t next = 1;
  if (next < items.size() && items[next] == "(") ++next;
  long values[3] = {0, 0, 0};
  for (int c = 0; c < 3; ++c, ++next) {
    if (next >= items.size() || !ReadNumber(items[next], values[c])) return false;
  }
  SRule rule = mRules[code];
  for (int c = 0; c < 3; ++c, ++next) {
    if (next >= items.size() || items[next][0] == ')') return false;
    rule.word[c] = Word(CompareCode(items[next].c_str()), static_cast<int>(values[c] & 0xFF));
  }
  rule.code = code;
  mRules[code] = rule;
  return true;
}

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
  for (int c = 0; c < 3; ++c) mRules[rule].word[c] = Word(mRules[rule].Compare(c), values[c]);
  return true;
}

bool CConversionRules::SetCompare(int rule, int red, int green, int blue) {
  if (!IsRule(rule)) return false;
  const int codes[3] = {red, green, blue};
  for (int c = 0; c < 3; ++c) {
    const uint16_t compare = (codes[c] & ~int{kCompareMask}) != 0 ? kAnd : static_cast<uint16_t>(codes[c]);
    mRules[rule].word[c] = Word(compare, mRules[rule].Value(c));
  }
  return true;
}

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
