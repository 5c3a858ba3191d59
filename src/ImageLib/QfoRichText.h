// Styled text as the rich-text control holds it: paragraphs (alignment and
// indents) of runs of characters with one character format each (face,
// size, bold, italic, underline, colour); and its readers and writers: RTF
// (the subset the system writes and reads: font and colour tables, bold,
// italic, underline, alignment, indents, paragraph and line breaks, \'hh and
// \uN characters), 8-bit text in the ANSI code page and UTF-16 text.
//
// Character positions count every character once and every paragraph
// break once, as the control counts them. Headless: laying the text out and
// drawing it is the window layer's (CQimPlatform).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A character range: cpMin to cpMax (excluded); cpMax -1 means the end.
struct SQfoCharRange {
  int32_t cpMin = 0;
  int32_t cpMax = -1;
};

struct SQfoCharFormat {
  // Which parts a format carries when it is applied to text.
  enum : uint32_t {
    MASK_FACE = 1,
    MASK_BOLD = 2,
    MASK_ITALIC = 4,
    MASK_UNDERLINE = 8,
    MASK_SIZE = 16,
    MASK_COLOR = 32,
    MASK_ALL = 63
  };
  uint32_t mask = MASK_ALL;
  std::u16string face = u"Arial";
  // Size in half points.
  uint32_t halfPoints = 20;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  // The automatic colour is the window text colour (black).
  bool autoColor = true;
  uint8_t red = 0, green = 0, blue = 0;

  // Takes the parts the other format's mask names.
  void apply(const SQfoCharFormat& changes);
  void setColor(uint8_t r, uint8_t g, uint8_t b) {
    autoColor = false;
    red = r;
    green = g;
    blue = b;
  }
  bool sameLook(const SQfoCharFormat& other) const;
};

struct SQfoParaFormat {
  enum : uint32_t {
    MASK_ALIGNMENT = 1,
    MASK_RIGHT_INDENT = 2,
    MASK_LEFT_INDENT = 4,
    MASK_FIRST_INDENT = 8,
    MASK_ALL = 15
  };
  enum : int32_t { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_JUSTIFY = 3 };
  uint32_t mask = MASK_ALL;
  int32_t alignment = ALIGN_LEFT;
  // Indents in twips (1/1440 inch); the first-line indent is relative to the left one.
  int32_t rightIndent = 0;
  int32_t leftIndent = 0;
  int32_t firstIndent = 0;

  void apply(const SQfoParaFormat& changes);
};

struct SQfoRun {
  SQfoCharFormat format;
  // U+000B is a line break inside the paragraph; U+0009 a tab.
  std::u16string text;
};

struct SQfoParagraph {
  SQfoParaFormat format;
  std::vector<SQfoRun> runs;
  // The format that text typed at the paragraph's end would take (an empty
  // paragraph keeps it).
  SQfoCharFormat endFormat;

  int32_t length() const;
};

class CQfoRichDocument {
 public:
  // One empty paragraph of the given formats.
  CQfoRichDocument(const SQfoCharFormat& charFormat = SQfoCharFormat(),
                   const SQfoParaFormat& paraFormat = SQfoParaFormat());

  const std::vector<SQfoParagraph>& paragraphs() const { return m_paragraphs; }
  // Characters, with one for every paragraph break.
  int32_t length() const;
  bool isEmpty() const { return length() == 0; }
  // The plain text, paragraphs separated by U+000D.
  std::u16string text() const;
  std::u16string text(int32_t start, int32_t end) const;

  // The part from start to end (clamped; end -1 is the end) with its formats.
  CQfoRichDocument slice(int32_t start, int32_t end) const;
  // The masked parts of a format applied to the characters start..end, and
  // to the paragraphs that range touches.
  void applyCharFormat(int32_t start, int32_t end, const SQfoCharFormat& format);
  void applyParaFormat(int32_t start, int32_t end, const SQfoParaFormat& format);
  // The characters start..end (clamped; end -1 is the end) replaced by
  // the piece: the paragraph the range starts in keeps its format, the
  // piece's paragraphs keep theirs.
  void replace(int32_t start, int32_t end, const CQfoRichDocument& piece);
  // The format of the character at a position (the paragraph's end format
  // at a paragraph's end).
  SQfoCharFormat charFormatAt(int32_t position) const;
  SQfoParaFormat paraFormatAt(int32_t position) const;

  // ---- building, for readers ----
  void appendText(std::u16string_view text, const SQfoCharFormat& format);
  // Ends the last paragraph with its mark in endFormat; the new one takes
  // the paragraph format and the same end format.
  void appendParagraph(const SQfoParaFormat& format, const SQfoCharFormat& endFormat);
  void setLastParaFormat(const SQfoParaFormat& format);

  // Plain text in the formats: CR LF, LF and CR end paragraphs; NUL
  // characters are dropped.
  static CQfoRichDocument plain(std::u16string_view text, const SQfoCharFormat& charFormat,
                                const SQfoParaFormat& paraFormat);

  // ---- reading: false for input that is not of the form; the formats
  // are what text not formatted otherwise takes ----
  // RTF; U+000D, U+000A in the body are ignored as RTF ignores them.
  static bool readRtf(std::string_view bytes, const SQfoCharFormat& charFormat,
                      const SQfoParaFormat& paraFormat, CQfoRichDocument& document);
  // 8-bit text in the ANSI code page; CR LF, LF and CR end paragraphs.
  static bool readText8(std::string_view bytes, const SQfoCharFormat& charFormat,
                        const SQfoParaFormat& paraFormat, CQfoRichDocument& document);
  // UTF-16 text, low byte first; a leading byte-order mark is not text.
  static bool readText16(std::string_view bytes, const SQfoCharFormat& charFormat,
                         const SQfoParaFormat& paraFormat, CQfoRichDocument& document);

  // ---- writing ----
  // 7-bit RTF: code-page characters as \'hh, others as \uN with "?".
  std::string writeRtf() const;
  // Paragraphs and line breaks end in CR LF.
  std::string writeText8() const;
  // UTF-16, low byte first, without byte-order mark.
  std::string writeText16() const;

 private:
  // Paragraph index and offset in it of a position (clamped).
  void locate(int32_t position, size_t& paragraph, int32_t& offset) const;
  // Splits runs so that a run boundary lies at the offset; answers the run index.
  static size_t splitAt(SQfoParagraph& paragraph, int32_t offset);
  static void mergeRuns(SQfoParagraph& paragraph);
  // The other document's first paragraph continues the last one here.
  void join(const CQfoRichDocument& other);

  std::vector<SQfoParagraph> m_paragraphs;
};
