// File names (MFileSpec), folders, volume checks and the path-text helpers.
#include "FileSpec.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "MessageAction.h"

namespace {

// Both characters end a path part here, so texts with Windows separators are split and trimmed the
// same way as native ones.
bool IsSpecSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// Null counts as the empty text, so callers may pass their argument on without testing it.
std::string Native(const char16_t* path) { return MString::ToUtf8(path ? path : u""); }

// Magic numbers of statfs's f_type (linux/magic.h and the file systems'
// own headers).
constexpr long kIso9660Magic = 0x9660;
constexpr long kUdfMagic = 0x15013346;
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kCifsMagic = 0xFF534D42;
constexpr long kSmb2Magic = 0xFE534D42;
constexpr long kCodaMagic = 0x73757245;
constexpr long kAfsMagic = 0x5346414F;
constexpr long kNcpMagic = 0x564C;
constexpr long kCephMagic = 0x00C36400;
constexpr long kFuseMagic = 0x65735546;  // sshfs and other user-space mounts
constexpr long k9pMagic = 0x01021997;

bool IsOpticalType(long type) { return type == kIso9660Magic || type == kUdfMagic; }

// A true answer makes IsVolumeOfPathReadOnly skip the mount-flag and medium tests, leaving only
// the free-space test.
bool IsNetworkType(long type) {
  switch (type) {
    case kNfsMagic:
    case kSmbMagic:
    case kCifsMagic:
    case kSmb2Magic:
    case kCodaMagic:
    case kAfsMagic:
    case kNcpMagic:
    case kCephMagic:
    case kFuseMagic:
    case k9pMagic:
      return true;
    default:
      return false;
  }
}

// The folder of a path (up to its last separator, "." when it has none),
// walked up to the nearest folder that exists.
std::string NearestExistingFolder(const char16_t* path, bool pathIsFolder) {
  std::string p = Native(path);
  if (!pathIsFolder) {
    const size_t cut = p.find_last_of("/\\");
    // A cut at 0 keeps the "/" itself: "/a.wav" gives "/", "/x/a.wav" gives "/x", and "a.wav"
    // gives ".".
    p = cut == std::string::npos ? std::string(".") : p.substr(0, cut == 0 ? 1 : cut);
  }
  if (p.empty()) p.assign(1, '.');
  // Each round drops the last component, so the loop ends at an existing folder, at "/" or at ".".
  // With only "/media" present, "/media/new/sub" becomes "/media/new" and then "/media".
  for (;;) {
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return p;
    const size_t cut = p.find_last_of('/');
    if (cut == std::string::npos) return ".";
    if (cut == 0) return "/";
    p.resize(cut);
  }
}

void ReportError(const char16_t* format, const MString& path) {
  MString text;
  text.Format(format, path);
  CMessageAction::Error(nullptr, text);
}

}  // namespace

// --- MFileSpec / MFileSpecWin ------------------------------------------------

MFileSpec::~MFileSpec() = default;

// A null path becomes the empty path, for which IsNull is true and FileExist is false.
MFileSpecWin::MFileSpecWin(const char16_t* path) : mPath(path ? path : u"") {}
MFileSpecWin::MFileSpecWin(const MString& path) : mPath(path) {}
MFileSpecWin::MFileSpecWin(const MFileSpecWin& other) : MFileSpec(), mPath(other.mPath) {}
MFileSpecWin& MFileSpecWin::operator=(const MFileSpecWin& other) {
  mPath = other.mPath;
  return *this;
}
MFileSpecWin::~MFileSpecWin() = default;

void MFileSpecWin::GetFilePathName(char16_t* buffer) const {
  if (!buffer) return;
  const int n = mPath.GetLength();
  const char16_t* text = mPath.c_str();
  // The bound is inclusive so that the terminator at index n is copied too; the buffer needs n + 1
  // units.
  for (int i = 0; i <= n; ++i) buffer[i] = text[i];
}

bool MFileSpecWin::FileExist() const {
  if (mPath.IsEmpty()) return false;
  struct stat st {};
  return ::stat(mPath.ToUtf8().c_str(), &st) == 0;
}

void MFileSpecWin::SetFilePathName(const char16_t* path) { mPath = path ? path : u""; }
void MFileSpecWin::SetFilePath(const char16_t* path) { mPath = path ? path : u""; }
void MFileSpecWin::SetFilePath(const MString& path) { mPath = path; }

// Every failed status call answers true, so a volume that cannot be examined is treated as one
// that cannot take a file. An empty root means the current folder.
bool MFileSpecWin::IsDriveReadOnly(const char16_t* root, bool skipTypeCheck) {
  const std::string native = Native(root);
  struct statvfs vfs {};
  if (::statvfs(native.empty() ? "." : native.c_str(), &vfs) != 0) return true;
  if (!skipTypeCheck) {
    if (vfs.f_flag & ST_RDONLY) return true;
    struct statfs fs {};
    if (::statfs(native.empty() ? "." : native.c_str(), &fs) != 0) return true;
    if (IsOpticalType(static_cast<long>(fs.f_type))) return true;
  }
  // f_bavail counts the blocks open to ordinary users, so a volume whose remaining blocks are
  // reserved for root counts as full. This test runs whatever skipTypeCheck says.
  return static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize == 0;
}

namespace {
// Null stands for the built-in test. The pointer is atomic because it can be replaced while
// another thread asks about a volume.
std::atomic<MFileSpecWin::ReadOnlyVolumeQuery> gReadOnlyVolumeQuery{nullptr};
}  // namespace

MFileSpecWin::ReadOnlyVolumeQuery MFileSpecWin::SetReadOnlyVolumeQuery(ReadOnlyVolumeQuery query) {
  return gReadOnlyVolumeQuery.exchange(query);
}

bool MFileSpecWin::IsFileOnReadOnlyDrive(const char16_t* path) {
  // Loaded once, so the null test and the call see the same pointer even if the query is replaced
  // in between.
  const ReadOnlyVolumeQuery query = gReadOnlyVolumeQuery.load();
  return query ? query(path) : IsVolumeOfPathReadOnly(path);
}

bool MFileSpecWin::IsVolumeOfPathReadOnly(const char16_t* path) {
  // The file, and even its folder, may not exist yet; statfs needs something that does, so the
  // nearest existing ancestor stands for the volume.
  const std::string folder = NearestExistingFolder(path, false);
  const MString root = MString::FromUtf8(folder);
  struct statfs fs {};
  if (::statfs(folder.c_str(), &fs) != 0) return true;
  return IsDriveReadOnly(root, IsNetworkType(static_cast<long>(fs.f_type)));
}

bool MFileSpecWin::CreateUniqueFileSpec(const MFileSpecWin& source, const char16_t* extension,
                                        MFileSpecWin& result) {
  // Tested first, so on failure result keeps its former value.
  if (IsFileOnReadOnlyDrive(source.mPath)) {
    ReportError(
        u"%s is on a read-only drive. This is not supported. please copy it to a "
        u"writable disk.",
        source.mPath);
    return false;
  }
  MString folder, name, oldExtension;
  SplitPath(source.mPath, folder, name, oldExtension);
  MString candidate = folder + name + MString(extension ? extension : u"");
  // A dangling symbolic link holds its name too: lstat, not stat.
  struct stat st {};
  // Any lstat failure ends the search, not just a missing entry. For "/p/take.wav" and ".mid" the
  // candidates are "/p/take.mid", "/p/take_1.mid", "/p/take_2.mid" and so on. Nothing is created;
  // only the path is handed back.
  for (int32_t n = 1; ::lstat(candidate.ToUtf8().c_str(), &st) == 0; ++n) {
    candidate.Format(u"%s%s_%d%s", folder, name, n, extension);
  }
  result.SetFilePath(candidate);
  return true;
}

// --- MDirectory ----------------------------------------------------------------

MDirectory::~MDirectory() = default;

bool MDirectory::ExistsOnDisk(const char16_t* path) {
  if (!path || !*path) return false;
  struct stat st {};
  return ::stat(Native(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

int64_t MDirectory::GetDiskFreeSpaceW() const {
  // The path is itself a folder here, so its last component is kept as long as it exists.
  const std::string folder = NearestExistingFolder(mPath, true);
  struct statvfs vfs {};
  if (::statvfs(folder.c_str(), &vfs) != 0) return -1;
  if (vfs.f_bavail == 0) return 0;
  // The product is formed in floating point so that a huge volume cannot overflow an integer. The
  // factor below is 1/1024: 1000 blocks of 4096 bytes are 4096000 bytes, which gives 4000; a
  // fraction is dropped.
  const double bytes = static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize);
  return static_cast<int64_t>(bytes * 0.0009765625);
}

// --- Folder removal ----------------------------------------------------------

namespace {

// Removes everything inside the open folder dirFd; shown is the folder's
// path for messages (with its trailing separator). 0 or -1.
int32_t EmptyFolder(int dirFd, const MString& shown) {
  // fdopendir takes over the descriptor it is given and closedir closes it. The copy goes to the
  // listing, while dirFd stays open for the fstatat, openat and unlinkat calls below and is closed
  // by the caller.
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return 0;
  DIR* dir = ::fdopendir(listFd);
  if (!dir) {
    ::close(listFd);
    return 0;
  }
  // The names are gathered before anything is removed, because deleting entries during a readdir
  // walk may change what it still returns.
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);

  for (const std::string& name : names) {
    const MString path = shown + MString::FromUtf8(name);
    struct stat st {};
    // Names are resolved relative to dirFd rather than by full path, so renaming a parent folder
    // meanwhile cannot lead the walk elsewhere. AT_SYMLINK_NOFOLLOW makes a link to a folder take
    // the plain unlink branch.
    if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;  // gone
    if (S_ISDIR(st.st_mode)) {
      // O_NOFOLLOW: a folder swapped for a link meanwhile is not entered.
      const int childFd = ::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
      const MString childShown = path + u"/";
      // A child that cannot be opened is not an error yet: the removal below still succeeds if it
      // is empty, and reports the failure if it is not.
      if (childFd >= 0) {
        const int32_t result = EmptyFolder(childFd, childShown);
        ::close(childFd);
        // The failure was already reported deeper down, so it is only passed up; the remaining
        // entries are left alone.
        if (result != 0) return result;
      }
      if (::unlinkat(dirFd, name.c_str(), AT_REMOVEDIR) != 0) {
        ReportError(u"Directory %s could not be deleted", path);
        CMessageAction::Inform(nullptr, u"Check if it is open in an Explorer window");
        return -1;
      }
    } else if (::unlinkat(dirFd, name.c_str(), 0) != 0) {
      ReportError(u"%s could not be deleted", path);
      return -1;
    }
  }
  return 0;
}

}  // namespace

int32_t DeleteDirectory(const char16_t* path) {
  if (!path) return -1;
  const MString folder = AddDirectorySeparator(path, true, 1);
  // folder, with one trailing separator, serves as the prefix for messages; the system calls need
  // the bare form, since O_NOFOLLOW does not stop a link written with a trailing "/" from being
  // followed. "/tmp/x//" gives "/tmp/x/" and "/tmp/x".
  const MString bare = DeleteTailDirectorySeparator(folder);
  const std::string native = bare.IsEmpty() ? std::string("/") : bare.ToUtf8();
  const int dirFd = ::open(native.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (dirFd < 0) return 0;  // cannot be listed: nothing is removed
  const int32_t result = EmptyFolder(dirFd, folder);
  ::close(dirFd);
  if (result != 0) return result;
  // rmdir takes only an empty folder, so an entry that appeared after the listing makes it fail
  // instead of being lost.
  if (::rmdir(native.c_str()) != 0) {
    ReportError(u"Directory %s could not be deleted", bare);
    CMessageAction::Inform(nullptr, u"Check if it is open in an Explorer window");
    return -1;
  }
  return 0;
}

// --- Path texts ----------------------------------------------------------------

MString DeleteTailDirectorySeparator(const char16_t* text) {
  if (!text) return MString();
  // A text made only of separators shrinks to the empty text, so "/" does not survive;
  // AddDirectorySeparator puts it back.
  std::u16string_view view(text);
  while (!view.empty() && IsSpecSeparator(view.back())) view.remove_suffix(1);
  return MString(view);
}

MString AddDirectorySeparator(const char16_t* text, bool strip, int32_t count) {
  // Emptiness is judged before stripping. An empty folder therefore stays relative, while "/" is
  // stripped to nothing and regains its separator, giving "/" again.
  if (!text || !*text) return MString();
  MString result = strip ? DeleteTailDirectorySeparator(text) : MString(text);
  for (int32_t i = 0; i < count; ++i) result += u"/";
  return result;
}

MString PathWithNativeSeparators(const char16_t* text) {
  MString path(text ? text : u"");
  path.ChangeChar(u'\\', u'/');
  return path;
}

MString DeleteTailCharacter(const char16_t* text, char16_t ch) {
  if (!text) return MString();
  std::u16string_view view(text);
  while (!view.empty() && view.back() == ch) view.remove_suffix(1);
  return MString(view);
}

namespace {

// The error number, with its text in error when asked for.
int RenameFailed(int number, const char16_t* from, const char16_t* to, MString* error) {
  // The error number comes in as an argument because building the text may itself change errno.
  if (error) {
    *error = MString(u"Cannot move ") + MString(from ? from : u"") + MString(u" to ") +
             MString(to ? to : u"") + MString(u": ") + MString::FromUtf8(std::strerror(number));
  }
  return number;
}

}  // namespace

int RenameNoReplace(const char16_t* from, const char16_t* to, MString* error) {
  if (!from || !*from || !to || !*to) return RenameFailed(EINVAL, from, to, error);
  if (::renameat2(AT_FDCWD, Native(from).c_str(), AT_FDCWD, Native(to).c_str(), RENAME_NOREPLACE) == 0)
    return 0;
  const int number = errno;
  // These two numbers can mean that the kernel or file system lacks the call or the flag, so the
  // move is tried the other way. EINVAL also arises when a folder is moved into itself; the
  // fallback's own rename then fails and returns that error.
  if (number != EINVAL && number != ENOSYS) return RenameFailed(number, from, to, error);
  return RenameNoReplaceByLink(from, to, error);
}

int RenameNoReplaceByLink(const char16_t* from, const char16_t* to, MString* error) {
  if (!from || !*from || !to || !*to) return RenameFailed(EINVAL, from, to, error);
  const std::string source = Native(from);
  const std::string target = Native(to);
  struct stat st {};
  // lstat looks at the entry itself, so a symbolic link to a folder is moved by linking, not by
  // the folder branch.
  if (::lstat(source.c_str(), &st) != 0) return RenameFailed(errno, from, to, error);
  if (S_ISDIR(st.st_mode)) {
    // rename replaces only an empty folder: claim the name first, so a
    // folder that appears meanwhile is never the one replaced.
    if (::mkdir(target.c_str(), 0700) != 0) return RenameFailed(errno, from, to, error);
    if (::rename(source.c_str(), target.c_str()) != 0) {
      // Saved before the clean-up, whose rmdir could overwrite errno. The rmdir takes back the
      // name claimed above and cannot remove a folder that has gained content.
      const int number = errno;
      ::rmdir(target.c_str());
      return RenameFailed(number, from, to, error);
    }
    return 0;
  }
  // A link never replaces; the symbolic link itself is linked, not its target.
  if (::linkat(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), 0) != 0)
    return RenameFailed(errno, from, to, error);
  // Until this succeeds the entry has both names. If it fails, the new name is removed again, so
  // that the caller finds only the old one, as before the call.
  if (::unlink(source.c_str()) != 0) {
    const int number = errno;
    ::unlink(target.c_str());
    return RenameFailed(number, from, to, error);
  }
  return 0;
}

void SplitPath(const char16_t* path, MString& folder, MString& name, MString& extension) {
  // The view reads the caller's text until the end, after folder has been assigned, so the output
  // strings must not be the one that holds path.
  const std::u16string_view view(path ? path : u"");
  const size_t cut = view.find_last_of(u"/\\");
  const size_t nameStart = cut == std::u16string_view::npos ? 0 : cut + 1;
  folder = MString(view.substr(0, nameStart));
  const std::u16string_view file = view.substr(nameStart);
  // Only the file part is searched, so a dot in a folder name is no extension. "/a.b/c.tar.gz"
  // gives "/a.b/", "c.tar" and ".gz"; ".profile" gives an empty name and the extension ".profile".
  const size_t dot = file.rfind(u'.');
  if (dot == std::u16string_view::npos) {
    name = MString(file);
    extension = MString();
  } else {
    name = MString(file.substr(0, dot));
    extension = MString(file.substr(dot));
  }
}

namespace {

constexpr size_t kNameLimit = 255;   // bytes of one name on Linux file systems
constexpr size_t kDigestLength = 9;  // "~" and eight hex digits

// Separators, control characters become "_"; sets changed when any did.
std::u16string ReplaceUnsafe(std::u16string_view text, bool& changed) {
  std::u16string result;
  for (const char16_t c : text) {
    const bool unsafe = c < 0x20 || c == 0x7F || IsSpecSeparator(c);
    changed = changed || unsafe;
    // One unit replaces one unit, so the length stays the same and each unsafe character leaves
    // its own "_".
    result += unsafe ? u'_' : c;
  }
  return result;
}

// Cuts text to at most limit bytes of UTF-8, never half a surrogate pair.
bool CutToBytes(std::u16string& text, size_t limit) {
  bool cut = false;
  while (!text.empty() && MString::ToUtf8(text.c_str()).size() > limit) {
    text.pop_back();
    // If the unit just removed was the low half of a surrogate pair, the high half now stands last
    // and must go as well.
    if (!text.empty() && text.back() >= 0xD800 && text.back() <= 0xDBFF) text.pop_back();
    cut = true;
  }
  return cut;
}

// True when the name already ends as a digest would ("~" and eight hex
// digits): such a name always gets its own digest, so a typed name never
// matches one made from another text.
bool EndsLikeDigest(const std::u16string& name) {
  if (name.size() < kDigestLength) return false;
  const size_t at = name.size() - kDigestLength;
  if (name[at] != u'~') return false;
  for (size_t i = at + 1; i < name.size(); ++i) {
    const char16_t c = name[i];
    // Lower-case digits only, matching what Digest writes: "x~0123abcd" counts as a digest ending,
    // "x~0123ABCD" does not.
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))) return false;
  }
  return true;
}

// "~" and eight hex digits of a 64-bit FNV-1a hash of the whole text.
std::u16string Digest(std::u16string_view text) {
  uint64_t hash = 0xCBF29CE484222325ull;
  for (const char16_t c : text) {
    // The low byte always goes first, so the digest of a text is the same whatever the machine's
    // byte order. File names depend on it: changing this function gives the same text a different
    // name.
    for (const unsigned byte : {unsigned(c & 0xFF), unsigned(c >> 8)}) {
      hash ^= byte;
      hash *= 0x100000001B3ull;
    }
  }
  static const char16_t kHex[] = u"0123456789abcdef";
  std::u16string result(1, u'~');
  // Folding the upper half into the lower lets all 64 bits affect the 32 that are kept.
  const uint32_t folded = uint32_t(hash ^ (hash >> 32));
  // Starts with the highest four bits and always writes eight digits, leading zeros included,
  // which keeps the length at kDigestLength.
  for (int shift = 28; shift >= 0; shift -= 4) result += kHex[(folded >> shift) & 0xF];
  return result;
}

}  // namespace

MString MakeFileNameFromText(const char16_t* text, const char16_t* extension) {
  const std::u16string_view whole(text ? text : u"");
  bool changed = false;
  std::u16string name = ReplaceUnsafe(whole, changed);
  bool ignored = false;
  // A replacement in the extension is not recorded in changed, so it alone adds no digest.
  std::u16string tail = ReplaceUnsafe(extension ? extension : u"", ignored);
  // The extension gets at most 127 bytes, which leaves at least 128 for the name, or 119 beside a
  // digest; the unsigned subtractions below cannot wrap.
  CutToBytes(tail, kNameLimit / 2);
  if (name.empty() || name == u"." || name == u"..") {
    name.assign(1, u'_');
    changed = true;
  }
  changed = changed || EndsLikeDigest(name);
  const size_t tailBytes = MString::ToUtf8(tail.c_str()).size();
  // The first cut finds out whether the name fits without a digest; only a changed name is cut
  // again to make room for one. For 300 ASCII letters and ".wav" the name is cut to 251 and then
  // 242 bytes, and 242 + 9 + 4 makes 255.
  if (CutToBytes(name, kNameLimit - tailBytes)) changed = true;
  if (changed) {
    CutToBytes(name, kNameLimit - tailBytes - kDigestLength);
    // The digest covers the original text, not the cut or replaced one, so long texts that differ
    // only past the cut get different digests barring a hash collision. "a/b" becomes "a_b" plus a
    // digest, while a typed "a_b" stays as it is.
    name += Digest(whole);
  }
  return MString(name + tail);
}

MString MakePathFromText(const char16_t* folder, const char16_t* text, const char16_t* extension) {
  const MString name = MakeFileNameFromText(text, extension);
  const MString base = AddDirectorySeparator(folder, true, 1);
  // An empty folder gives the bare name, a relative path, rather than one below "/".
  return base.IsEmpty() ? name : base + name;
}

bool LiesDirectlyIn(const char16_t* folder, const char16_t* path) {
  const std::string file = Native(path);
  const size_t cut = file.find_last_of('/');
  if (cut == std::string::npos) return false;
  const std::string name = file.substr(cut + 1);
  // These names denote no entry of the parent folder, so they are refused before anything is
  // resolved.
  if (name.empty() || name == "." || name == "..") return false;
  // Only the parent is resolved; resolving the whole path would follow a link in the last place
  // and judge its target instead. realpath returns null for a folder that does not exist, which
  // makes the answer false.
  char* parent = ::realpath(cut == 0 ? "/" : file.substr(0, cut).c_str(), nullptr);
  char* expected = ::realpath(Native(folder).c_str(), nullptr);
  const bool same = parent && expected && std::string(parent) == expected;
  std::free(parent);
  std::free(expected);
  return same;
}

bool LiesInside(const char16_t* folder, const char16_t* path) {
  const std::string file = Native(path);
  char* base = ::realpath(Native(folder).c_str(), nullptr);
  // The walk below starts at "/", so a relative path has no defined starting point and is refused.
  if (!base || file.empty() || file[0] != '/') {
    std::free(base);
    return false;
  }
  const std::string root = base;
  std::free(base);
  // Each component in turn: a link met on the way is followed, and ".."
  // climbs from where the walk really is.
  std::string current = "/";
  for (size_t at = 0; at < file.size();) {
    size_t end = file.find('/', at);
    if (end == std::string::npos) end = file.size();
    const std::string part = file.substr(at, end - at);
    at = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      const size_t cut = current.find_last_of('/');
      // Climbing from "/" stays at "/", as it does in the file system.
      current = cut == 0 ? "/" : current.substr(0, cut);
      continue;
    }
    const std::string next = current == "/" ? "/" + part : current + "/" + part;
    char* real = ::realpath(next.c_str(), nullptr);
    // A component that does not exist is kept as written, so a path still to be created can be
    // judged too.
    current = real ? std::string(real) : next;
    std::free(real);
  }
  // The longer size excludes the folder itself, and the separator test keeps "/data/ab" from
  // counting as below "/data/a"; a root of "/" already ends in its separator. With folder "/data",
  // the path "/data/x/../../etc" walks to "/etc" and is refused.
  return current.size() > root.size() && current.compare(0, root.size(), root) == 0 &&
         (root == "/" || current[root.size()] == '/');
}

bool DeleteFileInFolder(const char16_t* folder, const char16_t* path) {
  if (!LiesDirectlyIn(folder, path)) return false;
  struct stat st {};
  const std::string file = Native(path);
  // An entry that is already missing counts as deleted; any other failure to read it does not.
  if (::lstat(file.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  // unlink removes a symbolic link itself, never what it points at.
  return ::unlink(file.c_str()) == 0;
}
