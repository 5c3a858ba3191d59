// The colour conversion rules of the sub-picture encoder: rule texts, the
// rule file and the matching of one pixel.
#include "ConversionRules.h"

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

bool ChannelPasses(char op, uint8_t v, uint8_t k) {
  switch (op) {
    case 'X':
      return true;
    case '=':
      return v == k;
    case '<':
      return v < k;
    case '>':
      return v > k;
    default:
      return v != 0 ? (v & k) != 0 : k == 0;
  }
}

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
  ApplyRuleFile();
}

void CConversionRules::SetBuiltInRules() {
  mRules[kBackground] = SRule{{'&', 'X', '&'}, {128, 255, 128}, kBackground};
  mRules[kPattern] = SRule{{'&', 'X', '&'}, {0, 0, 0}, kPattern};
  mRules[kEmphasis1] = SRule{{'&', 'X', '&'}, {128, 0, 0}, kEmphasis1};
  mRules[kEmphasis2] = SRule{{'&', 'X', '&'}, {0, 0, 128}, kEmphasis2};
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
  SRule rule = mRules[code];
  for (int c = 0; c < 3; ++c, ++next) {
    long value = 0;
    if (next >= items.size() || !ReadNumber(items[next], value)) return false;
    rule.value[c] = static_cast<uint8_t>(value & 0xFF);
  }
  for (int c = 0; c < 3; ++c, ++next) {
    if (next >= items.size() || items[next][0] == ')') return false;
    rule.op[c] = items[next][0];
  }
  mRules[code] = rule;
  return true;
}

int CConversionRules::MatchPixel(uint8_t red, uint8_t green, uint8_t blue) {
  for (int n = 0; n < kRuleCount; ++n) {
    const int i = (mStartRule + n) % kRuleCount;
    const SRule& r = mRules[i];
    if (ChannelPasses(r.op[0], red, r.value[0]) && ChannelPasses(r.op[1], green, r.value[1]) &&
        ChannelPasses(r.op[2], blue, r.value[2])) {
      mStartRule = i;
      return r.code;
    }
  }
  return mRules[kBackground].code;
}
