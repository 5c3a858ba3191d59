// Styled text without a window layer: the text settings and their rules,
// detection of the source's form, the RTF reader and writer, and text
// files judged by unrtf; images from text fail cleanly without the text
// services.
#include "Image.h"
#include "KitTestSupport.h"
#include "QfoRichEditCtrl.h"
#include "QimBufferImage.h"
#include "QfoRichText.h"
#include "QfoStream.h"
#include "QfoText.h"
#include "QimPlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

using AF = CQimAssetFormat;
using kittest::TempDir;
using kittest::wide;

// The forms this document expects for plain 8-bit text and for UTF-16 text. Detection answers them
// for sources that are not RTF, and the same values are passed to the writer as the target form.
constexpr int32_t kText8 = 0x40013;
constexpr int32_t kText16 = 0x40014;
// Outside program that converts the written RTF to text or HTML, so the RTF writer is judged by a
// reader other than the one in this library. The tests that run it need it at this path.
const std::string kUnrtf = "/usr/bin/unrtf";

CQimColor rgb(uint8_t r, uint8_t g, uint8_t b) { return CQimColor(tagSQIM_PIX_RGB{r, g, b}); }

bool sameRgb(const tagSQIM_PIX_RGB& a, const tagSQIM_PIX_RGB& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// A path that cannot be opened gives an empty string, the same as an empty file, so callers that
// must tell the two apart need another check.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// UTF-16 text, low byte first, after the mark FF FE.
std::string utf16File(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  // Each unit is split by hand, so the bytes do not depend on the machine's byte order. The euro
  // sign U+20AC becomes AC 20; a character beyond U+FFFF goes out as its two surrogates, one after
  // the other.
  for (char16_t c : text) {
    bytes += char(c & 0xFF);
    bytes += char(c >> 8);
  }
  return bytes;
}

// A memory stream over a copy of the bytes.
struct Source {
  explicit Source(const std::string& bytes) : data(bytes) {
    // Gives an empty source one byte of storage. The length handed to the stream below is that of
    // bytes, not of data, so the stream still sees zero bytes.
    if (data.empty()) data.push_back('\0');
    stream.open(data.data(), uint32_t(bytes.size()), true, 0, 0);
  }
  // Declared before the stream and so destroyed after it: the buffer the stream was opened on
  // outlives the stream. The order of the two members matters for that reason.
  std::string data;
  CQfoFileMem stream;
};

// Generates a text file from the bytes with the settings made by setup.
template <typename Setup>
bool generate(const std::string& bytes, int32_t format, const std::string& path, Setup setup) {
  // The source must stay in scope until GenerateTextFile returns, because the settings object
  // reads through a pointer to its stream.
  Source source(bytes);
  CQfoText text(&source.stream);
  text.defaultsSet();
  // Runs after defaultsSet, so whatever the caller sets here replaces a default instead of being
  // overwritten by it.
  setup(text);
  CQfoFile out(wide(path).c_str(), CQimAccessMode::AM_CREATE);
  // The answer is false both when the output cannot be opened and when the writing fails. The
  // output is opened first, so a failed generation may still leave a file at the path.
  return out.isOpen() && text.GenerateTextFile(out, format);
}

bool generate(const std::string& bytes, int32_t format, const std::string& path) {
  return generate(bytes, format, path, [](CQfoText&) {});
}

TEST(TextSettings, Defaults) {
  CQfoText text;
  // Before defaultsSet there is no format and no font name, and the name is a null pointer rather
  // than an empty string. It must not be turned into a string at this stage.
  EXPECT_EQ(text.getTextFormat(), AF::EAF_UNKNOWN);
  EXPECT_EQ(text.GetFontName(), nullptr);
  ASSERT_TRUE(text.defaultsSet());
  EXPECT_TRUE(text.pageSetupIsEnabled());
  EXPECT_EQ(text.pageSizeGet(), CQimSize(100, 200));
  // The default margin is the page of 100 by 200 drawn in by 10 on each side: right is 100 - 10 =
  // 90 and bottom is 200 - 10 = 190.
  EXPECT_EQ(text.marginRectGet(), CQimRect(10, 10, 90, 190));
  EXPECT_FALSE(text.marginRectIsVisible());
  EXPECT_TRUE(sameRgb(text.marginRectColorGet(), {0, 255, 0}));
  EXPECT_TRUE(text.paragraphSetupIsEnable());
  EXPECT_EQ(text.GetParagraphTextAlignmentType(), CQfoText::ETA_LEFT);
  EXPECT_TRUE(text.fontSetupIsEnabled());
  EXPECT_EQ(std::u16string(text.GetFontName()), u"System");
  // 10 points at the headless screen's 96 pixels per inch.
  EXPECT_EQ(text.GetFontSizePixels(), 13u);
  EXPECT_TRUE(text.colorFontBodyIsEnabled());
  EXPECT_TRUE(sameRgb(text.GetFontBodyColor(), {0, 0, 0}));
  EXPECT_TRUE(text.colorFontBackgroundIsEnabled());
  EXPECT_TRUE(sameRgb(text.GetFontBackgroundColor(), {255, 255, 255}));
  EXPECT_FALSE(text.colorOutlineIsEnabled());
  CQimColor color;
  // The two outlines have their own default colours, green for id 0 and red for id 1, although
  // both are switched off at this point.
  ASSERT_TRUE(text.GetFontOutLineColor(0, color));
  EXPECT_EQ(color.getColorCOLORREF(), rgb(0, 255, 0).getColorCOLORREF());
  ASSERT_TRUE(text.GetFontOutLineColor(1, color));
  EXPECT_EQ(color.getColorCOLORREF(), rgb(255, 0, 0).getColorCOLORREF());
}

TEST(TextSettings, PageMarginAndSwitches) {
  CQfoText text;
  text.defaultsSet();
  // A page with a zero side is refused and the size set before stays in force.
  EXPECT_FALSE(text.pageSizeSet(CQimSize(0, 50)));
  EXPECT_EQ(text.pageSizeGet(), CQimSize(100, 200));
  // A negative side loses its sign instead of being refused, so -40 by 30 is stored as 40 by 30.
  text.pageSizeSet(-40, 30);
  EXPECT_EQ(text.pageSizeGet(), CQimSize(40, 30));
  text.marginWidthSet(5);
  // The margin rectangle is worked out from the current page of 40 by 30: right is 40 - 5 = 35 and
  // bottom is 30 - 5 = 25.
  EXPECT_EQ(text.marginRectGet(), CQimRect(5, 5, 35, 25));
  EXPECT_FALSE(text.marginRectIsPage());
  // With no margin the rectangle covers the page exactly, which is the condition marginRectIsPage
  // reports.
  text.marginWidthSet(0);
  EXPECT_TRUE(text.marginRectIsPage());
  // A margin wider than half the page comes out normalised.
  text.marginWidthSet(30);
  // A width of 30 on the 40 by 30 page first gives left 30, top 30, right 40 - 30 = 10 and bottom
  // 30 - 30 = 0. Swapping the sides that are out of order leaves (10, 0, 30, 30).
  EXPECT_EQ(text.marginRectGet(), CQimRect(10, 0, 30, 30));
  // Every switch answers its previous value.
  EXPECT_TRUE(text.pageSetupEnable(false));
  EXPECT_FALSE(text.pageSetupEnable(true));
  EXPECT_FALSE(text.marginRectShow(true));
  EXPECT_TRUE(text.marginRectIsVisible());
  // False here is the earlier state of the switch and not a failure, which is why the getter is
  // asked on the next line.
  EXPECT_FALSE(text.setTextInfoEnable(true));
  EXPECT_TRUE(text.getTextInfoEnable());
  EXPECT_FALSE(text.SetFontSmoothing(true));
  EXPECT_TRUE(text.GetFontSmoothing());
}

TEST(TextSettings, Outlines) {
  CQfoText text;
  text.defaultsSet();
  // Ids other than 0 and 1 fail and change nothing.
  EXPECT_FALSE(text.colorOutlineEnable(2, true));
  EXPECT_FALSE(text.colorOutlineIsEnabled(2));
  EXPECT_FALSE(text.colorOutlineIsEnabled());
  EXPECT_FALSE(text.SetFontOutLineWidth(-1, 3));
  // The answer is the previous value, so false means that outline 1 was off before. A bad id
  // answers false as well; only colorOutlineIsEnabled tells the two cases apart.
  EXPECT_FALSE(text.colorOutlineEnable(1, true));
  EXPECT_TRUE(text.colorOutlineIsEnabled(1));
  // Without an id the question is whether either outline is on, so outline 1 alone makes it true.
  EXPECT_TRUE(text.colorOutlineIsEnabled());
  // A width of 0 is accepted and switches the outline off, so a caller that sets a width of 0 must
  // enable the outline again later.
  EXPECT_TRUE(text.SetFontOutLineWidth(1, 0));
  EXPECT_FALSE(text.colorOutlineIsEnabled(1));

  uint32_t width = 4;
  CQimColor blue = rgb(0, 0, 255);
  // The cast lets the round trip below be checked with a plain number, whatever the enumeration
  // calls it.
  auto type = static_cast<CQfoText::tagEQIM_FONTOUTLINETYPE>(3);
  // With all three pointers null there is nothing to set, and that counts as a failure.
  EXPECT_FALSE(text.SetFontOutLineSpecs(0, nullptr, nullptr, nullptr));
  EXPECT_TRUE(text.SetFontOutLineSpecs(0, &width, &blue, &type));
  EXPECT_FALSE(text.SetFontOutLineSpecs(5, &width, nullptr, nullptr));
  uint32_t gotWidth = 0;
  CQimColor gotColor;
  CQfoText::tagEQIM_FONTOUTLINETYPE gotType{};
  ASSERT_TRUE(text.GetFontOutLineSpecs(0, &gotWidth, &gotColor, &gotType));
  EXPECT_EQ(gotWidth, 4u);
  EXPECT_EQ(gotColor.getColorCOLORREF(), blue.getColorCOLORREF());
  EXPECT_EQ(gotType, type);
}

TEST(TextSettings, FontSizeRuleAndNames) {
  CQfoText text;
  ASSERT_TRUE(text.SetFontSizePoints(10));
  EXPECT_EQ(text.GetFontSizePixels(), 13u);
  uint32_t points = 0;
  // The way back rounds too: 13 pixels are 13 * 72 / 96 = 9.75 points, which comes out as 10. The
  // points survive the round trip although the pixels were rounded down from 13.33.
  ASSERT_TRUE(text.GetFontSizePoints(points));
  EXPECT_EQ(points, 10u);
  // 9 points at 96: 12 exactly; at 120: 15; 7 points at 96: 9.33 -> 9;
  // 3 points at 60: 2.5 -> 3 (half away from zero).
  struct Case {
    uint32_t points, resolution, pixels;
  };
  // The rule is points * resolution / 72. The rows cover exact results, one rounded down and one
  // exact half, so a change to truncation would show in the last row, where 2.5 must give 3.
  for (Case c : {Case{9, 96, 12}, Case{9, 120, 15}, Case{7, 96, 9}, Case{3, 60, 3}}) {
    SQimCanvas device;
    device.pixelsPerInchY = c.resolution;
    ASSERT_TRUE(text.SetFontSizePoints(c.points, &device));
    EXPECT_EQ(text.GetFontSizePixels(), c.pixels) << c.points << " at " << c.resolution;
  }
  SQimCanvas none;
  // A device without a vertical resolution cannot relate points to pixels. Both directions answer
  // false instead of dividing by zero.
  none.pixelsPerInchY = 0;
  EXPECT_FALSE(text.SetFontSizePoints(10, &none));
  EXPECT_FALSE(text.GetFontSizePoints(points, &none));

  ASSERT_TRUE(text.SetFontName(u"DejaVu Sans"));
  // The copy is made before the name changes, so it must hold its own characters; a shared buffer
  // would show u"Other" in the copy too.
  CQfoText copy(text);
  text.SetFontName(u"Other");
  EXPECT_EQ(std::u16string(copy.GetFontName()), u"DejaVu Sans");
  // Null answers false and yet has an effect: the earlier name is dropped and the getter gives
  // null afterwards. The caller cannot read false as nothing having changed.
  EXPECT_FALSE(text.SetFontName(nullptr));
  EXPECT_EQ(text.GetFontName(), nullptr);
  // An object does not compare equal even to itself, so these operators cannot be used to find out
  // whether settings have changed.
  EXPECT_FALSE(copy == copy);
  EXPECT_TRUE(copy != copy);
}

TEST(TextSettings, CopiesNeverOwnTheSource) {
  auto* stream = new CQfoFileMem(const_cast<char*>("abc"), false, 0, 0);
  auto owner = std::make_unique<CQfoText>(stream);
  // From here the stream belongs to the settings object, so nothing in this test deletes it
  // directly.
  owner->streamAutoDeleteSet(true);
  {
    // The copy shares the pointer and the detected format but takes the auto-delete flag as off.
    // If it took the flag over, the end of this block would delete the stream, and the owner would
    // delete it a second time.
    CQfoText copy(*owner);
    EXPECT_EQ(copy.streamSourceGet(), stream);
    EXPECT_FALSE(copy.streamAutoDeleteGet());
    EXPECT_EQ(copy.getTextFormat(), kText8);
  }
  // The copy is gone and the source is still there for its owner.
  EXPECT_TRUE(stream->isOpen());
  // Deletes the stream together with its owner, so the raw pointer must not be used after this.
  owner.reset();
}

TEST(TextForms, TableAndDetection) {
  struct Pair {
    int32_t asset, stream;
  };
  // Each pair is checked in both directions. The stream numbers come in couples 16 apart, such as
  // 2 and 18 or 1 and 17, while the asset numbers run on one after the other, so one cannot be
  // computed from the other by adding a constant.
  for (Pair p : {Pair{AF::EAFT_RTF, 2}, Pair{0x40008, 18}, Pair{0x40009, 3}, Pair{0x4000A, 19},
                 Pair{0x4000B, 4}, Pair{0x4000C, 20}, Pair{kText8, 1}, Pair{kText16, 17}}) {
    int32_t stream = 0, asset = 0;
    ASSERT_TRUE(CQfoText::globalToLocalFileType(p.asset, stream));
    EXPECT_EQ(stream, p.stream);
    ASSERT_TRUE(CQfoText::localToGlobalFileType(p.stream, asset));
    EXPECT_EQ(asset, p.asset);
  }
  int32_t value = 0;
  // A form missing from the table makes the conversion answer false; a number of 5 fails in the
  // same way from the other side.
  EXPECT_FALSE(CQfoText::globalToLocalFileType(AF::EAFT_DOC, value));
  EXPECT_FALSE(CQfoText::localToGlobalFileType(5, value));

  struct Case {
    std::string bytes;
    bool detected;
    int32_t format;
  };
  // Rows with zero bytes give their length, since a literal would otherwise end at the first zero.
  // The last two rows open like RTF with a brace and a backslash but do not complete the RTF
  // signature. They are refused instead of being passed on as plain text.
  const Case cases[] = {
      {"{\\rtf1 hello}", true, AF::EAFT_RTF},
      {std::string("\xFF\xFEh\0i\0", 6), true, kText16},
      {std::string("\xFF\xFFh\0", 4), true, kText16},
      {"plain words", true, kText8},
      {"x", true, kText8},
      {"{\\abc}", false, 0},
      {"{\\rt", false, 0},
  };
  for (const Case& c : cases) {
    Source source(c.bytes);
    // The stream stands at 1 on purpose. Detection has to look from the start, as an RTF source
    // read from offset 1 would lack its opening brace, and it must put the position back whether
    // or not it succeeds.
    source.stream.seekBegin(1);
    // A failing detection keeps the form found before.
    Source earlier("\xFF\xFE");
    CQfoText known(&earlier.stream);
    EXPECT_EQ(known.streamSourceAttach(&source.stream), c.detected) << c.bytes;
    // The earlier source was only the mark FF FE, which already gives the UTF-16 form. A refused
    // source therefore shows that form and not unknown.
    EXPECT_EQ(known.getTextFormat(), c.detected ? c.format : kText16) << c.bytes;
    uint32_t position = 0;
    ASSERT_TRUE(source.stream.getPosition(position));
    EXPECT_EQ(position, 1u);
  }
  // UTF-16 text in memory is known by its stream without a mark.
  char16_t words[] = u"Hi there";
  // The terminating zero of the array belongs to the memory handed over. The stream is built from
  // char16_t, and that is what tells the form here, since the words carry no mark.
  CQfoFileMem unicode(words, true, 0, 0);
  EXPECT_EQ(CQfoText(&unicode).getTextFormat(), kText16);
  // A closed source cannot be told.
  CQfoFileMem closed;
  CQfoText none;
  EXPECT_FALSE(none.streamSourceAttach(&closed));
  EXPECT_FALSE(none.streamSourceAttach(nullptr));
}

TEST(RichText, ReadsTheRtfSubset) {
  SQfoCharFormat base;
  base.face = u"Base";
  SQfoParaFormat para;
  CQfoRichDocument doc;
  const char* rtf =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil Courier New;}}"
      "{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
      "{\\*\\generator Writer 1.0;}{\\info{\\title secret}}"
      "\\uc1\\pard\\qc\\f1\\fs40 plain \\b bold\\b0  \\i\\ul it\\ulnone\\i0  \\cf2 blue\\cf0 \\par\r\n"
      "\\pard\\ri720 caf\\'e9 \\u8364?\\u-10179?\\u-8704? \\{x\\}\\\\\\line end\\tab!"
      "{\\pict\\bin4 }}}}} after}";
  ASSERT_TRUE(CQfoRichDocument::readRtf(rtf, base, para, doc));
  ASSERT_EQ(doc.paragraphs().size(), 2u);
  // The title, the generator and the picture leave no text. A paragraph end is stored as one \r
  // and a forced line break as \v, and the CR LF in the RTF source itself adds nothing.
  EXPECT_EQ(doc.text(), u"plain bold it blue\rcaf\u00e9 \u20ac\U0001F600 {x}\\\vend\t! after");
  const SQfoParagraph& first = doc.paragraphs()[0];
  EXPECT_EQ(first.format.alignment, SQfoParaFormat::ALIGN_CENTER);
  ASSERT_GE(first.runs.size(), 4u);
  EXPECT_EQ(first.runs[0].format.face, u"Courier New");
  EXPECT_EQ(first.runs[0].format.halfPoints, 40u);
  EXPECT_FALSE(first.runs[0].format.bold);
  // Positions count from the start of the text: "plain " takes 0 to 5, "bold " 6 to 10, "it " 11
  // to 13 and "blue" 14 to 17. So 7, 12 and 15 fall inside the bold, italic and blue words.
  EXPECT_TRUE(doc.charFormatAt(7).bold);
  EXPECT_TRUE(doc.charFormatAt(12).italic);
  EXPECT_TRUE(doc.charFormatAt(12).underline);
  // \cf2 picks the third entry of the colour table, since the empty one before the first semicolon
  // is entry 0, the automatic colour. An explicit colour must clear autoColor.
  SQfoCharFormat blue = doc.charFormatAt(15);
  EXPECT_FALSE(blue.autoColor);
  EXPECT_EQ(blue.blue, 255);
  EXPECT_EQ(blue.red, 0);
  const SQfoParagraph& second = doc.paragraphs()[1];
  // \pard resets the paragraph, so the centring of the first one does not carry over; the right
  // indent set after it does apply.
  EXPECT_EQ(second.format.alignment, SQfoParaFormat::ALIGN_LEFT);
  EXPECT_EQ(second.format.rightIndent, 720);

  // Text before any formatting takes the control's formats; \plain goes
  // back to plain text in the default font.
  base.bold = true;
  ASSERT_TRUE(
      CQfoRichDocument::readRtf("{\\rtf1{\\fonttbl{\\f0 Deff;}}bold \\plain plain}", base, para, doc));
  // The source names no default font with \deff, so \plain falls back to font 0, here Deff.
  // Position 0 is in "bold " and position 6 in "plain".
  EXPECT_TRUE(doc.charFormatAt(0).bold);
  EXPECT_EQ(doc.charFormatAt(0).face, u"Base");
  EXPECT_FALSE(doc.charFormatAt(6).bold);
  EXPECT_EQ(doc.charFormatAt(6).face, u"Deff");

  EXPECT_FALSE(CQfoRichDocument::readRtf("plain text", base, para, doc));
}

TEST(RichText, WrittenRtfReadsBackTheSame) {
  SQfoCharFormat chars;
  chars.face = u"DejaVu Sans";
  SQfoParaFormat para;
  para.alignment = SQfoParaFormat::ALIGN_RIGHT;
  para.rightIndent = 300;
  CQfoRichDocument doc(chars, para);
  // Braces and backslashes are control characters in RTF, so they come back as text only if the
  // writer escapes them.
  doc.appendText(u"Plain {braces} \\ ", chars);
  SQfoCharFormat styled = chars;
  styled.bold = styled.italic = styled.underline = true;
  styled.halfPoints = 36;
  styled.setColor(10, 200, 30);
  doc.appendText(u"Gr\u00fc\u00dfe \u20ac \u4e2d\U0001F600\ttab\vline", styled);
  SQfoParaFormat centred;
  centred.alignment = SQfoParaFormat::ALIGN_CENTER;
  // The character format passed here belongs to the mark that ends the current paragraph, not to
  // the new one. The next call therefore closes the empty paragraph 1 with the styled format,
  // which is checked at the end of the test.
  doc.appendParagraph(centred, chars);
  doc.appendParagraph(centred, styled);  // an empty paragraph
  doc.appendText(u"last", chars);

  std::string rtf = doc.writeRtf();
  // The loop variable is unsigned because a plain char may be signed; bytes from 0x80 up would
  // then be negative and pass the comparison.
  for (unsigned char c : rtf) ASSERT_LT(c, 0x80) << "RTF is 7-bit";
  // Read back with other defaults: the RTF carries everything itself.
  SQfoCharFormat other;
  other.face = u"Else";
  other.bold = true;
  SQfoParaFormat otherPara;
  otherPara.alignment = SQfoParaFormat::ALIGN_JUSTIFY;
  CQfoRichDocument back;
  ASSERT_TRUE(CQfoRichDocument::readRtf(rtf, other, otherPara, back));
  EXPECT_EQ(back.text(), doc.text());
  ASSERT_EQ(back.paragraphs().size(), doc.paragraphs().size());
  for (size_t p = 0; p < doc.paragraphs().size(); ++p) {
    const SQfoParagraph& a = doc.paragraphs()[p];
    const SQfoParagraph& b = back.paragraphs()[p];
    EXPECT_EQ(a.format.alignment, b.format.alignment) << p;
    EXPECT_EQ(a.format.rightIndent, b.format.rightIndent) << p;
    // The number of runs must match as well, so reading back may neither split a run nor merge two
    // that look different.
    ASSERT_EQ(a.runs.size(), b.runs.size()) << p;
    for (size_t r = 0; r < a.runs.size(); ++r)
      EXPECT_TRUE(a.runs[r].format.sameLook(b.runs[r].format)) << p << r;
  }
  // Paragraph 1 has no runs to carry a look, so its format can survive only in endFormat.
  EXPECT_TRUE(back.paragraphs()[1].endFormat.sameLook(styled));
}

TEST(RichText, PositionsSlicesAndFormats) {
  SQfoCharFormat chars;
  CQfoRichDocument doc(chars);
  doc.appendText(u"abc", chars);
  doc.appendParagraph(SQfoParaFormat(), chars);
  doc.appendText(u"defg", chars);
  // A paragraph break counts as one position: a, b and c are 0 to 2, the break is 3, and d to g
  // are 4 to 7.
  EXPECT_EQ(doc.length(), 8);
  // Ranges include the start and leave out the end, so 2 to 6 gives c, the break, d and e.
  EXPECT_EQ(doc.text(2, 6), u"c\rde");
  CQfoRichDocument part = doc.slice(2, 6);
  EXPECT_EQ(part.paragraphs().size(), 2u);
  EXPECT_EQ(part.text(), u"c\rde");
  // An end of -1 stands for the end of the text. A slice may also start on the break itself, as in
  // the next check, and then opens with an empty paragraph.
  EXPECT_EQ(doc.slice(5, -1).text(), u"efg");
  EXPECT_EQ(doc.slice(3, -1).text(), u"\rdefg");
  // A start beyond the text with an end before it gives an empty document rather than an error.
  EXPECT_EQ(doc.slice(9, 3).text(), u"");
  SQfoCharFormat bold;
  // Only the properties named in the mask are applied; the other fields of this format object are
  // left out of the change.
  bold.mask = SQfoCharFormat::MASK_BOLD;
  bold.bold = true;
  doc.applyCharFormat(1, 5, bold);
  EXPECT_FALSE(doc.charFormatAt(0).bold);
  EXPECT_TRUE(doc.charFormatAt(1).bold);
  EXPECT_TRUE(doc.charFormatAt(4).bold);
  EXPECT_FALSE(doc.charFormatAt(5).bold);
}

TEST(RichText, PlainTextLinesAndCodePage) {
  CQfoRichDocument doc;
  // CR LF, a lone LF and a lone CR each end a paragraph, and CR LF must not count twice. The bytes
  // E9 and 80 are read by code page 1252, where 80 is the euro sign.
  ASSERT_TRUE(CQfoRichDocument::readText8("one\r\ntwo\nthree\rfour caf\xe9 \x80", SQfoCharFormat(),
                                          SQfoParaFormat(), doc));
  EXPECT_EQ(doc.paragraphs().size(), 4u);
  EXPECT_EQ(doc.text(), u"one\rtwo\rthree\rfour caf\u00e9 \u20ac");
  // Whatever line ends came in, the writer puts out CR LF for each break, so the result need not
  // match the source byte for byte.
  EXPECT_EQ(doc.writeText8(), "one\r\ntwo\r\nthree\r\nfour caf\xe9 \x80");
  ASSERT_TRUE(
      CQfoRichDocument::readText16(utf16File(u"\u4e2d\r\nx"), SQfoCharFormat(), SQfoParaFormat(), doc));
  EXPECT_EQ(doc.text(), u"\u4e2d\rx");
  // The mark at the start of the source is not part of the text and is not written here either; a
  // generated UTF-16 file does begin with it. The length of 8 is given because the literal
  // contains zero bytes.
  EXPECT_EQ(doc.writeText16(), std::string("\x2d\x4e\r\0\n\0x\0", 8));
}

TEST(RichText, DamagedRtfNeverHangsOrCrashes) {
  CQfoRichDocument doc;
  SQfoCharFormat chars;
  SQfoParaFormat para;
  // Cut short, unbalanced, deeply nested, huge numbers and binary counts.
  EXPECT_TRUE(CQfoRichDocument::readRtf("{\\rtf1 abc", chars, para, doc));
  // Groups still open when the input ends are accepted, and the text read so far is kept.
  EXPECT_EQ(doc.text(), u"abc");
  EXPECT_TRUE(CQfoRichDocument::readRtf("{\\rtf1 a}}}}b", chars, para, doc));
  // The first closing brace ends the document, so the extra braces and the b after them are
  // ignored.
  EXPECT_EQ(doc.text(), u"a");
  // With 100000 open groups, a reader that called itself for each one could run out of stack. Keep
  // that in mind before making the group handling recursive.
  std::string deep = "{\\rtf1 " + std::string(100000, '{') + "x";
  EXPECT_TRUE(CQfoRichDocument::readRtf(deep, chars, para, doc));
  EXPECT_EQ(doc.text(), u"x");
  EXPECT_TRUE(CQfoRichDocument::readRtf("{\\rtf1 \\fs99999999999999 \\bin999999999 x}", chars, para, doc));
  EXPECT_TRUE(CQfoRichDocument::readRtf("{\\rtf1 \\'", chars, para, doc));
  EXPECT_TRUE(CQfoRichDocument::readRtf("{\\rtf1 \\u", chars, para, doc));
  // The seed is fixed and the generator's sequence is laid down by the C++ standard, so a failing
  // round comes back with the same input on the next run.
  std::mt19937 random(23);
  const std::string alphabet = "{}\\'*abu0123456789- ;\r\n\x80\xff";
  for (int round = 0; round < 300; ++round) {
    std::string input = "{\\rtf1";
    for (int i = 0; i < 200; ++i) input += alphabet[random() % alphabet.size()];
    CQfoRichDocument out;
    // The answer is left unchecked since random input may be accepted or not. What counts is that
    // the document left behind can be written, and that the written RTF reads back to the same
    // text.
    CQfoRichDocument::readRtf(input, chars, para, out);
    std::string written = out.writeRtf();
    CQfoRichDocument again;
    ASSERT_TRUE(CQfoRichDocument::readRtf(written, chars, para, again));
    EXPECT_EQ(again.text(), out.text()) << input;
  }
}

TEST(TextFiles, Utf16SourceToRtfJudgedByUnrtf) {
  TempDir dir;
  std::string path = dir.path("subtitle.rtf");
  std::string source = utf16File(u"Hello subtitle\r\nSecond line");
  ASSERT_TRUE(generate(source, AF::EAFT_RTF, path, [](CQfoText& text) {
    text.SetFontName(u"DejaVu Sans");
    text.SetFontStyle(true, false, false);
    text.SetParagraphTextAlignmentType(CQfoText::ETA_CENTER);
  }));
  std::string rtf = readFile(path);
  ASSERT_EQ(rtf.compare(0, 5, "{\\rtf"), 0);
  // No byte-order mark in any spelling.
  EXPECT_EQ(rtf.find("\\u-257"), std::string::npos);
  EXPECT_EQ(rtf.find("\\u65279"), std::string::npos);
  EXPECT_EQ(rtf.find("\\'ef\\'bb\\'bf"), std::string::npos);
  // Starts at a value other than success, so the check below cannot pass on a status that was
  // never set.
  int status = -1;
  std::string plain = kittest::run({kUnrtf, "--nopict", "--text", path}, &status);
  ASSERT_EQ(status, 0);
  // unrtf puts a header before the text and ends it with a dashed line. The 18 characters skipped
  // are the 17 dashes and the newline that were searched for.
  std::string body = plain.substr(plain.find("-----------------\n") + 18);
  EXPECT_EQ(body, "Hello subtitle\nSecond line");
  std::string html = kittest::run({kUnrtf, "--nopict", "--html", path}, &status);
  EXPECT_NE(html.find("<font face=\"DejaVu Sans\">"), std::string::npos) << html;
  EXPECT_NE(html.find("<b>"), std::string::npos);
  EXPECT_NE(html.find("<center>"), std::string::npos);
  // Justified paragraphs.
  ASSERT_TRUE(generate(source, AF::EAFT_RTF, path,
                       [](CQfoText& text) { text.SetParagraphTextAlignmentType(CQfoText::ETA_JUSTIFIED); }));
  html = kittest::run({kUnrtf, "--nopict", "--html", path}, &status);
  EXPECT_NE(html.find("<div align=\"justify\">"), std::string::npos) << html;
}

TEST(TextFiles, CharactersBeyondAsciiReachUnrtf) {
  TempDir dir;
  std::string path = dir.path("chars.rtf");
  ASSERT_TRUE(generate(utf16File(u"caf\u00e9 \u20ac \u4e2d"), AF::EAFT_RTF, path));
  int status = -1;
  std::string html = kittest::run({kUnrtf, "--nopict", "--html", path}, &status);
  ASSERT_EQ(status, 0);
  // unrtf uses named entities where it has them and decimal numbers otherwise; U+4E2D is 20013.
  EXPECT_NE(html.find("caf&eacute; &euro; &#20013;"), std::string::npos) << html;
}

TEST(TextFiles, BodyColourAfterReadAndFontRules) {
  TempDir dir;
  std::string path = dir.path("colours.rtf");
  // Entry 1 of the colour table is red, and \fs30 is in half points, so the words are 15 points
  // high. Both can be told from the values in the settings below.
  std::string source = "{\\rtf1{\\colortbl ;\\red255\\green0\\blue0;}\\cf1\\fs30 red words}";
  ASSERT_TRUE(generate(source, AF::EAFT_RTF, path, [](CQfoText& text) {
    text.SetFontBodyColor(rgb(0, 128, 0));
    // The size in the settings is not given to the control.
    text.SetFontSizePixels(99);
  }));
  std::string html = kittest::run({kUnrtf, "--nopict", "--html", path});
  // The body colour is on by default and is applied after the source has been read, so it replaces
  // the source's red. The colour (0, 128, 0) is #008000 in the HTML.
  EXPECT_NE(html.find("#008000"), std::string::npos) << html;
  EXPECT_EQ(html.find("#ff0000"), std::string::npos) << html;
  EXPECT_NE(readFile(path).find("\\fs30"), std::string::npos);
  // Without the body colour the text keeps its own.
  ASSERT_TRUE(generate(source, AF::EAFT_RTF, path, [](CQfoText& text) { text.colorFontBodyEnable(false); }));
  html = kittest::run({kUnrtf, "--nopict", "--html", path});
  EXPECT_NE(html.find("#ff0000"), std::string::npos) << html;
}

TEST(TextFiles, PlainForms) {
  TempDir dir;
  std::string path = dir.path("out.txt");
  std::string source = utf16File(u"Gr\u00fc\u00df \u20ac\r\nzwei");
  ASSERT_TRUE(generate(source, kText16, path));
  EXPECT_EQ(readFile(path), utf16File(u"Gr\u00fc\u00df \u20ac\r\nzwei"));
  ASSERT_TRUE(generate(source, kText8, path));
  // The 8-bit form is written in code page 1252: FC and DF are the two German letters and 80 is
  // the euro sign. No mark is put in front.
  EXPECT_EQ(readFile(path), "Gr\xfc\xdf \x80\r\nzwei");
  // An RTF source written as text gives its words.
  ASSERT_TRUE(generate("{\\rtf1 \\b one\\b0\\par two}", kText8, path));
  EXPECT_EQ(readFile(path), "one\r\ntwo");
}

TEST(TextFiles, FormsThatCannotBeWrittenFail) {
  TempDir dir;
  std::string path = dir.path("none.doc");
  EXPECT_FALSE(generate("some text", AF::EAFT_DOC, path));
  EXPECT_FALSE(generate("some text", AF::EAFI_BMP, path));
  // Holds whether the path is missing or an empty file was left there, because readFile answers an
  // empty string for both.
  EXPECT_TRUE(readFile(path).empty());
  // Nothing to read: no file content either.
  EXPECT_FALSE(generate("", AF::EAFT_RTF, path));
  EXPECT_FALSE(generate("{\\rtf1 }", AF::EAFT_RTF, path));
}

TEST(TextControl, ReadKeepsTheSourcePositionAndAppliesSettings) {
  Source source("first line\r\nsecond");
  CQfoText text(&source.stream);
  text.defaultsSet();
  text.SetParagraphTextAlignmentType(CQfoText::ETA_RIGHT);
  text.SetParagraphRightIndent(48);
  text.SetFontStyle(false, true, true);
  text.marginRectSet(CQimRect(4, 5, 60, 70));
  // Moves the source off its start, to show that reading takes in the whole text and then returns
  // the position to 3.
  source.stream.seekBegin(3);
  CQfoRichEditCtrl2 control;
  // Reading needs both a created control and attached settings; at this point there is neither.
  EXPECT_FALSE(control.textRead());
  ASSERT_TRUE(control.create(CQimRect(0, 0, 100, 200)));
  // A control can be created only once; the second call answers false and the first creation stays
  // usable.
  EXPECT_FALSE(control.create(CQimRect(0, 0, 100, 200)));
  control.textAttach(&text);
  ASSERT_TRUE(control.textRead());
  uint32_t position = 0;
  source.stream.getPosition(position);
  EXPECT_EQ(position, 3u);
  // "first line" has 10 characters, the CR LF becomes one break, and "second" has 6, which makes
  // 17.
  EXPECT_EQ(control.GetTextLength(), 17);
  EXPECT_EQ(control.GetRect(), CQimRect(4, 5, 60, 70));
  // Position 12 lies in the second line, so this shows that the paragraph settings reach every
  // line of this source and not just the first.
  SQfoParaFormat para = control.document().paraFormatAt(12);
  EXPECT_EQ(para.alignment, SQfoParaFormat::ALIGN_RIGHT);
  // Indents are held in twentieths of a point, 1440 to the inch: 48 * 1440 / 96 = 720.
  EXPECT_EQ(para.rightIndent, 720);  // 48 pixels at 96 per inch
  SQfoCharFormat chars = control.document().charFormatAt(0);
  EXPECT_TRUE(chars.italic && chars.underline && !chars.bold);
  EXPECT_EQ(chars.face, u"System");
  // "line" is 6 to 9, the break is 10 and "seco" is 11 to 14, so the end of 15 is not included.
  control.SetSel(6, 15);
  EXPECT_EQ(control.GetSelText(), u"line\rseco");
  // Without a window layer nothing can be drawn or printed; with no
  // printer printing does nothing and answers true.
  std::vector<uint8_t> pixels(10 * 10 * 4);
  SQimCanvas canvas;
  canvas.bits = pixels.data();
  canvas.width = canvas.height = 10;
  // One row is 10 pixels of 4 bytes, matching the size of the buffer above.
  canvas.stride = 40;
  EXPECT_FALSE(control.render(&canvas, nullptr));
  EXPECT_FALSE(control.render(nullptr, nullptr));
  EXPECT_TRUE(control.print(nullptr, nullptr, false));
  SQfoDocInfo job;
  job.output = u"/nonexistent/out.pdf";
  EXPECT_FALSE(control.print(&job, nullptr, false));
}

// Bytes a transfer moves in or out, with the calls counted; failWith is
// answered by the next call, and an out call takes at most takeAtMost.
struct Transfer {
  std::string bytes;
  // Read position, moved by in alone. Since out only appends, the same object can be filled by
  // StreamOut and then read from its first byte by StreamIn.
  size_t at = 0;
  int calls = 0;
  // Not cleared after use: as long as it is other than 0, every call in either direction answers
  // it.
  uint32_t failWith = 0;
  int32_t takeAtMost = INT32_MAX;

  static uint32_t in(uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) {
    auto* t = reinterpret_cast<Transfer*>(cookie);
    ++t->calls;
    // Returns before done is written, so on an error the caller must not rely on the count.
    if (t->failWith) return t->failWith;
    // At the end of the bytes n is 0; a call that succeeds with a count of 0 tells the reader that
    // nothing is left.
    size_t n = std::min(t->bytes.size() - t->at, size_t(count));
    std::memcpy(buffer, t->bytes.data() + t->at, n);
    t->at += n;
    *done = int32_t(n);
    return 0;
  }
  static uint32_t out(uintptr_t cookie, uint8_t* buffer, int32_t count, int32_t* done) {
    auto* t = reinterpret_cast<Transfer*>(cookie);
    ++t->calls;
    if (t->failWith) return t->failWith;
    *done = std::min(count, t->takeAtMost);
    t->bytes.append(reinterpret_cast<const char*>(buffer), size_t(*done));
    return 0;
  }
  // The cookie is the address of this object, which must stay alive and in place while the stream
  // is in use. Reading means into the control, so StreamIn needs true and StreamOut false.
  SQfoEditStream stream(bool reading) {
    SQfoEditStream s;
    s.cookie = reinterpret_cast<uintptr_t>(this);
    s.callback = reading ? in : out;
    return s;
  }
};

using Ctrl = CQfoRichEditCtrl;

// The mask limits the change to bold, so applying this leaves face, size and colour as they are.
SQfoCharFormat boldFormat() {
  SQfoCharFormat bold;
  bold.mask = SQfoCharFormat::MASK_BOLD;
  bold.bold = true;
  return bold;
}

// A created control holding the text.
void fill(Ctrl& control, const char16_t* text) {
  // A failed ASSERT here leaves only this function; the test that called it goes on.
  ASSERT_TRUE(control.create(CQimRect(0, 0, 200, 100)));
  control.ReplaceSel(text);
  // ReplaceSel marks the control as modified, so the flag is reset for tests that start from an
  // unmodified one. The edit is made without undo and leaves nothing to take back.
  control.SetModify(false);
}

TEST(TextControl, WithoutAWindowEveryEditAnswersZeroAndChangesNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough since the lambdas capture nothing. Methods that return
    // nothing are followed by a comma and 0, so all rows answer in the same type.
    int64_t (*call)(Ctrl&, Transfer&);
  };
  const Case cases[] = {
      {"GetLineCount", [](Ctrl& c, Transfer&) -> int64_t { return c.GetLineCount(); }},
      {"Clear", [](Ctrl& c, Transfer&) -> int64_t { return c.Clear(), 0; }},
      {"Cut", [](Ctrl& c, Transfer&) -> int64_t { return c.Cut(), 0; }},
      {"ReplaceSel", [](Ctrl& c, Transfer&) -> int64_t { return c.ReplaceSel(u"typed", true), 0; }},
      {"HideSelection", [](Ctrl& c, Transfer&) -> int64_t { return c.HideSelection(false, true), 0; }},
      {"Undo", [](Ctrl& c, Transfer&) -> int64_t { return c.Undo(); }},
      {"CanUndo", [](Ctrl& c, Transfer&) -> int64_t { return c.CanUndo(); }},
      {"StreamIn",
       [](Ctrl& c, Transfer& t) -> int64_t {
         SQfoEditStream s = t.stream(true);
         return c.StreamIn(Ctrl::SF_TEXT, s);
       }},
      {"StreamOut",
       [](Ctrl& c, Transfer& t) -> int64_t {
         SQfoEditStream s = t.stream(false);
         return c.StreamOut(Ctrl::SF_RTF, s);
       }},
      {"GetModify", [](Ctrl& c, Transfer&) -> int64_t { return c.GetModify(); }},
      {"SetModify", [](Ctrl& c, Transfer&) -> int64_t { return c.SetModify(true), 0; }},
      {"SetOptions", [](Ctrl& c, Transfer&) -> int64_t { return c.SetOptions(Ctrl::ECOOP_SET, 0xFFFF); }},
      {"SetWordCharFormat", [](Ctrl& c, Transfer&) -> int64_t { return c.SetWordCharFormat(boldFormat()); }},
      {"RequestResize", [](Ctrl& c, Transfer&) -> int64_t { return c.RequestResize(), 0; }},
      {"FormatRange",
       [](Ctrl& c, Transfer&) -> int64_t {
         SQfoFormatRange range;
         return c.FormatRange(&range, false);
       }},
      {"autoDetectURL", [](Ctrl& c, Transfer&) -> int64_t { return c.autoDetectURL(true); }},
      {"GetSelectionType", [](Ctrl& c, Transfer&) -> int64_t { return c.GetSelectionType(); }},
      {"SetRect", [](Ctrl& c, Transfer&) -> int64_t { return c.SetRect(CQimRect(1, 2, 3, 4)), 0; }},
      {"SetBackgroundColor",
       [](Ctrl& c, Transfer&) -> int64_t {
         return c.SetBackgroundColor(false, tagSQIM_PIX_RGB{1, 2, 3}), 0;
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    Ctrl control;
    Transfer transfer;
    transfer.bytes = "streamed";
    EXPECT_EQ(test.call(control, transfer), 0);
    // The streams must fail before the callback is reached; otherwise bytes would be used up by a
    // control that cannot hold them.
    EXPECT_EQ(transfer.calls, 0);
    // Whatever the call did would show once the control exists.
    ASSERT_TRUE(control.create(CQimRect(0, 0, 100, 50)));
    EXPECT_EQ(control.GetTextLength(), 0);
    EXPECT_FALSE(control.GetModify());
    EXPECT_FALSE(control.CanUndo());
    // Combining with 0 by OR changes nothing, so this serves as a way to read the current options.
    EXPECT_EQ(control.SetOptions(Ctrl::ECOOP_OR, 0), 0u);
    EXPECT_FALSE(control.document().charFormatAt(0).bold);
    EXPECT_EQ(control.GetLineCount(), 1);
    EXPECT_EQ(control.GetRect(), CQimRect(0, 0, 100, 50));
    EXPECT_TRUE(sameRgb(control.GetBackgroundColor(), tagSQIM_PIX_RGB{255, 255, 255}));
  }
}

TEST(TextControl, ReplaceSelectionCountsLinesAndPlacesTheCaret) {
  struct Case {
    const char16_t* before;
    int32_t start, end;
    const char16_t* typed;
    const char16_t* after;
    int32_t caret, lines;
  };
  // In the row with u"x\ny\rz" typed between a and b, both line ends become \r: a 0, x 1, break 2,
  // y 3, break 4, z 5, so the caret stands at 6. A \v also starts a new line for the count, but it
  // stays in the text as it is and does not become \r.
  const Case cases[] = {
      {u"", 0, 0, u"abc", u"abc", 3, 1},
      {u"hello world", 6, 11, u"there", u"hello there", 11, 1},
      {u"hello world", 5, 6, u"\r\n", u"hello\rworld", 6, 2},
      {u"one\rtwo", 2, 5, u"", u"onwo", 2, 1},
      {u"ab", 1, 1, u"x\ny\rz", u"ax\ry\rzb", 6, 3},
      {u"ab", 0, -1, u"line\vbreak", u"line\vbreak", 10, 2},
  };
  for (const Case& test : cases) {
    // Narrows the text character by character for the trace message, which is enough because these
    // rows are plain ASCII.
    SCOPED_TRACE(std::string(test.before, test.before + std::char_traits<char16_t>::length(test.before)));
    Ctrl control;
    fill(control, test.before);
    control.SetSel(test.start, test.end);
    control.ReplaceSel(test.typed, true);
    EXPECT_EQ(control.document().text(), test.after);
    EXPECT_EQ(control.GetSel().cpMin, test.caret);
    EXPECT_EQ(control.GetSel().cpMax, test.caret);
    EXPECT_EQ(control.GetLineCount(), test.lines);
    EXPECT_TRUE(control.GetModify());
  }
  // Typed text takes the format of the character before the caret.
  Ctrl control;
  fill(control, u"plain");
  // The first two letters become bold, so the caret at 2 has a bold letter before it and a plain
  // one after it. The X and Y at 2 and 3 come out bold, and the a, now at 4, stays plain.
  control.SetSel(0, 2);
  control.SetSelectionCharFormat(boldFormat());
  control.SetSel(2, 2);
  control.ReplaceSel(u"XY");
  EXPECT_EQ(control.document().text(), u"plXYain");
  EXPECT_TRUE(control.document().charFormatAt(3).bold);
  EXPECT_FALSE(control.document().charFormatAt(4).bold);
  // Typing without the undo argument also drops the undo step that the format change had left.
  EXPECT_FALSE(control.CanUndo());
}

TEST(TextControl, SelectionTypes) {
  struct Case {
    int32_t start, end;
    uint16_t type;
  };
  // A selection of exactly one character is plain text; the multi-character flag is added only
  // when more are selected, here all 5 positions.
  const Case cases[] = {
      {0, 0, Ctrl::SEL_EMPTY},
      {3, 4, Ctrl::SEL_TEXT},
      {2, 3, Ctrl::SEL_TEXT},  // a paragraph break is a character
      {0, -1, Ctrl::SEL_TEXT | Ctrl::SEL_MULTICHAR},
  };
  Ctrl control;
  fill(control, u"ab\rcd");
  for (const Case& test : cases) {
    control.SetSel(test.start, test.end);
    EXPECT_EQ(control.GetSelectionType(), test.type) << test.start << ".." << test.end;
  }
}

TEST(TextControl, UndoTakesTheLastEditBackAndEditsSetTheModifiedFlag) {
  Ctrl control;
  fill(control, u"abc def");
  EXPECT_FALSE(control.GetModify());
  EXPECT_FALSE(control.CanUndo());
  // An empty selection has nothing to clear.
  control.Clear();
  EXPECT_FALSE(control.GetModify());
  control.SetSel(0, 2);
  control.Cut();
  EXPECT_EQ(control.document().text(), u"c def");
  EXPECT_TRUE(control.GetModify());
  ASSERT_TRUE(control.CanUndo());
  // Clears the flag first, so that the check after Undo shows that taking an edit back counts as a
  // modification itself.
  control.SetModify(false);
  ASSERT_TRUE(control.Undo());
  EXPECT_EQ(control.document().text(), u"abc def");
  // Undo restores the selection along with the text, so the two letters that were cut are selected
  // again.
  EXPECT_EQ(control.GetSelText(), u"ab");
  EXPECT_TRUE(control.GetModify());
  EXPECT_FALSE(control.CanUndo());
  // There is one step to undo and no more; a second call answers false and leaves the text alone.
  EXPECT_FALSE(control.Undo());
  // Formats are edits too; the word format covers the words the caret touches.
  control.SetSel(5, 5);
  ASSERT_TRUE(control.SetWordCharFormat(boldFormat()));
  // The caret at 5 stands inside "def", which covers 4 to 6, so "abc" and the space at 3 keep
  // their look.
  for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(control.document().charFormatAt(i).bold, i >= 4) << i;
  ASSERT_TRUE(control.Undo());
  EXPECT_FALSE(control.document().charFormatAt(5).bold);
  control.SetSel(0, 1);
  control.ReplaceSel(u"x", false);
  EXPECT_FALSE(control.CanUndo());
}

TEST(TextControl, OptionsAndSwitches) {
  struct Case {
    uint16_t operation;
    uint32_t options, expected;
  };
  // The rows depend on their order, as each works on the result of the one before: 0x41 | 0x80 =
  // 0xC1, 0xC1 & 0x81 = 0x81, 0x81 ^ 0x01 = 0x80. An unknown operation changes nothing and answers
  // the current value.
  const Case cases[] = {
      {Ctrl::ECOOP_SET, 0x41, 0x41},
      {Ctrl::ECOOP_OR, 0x80, 0xC1},
      {Ctrl::ECOOP_AND, 0x81, 0x81},
      {Ctrl::ECOOP_XOR, 0x01, 0x80},
      {0, 0xFF, 0x80},
  };
  Ctrl control;
  fill(control, u"text");
  for (const Case& test : cases)
    EXPECT_EQ(control.SetOptions(test.operation, test.options), test.expected) << test.operation;
  control.HideSelection(false, true);
  // Showing the selection with the second argument true sets 0x100 in the options, so 0x80 becomes
  // 0x180. With that argument false, as further down, the options stay as they are.
  EXPECT_EQ(control.SetOptions(Ctrl::ECOOP_OR, 0), 0x180u);
  control.HideSelection(true, true);
  EXPECT_EQ(control.SetOptions(Ctrl::ECOOP_OR, 0), 0x80u);
  control.HideSelection(false, false);
  EXPECT_EQ(control.SetOptions(Ctrl::ECOOP_OR, 0), 0x80u);
  // The answer means that the call worked and is not the previous state, unlike the switches of
  // the text settings.
  EXPECT_TRUE(control.autoDetectURL(true));
  EXPECT_TRUE(control.autoDetectURL(false));
  control.RequestResize();
  EXPECT_EQ(control.document().text(), u"text");
  // Headless nothing can be drawn: the range's start; measuring answers its end.
  SQfoFormatRange range;
  range.range = {1, -1};
  // An end of -1 is taken as the text's length, so measuring answers 4. With true the range is to
  // be drawn, which fails here and answers the start, 1.
  EXPECT_EQ(control.FormatRange(&range, false), 4);
  EXPECT_EQ(control.FormatRange(&range, true), 1);
  EXPECT_EQ(control.FormatRange(nullptr, true), 0);
}

TEST(TextControl, StreamOutThenInKeepsTheContent) {
  // Much longer than the other texts, so that content handed over in several pieces has to be
  // joined in the right order.
  std::u16string longLine(6000, u'w');
  struct Case {
    int32_t format;
    std::u16string text;
    bool keepsBold;
  };
  const Case cases[] = {
      {Ctrl::SF_RTF, u"Caf\u00e9 bold\rOmega \u03a9", true},
      {Ctrl::SF_RTF | Ctrl::SF_UNICODE, u"two\rlines", true},
      {Ctrl::SF_TEXT, u"Caf\u00e9 bold\rsecond", false},
      {Ctrl::SF_TEXT | Ctrl::SF_UNICODE, u"Omega \u03a9\r" + longLine, false},
      {Ctrl::SF_RTF, longLine, true},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.format);
    Ctrl from;
    fill(from, test.text.c_str());
    from.SetSel(0, 3);
    // Marks the first three characters bold. The RTF rows must bring this back, while the plain
    // text rows have no place for it and lose it.
    from.SetSelectionCharFormat(boldFormat());
    Transfer transfer;
    SQfoEditStream out = transfer.stream(false);
    int32_t sent = from.StreamOut(test.format, out);
    EXPECT_EQ(out.error, 0u);
    // UTF-16 text counts two bytes a character; RTF is 7-bit in both forms.
    bool twoBytes = test.format == (Ctrl::SF_TEXT | Ctrl::SF_UNICODE);
    EXPECT_EQ(size_t(sent), twoBytes ? transfer.bytes.size() / 2 : transfer.bytes.size());
    Ctrl to;
    fill(to, u"old");
    to.SetModify(true);
    SQfoEditStream in = transfer.stream(true);
    // The answer counts characters in the control, where a break is one, although the plain text
    // carries it as CR LF.
    EXPECT_EQ(to.StreamIn(test.format, in), int32_t(test.text.size()));
    EXPECT_EQ(in.error, 0u);
    EXPECT_EQ(to.document().text(), test.text);
    EXPECT_EQ(to.document().charFormatAt(1).bold, test.keepsBold);
    // Reading the whole content starts afresh: the old text goes, the modified flag set above is
    // cleared and nothing can be undone. Streaming into a selection is an ordinary edit instead
    // and keeps both.
    EXPECT_FALSE(to.GetModify());
    EXPECT_FALSE(to.CanUndo());
  }
}

TEST(TextControl, StreamsOfTheSelectionAndFailedTransfers) {
  Ctrl control;
  fill(control, u"hello world");
  control.SetSel(6, 11);
  Transfer selected;
  SQfoEditStream out = selected.stream(false);
  EXPECT_EQ(control.StreamOut(Ctrl::SF_TEXT | Ctrl::SFF_SELECTION, out), 5);
  EXPECT_EQ(selected.bytes, "world");
  // Replaces "hello" with the "world" captured above, as only the selected range gives way to the
  // streamed text.
  control.SetSel(0, 5);
  SQfoEditStream in = selected.stream(true);
  EXPECT_EQ(control.StreamIn(Ctrl::SF_TEXT | Ctrl::SFF_SELECTION, in), 5);
  EXPECT_EQ(control.document().text(), u"world world");
  EXPECT_TRUE(control.GetModify());
  EXPECT_TRUE(control.CanUndo());

  // A callback's error ends the transfer and is kept; the content stays.
  Transfer failing;
  failing.bytes = "new text";
  failing.failWith = 7;
  in = failing.stream(true);
  EXPECT_EQ(control.StreamIn(Ctrl::SF_TEXT, in), 0);
  EXPECT_EQ(in.error, 7u);
  out = failing.stream(false);
  EXPECT_EQ(control.StreamOut(Ctrl::SF_TEXT, out), 0);
  EXPECT_EQ(out.error, 7u);
  // A callback that takes less than offered ends the transfer.
  Transfer shortTaker;
  shortTaker.takeAtMost = 4;
  out = shortTaker.stream(false);
  // Four of the eleven bytes are taken. The bytes already accepted are not reported: the answer is
  // 0 and the error is the control's own code, since the callback gave none.
  EXPECT_EQ(control.StreamOut(Ctrl::SF_TEXT, out), 0);
  EXPECT_EQ(out.error, uint32_t(Ctrl::STREAM_FAILED));
  // Bytes that are not of the format, and an unknown format, change nothing.
  Transfer notRtf;
  notRtf.bytes = "plain words";
  in = notRtf.stream(true);
  EXPECT_EQ(control.StreamIn(Ctrl::SF_RTF, in), 0);
  in = notRtf.stream(true);
  EXPECT_EQ(control.StreamIn(9, in), 0);
  // Both calls come from the first StreamIn, one for the 11 bytes and one that finds the end. The
  // unknown format is refused before the callback is asked, or the count would be 3.
  EXPECT_EQ(notRtf.calls, 2);
  EXPECT_EQ(control.document().text(), u"world world");
}

TEST(TextControl, CreatedControlsAreListedUntilDestroyed) {
  uint32_t index = 0;
  auto first = std::make_unique<Ctrl>();
  Ctrl second;
  EXPECT_FALSE(Ctrl::getWindowProcIndex(first.get(), index));
  ASSERT_TRUE(first->create(CQimRect(0, 0, 10, 10)));
  ASSERT_TRUE(second.create(CQimRect(0, 0, 10, 10)));
  uint32_t firstIndex = 0, secondIndex = 0;
  ASSERT_TRUE(Ctrl::getWindowProcIndex(first.get(), firstIndex));
  ASSERT_TRUE(Ctrl::getWindowProcIndex(&second, secondIndex));
  // Only the order is checked and no fixed number, since the index depends on what else is listed
  // at the time.
  EXPECT_LT(firstIndex, secondIndex);
  // Kept only as an address to look up. The object is deleted on the next line, so the lookup must
  // compare pointers and not follow this one.
  const Ctrl* gone = first.get();
  first.reset();
  EXPECT_FALSE(Ctrl::getWindowProcIndex(gone, index));
  ASSERT_TRUE(Ctrl::getWindowProcIndex(&second, index));
  // Removing an entry moves the later ones down by one, so an index is good only until the next
  // control is destroyed.
  EXPECT_EQ(index, secondIndex - 1);
}

TEST(TextControl, EveryCreatorMakesAListedControlOfItsLibrary) {
  // Only its address is used, as a parent that is not null.
  int parent = 0;
  const CQimRect rect(0, 0, 30, 20);
  CQfoRichEditCtrl first;
  ASSERT_TRUE(first.create(rect));
  ASSERT_NE(first.getInstance(), nullptr);
  struct Case {
    const char* name;
    // Needs std::function because the lambdas capture the rectangle and the parent.
    std::function<bool(CQfoRichEditCtrl2&)> make;
    bool made;
  };
  const Case cases[] = {
      {"create", [&](CQfoRichEditCtrl2& c) { return c.create(rect); }, true},
      {"createUnicode", [&](CQfoRichEditCtrl2& c) { return c.createUnicode(rect); }, true},
      {"createAscii", [&](CQfoRichEditCtrl2& c) { return c.createAscii(rect); }, true},
      {"Create with a parent", [&](CQfoRichEditCtrl2& c) { return c.Create(0x50000004, rect, &parent, 7); },
       true},
      {"Create without a parent",
       [&](CQfoRichEditCtrl2& c) { return c.Create(0x50000004, rect, nullptr, 7); }, false},
  };
  const SQimModule* library = nullptr;
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    CQfoRichEditCtrl2 control;
    EXPECT_EQ(control.getInstance(), nullptr);
    EXPECT_EQ(test.make(control), test.made);
    EXPECT_EQ(control.isWindow(), test.made);
    uint32_t index = 0;
    EXPECT_EQ(Ctrl::getWindowProcIndex(&control, index), test.made);
    if (!test.made) {
      // A failed creation must leave the control as it was, with no library and no entry in the
      // list.
      EXPECT_EQ(control.getInstance(), nullptr);
      continue;
    }
    EXPECT_EQ(control.GetRect(), CQimRect(0, 0, 30, 20));
    // One library for the second generation's forms, not the first's.
    if (!library) library = control.getInstance();
    EXPECT_NE(control.getInstance(), nullptr);
    EXPECT_EQ(control.getInstance(), library);
    EXPECT_NE(control.getInstance(), first.getInstance());
    // Creating the same control again fails, whichever of the creators is used.
    EXPECT_FALSE(test.make(control));
  }
}

// A control whose messages go to a recording procedure before it is listed.
struct MessageLog {
  // Shared by all controls that use record, so a test has to empty it before it counts calls.
  static inline std::vector<std::tuple<const CQfoRichEditCtrl*, uint32_t, uintptr_t, intptr_t>> calls;
  static intptr_t record(const CQfoRichEditCtrl* window, uint32_t message, uintptr_t wParam,
                         intptr_t lParam) {
    calls.emplace_back(window, message, wParam, lParam);
    // Depends on the message and is never 0 for the ones sent here, so an answer from this
    // procedure can be told from the 0 given when there is none: message 12 answers 52.
    return 40 + intptr_t(message);
  }
};

struct RecordingCtrl : Ctrl {
  // Set in the constructor because creation puts the procedure into the list.
  RecordingCtrl() { m_windowProcedure = &MessageLog::record; }
};

TEST(TextControl, WindowProcPassesMessagesToTheListedProcedure) {
  MessageLog::calls.clear();
  RecordingCtrl recorded;
  Ctrl plain;
  // Before creation the control is not in the list, so its procedure cannot be found even though
  // the member is already set. A message to it answers 0 and is not recorded.
  EXPECT_EQ(Ctrl::getWindowProc(&recorded), nullptr);
  EXPECT_EQ(Ctrl::windowProc(&recorded, 12, 1, 2), 0);
  ASSERT_TRUE(recorded.create(CQimRect(0, 0, 5, 5)));
  ASSERT_TRUE(plain.create(CQimRect(0, 0, 5, 5)));
  EXPECT_EQ(Ctrl::getWindowProc(&recorded), &MessageLog::record);
  ASSERT_NE(Ctrl::getWindowProc(&plain), nullptr);
  EXPECT_NE(Ctrl::getWindowProc(&plain), &MessageLog::record);

  EXPECT_EQ(Ctrl::windowProc(&recorded, 12, 3, -4), 52);
  EXPECT_EQ(Ctrl::windowProc(&plain, 12, 3, -4), 0);
  Ctrl unlisted;
  EXPECT_EQ(Ctrl::windowProc(&unlisted, 12, 3, -4), 0);
  EXPECT_EQ(Ctrl::windowProc(nullptr, 12, 3, -4), 0);
  // Of all the messages sent, only the one to the created recording control arrives; those to the
  // plain, unlisted and null windows must not reach this log.
  ASSERT_EQ(MessageLog::calls.size(), 1u);
  EXPECT_EQ(MessageLog::calls[0], std::make_tuple(static_cast<const CQfoRichEditCtrl*>(&recorded), 12u,
                                                  uintptr_t(3), intptr_t(-4)));
  MessageLog::calls.clear();
}

TEST(TextImages, FailWithoutTextServicesAndRefuseUnknownOutlines) {
  const char* rtf = "{\\rtf1 Hello}";
  CQimColor black = rgb(0, 0, 0), white = rgb(255, 255, 255);
  EXPECT_EQ(CImage::newImageFromStringRTF(rtf, 100, 40, 0, black, white, black, black), nullptr);
  // Starts with a small loaded image, so that a failed load can be seen to leave the old picture
  // and its size in place.
  CImage image(4, 4, 24);
  ASSERT_TRUE(image.IsLoaded());
  EXPECT_FALSE(image.LoadImageFromStringRTF(rtf, 100, 40, 3, black, white, black, black));
  EXPECT_TRUE(image.IsLoaded());
  EXPECT_EQ(image.GetImageWidth(), 4u);
  EXPECT_EQ(CImage::newImageFromStringRTF(rtf, 100, 40, 3, black, white, black, black), nullptr);
  EXPECT_EQ(CImage::newImageFromFileText(u"/nonexistent/file.txt", 100, 40, 5, 0), nullptr);
  // An empty margin area is refused before anything is drawn.
  Source source("words");
  CQfoText text(&source.stream);
  text.defaultsSet();
  // Left and right are both 10, so the area has height but no width.
  text.marginRectSet(CQimRect(10, 10, 10, 50));
  CQimBufferImage buffer;
  EXPECT_FALSE(buffer.create(text, 24));
}

}  // namespace
