// Styled text drawn by GlimmetUi on Qt's offscreen platform with the
// DejaVu fonts: glyphs stay inside the margin rectangle, the background
// rules, outline rings of the configured widths and colours, unsmoothed
// text in its own colours only, the point-to-pixel rule, renders on worker
// threads, and printing to PDF judged by pdfinfo.
#include "Image.h"
#include "KitTestSupport.h"
#include "QfoRichEditCtrl.h"
#include "QfoStream.h"
#include "QfoText.h"
#include "QimBufferImage.h"
#include "QimPlatform.h"
#include "QimPlatformQt.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Holds the one Qt application that fonts, rendering and printing need. The test framework calls
// SetUp() before the first test and TearDown() after the last.
class QtEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    // No print server: the default printer is never a real one.
    setenv("CUPS_SERVER", "/nonexistent/cups.sock", 1);
    // QGuiApplication keeps references to argc and argv, so both must live as long as it does;
    // locals would be gone when SetUp() returns.
    static int argc = 1;
    static char name[] = "GlimmetTextRenderTests";
    static char* argv[] = {name, nullptr};
    m_app = std::make_unique<QGuiApplication>(argc, argv);
    // Installed once the application exists and before any test asks for the platform.
    CQimPlatformQt::install();
  }
  // Ends the application while main() is still running, rather than during the destruction of
  // static objects.
  void TearDown() override { m_app.reset(); }

 private:
  std::unique_ptr<QGuiApplication> m_app;
};
// The variable exists so that the registration runs during static initialisation, before the tests
// start. The framework owns the environment and deletes it.
const auto* g_environment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

using kittest::TempDir;
using kittest::wide;

CQimColor rgb(uint8_t r, uint8_t g, uint8_t b) { return CQimColor(tagSQIM_PIX_RGB{r, g, b}); }

// The four colours all differ, so the colour of a pixel tells whether body, background or one of
// the outlines drew it.
const CQimColor kBody = rgb(250, 250, 250);
const CQimColor kBackground = rgb(0, 0, 128);
const CQimColor kOutline0 = rgb(255, 0, 0);
const CQimColor kOutline1 = rgb(0, 255, 0);

// Subtitle-like RTF in DejaVu Sans.
std::string subtitle(const std::string& words, int halfPoints = 40) {
  // RTF gives font sizes in half points, so 40 means 20 points. The words go in unescaped, which
  // lets a caller include control words such as {\i jumps}.
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\pard\\qc\\f0\\fs" + std::to_string(halfPoints) +
         " " + words + "}";
}

// The pixels of an image as 0xRRGGBB, rows from the top.
struct Picture {
  int32_t width = 0, height = 0;
  std::vector<uint32_t> pixels;
  // There is no range check, so callers have to keep x and y inside the picture.
  uint32_t at(int32_t x, int32_t y) const { return pixels[size_t(y) * width + x]; }
  bool operator==(const Picture& other) const {
    return width == other.width && height == other.height && pixels == other.pixels;
  }
};

// Packs a colour as Picture stores it: 1, 2, 3 becomes 0x010203.
uint32_t value(const CQimColor& c) {
  return (uint32_t(c.getRed()) << 16) | (c.getGreen() << 8) | c.getBlue();
}

Picture picture(const CImage& image) {
  Picture p;
  p.width = int32_t(image.GetImageWidth());
  p.height = int32_t(image.GetImageHeight());
  // Rows are padded to a multiple of four bytes: ten pixels take 30 bytes and occupy 32. The loop
  // below has to step by the same stride, or every later row would be read shifted.
  std::vector<uint8_t> rgb(size_t((p.width * 3 + 3) & ~3) * p.height);
  EXPECT_TRUE(image.GetRGBData(p.width, p.height, rgb.data(), 3, ePixelColorOrderRGB));
  size_t stride = size_t((p.width * 3 + 3) & ~3);
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x) {
      const uint8_t* px = rgb.data() + y * stride + 3 * size_t(x);
      p.pixels.push_back((uint32_t(px[0]) << 16) | (px[1] << 8) | px[2]);
    }
  return p;
}

std::unique_ptr<CImage> render(const std::string& rtf, int32_t width, int32_t height, int32_t outlineType,
                               const CQimRect* margin = nullptr) {
  // A margin selects the overload with four edges, null the one for the whole page. The outline
  // type is 0 for none, 1 for the first outline and 2 for both.
  CImage* image =
      margin ? CImage::newImageFromStringRTF(rtf.c_str(), width, height, margin->getLeft(), margin->getTop(),
                                             margin->getRight(), margin->getBottom(), outlineType, kBody,
                                             kBackground, kOutline0, kOutline1)
             : CImage::newImageFromStringRTF(rtf.c_str(), width, height, outlineType, kBody, kBackground,
                                             kOutline0, kOutline1);
  // The caller owns the image. A failed render stays null, which the tests check before they use
  // it.
  return std::unique_ptr<CImage>(image);
}

// The smallest rectangle holding every pixel unlike the colour.
CQimRect extent(const Picture& p, uint32_t background) {
  // The edges start inside out, so a picture of the background alone ends up as an empty
  // rectangle. Right and bottom lie one past the last pixel: a single pixel at 5, 3 gives 5, 3, 6,
  // 4.
  int32_t left = p.width, top = p.height, right = 0, bottom = 0;
  for (int32_t y = 0; y < p.height; ++y)
    for (int32_t x = 0; x < p.width; ++x)
      if (p.at(x, y) != background) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
  return CQimRect(left, top, right, bottom);
}

std::set<uint32_t> colours(const Picture& p) { return std::set<uint32_t>(p.pixels.begin(), p.pixels.end()); }

TEST(TextRender, GlyphsStayInsideTheMarginAndThePageIsFilled) {
  // Far more text than fits: big letters wrap and run past the bottom.
  std::string rtf = subtitle("Wide WWW words that go on and on past every edge of the area", 60);
  CQimRect margin(40, 30, 200, 90);
  auto image = render(rtf, 260, 140, 0, &margin);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetImageWidth(), 260u);
  EXPECT_EQ(image->GetImageHeight(), 140u);
  EXPECT_EQ(image->GetImageDepth(), 24u);
  Picture p = picture(*image);
  // Every pixel that is not background counts, so one stray pixel outside the margin would widen
  // this rectangle and fail a check below.
  CQimRect used = extent(p, value(kBackground));
  ASSERT_FALSE(used.isEmpty()) << "text was drawn";
  // Text starts three pixels inside the left edge of the margin, here at 43 or further right.
  EXPECT_GE(used.getLeft(), margin.getLeft() + 3);
  EXPECT_GE(used.getTop(), margin.getTop());
  EXPECT_LE(used.getRight(), margin.getRight());
  EXPECT_LE(used.getBottom(), margin.getBottom());
  // Outside the margin the page has the background colour only; inside,
  // the text's colours.
  EXPECT_EQ(colours(p), (std::set<uint32_t>{value(kBody), value(kBackground)}));
}

TEST(TextRender, WholePageKeepsTheLeftInset) {
  std::string rtf = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs40 IIII IIII IIII IIII IIII IIII IIII}";
  auto image = render(rtf, 120, 60, 0);
  ASSERT_TRUE(image);
  CQimRect used = extent(picture(*image), value(kBackground));
  ASSERT_FALSE(used.isEmpty());
  // The same three-pixel inset applies when no margin is given.
  EXPECT_GE(used.getLeft(), 3);
  EXPECT_LE(used.getRight(), 120);
}

TEST(TextRender, AnEmptyTextDrawsAnEmptyPageAsABlankOneDoes) {
  // A text of one space is drawn as the background alone; a text without
  // characters is drawn the same, whatever its paragraph says (a text
  // editor emptied saves such a document), on the whole page or inside a
  // margin.
  const std::string head =
      "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil\\fcharset0 DejaVu Sans;}}\r\n";
  // Both documents come from this one template and differ only in the words, so any difference
  // between the pictures comes from the missing character.
  const auto blankOr = [&](const char* paragraph, const char* words) {
    return head + "\\uc1\\pard" + paragraph + "\\plain\\f0\\fs20 " + words + "}\r\n";
  };
  const CQimRect margin(20, 10, 200, 70);
  // The cast gives both list elements the same type; a bare nullptr would leave the element type
  // of the list undeduced.
  for (const CQimRect* area : {static_cast<const CQimRect*>(nullptr), &margin}) {
    for (const char* paragraph : {"", "\\ql", "\\qc", "\\qj"}) {
      SCOPED_TRACE(std::string(paragraph) + (area ? " in a margin" : " on the whole page"));
      // Both outlines are switched on, yet without glyph pixels there is nothing to surround, so
      // no outline colour may appear either.
      auto blank = render(blankOr(paragraph, " "), 240, 80, 2, area);
      auto empty = render(blankOr(paragraph, ""), 240, 80, 2, area);
      ASSERT_TRUE(blank);
      ASSERT_TRUE(empty);
      EXPECT_EQ(picture(*empty), picture(*blank));
      EXPECT_EQ(colours(picture(*empty)), std::set<uint32_t>{value(kBackground)});
    }
  }
  // So is a document that holds nothing at all; a source of no bytes is
  // no document.
  EXPECT_TRUE(render("{\\rtf1}", 240, 80, 0));
  // A source without bytes produces no image at all, unlike the minimal document above.
  EXPECT_FALSE(render("", 240, 80, 0));
}

// RTF in DejaVu Sans at that size as a text source with the defaults set.
struct RtfText {
  // The stream is built on the string and the text on the stream, so the members have to be
  // declared in this order: they are constructed in it and destroyed in reverse.
  explicit RtfText(const std::string& words, int halfPoints = 40)
      : bytes("{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs" + std::to_string(halfPoints) + " " + words +
              "}"),
        source(bytes.data(), true, 0, 0),
        text(&source) {
    text.defaultsSet();
  }
  std::string bytes;
  CQfoFileMem source;
  CQfoText text;
};

// A canvas over pixels 0xAARRGGBB.
struct Canvas {
  Canvas(int32_t width, int32_t height, uint32_t fill, uint32_t resolution = 96)
      : pixels(size_t(width) * size_t(height), fill) {
    // The canvas points into the vector's storage, so pixels must not be resized while the canvas
    // is in use.
    canvas.bits = reinterpret_cast<uint8_t*>(pixels.data());
    canvas.width = width;
    canvas.height = height;
    // Four bytes a pixel and no padding between rows, matching the layout of the vector.
    canvas.stride = uint32_t(width) * 4;
    canvas.pixelsPerInchX = canvas.pixelsPerInchY = resolution;
  }
  std::vector<uint32_t> pixels;
  SQimCanvas canvas;
};

// The control made for a client area of that size with the text read in.
bool readInto(CQfoRichEditCtrl& control, CQfoText& text, int32_t width, int32_t height) {
  // The steps depend on one another and stop at the first failure. The control goes on consulting
  // the text when it renders, so a setting changed later still takes effect and the text has to
  // outlive the renders.
  return control.create(CQimRect(0, 0, width, height)) && control.textAttach(&text) && control.textRead();
}

TEST(TextRender, BackgroundAtRenderLevelIsLeftOrFilled) {
  RtfText source("Ab");
  CQfoText& text = source.text;
  text.marginRectSet(CQimRect(0, 0, 60, 30));
  text.SetFontBackgroundColor(rgb(1, 2, 3));
  // Neither the black of the glyphs nor the background 0x010203, so a pixel still holding it was
  // not drawn on.
  const uint32_t kPrefill = 0xFF445566;
  Canvas canvas(60, 30, kPrefill);
  std::vector<uint32_t>& pixels = canvas.pixels;
  text.colorFontBackgroundEnable(false);
  CQfoRichEditCtrl2 control;
  ASSERT_TRUE(readInto(control, text, 60, 30));
  ASSERT_TRUE(control.render(&canvas.canvas, nullptr));
  size_t untouched = 0, black = 0;
  for (uint32_t px : pixels) {
    // Compares all 32 bits, while the count of black pixels masks off the top byte and looks at
    // the colour alone.
    untouched += px == kPrefill;
    black += (px & 0xFFFFFF) == 0;
  }
  EXPECT_GT(black, 20u);
  // The two counts add up to the whole canvas only if no third colour occurs, neither a smoothed
  // edge nor a filled background.
  EXPECT_EQ(untouched + black, pixels.size()) << "only glyph pixels change";

  // Reset first, since a render draws over what is there and the black of the first one would
  // remain.
  std::fill(pixels.begin(), pixels.end(), kPrefill);
  // Switched on after the text was read in: the same control follows it at the next render without
  // another read.
  text.colorFontBackgroundEnable(true);
  ASSERT_TRUE(control.render(&canvas.canvas, nullptr));
  size_t filled = 0;
  for (uint32_t px : pixels) filled += (px & 0xFFFFFF) == 0x010203;
  // Glyphs cover part of the page, so only more than half is expected in the background colour.
  // That nothing was left out is checked by the next line.
  EXPECT_GT(filled, pixels.size() / 2);
  for (uint32_t px : pixels) EXPECT_NE(px, kPrefill);

  // A range draws only its characters: nothing for an empty one.
  std::fill(pixels.begin(), pixels.end(), kPrefill);
  text.colorFontBackgroundEnable(false);
  // Starts and ends at character 1 and so holds nothing, in contrast to a null range, which draws
  // the whole text.
  SQfoCharRange none{1, 1};
  ASSERT_TRUE(control.render(&canvas.canvas, &none));
  for (uint32_t px : pixels) ASSERT_EQ(px, kPrefill);
}

TEST(TextRender, FormatRangeDrawsInsideItsRectangleInTwips) {
  CQfoRichEditCtrl control;
  ASSERT_TRUE(control.create(CQimRect(0, 0, 100, 60)));
  control.ReplaceSel(u"Ab");
  const uint32_t kPrefill = 0xFF445566;
  Canvas canvas(100, 60, kPrefill);
  // 15 twips a pixel at 96 per inch: pixels 20, 10 to 90, 50.
  SQfoFormatRange format;
  format.canvas = &canvas.canvas;
  // An inch has 1440 twips, and 1440 / 96 = 15 for each pixel: 300 / 15 = 20, 150 / 15 = 10, 1350
  // / 15 = 90 and 750 / 15 = 50.
  format.rect = {300, 150, 1350, 750};
  format.range = {0, -1};
  // An end of -1 takes the range to the end of the text. The result is the position after the last
  // character drawn, 2 for "Ab".
  EXPECT_EQ(control.FormatRange(&format, true), 2);
  size_t changed = 0;
  for (int32_t y = 0; y < 60; ++y)
    for (int32_t x = 0; x < 100; ++x) {
      if (canvas.pixels[size_t(y) * 100 + size_t(x)] == kPrefill) continue;
      ++changed;
      EXPECT_TRUE(x >= 20 && x < 90 && y >= 10 && y < 50) << x << "," << y;
    }
  // Without this the loop would pass on an untouched canvas, where no pixel could break the rule.
  EXPECT_GT(changed, 10u);
  EXPECT_EQ(control.FormatRange(nullptr, true), 0);
}

// Pixels of the background that touch (eight ways) a pixel of the colour.
std::set<std::pair<int, int>> ring(const Picture& p, uint32_t inner, uint32_t background,
                                   const std::set<std::pair<int, int>>& exclude = {}) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // Only background pixels can join, so a ring never covers the body or an earlier ring.
      if (p.at(x, y) != background || exclude.count({x, y})) continue;
      bool touches = false;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          int nx = x + dx, ny = y + dy;
          // The pixel itself is skipped, and the bounds are tested before at(), which does not
          // check them. A lone pixel away from the edges gets a ring of eight.
          if ((dx || dy) && nx >= 0 && ny >= 0 && nx < p.width && ny < p.height && p.at(nx, ny) == inner)
            touches = true;
        }
      if (touches) out.insert({x, y});
    }
  return out;
}

std::set<std::pair<int, int>> pixelsOf(const Picture& p, uint32_t colour) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.at(x, y) == colour) out.insert({x, y});
  return out;
}

TEST(TextRender, OutlineRingsOfOneAndTwoColours) {
  // The three renders differ only in the outline type, so the glyphs should fall on the same
  // pixels and the pictures can be compared by position.
  std::string rtf = subtitle("Outlined Text");
  auto plain = render(rtf, 240, 50, 0);
  auto one = render(rtf, 240, 50, 1);
  auto two = render(rtf, 240, 50, 2);
  ASSERT_TRUE(plain && one && two);
  Picture a = picture(*plain), b = picture(*one), c = picture(*two);
  // The expected ring is worked out from the render without outlines, so it does not depend on the
  // outline drawing under test.
  auto first = ring(a, value(kBody), value(kBackground));
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(pixelsOf(b, value(kOutline0)), first);
  // The outline goes around the glyphs and must not take pixels from them.
  EXPECT_EQ(pixelsOf(b, value(kBody)), pixelsOf(a, value(kBody)));
  EXPECT_EQ(pixelsOf(c, value(kOutline0)), first);
  // The second ring grows from the first, outside it.
  Picture withFirst = a;
  // Painting the first ring in makes its pixels count as outline instead of background, so the
  // next call finds the ring outside it.
  for (auto [x, y] : first) withFirst.pixels[size_t(y) * a.width + x] = value(kOutline0);
  auto second = ring(withFirst, value(kOutline0), value(kBackground));
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(pixelsOf(c, value(kOutline1)), second);
  EXPECT_EQ(colours(c),
            (std::set<uint32_t>{value(kBody), value(kBackground), value(kOutline0), value(kOutline1)}));
}

TEST(TextRender, OutlineWidthsFromTheSettings) {
  RtfText source("Wide");
  CQfoText& text = source.text;
  text.pageSizeSet(120, 50);
  text.marginRectSet(CQimRect(0, 0, 120, 50));
  text.SetFontBodyColor(kBody);
  text.SetFontBackgroundColor(kBackground);
  // Drawn before the outlines are enabled on the same text object. It is the base from which the
  // expected outlines are grown.
  CImage plain(text, 24);
  ASSERT_TRUE(plain.IsLoaded());
  text.colorOutlineEnable(0, true);
  text.SetFontOutLineWidth(0, 2);
  text.SetFontOutLineColor(0, kOutline0);
  text.colorOutlineEnable(1, true);
  text.SetFontOutLineWidth(1, 3);
  text.SetFontOutLineColor(1, kOutline1);
  CImage outlined(text, 24);
  ASSERT_TRUE(outlined.IsLoaded());
  Picture a = picture(plain), b = picture(outlined);
  // Outline 0 two pixels thick, outline 1 three more outside it.
  std::set<std::pair<int, int>> expected0, expected1;
  Picture grow = a;
  // Each ring found is painted into grow at once, because the next pass has to start from its
  // outer edge.
  auto paint = [&](const std::set<std::pair<int, int>>& where, uint32_t colour) {
    for (auto [x, y] : where) grow.pixels[size_t(y) * a.width + x] = colour;
  };
  // The first pass looks for the neighbours of the glyphs. Once it is painted, the outline's own
  // colour becomes the one to grow from.
  uint32_t inner = value(kBody);
  for (int pass = 0; pass < 2; ++pass) {
    auto r = ring(grow, inner, value(kBackground));
    paint(r, value(kOutline0));
    expected0.insert(r.begin(), r.end());
    inner = value(kOutline0);
  }
  // inner still holds the colour of outline 0 here, so the first of these passes starts at that
  // outline's edge. With 2 and 3 pixels the outlines reach five from the body.
  for (int pass = 0; pass < 3; ++pass) {
    auto r = ring(grow, inner, value(kBackground));
    paint(r, value(kOutline1));
    expected1.insert(r.begin(), r.end());
    inner = value(kOutline1);
  }
  EXPECT_EQ(pixelsOf(b, value(kOutline0)), expected0);
  EXPECT_EQ(pixelsOf(b, value(kOutline1)), expected1);
  // Compares every pixel, so a colour that belongs to none of the parts would be noticed too.
  EXPECT_TRUE(b == grow);
}

TEST(TextRender, UnsmoothedTextHasOnlyTheAskedColours) {
  // Italic, bold and underlined words are included because they too must be drawn without shades
  // in between.
  std::string rtf = subtitle("Quick brown fox {\\i jumps} {\\b over} {\\ul lazy} dogs 0123");
  auto image = render(rtf, 400, 60, 0);
  ASSERT_TRUE(image);
  EXPECT_EQ(colours(picture(*image)), (std::set<uint32_t>{value(kBody), value(kBackground)}));
  // Smoothing is the text's choice and brings in the shades between.
  RtfText source("Quick brown fox");
  CQfoText& text = source.text;
  text.pageSizeSet(300, 50);
  text.marginWidthSet(0);
  text.SetFontSmoothing(true);
  CImage smooth(text, 24);
  ASSERT_TRUE(smooth.IsLoaded());
  // Two colours would mean hard edges; anything above four shows blended shades along the glyphs.
  EXPECT_GT(colours(picture(smooth)).size(), 4u);
}

TEST(TextRender, PointsToPixelsAt96PixelsPerInch) {
  CQfoText text;
  ASSERT_TRUE(text.SetFontSizePoints(10));
  // 10 points * 96 / 72 is 13.33, which becomes 13.
  EXPECT_EQ(text.GetFontSizePixels(), 13u);
  EXPECT_EQ(CQimPlatform::get().displayPixelsPerInch(), 96u);
  // A capital H of 72-point DejaVu Sans (cap height 0.729 em) is 70 pixels
  // tall at 96 pixels per inch and twice that at 192.
  RtfText source("H", 144);
  CQfoText& h = source.text;
  h.colorFontBackgroundEnable(true);
  h.marginRectSet(CQimRect(0, 0, 400, 400));
  // The text stays the same and only the canvas resolution changes, so the height has to follow
  // the canvas.
  for (uint32_t resolution : {96u, 192u}) {
    Canvas canvas(400, 400, 0xFFFFFFFF, resolution);
    const std::vector<uint32_t>& pixels = canvas.pixels;
    CQfoRichEditCtrl2 control;
    ASSERT_TRUE(readInto(control, h, 400, 400));
    ASSERT_TRUE(control.render(&canvas.canvas, nullptr));
    // The bounds start inside out: if nothing were drawn the height would be -400 and fail the
    // check.
    int top = 400, bottom = 0;
    for (int y = 0; y < 400; ++y)
      for (int x = 0; x < 400; ++x)
        if ((pixels[size_t(y) * 400 + x] & 0xFFFFFF) == 0) {
          top = std::min(top, y);
          bottom = std::max(bottom, y + 1);
        }
    // The font size of 72 points and the 72 points of an inch cancel out, which leaves 0.729 * 96
    // = 69.98 or 0.729 * 192 = 139.97. Two pixels are allowed for rounding to whole pixels.
    double expected = 0.729 * 72 * resolution / 72.0;
    EXPECT_NEAR(bottom - top, expected, 2.0) << resolution;
  }
}

TEST(TextRender, WorkerThreadsRenderTheSamePixels) {
  std::string rtf = subtitle("Rendered on a task", 36);
  auto here = render(rtf, 300, 50, 2);
  ASSERT_TRUE(here);
  Picture expected = picture(*here);
  // Sized before the threads start, so each worker writes to an element of its own that does not
  // move, and no lock is needed.
  std::vector<Picture> results(3);
  std::vector<std::thread> workers;
  for (Picture& result : results)
    workers.emplace_back([&rtf, &result] {
      // Repeated so that the renders of the three threads have a chance to overlap.
      for (int round = 0; round < 3; ++round) {
        auto image = render(rtf, 300, 50, 2);
        if (image) result = picture(*image);
      }
    });
  // The results may be read only after the joins, and a thread object destroyed while still
  // joinable would end the program.
  for (std::thread& worker : workers) worker.join();
  for (const Picture& result : results) EXPECT_TRUE(result == expected);
}

TEST(TextRender, DepthsAndTextFiles) {
  // The picture is made at 24 bits, and 32 become 24; the kit reduces no
  // depth, so 8 bits fail.
  RtfText source("Eight");
  CQfoText& text = source.text;
  text.pageSizeSet(120, 60);
  // On a page of 120 by 60 this leaves the rectangle 8, 8, 112, 52.
  text.marginWidthSet(8);
  text.SetFontBodyColor(rgb(255, 255, 255));
  text.SetFontBackgroundColor(rgb(0, 0, 0));
  EXPECT_FALSE(CImage(text, 8).IsLoaded());
  CImage deep(text, 32);
  ASSERT_TRUE(deep.IsLoaded());
  EXPECT_EQ(deep.GetImageDepth(), 24u);
  CQimRect used = extent(picture(deep), 0);
  EXPECT_FALSE(used.isEmpty());
  // Eight pixels of margin plus the inset of three.
  EXPECT_GE(used.getLeft(), 8 + 3);
  EXPECT_EQ(text.marginRectGet(), CQimRect(8, 8, 112, 52)) << "the margin is put back";

  TempDir dir;
  std::string path = dir.path("lines.txt");
  {
    // The block around the stream closes the file before the image is made from it.
    std::ofstream out(path, std::ios::binary);
    out << "First line\r\nSecond line\r\n";
  }
  std::unique_ptr<CImage> page(CImage::newImageFromFileText(wide(path).c_str(), 200, 100, 10, 0));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->GetImageWidth(), 200u);
  EXPECT_EQ(page->GetImageHeight(), 100u);
  Picture p = picture(*page);
  // No colours were set, so the page is expected in black on white.
  CQimRect text2 = extent(p, 0xFFFFFF);
  ASSERT_FALSE(text2.isEmpty());
  // The margin of 10 plus the inset of 3. On the other sides it leaves 200 - 10 = 190 and 100 - 10
  // = 90.
  EXPECT_GE(text2.getLeft(), 13);
  EXPECT_GE(text2.getTop(), 10);
  EXPECT_LE(text2.getRight(), 190);
  EXPECT_LE(text2.getBottom(), 90);
  EXPECT_EQ(colours(p), (std::set<uint32_t>{0, 0xFFFFFF}));
}

// Has pdfinfo read the file, as a judge independent of the printing code. Gives -1 if the program
// fails or reports no page count, which matches no expected number.
int pdfPages(const std::string& path) {
  int status = -1;
  std::string info = kittest::run({"/usr/bin/pdfinfo", path}, &status);
  if (status != 0) return -1;
  size_t at = info.find("Pages:");
  // Skips the six characters of "Pages:"; atoi passes over the blanks that follow and stops after
  // the digits.
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

TEST(TextPrint, PagesOfAPdfFile) {
  TempDir dir;
  std::string shortText = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 One short line}";
  std::string longText = "{\\rtf1{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20 ";
  // Each \par ends a paragraph, so this makes 200 lines that are too short to wrap.
  for (int i = 0; i < 200; ++i) longText += "Line " + std::to_string(i) + "\\par ";
  longText += "}";
  int counts[2] = {0, 0};
  int index = 0;
  for (const std::string& rtf : {shortText, longText}) {
    std::string path = dir.path("print" + std::to_string(index) + ".pdf");
    std::u16string output = wide(path);
    // The stream takes a pointer to writable characters, while the loop variable is const.
    std::string bytes = rtf;
    CQfoFileMem source(bytes.data(), true, 0, 0);
    CQfoText text(&source);
    text.defaultsSet();
    CQfoRichEditCtrl2 control;
    // The client area of 10 by 10 does not shape the printed pages: the short text still has to
    // fit on one.
    ASSERT_TRUE(readInto(control, text, 10, 10));
    SQfoDocInfo job;
    job.documentName = u"Glimmet print";
    job.output = output.c_str();
    ASSERT_TRUE(control.print(&job, nullptr, false));
    // The pages the printer laid out are the pages in the file.
    bool found = false;
    uint32_t pages = 0;
    // Prints the same document to the same path again, this time directly through the platform,
    // since print() does not report the page count. The file examined next is the one from this
    // call.
    ASSERT_TRUE(CQimPlatform::get().textPrint(control.document(), job, found, pages));
    EXPECT_TRUE(found);
    counts[index] = pdfPages(path);
    EXPECT_EQ(counts[index], int(pages));
    ++index;
  }
  EXPECT_EQ(counts[0], 1);
  // Whole lines of 10-point DejaVu Sans on the printable height of the
  // paper the PDF printer uses.
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPointSizeF(10);
  // Measured with the printer as the device, so line spacing and page height share one unit. The
  // conversion to int drops a line that would fit only in part.
  int perPage = int(printer.height() / QFontMetricsF(font, &printer).lineSpacing());
  ASSERT_GT(perPage, 0);
  // Division rounded up: with 60 lines a page it would be (200 + 59) / 60 = 4.
  EXPECT_EQ(counts[1], (200 + perPage - 1) / perPage);
  EXPECT_GT(counts[1], 1);
}

TEST(TextPrint, WithoutAPrinterNothingHappens) {
  // With a default printer present the calls below would send it real jobs.
  if (!QPrinterInfo::defaultPrinter().isNull()) GTEST_SKIP() << "a default printer exists";
  CQfoRichEditCtrl2 control;
  ASSERT_TRUE(control.create(CQimRect(0, 0, 10, 10)));
  // A missing printer is no error: the call answers true although nothing is printed.
  EXPECT_TRUE(control.print(nullptr, nullptr, false));
  // Both start with values other than the expected ones, so the call has to set them itself.
  bool found = true;
  uint32_t pages = 9;
  EXPECT_TRUE(CQimPlatform::get().textPrint(control.document(), SQfoDocInfo(), found, pages));
  EXPECT_FALSE(found);
  EXPECT_EQ(pages, 0u);
}

}  // namespace
