// The media readers' common base (see TypedFile.h).
#include "TypedFile.h"

#include <cstring>
#include <new>

#include "FileSpec.h"

// Keeps a file object for derived readers, along with a private copy of a text and two numbers.
CTypedFile::CTypedFile() = default;

CTypedFile::~CTypedFile() = default;

void CTypedFile::SetFileSpec(MFileSpecWin& spec) { mFile.SetFileSpec(spec); }

int CTypedFile::SetFile(const char* text, unsigned int first, unsigned int second) {
  if (!text || first == second) return -1;
  const size_t length = std::strlen(text);
  // The old text is freed only at the move, so text may point to the stored text itself.
  std::unique_ptr<char[]> copy(new (std::nothrow) char[length + 1]);
  if (!copy) return -1;
  std::memcpy(copy.get(), text, length + 1);
  mText = std::move(copy);
  mFirst = first;
  mSecond = second;
  return 0;
}
