// The script archive's tar writing and safe extraction on libarchive.
#include "ScriptArchive.h"

#include "MessageAction.h"
#include "ScriptArchiveMedia.h"
#include "UStringUtils.h"

#include <archive.h>
#include <archive_entry.h>

#include <fcntl.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

// Packs listed files and folders into a tar stream and unpacks such a stream below a folder, with
// libarchive doing the format work. A file list is parsed into pairs of source and member name;
// Create walks each source on disk and pushes records to a sink, while Extract pulls records from
// a source and writes files. Both go through small callbacks that also look at the shared cancel
// flag, so a cancel surfaces as a libarchive error. Errors are reported where they occur, except
// those that follow from a cancel, and the caller learns the outcome from the bool.
constexpr int32_t kTarBlock = 512;
constexpr int64_t kReadPiece = 1 << 20;

// Names on this system are UTF-8 whatever the process locale is: while an
// archive is made or read, the thread's character type is UTF-8, so that
// libarchive writes and reads them as UTF-8 (a pax "path" record where
// ustar cannot hold a name) instead of as unknown bytes.
class CUtf8Names {
 public:
  // The locale is set for the calling thread alone, so other threads keep theirs. If it cannot be
  // made, mLocale stays null and names are handled under the thread's current locale.
  CUtf8Names() : mLocale(::newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0))) {
    if (mLocale) mPrevious = ::uselocale(mLocale);
  }
  // The previous locale is put back before the new one is freed, because a locale still in use by
  // the thread must not be freed.
  ~CUtf8Names() {
    if (!mLocale) return;
    ::uselocale(mPrevious);
    ::freelocale(mLocale);
  }
  // A copy would restore and free the same locale twice.
  CUtf8Names(const CUtf8Names&) = delete;
  CUtf8Names& operator=(const CUtf8Names&) = delete;

 private:
  locale_t mLocale;
  locale_t mPrevious = LC_GLOBAL_LOCALE;
};

struct SSinkClient {
  CScriptRecordSink* sink;
  const std::atomic<bool>* cancel;
};

// libarchive calls this for each record it has filled. The error text set here is what ErrorOf
// later returns, so a sink failure reaches the user in the sink's own words; -1 makes the
// libarchive call in progress fail.
la_ssize_t WriteArchiveRecords(struct archive* writer, void* client, const void* buffer, size_t length) {
  auto* c = static_cast<SSinkClient*>(client);
  if (c->cancel->load()) {
    archive_set_error(writer, ECANCELED, "canceled");
    return -1;
  }
  if (!c->sink->Write(buffer, length)) {
    archive_set_error(writer, EIO, "%s", c->sink->GetError().ToUtf8().c_str());
    return -1;
  }
  return la_ssize_t(length);
}

struct SSourceClient {
  CScriptRecordSource* source;
  const std::atomic<bool>* cancel;
  // Lent to libarchive by pointer, so it must keep its size and place until the reader asks for
  // the next record.
  std::string buffer;
};

// Hands libarchive one read's worth of data at a time. A result of 0 passes through and means the
// end of the input; a negative one becomes an error carrying the source's text.
la_ssize_t ReadArchiveRecords(struct archive* reader, void* client, const void** buffer) {
  auto* c = static_cast<SSourceClient*>(client);
  if (c->cancel->load()) {
    archive_set_error(reader, ECANCELED, "canceled");
    return -1;
  }
  const int64_t n = c->source->Read(c->buffer.data(), c->buffer.size());
  if (n < 0) {
    archive_set_error(reader, EIO, "%s", c->source->GetError().ToUtf8().c_str());
    return -1;
  }
  *buffer = c->buffer.data();
  return la_ssize_t(n);
}

// A member name that stays inside the folder it is extracted into: not
// absolute, no ".." among its parts, and naming something below the
// folder (not the folder itself).
bool StaysInsideFolder(std::string_view name) {
  if (name.empty() || name.front() == '/') return false;
  bool named = false;
  while (!name.empty()) {
    const size_t cut = name.find('/');
    const std::string_view part = name.substr(0, cut);
    if (part == "..") return false;
    if (!part.empty() && part != ".") named = true;
    name = cut == std::string_view::npos ? std::string_view() : name.substr(cut + 1);
  }
  return named;
}

std::string NameOf(archive_entry* entry) {
  // The first call gives null when the name cannot be expressed in the current locale, hence the
  // UTF-8 attempt. An entry without a usable name yields "", which both AddMember and Extract then
  // turn down.
  const char* name = archive_entry_pathname(entry);
  if (!name) name = archive_entry_pathname_utf8(entry);
  return name ? name : "";
}

MString ErrorOf(struct archive* archive) {
  const char* text = archive_error_string(archive);
  return MString::FromUtf8(text ? text : "unknown archive error");
}

}  // namespace

CScriptArchive::CScriptArchive(const std::atomic<bool>& cancel, int32_t target, Output output)
    : mCancel(cancel), mTarget(target), mOutput(output) {}

void CScriptArchive::Show(const char* tag, const char* name) {
  const MString line = MString::FromUtf8(std::string(tag) + " " + name + "\n");
  if (mOutput) mOutput(line.c_str(), mTarget);
}

void CScriptArchive::Report(const MString& text) { CMessageAction::Error(this, text.c_str(), mTarget); }

// Latches the flag: once a cancel has been seen, the run stays canceled even if the flag is
// lowered again. Create and Extract clear the latch at their start. Callers ask this before
// reporting a libarchive error, so that a cancel is not shown as a failure.
bool CScriptArchive::Canceled() {
  if (mCancel.load()) mCanceled = true;
  return mCanceled;
}

// Turns each line into a member, cutting at the first " = ". On false, members holds the lines
// accepted before the bad one.
bool CScriptArchive::ReadFileList(const MString& path, std::vector<SScriptArchiveMember>& members) {
  members.clear();
  std::ifstream in(path.ToUtf8(), std::ios::binary);
  if (!in) {
    MString text;
    text.Format(u"Cannot open the file list (%s)", path.c_str());
    Report(text);
    return false;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t number = 0;
  for (size_t at = 0; at < bytes.size();) {
    size_t end = bytes.find('\n', at);
    // A last line without a newline still counts; at then lands past the end and the loop stops.
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(at, end - at);
    at = end + 1;
    // Counted before blank lines are skipped, so the number in a message matches the line in the
    // file.
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    const MString text = UStringUtils::AtoT(line.c_str());
    const size_t cut = text.view().find(u" = ");
    // Both sides must have text. For "/a/b.vob = v/b.vob" cut is 8 and the name starts at 11; a
    // cut of 0 means no file, and cut + 3 at the end means no name.
    if (cut == std::u16string_view::npos || cut == 0 || cut + 3 == text.view().size()) {
      MString message;
      message.Format(u"File list %s, line %d: \"<file> = <name in the archive>\" expected", path.c_str(),
                     number);
      Report(message);
      return false;
    }
    members.push_back({MString(text.view().substr(0, cut)), MString(text.view().substr(cut + 3))});
  }
  return true;
}

bool CScriptArchive::Create(const std::vector<SScriptArchiveMember>& members, CScriptRecordSink& sink,
                            int32_t blockingFactor) {
  mCanceled = false;
  const CUtf8Names utf8;
  if (!sink.Open()) {
    Report(sink.GetError());
    sink.Close(false);
    return false;
  }
  struct archive* writer = archive_write_new();
  archive_write_set_format_pax_restricted(writer);
  // The blocking factor counts 512-byte blocks, so a factor of 20 gives records of 10240 bytes.
  archive_write_set_bytes_per_block(writer, blockingFactor * kTarBlock);
  archive_write_set_bytes_in_last_block(writer, 0);  // pad the last record too
  SSinkClient client{&sink, &mCancel};
  bool ok = archive_write_open(writer, &client, nullptr, WriteArchiveRecords, nullptr) == ARCHIVE_OK;
  if (!ok && !Canceled()) Report(ErrorOf(writer));
  for (size_t i = 0; ok && i < members.size(); ++i) ok = AddMember(writer, members[i]);
  if (ok && archive_write_close(writer) != ARCHIVE_OK) {
    ok = false;
    if (!Canceled()) Report(ErrorOf(writer));
  }
  // Freeing a writer that was not closed may still flush data through the callback, so client and
  // sink must be usable until here; the sink is closed only afterwards.
  archive_write_free(writer);
  if (Canceled()) ok = false;
  // The sink is told whether the archive is complete. Its own closing error is reported only if
  // nothing failed before, so one failure gives one message.
  if (!sink.Close(ok) && ok) {
    Report(sink.GetError());
    ok = false;
  }
  return ok;
}

bool CScriptArchive::AddMember(void* writerHandle, const SScriptArchiveMember& member) {
  auto* writer = static_cast<struct archive*>(writerHandle);
  const std::string source = member.source.ToUtf8();
  const std::string name = member.name.ToUtf8();
  struct archive* disk = archive_read_disk_new();
  // The named file or folder is followed when it is a link; nothing inside
  // a folder is.
  archive_read_disk_set_symlink_hybrid(disk);
  archive_read_disk_set_standard_lookup(disk);
  archive_read_disk_set_behavior(disk, ARCHIVE_READDISK_NO_XATTR | ARCHIVE_READDISK_NO_ACL |
                                           ARCHIVE_READDISK_NO_FFLAGS | ARCHIVE_READDISK_NO_SPARSE);
  bool ok = archive_read_disk_open(disk, source.c_str()) == ARCHIVE_OK;
  if (!ok) Report(ErrorOf(disk));
  archive_entry* entry = archive_entry_new();
  while (ok && !Canceled()) {
    archive_entry_clear(entry);
    const int read = archive_read_next_header2(disk, entry);
    if (read == ARCHIVE_EOF) break;
    // libarchive's codes fall as they get worse: a warning is -20, a failed entry -25, a fatal
    // error -30. Anything below ARCHIVE_WARN therefore ends the member, while a warning is shown
    // and the entry is still used.
    if (read < ARCHIVE_WARN) {
      Report(ErrorOf(disk));
      ok = false;
      break;
    }
    if (read == ARCHIVE_WARN) CMessageAction::Warning(this, ErrorOf(disk).c_str(), mTarget);
    // The disk reader enters a folder only when asked; without this call a folder would be stored
    // without its contents.
    archive_read_disk_descend(disk);
    const std::string path = NameOf(entry);
    // The walk gives paths that begin with the source as opened, and the renaming below relies on
    // it to cut that prefix off.
    if (path.compare(0, source.size(), source) != 0) {
      Report(MString::FromUtf8("Unexpected member " + path + " of " + source));
      ok = false;
      break;
    }
    // With source "/work/video" and name "video", the path "/work/video/a.vob" becomes
    // "video/a.vob"; for the source itself the rest is empty and the name stands alone.
    const std::string inside = name + path.substr(source.size());
    archive_entry_copy_pathname(entry, inside.c_str());
    Show("a", inside.c_str());
    if (archive_write_header(writer, entry) < ARCHIVE_WARN) {
      if (!Canceled()) Report(ErrorOf(writer));
      ok = false;
      break;
    }
    // The data is opened by the entry's source path, which still names the file on disk now that
    // the pathname holds the archive name.
    if (archive_entry_filetype(entry) == AE_IFREG && archive_entry_size(entry) > 0)
      ok = CopyFileData(archive_entry_sourcepath(entry), archive_entry_size(entry), writer);
    if (ok && archive_write_finish_entry(writer) < ARCHIVE_WARN) {
      if (!Canceled()) Report(ErrorOf(writer));
      ok = false;
    }
  }
  archive_entry_free(entry);
  archive_read_close(disk);
  archive_read_free(disk);
  return ok && !Canceled();
}

// The file's data into the entry just begun, read in large pieces (the
// disk reader's own pieces are small); a file that shrank since its header
// was written is padded by the writer, one that grew is cut there.
bool CScriptArchive::CopyFileData(const char* path, int64_t size, void* writerHandle) {
  auto* writer = static_cast<struct archive*>(writerHandle);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    Report(MString::FromUtf8(std::string("Cannot open ") + path + ": " + std::strerror(errno)));
    return false;
  }
  mBuffer.resize(kReadPiece);
  bool ok = true;
  // left starts at the size already written in the header and bounds each read, so no more than
  // that is passed on.
  for (int64_t left = size; ok && left > 0;) {
    if (Canceled()) {
      ok = false;
      break;
    }
    const ssize_t n = ::read(fd, mBuffer.data(), size_t(std::min<int64_t>(left, kReadPiece)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      Report(MString::FromUtf8(std::string("Cannot read ") + path + ": " + std::strerror(errno)));
      ok = false;
    } else if (n == 0) {
      // An early end of file is no error here: ok stays true, and finishing the entry in AddMember
      // fills the rest.
      break;
    } else if (archive_write_data(writer, mBuffer.data(), size_t(n)) < 0) {
      if (!Canceled()) Report(ErrorOf(writer));
      ok = false;
    } else {
      left -= n;
    }
  }
  ::close(fd);
  return ok;
}

// The data of the entry just read from reader into the file just begun on
// disk, block by block at their offsets.
bool CScriptArchive::CopyEntryData(void* readerHandle, void* diskHandle) {
  auto* reader = static_cast<struct archive*>(readerHandle);
  auto* disk = static_cast<struct archive*>(diskHandle);
  for (;;) {
    if (Canceled()) return false;
    const void* block = nullptr;
    size_t size = 0;
    la_int64_t offset = 0;
    const int read = archive_read_data_block(reader, &block, &size, &offset);
    if (read == ARCHIVE_EOF) return true;
    if (read < ARCHIVE_WARN) {
      if (!Canceled()) Report(ErrorOf(reader));
      return false;
    }
    if (archive_write_data_block(disk, block, size, offset) < ARCHIVE_WARN) {
      Report(ErrorOf(disk));
      return false;
    }
  }
}

bool CScriptArchive::Extract(CScriptRecordSource& source, const MString& folder, int32_t blockingFactor) {
  mCanceled = false;
  // Links in the folder's own path are resolved first, because the secure-symlink option below
  // refuses to pass through a link in any part of a target path.
  char* real = ::realpath(folder.ToUtf8().c_str(), nullptr);
  struct stat status {};
  if (!real || ::stat(real, &status) != 0 || !S_ISDIR(status.st_mode)) {
    std::free(real);
    MString text;
    text.Format(u"Changing directory(%s) failed", folder.c_str());
    Report(text);
    return false;
  }
  const std::string base = real;
  std::free(real);
  const CUtf8Names utf8;
  if (!source.Open()) {
    Report(source.GetError());
    return false;
  }
  struct archive* reader = archive_read_new();
  archive_read_support_format_all(reader);
  archive_read_support_filter_all(reader);
  SSourceClient client{&source, &mCancel, std::string(size_t(blockingFactor) * kTarBlock, '\0')};
  if (archive_read_open(reader, &client, nullptr, ReadArchiveRecords, nullptr) != ARCHIVE_OK) {
    if (!Canceled()) Report(ErrorOf(reader));
    archive_read_free(reader);
    return false;
  }
  // Names are checked here before they are joined to the folder (which
  // makes them absolute); links on disk are never followed.
  struct archive* disk = archive_write_disk_new();
  archive_write_disk_set_options(
      disk, ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS);
  bool ok = true;
  while (!Canceled()) {
    archive_entry* entry = nullptr;
    const int read = archive_read_next_header(reader, &entry);
    if (read == ARCHIVE_EOF) break;
    if (read < ARCHIVE_WARN) {
      if (!Canceled()) Report(ErrorOf(reader));
      ok = false;
      break;
    }
    if (read == ARCHIVE_WARN) CMessageAction::Warning(this, ErrorOf(reader).c_str(), mTarget);
    const std::string name = NameOf(entry);
    const char* link = archive_entry_hardlink(entry);
    // A hard link's target is checked like the name, since it too is joined to the folder and
    // could otherwise reach a file outside it.
    if (!StaysInsideFolder(name) || (link && !StaysInsideFolder(link))) {
      Report(MString::FromUtf8("Not restored: " + name +
                               " (an absolute name or \"..\" would leave the folder)"));
      ok = false;
      // A refused member makes the result false but does not stop the run; the next header call
      // skips its data and later members are still restored.
      continue;
    }
    archive_entry_copy_pathname(entry, (base + "/" + name).c_str());
    if (link) archive_entry_copy_hardlink(entry, (base + "/" + link).c_str());
    Show("x", name.c_str());
    const int header = archive_write_header(disk, entry);
    if (header < ARCHIVE_WARN) {
      Report(ErrorOf(disk));
      ok = false;
      // Only a fatal error makes the disk writer unusable; after a lesser one the next member is
      // tried.
      if (header == ARCHIVE_FATAL) break;
      continue;
    }
    if (archive_entry_size(entry) > 0 && !CopyEntryData(reader, disk)) {
      ok = false;
      break;
    }
    if (archive_write_finish_entry(disk) < ARCHIVE_WARN) {
      Report(ErrorOf(disk));
      ok = false;
    }
  }
  // Closing applies what libarchive put off until the end, such as folder times, so it can fail
  // even when each member went well.
  if (archive_write_close(disk) < ARCHIVE_WARN) {
    Report(ErrorOf(disk));
    ok = false;
  }
  archive_write_free(disk);
  archive_read_free(reader);
  return ok && !Canceled();
}
