// CConversionRules: the four colour rules (background, pattern, emphasis 1,
// emphasis 2) that decide which sub-picture pixel kind an RGB pixel is:
// the built-in rules, the rule file named by CONVERSION_RULE, rule texts
// such as "BG ( 128 255 128 & X & )", and the same table as the authoring
// program fills it from a sub-picture's conversions to write the rule
// lines of the encoder's control script.
//
// Each rule holds one 16-bit word per channel (red, green, blue): the
// reference value in the low byte and the comparison in the high byte, one
// of the codes below. How a pixel's channel is compared follows from the
// word alone: "X" passes always, "=", "<" and ">" compare, and any other
// code (And, Near, none) is the bit test "&".
#pragma once

#include <cstdint>

class MString;

class CConversionRules {
 public:
  // Pixel codes, which are also the rules' positions.
  enum { kBackground = 0, kPattern = 1, kEmphasis1 = 2, kEmphasis2 = 3, kRuleCount = 4 };

  // The comparison codes of a channel word's high byte.
  static constexpr uint16_t kCompareMask = 0xFF00;
  static constexpr uint16_t kRedundant = 0x0100;  // "X": any value
  static constexpr uint16_t kAnd = 0x0200;        // "&": a bit in common
  static constexpr uint16_t kEqual = 0x0400;
  static constexpr uint16_t kLessThan = 0x1000;
  static constexpr uint16_t kGreaterThan = 0x2000;
  static constexpr uint16_t kNear = 0x4000;
  // The near range when COLOR_CONV_NEAR_RANGE gives none.
  static constexpr int kDefaultNearRange = 10;

  struct SRule {
    uint16_t word[3];  // per channel red, green, blue: comparison | value
    int code;          // the rule's own position
    uint8_t Value(int channel) const { return static_cast<uint8_t>(word[channel] & 0xFF); }
    uint16_t Compare(int channel) const { return static_cast<uint16_t>(word[channel] & kCompareMask); }
  };

  // The built-in rules, the near range, then the rule file (when
  // CONVERSION_RULE names one).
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

  // The low bytes of the rule's three words (its comparisons kept); false
  // for a rule outside 0 to 3.
  bool SetValues(int rule, int red, int green, int blue);
  // The high bytes of the rule's three words (its values kept); a code
  // with bits outside the high byte stands for none of the comparisons
  // and is stored as And. False for a rule outside 0 to 3.
  bool SetCompare(int rule, int red, int green, int blue);
  // The three words as they are stored; false outside 0 to 3.
  bool GetValues(int rule, uint16_t& red, uint16_t& green, uint16_t& blue) const;
  // The three words' high bytes (word and 0xFF00); false outside 0 to 3.
  bool GetCompare(int rule, uint16_t& red, uint16_t& green, uint16_t& blue) const;

  // The rule of that pixel code as a rule text, "%s ( %d %d %d   %s %s %s )":
  // its name, its three values and three comparison symbols. 0, or -1 with
  // the error "Error: Unknown mapping rule. (rule_No: %d)" when no rule has
  // the code.
  int FormatRule(int code, MString& text) const;

  // "X" for 256, "&" for 512, "=" for 1024, "<" for 4096, ">" for 8192,
  // "&" for any other code.
  static const char* CompareName(int code);
  // The code of a comparison symbol (its first character counts): 4096 for
  // "<", 1024 for "=", 8192 for ">", 256 for "X", 512 for any other.
  static uint16_t CompareCode(const char* symbol);

  // From COLOR_CONV_NEAR_RANGE when it starts with a digit, else 10.
  int GetNearRange() const { return mNearRange; }

 private:
  void SetBuiltInRules();
  void ApplyRuleFile();

  SRule mRules[kRuleCount];
  int mNearRange = kDefaultNearRange;
  int mStartRule = kBackground;
};
