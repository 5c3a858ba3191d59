// RTF reading and writing for the styled-text model.
//
// The reader takes the subset the system writes and the common words of
// other writers: the font table (\fonttbl, names may hold \'hh), the colour
// table (\colortbl, an empty first entry is the automatic colour), \plain,
// \b, \i, \ul (and its variants), \ulnone, \f, \fs, \cf, \pard, \ql, \qc,
// \qr, \qj, \li, \ri, \fi, \par, \line, \tab, \'hh (ANSI code page), \uN
// with \ucN fallback characters, the escaped \\ \{ \}, and a few named
// characters. Destinations it does not show (\*, pictures, objects,
// style sheets, headers, the information group ...) are skipped whole,
// \binN data included. Text before any formatting takes the control's
// formats; \plain and \pard go back to plain text (automatic colour, no
// effects, the default font) and plain paragraphs (left, no indents).
#include "QfoRichText.h"

#include "TextCodec.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <map>

namespace {

// Where the characters of the current group go. It is part of State, so a closing brace ends a
// table or a skipped part without further work.
enum class Destination { Body, Skip, FontTable, ColorTable };

// What an RTF group inherits at its opening brace and gives back at its closing one. Pending text
// is not part of it and has to be flushed before the state changes.
struct State {
  SQfoCharFormat chars;
  SQfoParaFormat para;
  Destination destination = Destination::Body;
  int32_t fallbackCount = 1;  // \uc
};

// Destinations whose text is not shown.
bool skippedDestination(std::string_view word) {
  // Words are compared whole and with case, so each variant needs its own entry: "footer" does not
  // cover "footerl".
  static const char* const kWords[] = {"author",
                                       "bkmkend",
                                       "bkmkstart",
                                       "buptim",
                                       "category",
                                       "comment",
                                       "company",
                                       "creatim",
                                       "datastore",
                                       "do",
                                       "doccomm",
                                       "docvar",
                                       "fldinst",
                                       "filetbl",
                                       "footer",
                                       "footerf",
                                       "footerl",
                                       "footerr",
                                       "footnote",
                                       "ftncn",
                                       "ftnsep",
                                       "ftnsepc",
                                       "generator",
                                       "header",
                                       "headerf",
                                       "headerl",
                                       "headerr",
                                       "info",
                                       "keywords",
                                       "latentstyles",
                                       "listoverridetable",
                                       "listtable",
                                       "listtext",
                                       "manager",
                                       "nonshppict",
                                       "object",
                                       "operator",
                                       "pict",
                                       "pn",
                                       "pntext",
                                       "pntxta",
                                       "pntxtb",
                                       "printim",
                                       "private",
                                       "revtbl",
                                       "revtim",
                                       "rsidtbl",
                                       "shp",
                                       "shpinst",
                                       "stylesheet",
                                       "subject",
                                       "tc",
                                       "template",
                                       "themedata",
                                       "title",
                                       "txe",
                                       "xe",
                                       "xmlnstbl",
                                       "colorschememapping",
                                       "mmathPr",
                                       "pgdsctbl",
                                       "passwordhash",
                                       "userprops",
                                       "wgrffmtfilter"};
  for (const char* w : kWords)
    if (word == w) return true;
  return false;
}

// Characters named by a control word.
char16_t namedCharacter(std::string_view word) {
  // Zero means the word names no character. A table cell ends in a tab, which with \row as a
  // paragraph break keeps table text readable.
  static const std::pair<const char*, char16_t> kNames[] = {
      {"tab", u'\t'},        {"line", u'\v'},     {"emdash", 0x2014},  {"endash", 0x2013},
      {"bullet", 0x2022},    {"lquote", 0x2018},  {"rquote", 0x2019},  {"ldblquote", 0x201C},
      {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
      {"cell", u'\t'}};
  for (const auto& [name, c] : kNames)
    if (word == name) return c;
  return 0;
}

// Reads the input in one pass. Characters gather in m_pending under the current format; whatever
// changes that format or the group calls flush() first, so that the pending text has one format at
// any time.
class RtfReader {
 public:
  RtfReader(std::string_view in, const SQfoCharFormat& chars, const SQfoParaFormat& para,
            CQfoRichDocument& out)
      : m_in(in), m_defaultChars(chars), m_defaultPara(para), m_out(out) {
    // Text holds whole formats, so the masks the caller set are widened before the defaults are
    // used. The output is emptied here, before read() looks at the input.
    m_defaultChars.mask = SQfoCharFormat::MASK_ALL;
    m_defaultPara.mask = SQfoParaFormat::MASK_ALL;
    m_out = CQfoRichDocument(m_defaultChars, m_defaultPara);
    m_state.chars = m_defaultChars;
    m_state.para = m_defaultPara;
  }

  bool read() {
    // On false the output is already one empty paragraph in the default formats; the caller's
    // former content is gone.
    if (m_in.substr(0, 5) != "{\\rtf") return false;
    while (m_pos < m_in.size()) {
      char c = m_in[m_pos++];
      if (c == '{') {
        flush();
        // The group starts with a copy of the current formats and changes its own.
        m_stack.push_back(m_state);
        m_fallback = 0;
      } else if (c == '}') {
        // Both calls need the inner group's state: flush() its character format, endGroupText()
        // its destination. They must come before the state is restored.
        flush();
        endGroupText();
        m_fallback = 0;
        if (m_stack.empty()) return true;
        m_state = m_stack.back();
        m_stack.pop_back();
        if (m_stack.empty()) return true;  // the document's own group ended
      } else if (c == '\\') {
        controlWord();
      } else if (c == '\r' || c == '\n' || c == 0) {
        // Line ends of the RTF text itself are not text.
      } else {
        byteText(static_cast<uint8_t>(c));
      }
    }
    // Text cut short: what was read stands.
    flush();
    return true;
  }

 private:
  // The backslash has been read already. Letters form a word with an optional signed number, as
  // \fi-360 gives "fi" and -360; anything else is a symbol of one character. A backslash at the
  // very end of the input is ignored.
  void controlWord() {
    if (m_pos >= m_in.size()) return;
    char c = m_in[m_pos];
    if (!std::isalpha(static_cast<unsigned char>(c))) {
      ++m_pos;
      controlSymbol(c);
      return;
    }
    size_t start = m_pos;
    while (m_pos < m_in.size() && m_pos - start < 32 && std::isalpha(static_cast<unsigned char>(m_in[m_pos])))
      ++m_pos;
    std::string_view word = m_in.substr(start, m_pos - start);
    bool hasParameter = false;
    int64_t parameter = 0;
    size_t digitsStart = m_pos;
    if (m_pos < m_in.size() && m_in[m_pos] == '-') ++m_pos;
    size_t numberStart = m_pos;
    // Ten digits fit easily in 64 bits, so the number is parsed there and clamped to 32
    // afterwards: 9999999999 becomes 2147483647.
    while (m_pos < m_in.size() && m_pos - numberStart < 10 &&
           std::isdigit(static_cast<unsigned char>(m_in[m_pos])))
      ++m_pos;
    if (m_pos > numberStart) {
      hasParameter = true;
      std::from_chars(m_in.data() + numberStart, m_in.data() + m_pos, parameter);
      if (m_in[digitsStart] == '-') parameter = -parameter;
      parameter = std::clamp<int64_t>(parameter, INT32_MIN, INT32_MAX);
    } else {
      // A minus sign without digits is not a parameter; it is given back and read as text.
      m_pos = digitsStart;
    }
    // One space ends a control word and belongs to it.
    if (m_pos < m_in.size() && m_in[m_pos] == ' ') ++m_pos;
    word_(word, hasParameter, static_cast<int32_t>(parameter));
  }

  void controlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}':
        byteText(static_cast<uint8_t>(c));
        break;
      case '\'': {
        int value = 0;
        size_t n = 0;
        // Takes up to two hex digits: \'e9 is 14 * 16 + 9 = 233. With one digit that digit is the
        // value, and with none nothing is added.
        while (n < 2 && m_pos < m_in.size() && std::isxdigit(static_cast<unsigned char>(m_in[m_pos]))) {
          char h = m_in[m_pos++];
          value = value * 16 +
                  (std::isdigit(static_cast<unsigned char>(h)) ? h - '0' : (std::tolower(h) - 'a' + 10));
          ++n;
        }
        if (n) byteText(static_cast<uint8_t>(value));
        break;
      }
      case '*':
        flush();
        // Holds until the group's closing brace restores the state, whatever word follows the
        // star.
        m_state.destination = Destination::Skip;
        break;
      case '~':
        character(0x00A0);
        break;
      case '_':
        character(0x2011);
        break;
      case '-':
        // Though not shown, it still uses up one fallback character.
        skipFallback();
        break;  // an optional hyphen is not shown
      // A backslash before a line end acts as \par. For CR LF the CR makes the break and read()
      // ignores the LF.
      case '\r':
      case '\n':
        paragraph();
        break;
      default:
        skipFallback();
        break;
    }
  }

  void word_(std::string_view w, bool has, int32_t n) {
    // The raw data may contain braces and backslashes, so it has to be jumped even in a skipped
    // group. The space after the number is already consumed, so the data starts at m_pos; a count
    // past the end stops there.
    if (w == "bin") {
      flush();
      size_t count = has && n > 0 ? size_t(n) : 0;
      m_pos = std::min(m_in.size(), m_pos + count);
      return;
    }
    if (w == "u") {
      character(static_cast<char16_t>(static_cast<uint32_t>(n) & 0xFFFF), true);
      m_fallback = m_state.fallbackCount;
      return;
    }
    // A whole control word counts as one fallback character. When this answers false the count is
    // zero, so the checks in character() and paragraph() do not count the same word again.
    if (skipFallback()) return;
    if (w == "uc") {
      m_state.fallbackCount = std::clamp(has ? n : 1, 0, 16);
      return;
    }
    // Stops table words inside a skipped group from switching the destination back.
    if (m_state.destination == Destination::Skip) return;
    if (w == "fonttbl") {
      flush();
      m_state.destination = Destination::FontTable;
      return;
    }
    if (w == "colortbl") {
      flush();
      m_state.destination = Destination::ColorTable;
      return;
    }
    if (skippedDestination(w)) {
      flush();
      m_state.destination = Destination::Skip;
      return;
    }
    // Just \fN matters here; it starts a new entry, whose name then arrives through character().
    // Words such as \fnil are passed over.
    if (m_state.destination == Destination::FontTable) {
      if (w == "f" && has) {
        m_fontNumber = n;
        m_fontName.clear();
      }
      return;
    }
    if (m_state.destination == Destination::ColorTable) {
      if (w == "red") {
        m_red = uint8_t(std::clamp(n, 0, 255));
        // Tells a black written as \red0\green0\blue0 from an empty entry, which is the automatic
        // colour.
        m_colorGiven = true;
      }
      if (w == "green") {
        m_green = uint8_t(std::clamp(n, 0, 255));
        m_colorGiven = true;
      }
      if (w == "blue") {
        m_blue = uint8_t(std::clamp(n, 0, 255));
        m_colorGiven = true;
      }
      return;
    }
    if (w == "deff" && has) {
      // The number alone is kept and looked up at \plain, since the font table usually follows
      // \deff.
      m_defaultFont = n;
      return;
    }
    if (char16_t named = namedCharacter(w)) {
      character(named);
      return;
    }
    if (w == "par" || w == "sect" || w == "page" || w == "row") {
      paragraph();
      return;
    }
    formatting(w, has, n);
  }

  void formatting(std::string_view w, bool has, int32_t n) {
    SQfoCharFormat& chars = m_state.chars;
    SQfoParaFormat& para = m_state.para;
    // A toggle without a number or with a nonzero one switches on: \b and \b1 do, \b0 does not.
    bool on = !has || n != 0;
    // Text gathered so far belongs to the old format and must be stored before chars changes.
    flush();
    if (w == "plain") {
      std::u16string face = m_defaultChars.face;
      // If the table lacks the default font, the face the caller gave stays.
      if (auto font = m_fonts.find(m_defaultFont); font != m_fonts.end()) face = font->second;
      chars = m_defaultChars;
      chars.face = face;
      chars.bold = chars.italic = chars.underline = false;
      chars.autoColor = true;
    } else if (w == "b") {
      chars.bold = on;
    } else if (w == "i") {
      chars.italic = on;
    } else if (w == "ulnone") {
      chars.underline = false;
    } else if (w == "ul") {
      chars.underline = on;
    } else if (w.size() > 2 && w.substr(0, 2) == "ul" && w != "ulc") {
      chars.underline = true;
    } else if (w == "f" && has) {
      // A font number missing from the table leaves the face unchanged.
      if (auto font = m_fonts.find(n); font != m_fonts.end()) chars.face = font->second;
    } else if (w == "fs" && has && n > 0) {
      // The value is in half points, so \fs24 is 12 points. Zero and negative sizes are ignored,
      // and large ones are capped at 3276.
      chars.halfPoints = static_cast<uint32_t>(std::min(n, 3276));
    } else if (w == "cf" && has) {
      // Index 0, an index outside the table and an empty entry all give the automatic colour; the
      // range test also guards the array access.
      if (n > 0 && size_t(n) < m_colors.size() && !m_colors[size_t(n)].automatic) {
        const Color& color = m_colors[size_t(n)];
        chars.setColor(color.red, color.green, color.blue);
      } else {
        chars.autoColor = true;
      }
    } else if (w == "pard") {
      // Goes back to the model's plain paragraph, not to the format the caller passed in.
      para = SQfoParaFormat();
    } else if (w == "ql") {
      para.alignment = SQfoParaFormat::ALIGN_LEFT;
    } else if (w == "qc") {
      para.alignment = SQfoParaFormat::ALIGN_CENTER;
    } else if (w == "qr") {
      para.alignment = SQfoParaFormat::ALIGN_RIGHT;
    } else if (w == "qj") {
      para.alignment = SQfoParaFormat::ALIGN_JUSTIFY;
    } else if (w == "ri" && has) {
      para.rightIndent = n;
    } else if (w == "li" && has) {
      para.leftIndent = n;
    } else if (w == "fi" && has) {
      para.firstIndent = n;
    } else {
      return;
    }
    // RTF gives a paragraph the format in force at its end, so a change after some text restyles
    // the open paragraph at once. Without text the format stays in the state until flush() or
    // paragraph() hands it on.
    if (m_state.destination == Destination::Body && m_paragraphHasText) m_out.setLastParaFormat(para);
  }

  // A fallback character after \uN is not shown.
  bool skipFallback() {
    if (m_fallback <= 0) return false;
    --m_fallback;
    return true;
  }

  // Bytes below 0x80 are taken as they are and the rest decoded one at a time as Windows-1252:
  // 0x93 becomes U+201C.
  void byteText(uint8_t byte) {
    if (skipFallback()) return;
    char16_t c =
        byte < 0x80
            ? char16_t(byte)
            : TextCodec::FromWindows1252(std::string_view(reinterpret_cast<const char*>(&byte), 1))[0];
    character(c);
  }

  // Sends one character to the current destination: body text, a font name, the end of a colour
  // entry, or nowhere.
  void character(char16_t c, bool fromU = false) {
    if (!fromU && skipFallback()) return;
    switch (m_state.destination) {
      case Destination::Body:
        // Control characters other than tab and line break are not text.
        if (c >= 0x20 || c == u'\t' || c == u'\v') m_pending += c;
        break;
      case Destination::FontTable:
        // The semicolon ends a font entry; a number defined twice keeps the later name.
        if (c == u';') {
          m_fonts[m_fontNumber] = trimmed(m_fontName);
          m_fontName.clear();
        } else {
          m_fontName += c;
        }
        break;
      case Destination::ColorTable:
        if (c == u';') {
          // An empty entry is stored too, so that an index in m_colors equals the number in \cf.
          // The components go back to zero, because an entry may name just some of them.
          m_colors.push_back(Color{m_red, m_green, m_blue, !m_colorGiven});
          m_red = m_green = m_blue = 0;
          m_colorGiven = false;
        }
        break;
      case Destination::Skip:
        break;
    }
  }

  void paragraph() {
    if (skipFallback() || m_state.destination != Destination::Body) return;
    flush();
    // Needed for an empty paragraph, where flush() had nothing to store and so set no format. The
    // next paragraph starts with the same formats, as RTF keeps them across \par.
    m_out.setLastParaFormat(m_state.para);
    m_out.appendParagraph(m_state.para, m_state.chars);
    m_paragraphHasText = false;
  }

  // Must run before m_state.chars changes, or the pending text would take the new format. With
  // nothing pending the paragraph does not count as having text.
  void flush() {
    if (m_pending.empty()) return;
    m_out.appendText(m_pending, m_state.chars);
    m_out.setLastParaFormat(m_state.para);
    m_paragraphHasText = true;
    m_pending.clear();
  }

  // A font entry whose group ends without ";" still names its font.
  void endGroupText() {
    // A nested skipped group, as in {\f0 Arial{\*\falt X};}, closes with destination Skip, so the
    // outer name waits for its semicolon.
    if (m_state.destination == Destination::FontTable && !m_fontName.empty()) {
      m_fonts[m_fontNumber] = trimmed(m_fontName);
      m_fontName.clear();
    }
  }

  // Strips spaces at both ends; a name of nothing but spaces becomes empty.
  static std::u16string trimmed(const std::u16string& name) {
    size_t first = name.find_first_not_of(u' ');
    if (first == std::u16string::npos) return std::u16string();
    size_t last = name.find_last_not_of(u' ');
    return name.substr(first, last - first + 1);
  }

  struct Color {
    uint8_t red, green, blue;
    bool automatic;
  };

  std::string_view m_in;
  size_t m_pos = 0;
  SQfoCharFormat m_defaultChars;
  SQfoParaFormat m_defaultPara;
  // The caller's document, filled while reading; it has to outlive the reader, as do the bytes
  // behind m_in.
  CQfoRichDocument& m_out;
  State m_state;
  std::vector<State> m_stack;
  std::u16string m_pending;
  bool m_paragraphHasText = false;
  int32_t m_fallback = 0;
  // A map, since font numbers need not be consecutive or start at zero.
  std::map<int32_t, std::u16string> m_fonts;
  int32_t m_defaultFont = 0;
  int32_t m_fontNumber = 0;
  std::u16string m_fontName;
  std::vector<Color> m_colors;
  uint8_t m_red = 0, m_green = 0, m_blue = 0;
  bool m_colorGiven = false;
};

// ---- writing ----

void appendNumber(std::string& out, int64_t value) {
  // The longest 64-bit value takes 20 characters with its sign, so the conversion fits.
  char digits[24];
  auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

// Writes no delimiter: what follows must not be a digit or a space that belongs to the text.
void appendWord(std::string& out, const char* word, int64_t value) {
  out += '\\';
  out += word;
  appendNumber(out, value);
}

// One character of text as 7-bit RTF.
void appendCharacter(std::string& out, char16_t c) {
  static const char kHex[] = "0123456789abcdef";
  if (c == u'\\' || c == u'{' || c == u'}') {
    out += '\\';
    out += static_cast<char>(c);
  } else if (c == u'\t') {
    // The space ends the control word and is swallowed on reading; without it a following "x"
    // would make the word "tabx".
    out += "\\tab ";
  } else if (c == u'\v') {
    out += "\\line ";
  } else if (c >= 0x20 && c < 0x7F) {
    out += static_cast<char>(c);
  } else if (c < 0x20) {
    // Other control characters are not text.
  } else {
    std::string eight = TextCodec::ToEightBit(std::u16string_view(&c, 1), false);
    if (eight.size() == 1 && eight[0] != '?' && TextCodec::FromWindows1252(eight)[0] == c) {
      out += "\\'";
      out += kHex[uint8_t(eight[0]) >> 4];
      out += kHex[uint8_t(eight[0]) & 15];
    } else {
      appendWord(out, "u", static_cast<int16_t>(c));
      out += '?';
    }
  }
}

void appendEscaped(std::string& out, const std::u16string& text) {
  for (char16_t c : text) appendCharacter(out, c);
}

}  // namespace

bool CQfoRichDocument::readRtf(std::string_view bytes, const SQfoCharFormat& charFormat,
                               const SQfoParaFormat& paraFormat, CQfoRichDocument& document) {
  RtfReader reader(bytes, charFormat, paraFormat, document);
  return reader.read();
}

// Fonts and colours are numbered in order of first use while the body is written; the header, the
// tables and the body are then put together.
std::string CQfoRichDocument::writeRtf() const {
  std::vector<std::u16string> fonts;
  std::vector<SQfoCharFormat> colors;
  // The first face used gets number 0, which is the font \deff0 names.
  auto fontIndex = [&](const std::u16string& face) {
    auto found = std::find(fonts.begin(), fonts.end(), face);
    if (found != fonts.end()) return found - fonts.begin();
    fonts.push_back(face);
    return std::ptrdiff_t(fonts.size() - 1);
  };
  // Zero is the automatic colour, so listed colours count from one: the first in the vector is
  // \cf1.
  auto colorIndex = [&](const SQfoCharFormat& f) -> std::ptrdiff_t {
    if (f.autoColor) return 0;
    for (size_t i = 0; i < colors.size(); ++i)
      if (colors[i].red == f.red && colors[i].green == f.green && colors[i].blue == f.blue)
        return std::ptrdiff_t(i + 1);
    colors.push_back(f);
    return std::ptrdiff_t(colors.size());
  };
  // The body first, so that the tables hold what it uses.
  std::string body;
  for (size_t p = 0; p < m_paragraphs.size(); ++p) {
    const SQfoParagraph& paragraph = m_paragraphs[p];
    // Breaks are written between paragraphs; one after the last would read back as an extra empty
    // paragraph.
    if (p) body += "\\par\r\n";
    // Starting each paragraph from the defaults means that alignment and indents need writing just
    // where they differ.
    body += "\\pard";
    static const char* const kAlign[] = {"", "\\qc", "\\qr", "\\qj"};
    // Left is what \pard already gives. The range test also keeps an unknown alignment from
    // indexing past the table.
    if (paragraph.format.alignment > 0 && paragraph.format.alignment <= 3)
      body += kAlign[paragraph.format.alignment];
    if (paragraph.format.leftIndent) appendWord(body, "li", paragraph.format.leftIndent);
    if (paragraph.format.rightIndent) appendWord(body, "ri", paragraph.format.rightIndent);
    if (paragraph.format.firstIndent) appendWord(body, "fi", paragraph.format.firstIndent);
    std::vector<SQfoRun> runs = paragraph.runs;
    // An empty paragraph still carries its format.
    if (runs.empty()) runs.push_back(SQfoRun{paragraph.endFormat, std::u16string()});
    for (const SQfoRun& run : runs) {
      const SQfoCharFormat& f = run.format;
      // Resets the effects and colour of the run before, so no \b0 or \cf0 is needed.
      body += "\\plain";
      appendWord(body, "f", fontIndex(f.face));
      appendWord(body, "fs", f.halfPoints);
      if (f.bold) body += "\\b";
      if (f.italic) body += "\\i";
      if (f.underline) body += "\\ul";
      if (std::ptrdiff_t color = colorIndex(f)) appendWord(body, "cf", color);
      // Ends the last control word. Without it a bold "5" would read as \b5 and lose its text, and
      // a leading space of the run would be swallowed.
      body += ' ';
      appendEscaped(body, run.text);
    }
  }
  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (size_t i = 0; i < fonts.size(); ++i) {
    out += "{";
    appendWord(out, "f", int64_t(i));
    out += "\\fnil\\fcharset0 ";
    // Face names may hold characters outside ASCII, so they are escaped like text.
    appendEscaped(out, fonts[i]);
    out += ";}";
  }
  out += "}\r\n";
  if (!colors.empty()) {
    // The lone semicolon is entry 0, the automatic colour, which puts the first listed colour at
    // index 1.
    out += "{\\colortbl ;";
    for (const SQfoCharFormat& c : colors) {
      appendWord(out, "red", c.red);
      appendWord(out, "green", c.green);
      appendWord(out, "blue", c.blue);
      out += ';';
    }
    out += "}\r\n";
  }
  out += "\\uc1";
  out += body;
  out += "}\r\n";
  return out;
}
