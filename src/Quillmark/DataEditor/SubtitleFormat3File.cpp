// Subtitle format 3: blocks of keys read into text records.
#include "SubtitleFormat3File.h"

#include "RuleLines.h"

// Reads text subtitles from blocks in braces, parsing each into the shared template record and
// appending a copy of it. CheckFirstRecord reads no line; it takes the picture size from the
// template's resolution, so the frame type must be set before it.
bool CSubtitleFormat3File::CheckFirstRecord() {
  MSubPicDisplay& display = GetTemplate().GetDisplay();
  display.imageWidth = 720;
  display.imageHeight = GetTemplate().GetResolution() == kResolutionNTSC ? 480 : 576;
  return true;
}

bool CSubtitleFormat3File::ReadRecords() {
  BeginRecords();
  CSubtitleLineFile& file = GetLineFile();
  for (;;) {
    const char16_t* line = nullptr;
    // Lines outside a block are passed over, as is text after the "{" on its own line.
    while ((line = file.ReadLine()) && *RuleLines::SkipBlanks(line) != u'{') {}
    if (!line) return true;
    // The block's lines up to its "}" line or the end of the file.
    MStringList lines;
    // A last block without its "}" line is still parsed.
    while ((line = file.ReadLine())) {
      const char16_t* p = SignificantLine(line);
      if (p && *p == u'}') break;
      if (p) lines.Add(p);
    }
    if (!GetTemplate().ParseFormat3Block(lines)) return false;
    // A copy is needed because the next block is parsed over the same template.
    AppendTemplateCopy();
  }
}

bool CSubtitleFormat3File::WriteSkeleton(const char16_t* path, bool) {
  if (!HasNoRecords()) return true;
  CSubtitleLineFile out;
  if (!out.Create(path)) return false;
  MString line;
  line.Format(u"%s 3\n", u"st_format");
  const bool written = out.WriteLine(line);
  out.Close();
  return written;
}
