// PvdEditRules: the character rules of the volume descriptor editor's
// fields, kept without a window: which characters the volume name, volume
// set, publisher and preparer edits take (and in which case), the file
// identifier rule of its copyright, abstract and bibliographic files, and
// the characters a decimal edit lets through.
#pragma once

#include <cstdint>
#include <string_view>

namespace PvdEditRules {

// The editor's edits that the character rules know.
inline constexpr int32_t kPreparerEdit = 1266;
inline constexpr int32_t kPublisherEdit = 1267;
inline constexpr int32_t kVolumeNameEdit = 1268;
inline constexpr int32_t kVolumeSetEdit = 1269;

inline constexpr char16_t kPublisherCharsMessage[] = u"Please use [A-Z][0-9][!\"%&'()*+,-./:;<=>?]";
inline constexpr char16_t kVolumeNameCharsMessage[] = u"Please use 'A' to 'Z', '0' to '9', or '_'.";
inline constexpr char16_t kFileIdentifierMessage[] = u"The required file name is 8.3 format";

enum class CharVerdict {
  kDefault,  // the edit's own handling
  kAccept,   // the character (perhaps changed) goes into the edit
  kRefuse,   // dropped, with the message
};

struct CharDecision {
  CharVerdict verdict = CharVerdict::kDefault;
  char16_t character = 0;             // with kAccept: what the edit receives
  const char16_t* message = nullptr;  // with kRefuse
};

// A character typed into the edit of the id: characters 28 to 126 follow
// the edit's rule (lower case turned upper), all others and edits of
// other ids get the default handling.
CharDecision LimitChar(int32_t editId, char16_t character);

// At most 12 characters, each a letter, a digit, "_" or ".".
bool IsFileIdentifier(std::u16string_view name);

// Digits and control characters pass a decimal edit.
bool DecEditPasses(char16_t character);

}  // namespace PvdEditRules
