// Subtitle format 2: its header keys, its body and its header-only list.
#include "SubtitleFormat2File.h"

#include <cstdio>
#include <string>

#include "RuleLines.h"

// Reads and writes a format 2 list through the base class's one line file and one template record.
// ReadHeader and SeekBody both rewind first, and a "SP_NUMBER" line stops them with the file
// standing at the first body line. ReadHeader takes every key into the template, while SeekBody
// applies "Directory" lines alone and uses the kind a "st_format" line may have set. WriteSkeleton
// goes the other way, from the template to a new file.
bool CSubtitleFormat2File::ReadHeader() {
  CSubtitleLineFile& file = GetLineFile();
  if (file.Seek(0, SEEK_SET) != 0) return false;
  MSubPic& record = GetTemplate();
  while (const char16_t* line = file.ReadLine()) {
    const char16_t* p = SignificantLine(line);
    if (!p) continue;
    // StartsWithNoCase gives 0 for a match, so the result is compared with 0 and not used as a
    // truth value.
    auto is = [p](const char16_t* key) { return RuleLines::StartsWithNoCase(p, key) == 0; };
    // The keys in this order: a line takes the first that its start matches.
    if (is(u"Directory")) {
      record.ParseDirectoryLine(p);
    } else if (is(u"st_format")) {
      SetKind(FormatLineKind(p));
    } else if (is(u"Subtitle")) {
      if (const char16_t* value = RuleLines::NextToken(p)) {
        const std::u16string name = RuleLines::CopyToken(value, 0);
        // An empty value keeps the name set before.
        if (!name.empty()) SetName(MString(name));
      }
    } else if (is(u"Display_Area")) {
      record.ParseDisplayArea(p);
    } else if (is(u"Color")) {
      record.ParseColor(p);
    } else if (is(u"Contrast")) {
      record.ParseContrast(p);
    } else if (is(u"Pixel_Area")) {
      record.ParsePixelArea(p);
    } else if (is(u"E2") || is(u"E1") || is(u"PA") || is(u"BG")) {
      // The four conversion keywords share one parser, which gets the whole line, keyword
      // included, to tell them apart.
      record.GetConversionRules().ParseRule(p, false);
    } else if (is(u"Display_Start")) {
      record.ParseDisplayStart(p);
    } else if (is(u"SP_NUMBER")) {
      return true;
    }
  }
  // The file ended without "SP_NUMBER". The keys read on the way stay in the template.
  return false;
}

bool CSubtitleFormat2File::SeekBody() {
  CSubtitleLineFile& file = GetLineFile();
  if (file.Seek(0, SEEK_SET) != 0) return false;
  while (const char16_t* line = file.ReadLine()) {
    const char16_t* p = SignificantLine(line);
    if (!p) continue;
    if (RuleLines::StartsWithNoCase(p, u"Directory") == 0) {
      GetTemplate().ParseDirectoryLine(p);
    } else if (GetKind() == kSubtitleFormat2 && RuleLines::StartsWithNoCase(p, u"SP_NUMBER") == 0) {
      return true;
    }
  }
  return true;
}

bool CSubtitleFormat2File::CheckFirstRecord() {
  SeekBody();
  return CheckFirstBodyRecord();
}

bool CSubtitleFormat2File::ReadRecords() { return ReadRecordLines(true); }

bool CSubtitleFormat2File::WriteSkeleton(const char16_t* path, bool) {
  // A list that has given records is left unwritten, and that counts as success.
  if (!HasNoRecords()) return true;
  MSubPic& record = GetTemplate();
  const MSubPicDisplay& d = record.GetDisplay();
  MStringList lines;
  lines.AddFormat(u"%s 2", u"st_format");
  lines.AddFormat(d.forcedStart ? u"\t%s = FORCED" : u"\t%s = NON_FORCED", u"Display_Start");
  lines.AddFormat(u"\t%s = (%d %d %d %d)", u"Color", d.colors[0], d.colors[1], d.colors[2], d.colors[3]);
  lines.AddFormat(u"\t%s = (%d %d %d %d)", u"Contrast", d.contrasts[0], d.contrasts[1], d.contrasts[2],
                  d.contrasts[3]);
  lines.AddFormat(u"%s (%d %d)", u"Pixel_Area", d.top, d.bottom);
  lines.AddFormat(u"%s (%d %d %d %d)", u"Display_Area", d.x1, d.y1, d.x2, d.y2);
  // FormatRule returns 0 when it made a line; a code it has none for is left out of the header.
  for (int code : {CConversionRules::kEmphasis2, CConversionRules::kEmphasis1, CConversionRules::kPattern,
                   CConversionRules::kBackground}) {
    MString rule;
    if (record.GetConversionRules().FormatRule(code, rule) == 0) lines.Add(rule);
  }
  lines.Add(MString(std::u16string(52, u'#')));
  // This heading ends the header, since its first word is the one ReadHeader and SeekBody stop at.
  lines.Add(u"SP_NUMBER\t\tSTART_TIME\t\tEND_TIME\tFILE_NAME");
  CSubtitleLineFile out;
  if (!out.Create(path)) return false;
  // The result is kept so that the file is closed after a failed write too.
  const bool written = out.WriteLines(lines);
  out.Close();
  return written;
}
