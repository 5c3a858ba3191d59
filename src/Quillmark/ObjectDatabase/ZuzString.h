// CZuzString: the engine's fixed single-byte string (class names, the
// application name, type names): a 256-byte buffer holding at most 254
// characters and a terminating zero. Every assignment keeps at most 254
// characters; the rest is dropped.
#pragma once

#include <cstddef>

class CZuzString {
 public:
  static constexpr size_t kMaxLength = 254;

  CZuzString() { m_text[0] = '\0'; }
  CZuzString(const char* text) { Assign(text); }
  CZuzString(const CZuzString& other) { Assign(other); }
  CZuzString& operator=(const CZuzString& other) {
    Assign(other);
    return *this;
  }
  CZuzString& operator=(const char* text) {
    Assign(text);
    return *this;
  }

  void MakeEmpty() { m_text[0] = '\0'; }
  // From a zero-terminated text; null makes the string empty.
  void Assign(const char* text);
  void Assign(const CZuzString& other);
  // Keeps the first `position` characters (at most the current length) and
  // puts `count` characters of text after them.
  void Replace(size_t position, const char* text, size_t count);

  size_t Length() const;
  bool IsEmpty() const { return m_text[0] == '\0'; }
  const char* Text() const { return m_text; }
  operator const char*() const { return m_text; }

  bool operator==(const CZuzString& other) const;
  bool operator==(const char* text) const;

 private:
  char m_text[256];
};

// The empty engine string that native-string members and keys copy as their
// default value.
const CZuzString& ZuzEmptyNativeString();
