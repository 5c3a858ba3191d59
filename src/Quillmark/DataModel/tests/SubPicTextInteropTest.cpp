// Text sub-pictures rendered by the image library on Qt's offscreen
// platform with the DejaVu fonts: the picture gm reads (its size by Image
// Size Type, four colours only, the library's own drawing pixel for pixel),
// the conversion rule and display start afterwards, a unit encoded from
// the picture with the asset's rule and read back by libavcodec and by our
// decoder, renders that fail, and a render asked for from a worker.
#include "dmAssetTest.h"
#include "dmEngineThreadTest.h"
#include "dmGmJudge.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

#include "ODcsStream.h"
#include "OSubPic.h"
#include "OSubPicDcs.h"

#include "OConversion.h"
#include "OPoint.h"
#include "ORGBColor.h"

#include "GlossenTestSupport.h"
#include "Image.h"
#include "MStringList.h"
#include "OutsideJudge.h"
#include "OverlexTestSupport.h"
#include "QimColor.h"
#include "QimPlatform.h"
#include "QimQtTestEnvironment.h"
#include "SPUAreaColor.h"
#include "SPUDecode.h"
#include "SpuEncoder.h"
#include "SubPictureUnit.h"

#ifdef DATA_MODEL_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

#include <gtest/gtest.h>

#include <filesystem>
#include <future>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef DATA_MODEL_HAVE_AVCODEC
// Repeats the macro as a value, so a test can pass it to QM_REQUIRE_JUDGE in an ordinary
// statement, while code that names libavcodec types stays inside the #ifdef.
constexpr bool kTextHaveAvcodec = true;
#else
constexpr bool kTextHaveAvcodec = false;
#endif

// Registered while namespace-scope variables are initialised, because googletest must know an
// environment before the tests run. Googletest owns the object and deletes it, so nothing here
// may.
const auto* gTextQt = ::testing::AddGlobalTestEnvironment(new QimQtTestEnvironment("DataModelInteropTests"));

constexpr uint32_t kTextWhite = 0xFFFFFF, kTextBlack = 0x000000, kTextRed = 0xFF0000, kTextBlue = 0x0000FF;

// The pixel code a rendered picture's colour stands for; -1 for any other.
int TextCodeOf(uint32_t rgb) {
  // The codes follow the order background, body, first outline, second outline, which is also how
  // TextReference assigns its colours: white, black, red, blue. A blended shade such as 0x808080
  // gives -1 and so fails the four-colour check.
  switch (rgb) {
    case kTextWhite:
      return 0;
    case kTextBlack:
      return 1;
    case kTextRed:
      return 2;
    case kTextBlue:
      return 3;
    default:
      return -1;
  }
}

// The body goes in unescaped, so callers can pass RTF control words. \fs counts half points, so 32
// asks for 16-point text, and \qc centres it.
std::string TextRtf(const std::string& body) {
  return "{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil DejaVu Sans;}}\\pard\\qc\\f0\\fs32 " + body + "}";
}

const struct TextSample {
  const char* what;
  std::string rtf;
} kTextSamples[] = {
    {"plain", TextRtf("Plain words")},
    {"bold", TextRtf("\\b Bold\\b0  words")},
    {"two lines", TextRtf("First line\\par Second line")},
    {"Greek", TextRtf("\\u917?\\u955?\\u955?\\u951?\\u957?\\u953?\\u954?\\u940?")},
};

// A picture drawn by the image library, 0xRRGGBB per pixel.
std::vector<uint32_t> TextPixelsOf(const CImage& image) {
  // Filled row by row from the top, so pixel (x, y) sits at y * width + x; a comparison with gm's
  // pixels depends on both lists using this order.
  std::vector<uint32_t> pixels;
  for (uint32_t y = 0; y < image.GetImageHeight(); ++y)
    for (uint32_t x = 0; x < image.GetImageWidth(); ++x) {
      uint8_t r = 0, g = 0, b = 0;
      image.GetPixelColor(int32_t(x), int32_t(y), r, g, b);
      // Packed to match the kText constants: r = 255, g = 0, b = 0 becomes 0xFF0000, which is
      // kTextRed.
      pixels.push_back((uint32_t(r) << 16) | (uint32_t(g) << 8) | b);
    }
  return pixels;
}

// What the library draws for the asset's text on its page and margin.
std::vector<uint32_t> TextReference(OSubPic& s) {
  const CQimColor body(tagSQIM_PIX_RGB{0, 0, 0}), background(tagSQIM_PIX_RGB{255, 255, 255});
  const CQimColor outline0(tagSQIM_PIX_RGB{255, 0, 0}), outline1(tagSQIM_PIX_RGB{0, 0, 255});
  ORect* r = s.GetTextRect();
  const std::string text = s.GetTextBytes();
  // The two calls take the rectangle differently. For the text area its size is the whole image,
  // 528 x 80. For the full screen the image is 720 x 480 and the rectangle is passed as edges:
  // left 96, top 351, right 96 + 528 = 624, bottom 351 + 80 = 431.
  std::unique_ptr<CImage> image(
      s.GetImageSizeType() == kOSubPicImageSizeTypeTextArea
          ? CImage::newImageFromStringRTF(text.c_str(), uint32_t(r->GetWidth()), uint32_t(r->GetHeight()), 2,
                                          body, background, outline0, outline1)
          : CImage::newImageFromStringRTF(text.c_str(), 720, 480, r->GetLeft(), r->GetTop(),
                                          r->GetLeft() + r->GetWidth(), r->GetTop() + r->GetHeight(), 2, body,
                                          background, outline0, outline1));
  // With no image the result is empty, which equals no picture that has pixels, so the caller's
  // comparison fails instead of a null pointer being read.
  return image ? TextPixelsOf(*image) : std::vector<uint32_t>();
}

// AddText makes no call to RenderTextToFile; the tests do that themselves, so they can first
// change the rule, the rectangle or the file path.
class TextPictures : public dmAssetTest {
 protected:
  // A text sub-picture in the project (the style's bottom band: 96, 351,
  // 528 x 80 on NTSC), its text set.
  OSubPic* AddText(const char16_t* name, int32_t sizeType, const std::string& rtf) {
    OSubPic* s = Keep(OSubPic::Create(kResolutionNTSC));
    s->SetImageType(kOSubPicImageTypeText);
    root->AddData(s);
    s->SetName(name, false, false);
    s->SetImageSizeType(sizeType);
    s->SetText(rtf);
    return s;
  }
};

TEST_F(TextPictures, RenderedPicturesAreTheLibrarysDrawingInFourColours) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  int16_t made = 0;
  for (const int32_t sizeType : {kOSubPicImageSizeTypeTextArea, kOSubPicImageSizeTypeFullScreen}) {
    for (const TextSample& sample : kTextSamples) {
      SCOPED_TRACE(::testing::Message() << sample.what << ", Image Size Type " << sizeType);
      // Two size types times four samples give eight assets, named "Line a" to "Line h", so no two
      // share a name.
      const std::u16string name = u"Line " + std::u16string(1, char16_t(u'a' + made++));
      OSubPic* s = AddText(name.c_str(), sizeType, sample.rtf);
      // A rule the render must replace.
      s->GetConversionRule()->GetConversion(1)->SetRed(kOConversionAnd);
      s->GetConversionRule()->GetConversion(2)->GetRGBColor()->SetGreen(99);
      // Set so that the IsEncoded check further down shows the render clearing the flag, not a
      // flag that was never set.
      s->SetEncoded(true);
      ASSERT_TRUE(s->RenderTextToFile());
      const std::string file = s->ODataFile::GetFilePath().ToUtf8();
      EXPECT_EQ(file, s->GetTextImagePath().ToUtf8());
      const dmGmPicture seen = dmGmPixels(file);
      const bool textArea = sizeType == kOSubPicImageSizeTypeTextArea;
      EXPECT_EQ(dmGmSize(file), textArea ? "528x80" : "720x480");
      // Black has to be looked for by itself: an empty white page would also pass the check that
      // only the four colours occur.
      std::set<uint32_t> colours(seen.pixels.begin(), seen.pixels.end());
      EXPECT_TRUE(colours.count(kTextBlack)) << "no text drawn";
      for (const uint32_t c : colours) EXPECT_GE(TextCodeOf(c), 0) << std::hex << c;
      EXPECT_TRUE(seen.pixels == TextReference(*s)) << "differs from the library's own drawing";
      // Greek letters are drawn as themselves, not as their fallbacks.
      if (sample.rtf.find("\\u") != std::string::npos) {
        // One question mark for each of the eight Greek letters. Had the library drawn the
        // fallbacks, this text would give the same picture as the sample.
        s->SetText(TextRtf("????????"));
        EXPECT_FALSE(seen.pixels == TextReference(*s));
        s->SetText(sample.rtf);
        // The text was changed only for the comparison above, so the pending flag is put back to
        // clear before the checks that follow.
        s->SetRender(false);
      }
      EXPECT_EQ(s->OImage::GetWidth(), seen.width);
      EXPECT_EQ(s->OImage::GetHeight(), seen.height);
      for (int32_t code = 0; code < 4; ++code) {
        OConversion* c = s->GetConversionRule()->GetConversion(code);
        // Three equal operators mean a conversion matches just its own colour, which suits a
        // picture holding exactly four colours.
        EXPECT_EQ(std::vector<int32_t>({c->GetRed(), c->GetGreen(), c->GetBlue()}),
                  std::vector<int32_t>(3, kOConversionEqual))
            << code;
        ORGBColor* rgb = c->GetRGBColor();
        uint8_t r = 0, g = 0, b = 0;
        OSubPic::GetTextPixelColor(code).getColor(r, g, b);
        EXPECT_EQ(std::vector<int>({rgb->GetRed(), rgb->GetGreen(), rgb->GetBlue()}),
                  std::vector<int>({r, g, b}))
            << code;
      }
      EXPECT_FALSE(s->IsRenderPending());
      EXPECT_FALSE(s->IsEncoded());
      OImageArea* image = s->GetDisplayStart()->GetImageArea();
      // A text-area picture is placed at the rectangle's corner. A full-screen one already
      // contains the margins, so it starts at 0, 0; adding the corner there would shift the text
      // twice.
      EXPECT_EQ(image->GetLeft(), textArea ? 96 : 0);
      EXPECT_EQ(image->GetTop(), textArea ? 351 : 0);
    }
  }
}

// The encoder's rule line of a conversion: "BG ( r g b op op op )".
std::string TextRuleLine(const char* name, OConversion& c) {
  // The And operator has no case of its own and comes out through the default as '&'. A white
  // conversion with three equal operators, named "BG", gives "BG ( 255 255 255 = = = )".
  auto op = [](int32_t code) {
    switch (code) {
      case kOConversionEqual:
        return '=';
      case kOConversionLess:
        return '<';
      case kOConversionGreater:
        return '>';
      case kOConversionNone:
        return 'X';
      default:
        return '&';
    }
  };
  ORGBColor* rgb = c.GetRGBColor();
  return std::string(name) + " ( " + std::to_string(rgb->GetRed()) + " " + std::to_string(rgb->GetGreen()) +
         " " + std::to_string(rgb->GetBlue()) + " " + op(c.GetRed()) + " " + op(c.GetGreen()) + " " +
         op(c.GetBlue()) + " )";
}

TEST_F(TextPictures, AnEncodedTextPictureDecodesToItsPixelCodes) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  QM_REQUIRE_JUDGE(kTextHaveAvcodec, "libavcodec");
  OSubPic* s = AddText(u"Round trip", kOSubPicImageSizeTypeTextArea, kTextSamples[3].rtf);
  // On an even first line: the encoder starts an area on one.
  s->SetTextRect(MRect(96, 350, 528, 80), true);
  // Rendered after the rectangle is moved, because the display area read below has to carry the
  // new top line, 350.
  ASSERT_TRUE(s->RenderTextToFile());
  const std::string picture = s->ODataFile::GetFilePath().ToUtf8();
  const dmGmPicture seen = dmGmPixels(picture);
  ASSERT_EQ(seen.width, 528);
  std::vector<int> codes;
  // These codes are the expected result for both decoders, indexed as y * width + x.
  for (const uint32_t c : seen.pixels) codes.push_back(TextCodeOf(c));

  OImageArea* area = s->GetDisplayStart()->GetImageArea();
  const int askedX = area->GetLeft(), askedY = area->GetTop();
  const std::string unit = folder.Path("round trip.sp");
  OConversionRule* rule = s->GetConversionRule();
  std::vector<std::string> lines = {"TV_standard = NTSC"};
  // In pixel code order, 0 to 3: the loop pairs each name with the conversion of the same index,
  // so reordering them would swap colours in the encoded unit.
  const char* names[] = {"BG", "PA", "E1", "E2"};
  for (int32_t code = 0; code < 4; ++code)
    lines.push_back(TextRuleLine(names[code], *rule->GetConversion(code)));
  // The display area's last column and line are inclusive, hence the - 1: 96 + 528 - 1 = 623 and
  // 350 + 80 - 1 = 429 give "96,350,623,429". Contrast 15 is the highest four-bit value and makes
  // all four codes opaque, so the overlay shows palette colours and not blends with the screen.
  lines.insert(lines.end(),
               {"input_file = \"" + picture + "\"", "output_file = \"" + unit + "\"",
                "cmd_exe_time = 00:00:00:00", "set_color = 9,6,2,12", "set_contr = 15,15,15,15",
                "set_darea = " + std::to_string(askedX) + "," + std::to_string(askedY) + "," +
                    std::to_string(askedX + seen.width - 1) + "," + std::to_string(askedY + seen.height - 1),
                "set_dspxa = 0", "sta_dsp", "cmd_end"});
  MStringList script;
  overlextest::FillScript(script, lines);
  ASSERT_EQ(subpic_cmp(&script), 0);
  const overlextest::Bytes bytes = overlextest::ReadBytes(unit);
  CSubPictureUnit decoded(glossentest::Owned(bytes), int(bytes.size()));
  ASSERT_NE(decoded.GetFirstDcsq(), nullptr);
  // The palette and the first command sequence are handed over before InitDecode, and the overlay
  // is drawn only after it.
  decoded.SetPGCColorPalette(glossentest::TestPalette());
  CSPUDecode& decoder = *decoded.GetDecoderPtr();
  decoder.SetDCCCMD(decoded.GetFirstDcsq());
  decoded.InitDecode();
  glossentest::Picture screen(720, 480, glossentest::kSentinel[0], glossentest::kSentinel[1],
                              glossentest::kSentinel[2]);
  decoded.DecodeAndOverlay(decoder.GetTime() + 1, screen.bytes.data(), screen.lines);
  int x = 0, y = 0, width = 0, height = 0;
  decoded.GetDisplayArea(&x, &y, &width, &height);
  EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({96, 350, seen.width, seen.height}));
  EXPECT_EQ(std::vector<int>({askedX, askedY}), std::vector<int>({96, 350}));

#ifdef DATA_MODEL_HAVE_AVCODEC
  const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(bytes);
  ASSERT_TRUE(judged.ok);
  EXPECT_EQ(std::vector<int>({judged.w, judged.h}), std::vector<int>({seen.width, seen.height}));
  // libavcodec's rectangle may be smaller than the display area but must lie inside it. These are
  // assertions because the loop below uses the offsets to index codes, and a rectangle reaching
  // outside would read past the list.
  ASSERT_GE(judged.x, x);
  ASSERT_GE(judged.y, y);
  ASSERT_LE(judged.x + judged.w, x + seen.width);
  ASSERT_LE(judged.y + judged.h, y + seen.height);
  // Counted, so a bad decode gives one failure with a total and not up to 42240 separate ones.
  // Each judged pixel is shifted into the full picture: a rectangle at 100, 352 would compare its
  // first pixel with codes[2 * 528 + 4], the entry at 1060.
  int avMismatches = 0;
  for (int j = 0; j < judged.h; ++j)
    for (int i = 0; i < judged.w; ++i)
      avMismatches += (judged.codes[size_t(j) * size_t(judged.w) + size_t(i)] & 3) !=
                      codes[size_t(judged.y - y + j) * size_t(seen.width) + size_t(judged.x - x + i)];
  EXPECT_EQ(avMismatches, 0);
#endif

  int ourMismatches = 0;
  for (int j = 0; j < seen.height; ++j)
    for (int i = 0; i < seen.width; ++i) {
      // The decoder's own colour for the expected code is what the screen must show, so the test
      // needs no palette values written out.
      const _S_SPUPalette& entry =
          decoder.GetBaseColors().GetEntry(codes[size_t(j) * size_t(seen.width) + size_t(i)]);
      ourMismatches += !screen.Is(x + i, y + j, entry.red, entry.green, entry.blue);
    }
  EXPECT_EQ(ourMismatches, 0);
}

TEST_F(TextPictures, ChangingTheImageSizeTypeRendersAndLeavesRenderSet) {
  QM_REQUIRE_JUDGE(qm::test::JudgeProgramPresent(kdmGm), "gm");
  OSubPic* s = AddText(u"Resized", kOSubPicImageSizeTypeTextArea, kTextSamples[0].rtf);
  ASSERT_TRUE(s->RenderTextToFile());
  EXPECT_EQ(dmGmSize(s->ODataFile::GetFilePath().ToUtf8()), "528x80");
  // The setter alone redraws the file, as the new size shows without a call to RenderTextToFile.
  // Unlike that call, it leaves the pending flag set.
  EXPECT_TRUE(s->SetImageSizeType(kOSubPicImageSizeTypeFullScreen));
  EXPECT_EQ(dmGmSize(s->ODataFile::GetFilePath().ToUtf8()), "720x480");
  EXPECT_TRUE(s->IsRenderPending());
}

TEST_F(TextPictures, APastedTextSubPictureIsDrawnInTheEncodedFolder) {
  const MString encoded = CQuillmarkDirectories::GetEncodedDataDirectory(database->GetPathName().c_str());
  // A separator, the parent folder, a climb out of the folder, and control characters. The \x07
  // escape stops at the 't' only because that is no hex digit; a letter from a to f there would
  // become part of it.
  for (const char16_t* name : {u"a/b", u"..", u"../../escape", u"bell\x07tab\t"}) {
    SCOPED_TRACE(MString(name).ToUtf8());
    OSubPic* s = AddText(name, kOSubPicImageSizeTypeTextArea, kTextSamples[1].rtf);
    // A path outside the encoded folder, as a paste could bring along; CleanUp has to replace it
    // and draw the picture at the new place.
    s->SetFilePath(MString(u"/elsewhere/pasted.bmp"), false);
    EXPECT_TRUE(s->CleanUp(nullptr, kMessageTargetGeneral));
    const MString file = s->ODataFile::GetFilePath();
    EXPECT_TRUE(LiesDirectlyIn(encoded.c_str(), file.c_str())) << file.ToUtf8();
    EXPECT_TRUE(file.ToUtf8().ends_with(".bmp")) << file.ToUtf8();
    EXPECT_EQ(file.ToUtf8(), s->GetTextImagePath().ToUtf8());
    // Only the file name is adapted: the asset itself keeps the name exactly as given.
    char16_t own[256];
    EXPECT_EQ(std::u16string(s->GetName(own)), std::u16string(name));
    EXPECT_TRUE(std::filesystem::is_regular_file(file.ToUtf8()));
    EXPECT_FALSE(s->IsRenderPending());
  }
}

// The asset's state a failed render must leave as it was.
struct TextAssetState {
  std::string file;
  bool render, encoded;
  int32_t patternRed;
  // Compares all the members, so a field added here joins the check once TextStateOf fills it in.
  bool operator==(const TextAssetState&) const = default;
};

TextAssetState TextStateOf(OSubPic& s) {
  return {s.ODataFile::GetFilePath().ToUtf8(), s.IsRenderPending(), s.IsEncoded(),
          s.GetConversionRule()->GetConversion(1)->GetRed()};
}

// The image library without a window layer: it draws no text.
class TextHeadlessScope {
 public:
  // The platform in place is remembered before the headless one goes in. The destructor's body
  // puts it back before mHeadless is destroyed, so the library is not left pointing at a dead
  // object.
  TextHeadlessScope() : mWas(CQimPlatform::get()) { CQimPlatform::install(&mHeadless); }
  ~TextHeadlessScope() { CQimPlatform::install(&mWas); }

 private:
  CQimPlatform& mWas;
  CQimPlatform mHeadless;
};

TEST_F(TextPictures, AFailedRenderLeavesTheAssetPending) {
  // The first message is expected in both cases. The disk hint, with its two leading spaces, is
  // expected only when the drawn picture could not be written.
  const std::string cannot = "Cannot save a subtitle image file (%s).";
  const std::string disk = "  Please check the disk capacity or permission.";
  for (const bool folderInTheWay : {true, false}) {
    SCOPED_TRACE(folderInTheWay ? "a folder at the picture's path" : "the library draws nothing");
    OSubPic* s =
        AddText(folderInTheWay ? u"Blocked" : u"Undrawn", kOSubPicImageSizeTypeTextArea, kTextSamples[0].rtf);
    const std::string path = s->GetTextImagePath().ToUtf8();
    // A directory at the path makes writing the file fail while the drawing itself still works.
    if (folderInTheWay) std::filesystem::create_directory(path);
    s->GetConversionRule()->GetConversion(1)->SetRed(kOConversionAnd);
    s->SetEncoded(true);
    // Taken after the And operator and the encoded flag are set. A successful render changes both,
    // so a failed one that got partway would show up in the comparison.
    const TextAssetState before = TextStateOf(*s);
    dmMessageCapture capture;
    {
      // Headless only in the second case, and only for this block: the retry further down needs
      // the real platform back in order to draw.
      std::unique_ptr<TextHeadlessScope> headless(folderInTheWay ? nullptr : new TextHeadlessScope);
      EXPECT_FALSE(s->RenderTextToFile());
    }
    EXPECT_EQ(TextStateOf(*s), before);
    std::vector<std::string> messages;
    for (const auto& m : capture.messages) messages.push_back(m.text);
    std::string first = cannot;
    first.replace(first.find("%s"), 2, path);
    EXPECT_EQ(messages,
              folderInTheWay ? std::vector<std::string>({first, disk}) : std::vector<std::string>({first}));
    // The failed render must neither remove the folder in its way nor create one where there was
    // none.
    EXPECT_EQ(std::filesystem::is_directory(path), folderInTheWay);
    // The way has to be clear before the retry, which is expected to succeed.
    if (folderInTheWay) std::filesystem::remove(path);
    // Pending, so the next call tries again.
    EXPECT_TRUE(s->RenderTextToFile());
    EXPECT_FALSE(s->IsRenderPending());
  }
}

class TextFromWorker : public TextPictures {
 protected:
  void SetUp() override {
    TextPictures::SetUp();
    ZuzSetEngineDispatch(&engine);
  }
  // The dispatch is unhooked first, so nothing is sent to the queue while the base class tears
  // down or after the engine member is gone.
  void TearDown() override {
    ZuzSetEngineDispatch(nullptr);
    TextPictures::TearDown();
  }
  dmEngineQueue engine;
};

TEST_F(TextFromWorker, AWorkersRenderRunsOnTheEngineThread) {
  OSubPic* s = AddText(u"Worker", kOSubPicImageSizeTypeTextArea, kTextSamples[2].rtf);
  // Setting up the asset may already have posted work, so only the growth from here on counts.
  const int postedBefore = engine.posted;
  std::promise<bool> answer;
  std::future<bool> ready = answer.get_future();
  // The worker's call waits for the engine thread, which is this one. Joining before pumping would
  // leave each thread waiting for the other.
  std::thread worker([&] {
    answer.set_value(s->RenderTextToFile());
    // The answer alone does not rouse a pump that is waiting for work; waking it after the value
    // is set lets it see that the future is ready.
    engine.Wake();
  });
  engine.PumpUntilReady(ready);
  // The lambda holds references to locals and to the engine and may still be in Wake when the pump
  // returns, so the thread has to finish before they go away.
  worker.join();
  EXPECT_TRUE(ready.get());
  // Shows that the render went through the queue; a picture drawn directly on the worker would
  // pass the other checks.
  EXPECT_GT(engine.posted, postedBefore);
  EXPECT_FALSE(s->IsRenderPending());
  EXPECT_TRUE(std::filesystem::is_regular_file(s->ODataFile::GetFilePath().ToUtf8()));
}

}  // namespace
