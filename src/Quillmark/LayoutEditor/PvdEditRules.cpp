// The character rules of the volume descriptor editor's fields.
#include "PvdEditRules.h"

namespace PvdEditRules {

namespace {

bool IsAsciiLetter(char16_t c) { return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z'); }
bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
char16_t AsciiUpper(char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c; }

}  // namespace

// The range test comes before the id, so backspace (8) and any non-ASCII character get the default
// handling in every edit. In the four known edits a space (32) is within the range but meets
// neither rule, so it is refused.
CharDecision LimitChar(int32_t editId, char16_t character) {
  CharDecision decision;
  if (character < 28 || character > 126) return decision;
  bool publisherRule = false;
  switch (editId) {
    case kPublisherEdit:
    case kPreparerEdit:
      publisherRule = true;
      break;
    case kVolumeNameEdit:
    case kVolumeSetEdit:
      break;
    default:
      return decision;
  }
  // Letters and digits pass in all four edits. "_" (95) lies outside "!" to "?" (33 to 63), so the
  // volume edits take it and the publisher and preparer edits refuse it.
  const bool accepted = IsAsciiLetter(character) || IsAsciiDigit(character) ||
                        (publisherRule ? character >= u'!' && character <= u'?' : character == u'_');
  if (accepted) {
    decision.verdict = CharVerdict::kAccept;
    decision.character = AsciiUpper(character);
  } else {
    decision.verdict = CharVerdict::kRefuse;
    decision.message = publisherRule ? kPublisherCharsMessage : kVolumeNameCharsMessage;
  }
  return decision;
}

bool IsFileIdentifier(std::u16string_view name) {
  // 12 is 8 + 1 + 3 characters. An empty name passes, as the loop then has nothing to reject.
  if (name.size() > 12) return false;
  for (char16_t c : name)
    if (!IsAsciiLetter(c) && !IsAsciiDigit(c) && c != u'_' && c != u'.') return false;
  return true;
}

bool DecEditPasses(char16_t character) {
  // Control characters pass so that editing keys such as backspace (8) still work.
  return IsAsciiDigit(character) || character < 32 || character == 127;
}

}  // namespace PvdEditRules
