// The styled-text model: positions, slices, formats applied to ranges, and
// the plain-text readers and writers (8-bit in the ANSI code page, UTF-16).
#include "QfoRichText.h"

#include "TextCodec.h"

#include <algorithm>

// ---- formats ----

void SQfoCharFormat::apply(const SQfoCharFormat& changes) {
  // Parts whose bit is clear in changes.mask stay as they are. This format's own mask is not
  // touched, so a run that carries every part still does after a partial change.
  if (changes.mask & MASK_FACE) face = changes.face;
  if (changes.mask & MASK_BOLD) bold = changes.bold;
  if (changes.mask & MASK_ITALIC) italic = changes.italic;
  if (changes.mask & MASK_UNDERLINE) underline = changes.underline;
  if (changes.mask & MASK_SIZE) halfPoints = changes.halfPoints;
  // The colour is one part: the automatic flag and the three components travel together under one
  // bit.
  if (changes.mask & MASK_COLOR) {
    autoColor = changes.autoColor;
    red = changes.red;
    green = changes.green;
    blue = changes.blue;
  }
}

// Masks are not compared, and the components count just when the colour is not automatic: two
// automatic formats with different leftover red values look the same. mergeRuns() and appendText()
// rely on this to join runs.
bool SQfoCharFormat::sameLook(const SQfoCharFormat& other) const {
  return face == other.face && halfPoints == other.halfPoints && bold == other.bold &&
         italic == other.italic && underline == other.underline && autoColor == other.autoColor &&
         (autoColor || (red == other.red && green == other.green && blue == other.blue));
}

void SQfoParaFormat::apply(const SQfoParaFormat& changes) {
  if (changes.mask & MASK_ALIGNMENT) alignment = changes.alignment;
  if (changes.mask & MASK_RIGHT_INDENT) rightIndent = changes.rightIndent;
  if (changes.mask & MASK_LEFT_INDENT) leftIndent = changes.leftIndent;
  if (changes.mask & MASK_FIRST_INDENT) firstIndent = changes.firstIndent;
}

// Summed in size_t and capped, so that an oversized paragraph cannot turn into a negative length.
int32_t SQfoParagraph::length() const {
  size_t n = 0;
  for (const SQfoRun& run : runs) n += run.text.size();
  return static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
}

// ---- the document ----

namespace {

// Formats as text holds them carry every part.
SQfoCharFormat whole(SQfoCharFormat format) {
  format.mask = SQfoCharFormat::MASK_ALL;
  return format;
}

SQfoParaFormat whole(SQfoParaFormat format) {
  format.mask = SQfoParaFormat::MASK_ALL;
  return format;
}

}  // namespace

// A document holds at least one paragraph from here on; length(), locate(), join() and the append
// methods use back() or size() - 1 without checking.
CQfoRichDocument::CQfoRichDocument(const SQfoCharFormat& charFormat, const SQfoParaFormat& paraFormat) {
  m_paragraphs.push_back(SQfoParagraph{whole(paraFormat), {}, whole(charFormat)});
}

// Breaks lie between paragraphs, so there is one fewer than paragraphs: "ab" and "c" give 1 + 2 +
// 1 = 4.
int32_t CQfoRichDocument::length() const {
  int64_t n = static_cast<int64_t>(m_paragraphs.size()) - 1;
  for (const SQfoParagraph& p : m_paragraphs) n += p.length();
  return static_cast<int32_t>(std::min<int64_t>(n, INT32_MAX));
}

std::u16string CQfoRichDocument::text() const { return text(0, -1); }

// Goes through slice(), which clamps the range. One U+000D for each break keeps indexes in the
// whole text equal to document positions.
std::u16string CQfoRichDocument::text(int32_t start, int32_t end) const {
  std::u16string out;
  CQfoRichDocument part = slice(start, end);
  for (size_t i = 0; i < part.m_paragraphs.size(); ++i) {
    if (i) out += u'\r';
    for (const SQfoRun& run : part.m_paragraphs[i].runs) out += run.text;
  }
  return out;
}

// A position equal to a paragraph's length stays in that paragraph, before its break. With "ab"
// and "c", position 2 is paragraph 0 offset 2, and position 3 becomes 3 - (2 + 1) = 0 in paragraph
// 1. Positions past the end land at the end of the last paragraph.
void CQfoRichDocument::locate(int32_t position, size_t& paragraph, int32_t& offset) const {
  position = std::max(position, 0);
  for (size_t i = 0; i < m_paragraphs.size(); ++i) {
    int32_t length = m_paragraphs[i].length();
    if (position <= length) {
      paragraph = i;
      offset = position;
      return;
    }
    position -= length + 1;
  }
  paragraph = m_paragraphs.size() - 1;
  offset = m_paragraphs.back().length();
}

// Answers the index of the run that starts at the offset, or the number of runs when the offset is
// at or past the end. An existing boundary is used as it is. Splitting "hello" at 2 leaves "he"
// and "llo" and answers 1.
size_t CQfoRichDocument::splitAt(SQfoParagraph& paragraph, int32_t offset) {
  size_t index = 0;
  for (; index < paragraph.runs.size(); ++index) {
    auto size = static_cast<int32_t>(paragraph.runs[index].text.size());
    if (offset == 0) return index;
    if (offset < size) {
      // The tail is copied out before the head is shortened, and both keep the same format.
      SQfoRun tail{paragraph.runs[index].format, paragraph.runs[index].text.substr(size_t(offset))};
      paragraph.runs[index].text.resize(size_t(offset));
      paragraph.runs.insert(paragraph.runs.begin() + std::ptrdiff_t(index) + 1, std::move(tail));
      return index + 1;
    }
    offset -= size;
  }
  return index;
}

// Undoes needless splits: empty runs go, and neighbours of the same look become one. Comparing
// with the last kept run lets two runs join across an empty one between them.
void CQfoRichDocument::mergeRuns(SQfoParagraph& paragraph) {
  std::vector<SQfoRun> merged;
  for (SQfoRun& run : paragraph.runs) {
    if (run.text.empty()) continue;
    if (!merged.empty() && merged.back().format.sameLook(run.format))
      merged.back().text += run.text;
    else
      merged.push_back(std::move(run));
  }
  paragraph.runs = std::move(merged);
}

// Works on copies, so the splits do not touch this document. A start beyond the end is pulled back
// to it, giving an empty slice that still has one paragraph with its formats.
CQfoRichDocument CQfoRichDocument::slice(int32_t start, int32_t end) const {
  int32_t total = length();
  if (end < 0 || end > total) end = total;
  start = std::clamp(start, 0, end);
  size_t firstParagraph = 0, lastParagraph = 0;
  int32_t firstOffset = 0, lastOffset = 0;
  locate(start, firstParagraph, firstOffset);
  locate(end, lastParagraph, lastOffset);
  CQfoRichDocument part;
  part.m_paragraphs.clear();
  for (size_t i = firstParagraph; i <= lastParagraph; ++i) {
    SQfoParagraph paragraph = m_paragraphs[i];
    // The end is cut before the start: when both lie in one paragraph, removing the front first
    // would shift lastOffset. For "hello" from 1 to 3, the cut at 3 leaves "hel" and the cut at 1
    // leaves "el".
    if (i == lastParagraph) {
      size_t cut = splitAt(paragraph, lastOffset);
      paragraph.runs.resize(cut);
    }
    if (i == firstParagraph) {
      size_t cut = splitAt(paragraph, firstOffset);
      paragraph.runs.erase(paragraph.runs.begin(), paragraph.runs.begin() + std::ptrdiff_t(cut));
    }
    part.m_paragraphs.push_back(std::move(paragraph));
  }
  return part;
}

// Walks the paragraphs with their document positions, splits runs at the edges of the range,
// changes the runs between and then merges what looks alike again.
void CQfoRichDocument::applyCharFormat(int32_t start, int32_t end, const SQfoCharFormat& format) {
  int32_t total = length();
  if (end < 0 || end > total) end = total;
  start = std::clamp(start, 0, end);
  int32_t paragraphStart = 0;
  for (SQfoParagraph& paragraph : m_paragraphs) {
    int32_t paragraphEnd = paragraphStart + paragraph.length();
    if (paragraphStart > end) break;
    if (paragraphEnd >= start) {
      int32_t from = std::max(start, paragraphStart) - paragraphStart;
      int32_t to = std::min(end, paragraphEnd) - paragraphStart;
      if (to > from) {
        // The split at from must come first, since it may insert a run and shift later indexes;
        // the split at to lies behind it and leaves first valid. "hello" from 1 to 3 becomes "h",
        // "el", "lo" with first 1 and last 2, so run 1 is changed.
        size_t first = splitAt(paragraph, from);
        size_t last = splitAt(paragraph, to);
        for (size_t r = first; r < last; ++r) paragraph.runs[r].format.apply(format);
      }
      // A paragraph the range covers whole takes the format at its end too.
      if (start <= paragraphStart && end >= paragraphEnd) paragraph.endFormat.apply(format);
      mergeRuns(paragraph);
    }
    // The extra one steps over the paragraph break.
    paragraphStart = paragraphEnd + 1;
  }
}

// An empty range still changes the paragraph it stands in, and an end at the very start of a
// paragraph includes that paragraph.
void CQfoRichDocument::applyParaFormat(int32_t start, int32_t end, const SQfoParaFormat& format) {
  int32_t total = length();
  if (end < 0 || end > total) end = total;
  start = std::clamp(start, 0, end);
  size_t first = 0, last = 0;
  int32_t offset = 0;
  locate(start, first, offset);
  locate(end, last, offset);
  for (size_t i = first; i <= last; ++i) m_paragraphs[i].format.apply(format);
}

// No break is added, so the lengths simply add up. The last paragraph here keeps its paragraph
// format but takes the other's end format, since its end is now the other's.
void CQfoRichDocument::join(const CQfoRichDocument& other) {
  SQfoParagraph& last = m_paragraphs.back();
  const SQfoParagraph& first = other.m_paragraphs.front();
  last.runs.insert(last.runs.end(), first.runs.begin(), first.runs.end());
  last.endFormat = first.endFormat;
  mergeRuns(last);
  m_paragraphs.insert(m_paragraphs.end(), other.m_paragraphs.begin() + 1, other.m_paragraphs.end());
}

// Builds the result apart as head, piece and tail, and assigns it last, because both slices still
// read the old content. "abcd" with 1 to 3 replaced by "X" is "a" + "X" + "d". A piece of one
// paragraph adds no break.
void CQfoRichDocument::replace(int32_t start, int32_t end, const CQfoRichDocument& piece) {
  int32_t total = length();
  if (end < 0 || end > total) end = total;
  start = std::clamp(start, 0, end);
  CQfoRichDocument result = slice(0, start);
  result.join(piece);
  // The joined paragraph ends with the mark that ended the range's last one.
  result.join(slice(end, -1));
  *this = std::move(result);
}

SQfoCharFormat CQfoRichDocument::charFormatAt(int32_t position) const {
  size_t paragraph = 0;
  int32_t offset = 0;
  locate(position, paragraph, offset);
  // On a run boundary the later run answers, as an offset equal to a run's size moves on to the
  // next.
  for (const SQfoRun& run : m_paragraphs[paragraph].runs) {
    if (offset < static_cast<int32_t>(run.text.size())) return run.format;
    offset -= static_cast<int32_t>(run.text.size());
  }
  return m_paragraphs[paragraph].endFormat;
}

SQfoParaFormat CQfoRichDocument::paraFormatAt(int32_t position) const {
  size_t paragraph = 0;
  int32_t offset = 0;
  locate(position, paragraph, offset);
  return m_paragraphs[paragraph].format;
}

// Text of the same look extends the last run, so a reader may deliver it in small portions. Empty
// text changes nothing, not even the end format.
void CQfoRichDocument::appendText(std::u16string_view text, const SQfoCharFormat& format) {
  if (text.empty()) return;
  SQfoParagraph& paragraph = m_paragraphs.back();
  if (!paragraph.runs.empty() && paragraph.runs.back().format.sameLook(format)) {
    paragraph.runs.back().text += text;
  } else {
    paragraph.runs.push_back(SQfoRun{whole(format), std::u16string(text)});
  }
  paragraph.endFormat = whole(format);
}

void CQfoRichDocument::appendParagraph(const SQfoParaFormat& format, const SQfoCharFormat& endFormat) {
  m_paragraphs.back().endFormat = whole(endFormat);
  m_paragraphs.push_back(SQfoParagraph{whole(format), {}, whole(endFormat)});
}

void CQfoRichDocument::setLastParaFormat(const SQfoParaFormat& format) {
  m_paragraphs.back().format = whole(format);
}

// ---- plain text ----

CQfoRichDocument CQfoRichDocument::plain(std::u16string_view text, const SQfoCharFormat& charFormat,
                                         const SQfoParaFormat& paraFormat) {
  // Each line is added before its break opens the next paragraph, so text that ends in a break
  // leaves an empty last paragraph: "a" CR LF gives "a" and "".
  CQfoRichDocument document(charFormat, paraFormat);
  std::u16string line;
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      // CR LF is one break, so its LF is stepped over here; LF CR would count as two.
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      document.appendText(line, charFormat);
      line.clear();
      document.appendParagraph(paraFormat, charFormat);
    } else if (c != 0) {
      line += c;
    }
  }
  document.appendText(line, charFormat);
  return document;
}

namespace {

// The text with CR LF after every paragraph but the last and for every
// line break.
std::u16string plainLines(const CQfoRichDocument& document) {
  std::u16string out;
  const auto& paragraphs = document.paragraphs();
  for (size_t i = 0; i < paragraphs.size(); ++i) {
    if (i) out += u"\r\n";
    for (const SQfoRun& run : paragraphs[i].runs)
      for (char16_t c : run.text) {
        if (c == u'\v')
          out += u"\r\n";
        else
          out += c;
      }
  }
  return out;
}

}  // namespace

bool CQfoRichDocument::readText8(std::string_view bytes, const SQfoCharFormat& charFormat,
                                 const SQfoParaFormat& paraFormat, CQfoRichDocument& document) {
  document = plain(TextCodec::FromWindows1252(bytes), charFormat, paraFormat);
  return true;
}

bool CQfoRichDocument::readText16(std::string_view bytes, const SQfoCharFormat& charFormat,
                                  const SQfoParaFormat& paraFormat, CQfoRichDocument& document) {
  std::u16string text;
  text.reserve(bytes.size() / 2);
  // Pairs are put together low byte first, and an odd last byte is dropped. The casts to uint8_t
  // keep bytes from 0x80 up from being sign-extended into the other half.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2)
    text += static_cast<char16_t>(uint8_t(bytes[i]) | (uint8_t(bytes[i + 1]) << 8));
  // The mark that told the text's form (FF FE, or FF FF) is not text.
  if (!text.empty() && (text[0] == 0xFEFF || text[0] == 0xFFFF)) text.erase(0, 1);
  document = plain(text, charFormat, paraFormat);
  return true;
}

std::string CQfoRichDocument::writeText8() const { return TextCodec::ToEightBit(plainLines(*this), false); }

// The bytes are split by hand, so the order does not depend on the machine: U+20AC is written as
// AC 20.
std::string CQfoRichDocument::writeText16() const {
  std::u16string text = plainLines(*this);
  std::string out;
  out.reserve(text.size() * 2);
  for (char16_t c : text) {
    out += static_cast<char>(c & 0xFF);
    out += static_cast<char>(c >> 8);
  }
  return out;
}
