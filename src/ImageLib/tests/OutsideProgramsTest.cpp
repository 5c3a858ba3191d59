// Image files never make the library start an outside program. GraphicsMagick
// hands some formats to programs of its own choosing (its delegates:
// Ghostscript for PostScript and PDF, mpeg2decode for MPEG, dcraw for camera
// raw, and more), found through the search path. Here fake programs of all
// those names sit at the front of the search path and leave a mark when they
// run; files of those formats, under their own and under misleading names,
// are queried, loaded and read from memory, and must fail cleanly without a
// mark. The formats the library does read keep loading.
#include "KitTestSupport.h"

#include "Image.h"
#include "QimKit.h"
#include "QimMediaInfo.h"
#include "QimStoreInfo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using namespace kittest;
using AF = CQimAssetFormat;
using CT = CQimCompressionInfo;

// Every program GraphicsMagick's delegate table names, and a few it could
// reach for in other builds.
const char* const kPrograms[] = {
    "gs",      "gsc",         "gsx",       "ghostscript", "mpeg2decode",  "mpeg2encode", "ffmpeg",
    "dcraw",   "ufraw-batch", "ralcgm",    "dot",         "dvips",        "fig2dev",     "hp2xx",
    "html2ps", "ilbmtoppm",   "ppmtoilbm", "pdftoppm",    "gimp",         "xdg-open",    "xterm",
    "gm",      "convert",     "magick",    "inkscape",    "rsvg-convert", "wmf2eps",
};

std::string bytes(std::initializer_list<uint8_t> list) { return std::string(list.begin(), list.end()); }

struct Crafted {
  const char* name;  // file name: the format's own extension or a misleading one
  std::string content;
};

// Openings of formats that GraphicsMagick decodes through an outside program
// or renders from text, padded so that no reader runs short of bytes.
std::vector<Crafted> craftedFiles() {
  std::string mpegSequence = bytes({0, 0, 1, 0xB3, 0x16, 0x00, 0xF0, 0x13, 0xFF, 0xFF, 0xE0, 0x18});
  std::string mpegPack = bytes({0, 0, 1, 0xBA, 0x44, 0, 4, 0, 4, 1, 1, 0x89, 0xC3, 0xF8}) + mpegSequence;
  std::string postscript =
      "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 16 16\nnewpath 0 0 moveto 16 16 lineto stroke\nshowpage\n";
  std::string eps = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 16 16\n0 0 moveto showpage\n";
  std::string pdf = "%PDF-1.4\n1 0 obj << /Type /Catalog /Pages 2 0 R >> endobj\n%%EOF\n";
  std::string ept = bytes({0xC5, 0xD0, 0xD3, 0xC6, 30, 0, 0, 0, uint8_t(eps.size()), 0, 0, 0}) +
                    std::string(18, '\0') + eps;
  std::string svg =
      "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
      "<rect width=\"16\" height=\"16\"/></svg>\n";
  std::string pad(4096, '\0');
  std::vector<Crafted> files = {
      {"sequence.mpg", mpegSequence},
      {"sequence.m2v", mpegSequence},
      {"sequence.tga", mpegSequence},  // a name read by its extension
      {"sequence.png", mpegSequence},
      {"program.mpg", mpegPack},
      {"program.vob", mpegPack},
      {"page.ps", postscript},
      {"page.tga", postscript},
      {"page.pct", postscript},
      {"figure.eps", eps},
      {"figure.ept", ept},
      {"document.pdf", pdf},
      {"document.sgi", pdf},
      {"drawing.svg", svg},
      {"drawing.mvg", "push graphic-context\nviewbox 0 0 16 16\nrectangle 0 0 8 8\npop graphic-context\n"},
      {"script.msl",
       "<?xml version=\"1.0\"?>\n<image size=\"16x16\"><read filename=\"ps:page.ps\"/></image>\n"},
      {"text.txt", "Plain text a text coder would draw with fonts.\n"},
      {"page.html", "<html><body>page</body></html>\n"},
      {"thesis.dvi", bytes({0xF7, 0x02, 0x01, 0x83, 0x92, 0xC0, 0x1C, 0x3B})},
      {"figure.fig", "#FIG 3.2\nLandscape\nCenter\nInches\n"},
      {"metafile.cgm", "BEGMF 'x';\nENDMF;\n"},
      {"graph.dot", "digraph g { a -> b }\n"},
      {"plot.hpgl", "IN;SP1;PU0,0;PD100,100;\n"},
      {"picture.iff", "FORM" + bytes({0, 0, 0, 0x20}) + "ILBMBMHD" + bytes({0, 0, 0, 0x14})},
      {"camera.crw", "II" + bytes({0x1A, 0, 0, 0}) + "HEAPCCDR"},
      {"camera.raf", "FUJIFILMCCD-RAW 0201FF383501"},
      {"camera.x3f", "FOVb" + bytes({0, 0, 2, 0})},
      {"camera.mrw", bytes({0, 'M', 'R', 'M', 0, 0, 0, 8})},
      {"graphics.wpg", bytes({0xFF, 'W', 'P', 'C', 16, 0, 0, 0, 1, 0x16, 2, 0, 0, 0})},
  };
  for (Crafted& f : files) f.content += pad;
  return files;
}

class OutsidePrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = dir_.path("bin");
    fs::create_directory(bin_);
    for (const char* program : kPrograms) {
      std::string path = bin_ + "/" + program;
      std::ofstream(path) << "#!/bin/sh\n: > '" << dir_.path(std::string("ran-") + program) << "'\n";
      chmod(path.c_str(), 0755);
    }
    const char* path = std::getenv("PATH");
    oldPath_ = path ? path : "";
    setenv("PATH", (bin_ + ":" + oldPath_).c_str(), 1);
    // The trap is live: a shell of this process finds the fake programs first.
    run({"/bin/sh", "-c", "mpeg2decode"});
    ASSERT_TRUE(fs::exists(dir_.path("ran-mpeg2decode")));
    fs::remove(dir_.path("ran-mpeg2decode"));
  }
  void TearDown() override { setenv("PATH", oldPath_.c_str(), 1); }

  // The fake programs that ran since the last look; their marks are cleared.
  std::vector<std::string> ran() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_.path("")))
      if (entry.path().filename().string().rfind("ran-", 0) == 0)
        names.push_back(entry.path().filename().string());
    for (const std::string& name : names) fs::remove(dir_.path(name));
    return names;
  }

  TempDir dir_;
  std::string bin_, oldPath_;
};

TEST_F(OutsidePrograms, FormatsReadThroughOutsideProgramsFailWithoutStartingOne) {
  for (const Crafted& f : craftedFiles()) {
    SCOPED_TRACE(f.name);
    std::string path = dir_.path(f.name);
    std::ofstream(path, std::ios::binary) << f.content;
    std::u16string name = wide(path);

    uint32_t width = 7, height = 9;
    EXPECT_FALSE(CImage::getDimensions(name.c_str(), width, height));
    EXPECT_EQ(width, 7u);
    EXPECT_EQ(height, 9u);
    CQimAssetFormat format;
    EXPECT_FALSE(CImage::getAssetFormat(name.c_str(), format, nullptr));
    CImage image(name.c_str());
    EXPECT_FALSE(image.IsLoaded());

    // The same bytes in memory, described as a format read by its name.
    std::vector<uint8_t> block(f.content.begin(), f.content.end());
    CQimStoreInfoMemory memory(block.data(), uint32_t(block.size()), true);
    memory.setAccessMode(CQimAccessMode::AM_READ);
    memory.setAssetFormat(AF::EAFI_TGA);
    ASSERT_TRUE(memory.open());
    SQimBitmapInfoHeader header{};
    EXPECT_FALSE(CQimKit::kitReadMediaInfo(memory, header, nullptr));
    CQfoId handle;
    if (CQimKit::kitLoadSection(memory, nullptr, CQimRect(0, 0, 0, 0), handle, nullptr))
      CQimKit::kitImageFree(handle);
    memory.close();

    EXPECT_EQ(ran(), std::vector<std::string>{});
  }
}

TEST_F(OutsidePrograms, ReadFormatsStillLoadAndPostScriptIsWrittenInProcess) {
  const std::pair<const char*, int32_t> kinds[] = {
      {"fixture.bmp", AF::EAFI_BMP}, {"fixture.gif", AF::EAFI_GIF}, {"fixture.jpg", AF::EAFI_JPG},
      {"fixture.png", AF::EAFI_PNG}, {"fixture.tif", AF::EAFI_TIF}, {"fixture.tga", AF::EAFI_TGA},
      {"fixture.pcx", AF::EAFI_PCX}, {"fixture.pct", AF::EAFI_PCT}, {"fixture.sgi", AF::EAFI_SGI},
      {"fixture.psd", AF::EAFI_PSD},
  };
  for (const auto& [file, kind] : kinds) {
    SCOPED_TRACE(file);
    uint32_t width = 0, height = 0;
    EXPECT_TRUE(CImage::getDimensions(wide(fixture(file)).c_str(), width, height));
    EXPECT_EQ(width, 37u);
    EXPECT_EQ(height, 23u);
    CImage image(wide(fixture(file)).c_str());
    ASSERT_TRUE(image.IsLoaded());
    EXPECT_EQ(image.GetImageFileType(), kind);
  }
  // Encapsulated PostScript has a writer of its own: saving starts no program.
  CImage image(wide(fixture("fixture.png")).c_str());
  ASSERT_TRUE(image.IsLoaded());
  std::string eps = dir_.path("saved.eps");
  ASSERT_TRUE(image.bufferSave(wide(eps).c_str(), AF::EAFI_EPS, CT(CT::ECT_NONE)));
  std::ifstream in(eps, std::ios::binary);
  std::string head(4, '\0');
  in.read(head.data(), 4);
  EXPECT_EQ(head, "%!PS");
  // It is not read back: reading PostScript takes Ghostscript.
  uint32_t width = 0, height = 0;
  EXPECT_FALSE(CImage::getDimensions(wide(eps).c_str(), width, height));
  EXPECT_EQ(ran(), std::vector<std::string>{});
}

}  // namespace
