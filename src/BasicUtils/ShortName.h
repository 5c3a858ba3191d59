// CShortName: a fixed buffer holding a wide (UTF-16) name of at most 255
// characters, always zero-terminated. The database's file-name look-ups and
// its file stream keep names in it.
#pragma once

#include <cstddef>
#include <string_view>

class CShortName {
 public:
  static constexpr size_t kMaxLength = 255;

  // Takes at most kMaxLength characters of the text; a longer text is cut
  // there rather than wrapped around.
  explicit CShortName(std::u16string_view text = {});

  const char16_t* c_str() const { return mName; }
  size_t length() const { return mLength; }
  std::u16string_view view() const { return {mName, mLength}; }

 private:
  size_t mLength = 0;
  char16_t mName[kMaxLength + 1];
};
