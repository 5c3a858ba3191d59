// The chapter list file reader.
#include "ChapterFile.h"

#include <algorithm>

#include "FileDialog.h"
#include "MessageAction.h"
#include "OTrack.h"

namespace {

// Reads a chapter list and makes a scene of the track at each timecode found. Import obtains a
// path from the dialog, ImportFile opens it, and a loop alternates ReadTimecode with SkipOneLine.
// The reading position lives in the inherited script reader, so the file must be opened before
// ReadTimecode is called.
bool IsLineEnd(char16_t c) { return c == u'\n' || c == u'\r'; }

bool HasDigit(const MString& text) {
  return std::any_of(text.view().begin(), text.view().end(),
                     [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

bool CChapterFile::Import(OTrack* track, MFileDialog& dialog) {
  dialog.AddFilter(u"Chapter file (.txt)", u"*.txt");
  dialog.AddFilter(u"All files (*.*)", u"*.*");
  if (!dialog.Execute()) return false;
  return ImportFile(track, dialog.GetFileSpec().GetFilePath().c_str());
}

bool CChapterFile::ImportFile(OTrack* track, const char16_t* path) {
  mPath = MString(path);
  if (!OpenForParse(path)) {
    MString text;
    text.Format(u"Cannot open the chapter file %s.", mPath);
    CMessageAction::Error(this, text.c_str());
    return false;
  }
  CTimecode timecode;
  while (ReadTimecode(timecode)) {
    // Without a track the file is still read to its end and bad lines are still reported.
    if (track) track->CreateScene(timecode, false);
    if (SkipOneLine() < 0) break;
  }
  // True even when no line held a timecode, because only a failed open counts as failure.
  return true;
}

bool CChapterFile::ReadTimecode(CTimecode& timecode) {
  for (;;) {
    if (SkipWhiteSpaceAndChar(0) < 0) return false;
    // The rest of the current line, from its first non-blank character.
    const int32_t line = GetCurrentLineNum();
    MString text;
    for (char16_t c = GetCurrentChar(); c && !IsLineEnd(c); c = GetCurrentChar()) {
      const char16_t one[2] = {c, 0};
      text += one;
      // Stops when the reader has moved to another line, so that the next line's text is not
      // joined to this one.
      if (GetOneChar() < 0 || GetCurrentLineNum() != line) break;
    }
    if (HasDigit(text)) {
      CTimecodeParser parser;
      parser.SetFrameType(kFrameType30);
      parser.Parse(text.c_str(), true);
      timecode = parser.GetTime();
      return true;
    }
    MString report;
    report.Format(u"%s line %d: \"%s\" is not a timecode; the line is skipped.", mPath, line, text);
    CMessageAction::Error(this, report.c_str());
    // The reading went past the line's end when the file ended there.
    if (GetCurrentLineNum() != line) continue;
    if (SkipOneLine() < 0) return false;
  }
}
