// CConversionRules: the four colour rules (background, pattern, emphasis 1,
// emphasis 2) that decide which sub-picture pixel kind an RGB pixel is:
// the built-in rules, the rule file named by CONVERSION_RULE, and rule
// texts such as "BG ( 128 255 128 & X & )".
#pragma once

#include <cstdint>

class CConversionRules {
 public:
  // Pixel codes, which are also the rules' positions.
  enum { kBackground = 0, kPattern = 1, kEmphasis1 = 2, kEmphasis2 = 3, kRuleCount = 4 };

  struct SRule {
    char op[3];        // per channel red, green, blue: 'X', '=', '<', '>' or '&' (any other)
    uint8_t value[3];  // per channel
    int code;          // the rule's own position
  };

  // The built-in rules, then the rule file (when CONVERSION_RULE names one).
  CConversionRules();
  virtual ~CConversionRules() = default;

  // Replaces the rule the text names with the text's values. An unknown
  // name is reported (when report is true) and gives false. A text whose
  // numbers or operators are missing leaves the rule as it was (false).
  bool ParseRule(const char16_t* text, bool report);
  bool ParseRule(const char* text, bool report);

  // The pixel code of a colour. The search starts at the rule that matched
  // last for this object (the background rule for a new one); no match
  // gives the background code and keeps the starting rule.
  int MatchPixel(uint8_t red, uint8_t green, uint8_t blue);

  const SRule& GetRule(int code) const { return mRules[code]; }

 private:
  void SetBuiltInRules();
  void ApplyRuleFile();

  SRule mRules[kRuleCount];
  int mStartRule = kBackground;
};
