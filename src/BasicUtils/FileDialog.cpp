// The filter table of the file dialogs and the rules the dialogs follow.
#include "FileDialog.h"

#include <string>
#include <string_view>

namespace {

// No list ends in a semicolon, so AddFilters puts one between the lists when it joins them.
constexpr char16_t kVideoPattern[] = u"*.mpeg;*.mpg;*.mpv;*.mps";
constexpr char16_t kAudioPattern[] = u"*.ac3;*.aif;*.aiff;*.dts;*.mpa;*.wav";
constexpr char16_t kImagePattern[] =
    u"*.bmp;*.dib;*.gif;*.jfif;*.jif;*.jpeg;*.jpg;*.pcd;*.pct;*.pic;*.pict;*.psd;*.8pbs;*.sgi;"
    u"*.bw;*.rgb;*.rgba;*.tga;*.tpic;*.tif;*.tiff;*.yuv";

struct SStandardFilter {
  const char16_t* description;
  const char16_t* pattern;
};

// The first entry of each group takes the whole group's pattern and the others narrow it. The two
// leading spaces are part of the stored description, but Simplified drops them when FindNameFilter
// compares.
constexpr SStandardFilter kVideoFilters[] = {
    {u"All Video Files", kVideoPattern},
    {u"  Mpeg1, Mpeg2 Video (mpeg,mpg,mpv)", u"*.mpeg;*.mpg;*.mpv"},
    {u"  Mpeg1, Mpeg2 Still (mps)", u"*.mps"},
};

constexpr SStandardFilter kAudioFilters[] = {
    {u"All Audio Files", kAudioPattern},
    {u"  Dolby Digital Audio (ac3)", u"*.ac3"},
    {u"  AIFF [PCM,DTS] Audio (aif,aiff)", u"*.aif;*.aiff"},
    {u"  Digital Theater Sound (dts)", u"*.dts"},
    {u"  Mpeg1, Mpeg2 Audio (mpa)", u"*.mpa"},
    {u"  Windows Wave [PCM] Audio (wav)", u"*.wav"},
};

constexpr SStandardFilter kImageFilters[] = {
    {u"All Image Files", kImagePattern},
    {u"  Windows,OS2 Bitmap (bmp,dib)", u"*.bmp;*.dib"},
    {u"  CompuServe Bitmap (gif)", u"*.gif"},
    {u"  JPEG Image (jfif,jif,jpeg,jpg)", u"*.jfif;*.jif;*.jpeg;*.jpg"},
    {u"  Kodak Photo CD Image (pcd)", u"*.pcd"},
    {u"  Macintosh PICT Image (pct,pic,pict)", u"*.pct;*.pic;*.pict"},
    {u"  Adobe Photoshop Image (psd,8pbs)", u"*.psd;*.8pbs"},
    {u"  Silicon Graphics Image (sgi,bw,rgb,rgba)", u"*.sgi;*.bw;*.rgb;*.rgba"},
    {u"  Truevision Targa Image (tga,tpic)", u"*.tga;*.tpic"},
    {u"  TIFF Bitmap (tif,tiff)", u"*.tif;*.tiff"},
    {u"  YUV [NTSC,PAL] 4:2:0 Image (yuv)", u"*.yuv"},
};

bool IsDialogSeparator(char16_t c) { return c == u'/' || c == u'\\'; }

// A path that ends in a separator gives an empty name, which PathWithFilterExtension takes as
// nothing to extend.
std::u16string_view FileNameOf(std::u16string_view path) {
  const size_t cut = path.find_last_of(u"/\\");
  return cut == std::u16string_view::npos ? path : path.substr(cut + 1);
}

// The text without white space at its ends and with each run of white
// space inside made one space (the toolkit keeps name filters so).
std::u16string Simplified(std::u16string_view text) {
  std::u16string result;
  bool pendingSpace = false;
  for (char16_t c : text) {
    if (c == u' ' || (c >= u'\t' && c <= u'\r')) {
      // A space is only noted here and written before the next visible character, so white space
      // at either end never reaches the result: "  a   b " becomes "a b".
      pendingSpace = !result.empty();
      continue;
    }
    if (pendingSpace) result.push_back(u' ');
    pendingSpace = false;
    result.push_back(c);
  }
  return result;
}

}  // namespace

MFileDialog::MFileDialog() = default;

MFileDialog::~MFileDialog() = default;

// The function's static is one object shared by all dialogs of the process; the reference lets
// Execute assign to it.
MFileSpecWin& MFileDialog::GetLastPath() {
  static MFileSpecWin last;
  return last;
}

bool MFileDialog::Execute() {
  // A path already set wins over the remembered one. The folder filled in here stays in mPath even
  // when ExecuteSelf returns false, while the remembered path changes only on success.
  if (mPath.IsNull() && !GetLastPath().IsNull()) mPath = GetDirectory(GetLastPath());
  if (!ExecuteSelf()) return false;
  GetLastPath() = mPath;
  return true;
}

bool MFileDialog::AddFilter(const char16_t* description, const char16_t* pattern) {
  // A full table is left as it was.
  if (mFilterCount >= kMaxFilters) return false;
  mFilters[mFilterCount].description = description ? description : u"";
  mFilters[mFilterCount].pattern = pattern ? pattern : u"";
  ++mFilterCount;
  return true;
}

// The order of the calls fixes the filter numbers. Starting from an empty table with all three
// flags set and room enough, "All files" is 1, "All Data Files" 2, video 3 to 5, audio 6 to 11 and
// image 12 to 22.
bool MFileDialog::AddFilters(bool audio, bool image, bool video) {
  AddFilter(u"All files (*.*)", u"*.*");
  MString combined;
  if (audio) combined += MString(kAudioPattern) + u";";
  if (image) combined += MString(kImagePattern) + u";";
  // Without video the joined pattern ends in a semicolon; GetNameFilter skips the empty piece
  // after it.
  if (video) combined += kVideoPattern;
  AddFilter(u"All Data Files", combined);
  auto addGroup = [this](const auto& group) {
    for (const SStandardFilter& f : group) AddFilter(f.description, f.pattern);
  };
  if (video) addGroup(kVideoFilters);
  if (audio) addGroup(kAudioFilters);
  if (image) addGroup(kImageFilters);
  return true;
}

SFileFilter* MFileDialog::FindFileFilterByDescription(const char16_t* description) {
  if (!description) return nullptr;
  // Searching backwards makes the entry added last win among equal descriptions, whereas
  // FindNameFilter returns the lowest number.
  for (int32_t i = mFilterCount - 1; i >= 0; --i) {
    if (mFilters[i].description == description) return &mFilters[i];
  }
  return nullptr;
}

// Numbers count from 1, which leaves 0 free as FindNameFilter's answer for no match.
const SFileFilter* MFileDialog::GetFilter(int32_t number) const {
  return number >= 1 && number <= mFilterCount ? &mFilters[number - 1] : nullptr;
}

// Rewrites the pattern's semicolons as spaces in brackets after the description: "*.aif;*.aiff"
// ends up as "(*.aif *.aiff)".
MString MFileDialog::GetNameFilter(int32_t number) const {
  const SFileFilter* filter = GetFilter(number);
  if (!filter) return MString();
  std::u16string patterns;
  std::u16string_view rest = filter->pattern.view();
  while (!rest.empty()) {
    const size_t end = rest.find(u';');
    const std::u16string_view one = rest.substr(0, end);
    if (!one.empty()) {
      if (!patterns.empty()) patterns += u' ';
      patterns += one;
    }
    // Must come before remove_prefix: npos + 1 wraps to 0, so nothing would be removed and the
    // loop would not end.
    if (end == std::u16string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return filter->description + u" (" + MString(std::u16string_view(patterns)) + u")";
}

int32_t MFileDialog::FindNameFilter(const char16_t* text) const {
  if (!text) return 0;
  const std::u16string wanted = Simplified(text);
  for (int32_t number = 1; number <= mFilterCount; ++number) {
    // Both sides are simplified, because a toolkit that hands back a normalized name would
    // otherwise not match the indented descriptions.
    if (Simplified(GetNameFilter(number).view()) == wanted) return number;
  }
  return 0;
}

MString MFileDialog::GetInitialFileName() const {
  const MString& path = mPath.GetFilePath();
  const MString pattern = mFilterCount > 0 ? mFilters[0].pattern : MString(u"*.*");
  if (path.IsEmpty() || IsDialogSeparator(path[path.GetLength() - 1])) return path + pattern;
  return path;
}

MFileSpecWin MFileDialog::FolderOf(const MFileSpecWin& path) {
  const std::u16string_view text = path.GetFilePath().view();
  const size_t cut = text.find_last_of(u"/\\");
  if (cut == std::u16string_view::npos) return path;
  // The separator is kept, so "/v/a.mpg" gives "/v/", which GetInitialFileName recognizes as a
  // folder.
  return MFileSpecWin(MString(text.substr(0, cut + 1)));
}

bool MFileDialog::HasExtension(const char16_t* path) {
  // Only the name is searched, so the dot in "/a.b/c" does not count, while a leading or trailing
  // dot in the name does.
  return path && FileNameOf(path).find(u'.') != std::u16string_view::npos;
}

MString MFileDialog::PathWithFilterExtension(const char16_t* path, const SFileFilter* filter) {
  const MString original(path ? path : u"");
  if (!filter || FileNameOf(original.view()).empty() || HasExtension(original)) return original;
  const std::u16string_view pattern = filter->pattern.view();
  const size_t dot = pattern.find(u'.');
  const size_t from = dot == std::u16string_view::npos ? 0 : dot;
  // For "*.mpeg;*.mpg" the dot is at 1 and the semicolon at 6, giving ".mpeg". Without a semicolon
  // the count is huge and substr stops at the end of the pattern.
  const std::u16string_view extension = pattern.substr(from, pattern.find(u';', from) - from);
  // "*.*" yields ".*", which is no real extension, so the path stays as typed.
  if (extension.empty() || extension.find_first_of(u"*?") != std::u16string_view::npos) {
    return original;
  }
  return original + MString(extension);
}
