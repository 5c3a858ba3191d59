// DiscInfoFiles: see DiscInfoFiles.h.
#include "DiscInfoFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "TextCodec.h"

namespace discinfofiles {

namespace {

// Reads text lists line by line and writes files by replacement, both on plain descriptors through
// a growing string buffer. On the reading side Next decides the text form, finds a line end in the
// buffer and calls Fill for more bytes when none is there. On the writing side text gathers in
// mPending and Flush passes it on. The first failed write sticks in mFailed, so callers may ignore
// it until Finish or Commit. Create must come first, and the target changes only at Commit's
// rename.
constexpr size_t kChunk = 65536;

bool IsUtf16Start(std::string_view bytes) {
  if (bytes.size() < 2) return false;
  return (static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xFE) ||
         bytes[1] == 0;
}

bool HasMark(std::string_view bytes) {
  return bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xFE;
}

}  // namespace

int ProbeTextForm(std::string_view firstBytes) { return IsUtf16Start(firstBytes) ? 300 : 200; }

TextLineReader::~TextLineReader() {
  if (mFd >= 0) ::close(mFd);
}

int TextLineReader::Open(const MString& path) {
  const std::string name = path.ToUtf8();
  mFd = name.empty() ? -1 : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (mFd < 0 && name.empty()) errno = ENOENT;
  if (mFd >= 0) {
    // A folder opens but cannot be read as a list.
    struct stat st {};
    if (::fstat(mFd, &st) != 0 || S_ISDIR(st.st_mode)) {
      ::close(mFd);
      mFd = -1;
      errno = EISDIR;
    }
  }
  return mFd < 0 ? -1 : 0;
}

bool TextLineReader::Fill() {
  // End and failure are both sticky: after either, no further read is tried, and Next tells them
  // apart by mFailed.
  if (mEnd || mFailed || mFd < 0) return false;
  char chunk[kChunk];
  for (;;) {
    const ssize_t n = ::read(mFd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      mFailed = true;
      return false;
    }
    if (n == 0) {
      mEnd = true;
      return false;
    }
    mBuffer.append(chunk, static_cast<size_t>(n));
    return true;
  }
}

// False means the file ended or failed first; whatever did arrive stays in mBuffer, so a one-byte
// file can still be probed.
bool TextLineReader::NeedBytes(size_t count) {
  while (mBuffer.size() - mPosition < count) {
    if (!Fill()) return false;
  }
  return true;
}

TextLineReader::Result TextLineReader::Next(std::u16string& line) {
  line.clear();
  if (!mProbed) {
    NeedBytes(2);
    const std::string_view head = std::string_view(mBuffer).substr(mPosition);
    mUtf16 = IsUtf16Start(head);
    mFirstForm = mUtf16 ? 300 : 200;
    if (HasMark(head)) mPosition += 2;
    mProbed = true;
  } else if (mLineNumber == 1 && !mUtf16 && !mReprobed) {
    // Runs once, on the call after an 8-bit first line, because the lines behind such a header may
    // be UTF-16LE with a mark of their own. mFirstForm keeps the header's form.
    NeedBytes(2);
    const std::string_view head = std::string_view(mBuffer).substr(mPosition);
    mUtf16 = IsUtf16Start(head);
    if (HasMark(head)) mPosition += 2;
    mReprobed = true;
  }
  // Dropping consumed bytes only after a full chunk of them avoids moving the buffer's rest for
  // every line.
  if (mPosition > kChunk) {
    mBuffer.erase(0, mPosition);
    mPosition = 0;
  }
  const size_t unit = mUtf16 ? 2 : 1;
  // An index, not a pointer, survives the reallocation in Fill, and keeping it across the loop
  // means no byte is searched twice.
  size_t scan = mPosition;
  size_t end = std::string::npos;
  for (;;) {
    for (; scan + unit <= mBuffer.size(); scan += unit) {
      // Stepping by whole units matters in UTF-16: the bytes 00 0A form U+0A00, not a line feed,
      // and are seen only as a pair.
      if (mBuffer[scan] == '\n' && (unit == 1 || mBuffer[scan + 1] == 0)) {
        end = scan;
        break;
      }
    }
    if (end != std::string::npos) break;
    // Stops a file without line ends from being loaded whole. The extra one leaves room for the
    // CR, so 65536 characters plus CR LF still pass. mPosition stays at the start of the refused
    // line.
    if ((scan - mPosition) / unit > kMaxLineLength + 1) {
      ++mLineNumber;
      return kTooLong;
    }
    if (!Fill()) break;
  }
  if (mFailed) return kReadError;
  // A last line without a line end is still returned. In UTF-16 an odd trailing byte lies beyond
  // scan and is dropped with the rest of the buffer.
  const size_t stop = end == std::string::npos ? scan : end;
  if (end == std::string::npos && stop == mPosition) return kEnd;
  const std::string_view bytes = std::string_view(mBuffer).substr(mPosition, stop - mPosition);
  mPosition = end == std::string::npos ? mBuffer.size() : end + unit;
  ++mLineNumber;
  if (mUtf16) {
    line.reserve(bytes.size() / 2);
    for (size_t p = 0; p + 1 < bytes.size(); p += 2) {
      line.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[p]) |
                                           (static_cast<unsigned char>(bytes[p + 1]) << 8)));
    }
  } else {
    line = TextCodec::FromWindows1252(bytes);
  }
  if (!line.empty() && line.back() == u'\r') line.pop_back();
  if (line.size() > kMaxLineLength) return kTooLong;
  return kLine;
}

ReplacingFile::~ReplacingFile() {
  if (mFd >= 0) ::close(mFd);
  if (!mTemporary.empty()) ::unlink(mTemporary.c_str());
}

int ReplacingFile::Create(const MString& path, unsigned mode) {
  mTarget = path.ToUtf8();
  if (mTarget.empty()) return -1;
  // mkostemp writes the chosen name into its argument, so it needs a writable, zero-terminated
  // copy. Keeping the target's folder keeps the later rename within one file system.
  std::vector<char> name(mTarget.begin(), mTarget.end());
  for (char c : std::string_view(".XXXXXX")) name.push_back(c);
  name.push_back(0);
  mFd = ::mkostemp(name.data(), O_CLOEXEC);
  if (mFd < 0) return -1;
  mTemporary = name.data();
  // mkostemp creates the file for its owner alone, so the wanted mode is set here. A failure does
  // not show in Create's result but makes Finish and Commit fail.
  if (::fchmod(mFd, static_cast<mode_t>(mode)) != 0) mFailed = true;
  return 0;
}

void ReplacingFile::Write(std::string_view bytes) {
  mPending.append(bytes);
  if (mPending.size() >= kChunk) Flush();
}

void ReplacingFile::WriteUtf16le(std::u16string_view text) {
  size_t at = mPending.size();
  mPending.resize(at + 2 * text.size());
  for (char16_t c : text) {
    // Low byte first whatever the host's byte order: U+0416 becomes 16 04.
    mPending[at++] = static_cast<char>(c & 0xFF);
    mPending[at++] = static_cast<char>(c >> 8);
  }
  if (mPending.size() >= kChunk) Flush();
}

bool ReplacingFile::Flush() {
  if (mFailed || mFd < 0) {
    // Emptied on failure too, so a caller that goes on writing does not pile up memory.
    mPending.clear();
    return false;
  }
  // write may take only part of the data, so the loop goes on from done; a result of 0 counts as
  // failure rather than looping forever.
  for (size_t done = 0; done < mPending.size();) {
    const ssize_t n = ::write(mFd, mPending.data() + done, mPending.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      mFailed = true;
      mPending.clear();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  mPending.clear();
  return true;
}

int ReplacingFile::Finish() {
  if (mFd < 0 || !Flush()) return -1;
  // Refused where the file system has no writeback of its own; the sync
  // of Commit does it all then.
  ::sync_file_range(mFd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return 0;
}

int ReplacingFile::Commit() {
  if (mFd < 0) return -1;
  // The data must reach the disk before the rename, or a crash could leave the target's name on an
  // incomplete file.
  bool ok = Flush() && ::fsync(mFd) == 0;
  // close stands first so that it runs even after a failed flush or sync.
  ok = (::close(mFd) == 0) && ok;
  mFd = -1;
  ok = ok && ::rename(mTemporary.c_str(), mTarget.c_str()) == 0;
  if (!ok) return -1;
  // An empty name tells the destructor there is nothing to remove; on the failure path above it
  // stays set and the destructor unlinks the file.
  mTemporary.clear();
  return 0;
}

}  // namespace discinfofiles
