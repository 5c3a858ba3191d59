// BoxNames: see BoxNames.h.
#include "BoxNames.h"

#include <string>

#include "MessageAction.h"
#include "LayoutMessages.h"

namespace {

// Turns one name from a disc path into its recorded forms and checks names against the 8+3 limits.
// ConvertIsoName replaces unusable characters with "~"; ConvertFileName takes a name of that form,
// turns the marks into "_" and works a duplicate number into it. The long and Joliet checks only
// compare a length and pass the name through. Apart from CheckName, the functions let "." and ".."
// through unchanged. Failures come back as negative values and leave the output identifier as it
// was.
bool IsDChar(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || c == u'_'; }

bool IsSelfName(std::u16string_view name) {
  return name == std::u16string_view(u".") || name == std::u16string_view(u"..");
}

}  // namespace

MString boxnames::ConvertIsoName(const MString& text, bool directory) {
  std::u16string_view last = text.view();
  const size_t slash = last.find_last_of(u'\\');
  if (slash != std::u16string_view::npos) last.remove_prefix(slash + 1);
  if (IsSelfName(last)) return MString(last);
  std::u16string name(last);
  for (char16_t& c : name) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  bool kept = directory;  // a directory keeps no full stop
  // Going from the right makes the first full stop met the one that is kept: the file "a.b.txt"
  // ends as "A~B.TXT", a directory of that name as "A~B~TXT".
  for (size_t k = name.size(); k-- > 0;) {
    char16_t& c = name[k];
    if (c == u'.') {
      if (!kept && k > 0) {
        kept = true;
      } else {
        c = u'~';
      }
    } else if (!IsDChar(c)) {
      c = u'~';
    }
  }
  if (!directory && name.find(u'.') == std::u16string::npos) name += u'.';
  return MString(name);
}

int boxnames::ConvertFileName(const MString& name, int32_t number, bool directory, const MString& discPath,
                              MString& identifier, bool report) {
  if (IsSelfName(name.view())) {
    identifier = name;
    return 0;
  }
  std::u16string text(name.view());
  for (char16_t& c : text) {
    if (c == u'~') c = u'_';
  }
  const size_t dot = text.find(u'.');
  std::u16string base = text.substr(0, dot);
  const std::u16string extension = dot == std::u16string::npos ? std::u16string() : text.substr(dot + 1);
  if (base.size() > 8) base.resize(8);
  static const char16_t kDigits[] = u"0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  int32_t rest = number;
  int32_t pos = static_cast<int32_t>(base.size()) - 1;
  // The digits overwrite the base from its end, lowest digit last, so the name never grows: number
  // 37 turns "ABCDEFGH" into "ABCDEF11". Number 0 leaves the base as it is.
  while (rest > 0) {
    // Position 0 is not available, so a base of 8 characters holds 7 digits and a base of one
    // character holds no number above 0.
    if (pos < 1) {
      if (!report) return -1;
      MString text2;
      text2.Format(u"ConvertFileName(): Too many files of the same name. (File: %s) (num=%d, pos=%d)\n",
                   discPath, rest, -1);
      LayoutError(text2);
      return -1;
    }
    base[static_cast<size_t>(pos)] = kDigits[rest % 36];
    rest /= 36;
    --pos;
  }
  if (!directory) {
    base += u'.';
    base += extension.substr(0, 3);
  }
  identifier = MString(base);
  return 0;
}

int boxnames::CheckLongIdentifier(const MString& name, bool directory, MString& identifier) {
  if (!IsSelfName(name.view()) && name.GetLength() > kMaxLongIdentifier) {
    MString text;
    text.Format(directory ? u"Over 30 Characters(Directory:%s)" : u"Over 30 Characters(File:%s)", name);
    LayoutError(text);
    return -1;
  }
  identifier = name;
  return 0;
}

int boxnames::CheckJolietName(const MString& jolietName, MString& identifier) {
  if (!IsSelfName(jolietName.view()) && jolietName.GetLength() > kMaxJolietName) {
    MString text;
    text.Format(u"Over %d Unicode Characters(File:%s)", kMaxJolietName, jolietName);
    LayoutError(text);
    return -1;
  }
  identifier = jolietName;
  return 0;
}

int boxnames::CheckName(const MString& text, bool directory) {
  const std::u16string_view name = text.view();
  if (name.empty()) return 0;
  size_t dot = std::u16string_view::npos;
  for (size_t k = 0; k < name.size(); ++k) {
    const char16_t c = name[k];
    if (c == u'.') {
      if (directory) return -3;
      // A full stop at index 8 still has only 8 characters before it and passes.
      if (dot != std::u16string_view::npos || k > 8) return -1;
      dot = k;
    } else if (!IsDChar(c)) {
      return -2;
    }
  }
  if (dot != std::u16string_view::npos && dot > 0) return name.size() - dot - 1 > 3 ? -1 : 0;
  if (dot == std::u16string_view::npos && name.size() > 8) return -1;
  return 0;
}
