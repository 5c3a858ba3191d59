// Tests of the navigation pack holder: images converted to and from the
// structures, and the PCI and DSI template files written, read back and
// refused when they do not hold exactly one image.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "MString.h"
#include "NavPackImages.h"
#include "PciDsiData.h"

namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder with the paths of a PCI and a DSI template in it. The
// files do not exist until a test or a holder writes them, so tests can check for missing files
// and for leftovers.
class PciDsiDataTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "navpackXXXXXX").string();
    // mkdtemp replaces the six X characters in place and therefore needs the string's own writable
    // buffer. mFolder is set only after it succeeds, so after a failure TearDown has no folder to
    // delete.
    ASSERT_NE(nullptr, ::mkdtemp(pattern.data()));
    mFolder = pattern;
    mPciPath = mFolder / "cell.1.pci";
    mDsiPath = mFolder / "cell.1.dsi";
  }
  void TearDown() override { fs::remove_all(mFolder); }

  MString PciPath() const { return MString::FromUtf8(mPciPath.string()); }
  MString DsiPath() const { return MString::FromUtf8(mDsiPath.string()); }

  // Brings a holder to the state where reading and writing work: structures first, then both
  // paths. A failed assertion here leaves only this helper; the calling test runs on.
  void Prepare(PciDsiData& holder) {
    ASSERT_EQ(0, holder.Init());
    ASSERT_EQ(0, holder.SetFiles(PciPath(), DsiPath()));
  }

  // Reads the bytes unformatted, so whitespace values survive. A file that cannot be opened gives
  // an empty image, which then fails the comparison.
  static Image FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Image(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // The stream closes when the function returns, so the bytes are in the file before a holder
  // opens it.
  static void PutFile(const fs::path& path, const Image& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  // ReadFiles's result and what it printed on the standard output (the
  // file layer's own diagnostics on the standard error are dropped).
  static int ReadFiles(PciDsiData& holder, std::string& printed) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int result = holder.ReadFiles();
    // The text is not used, but it has to be fetched to end the capture and restore the stream.
    testing::internal::GetCapturedStderr();
    printed = testing::internal::GetCapturedStdout();
    return result;
  }
  std::vector<fs::path> FolderEntries() const {
    return std::vector<fs::path>(fs::directory_iterator(mFolder), fs::directory_iterator());
  }

  fs::path mFolder, mPciPath, mDsiPath;
};

TEST_F(PciDsiDataTest, ClearedStructuresWriteZeroTemplates) {
  PciDsiData holder;
  Prepare(holder);
  ASSERT_EQ(0, holder.WriteFiles());
  // The sizes are written out as numbers so that a changed kBytes fails here instead of moving the
  // expectation with it.
  EXPECT_EQ(Image(979, 0), FileBytes(mPciPath));
  EXPECT_EQ(Image(1017, 0), FileBytes(mDsiPath));
  EXPECT_EQ(2u, FolderEntries().size()) << "no temporary file is left behind";
}

TEST_F(PciDsiDataTest, TemplatesRoundTripThroughAFreshHolder) {
  std::mt19937 random(45);
  PciDsiData writer;
  Prepare(writer);
  writer.PciBufToInfo(RandomImage(random, Pci::kBytes).data());
  writer.DsiBufToInfo(RandomImage(random, Dsi::kBytes).data());
  // Changed after the images were parsed: the files must come from the structures as they are now,
  // not from the images handed in.
  writer.GetPci()->GetHli()->GetHlGi()->SetBtnNs(12);
  writer.GetDsi()->GetVobuSri()->SetFwdiNext(77, 1);
  ASSERT_EQ(0, writer.WriteFiles());
  const Image pciFile = FileBytes(mPciPath);
  const Image dsiFile = FileBytes(mDsiPath);
  EXPECT_EQ(WireImage(*writer.GetPci()), pciFile);
  EXPECT_EQ(WireImage(*writer.GetDsi()), dsiFile);

  PciDsiData reader;
  Prepare(reader);
  ASSERT_EQ(0, reader.ReadFiles());
  EXPECT_EQ(12u, reader.GetPci()->GetHli()->GetHlGi()->GetBtnNs());
  // 77 is 0x4D, and the flag is bit 31.
  EXPECT_EQ(0x8000004Du, reader.GetDsi()->GetVobuSri()->GetFwdiNext());
  EXPECT_EQ(pciFile, Image(reader.GetPciBuf(), reader.GetPciBuf() + Pci::kBytes));
  // With the first files gone, the ones compared below can only be the reader's.
  fs::remove(mPciPath);
  fs::remove(mDsiPath);
  ASSERT_EQ(0, reader.WriteFiles());
  EXPECT_EQ(pciFile, FileBytes(mPciPath));
  EXPECT_EQ(dsiFile, FileBytes(mDsiPath));

  // Writing again replaces the files.
  reader.GetPci()->GetPciGi()->SetNvPckLbn(0x01020304);
  ASSERT_EQ(0, reader.WriteFiles());
  const Image rewritten = FileBytes(mPciPath);
  // The block number is the first field and is stored high byte first.
  EXPECT_EQ(Image({1, 2, 3, 4}), Image(rewritten.begin(), rewritten.begin() + 4));
}

TEST_F(PciDsiDataTest, TemplatesOfTheWrongSizeAreRefused) {
  // One byte short, one byte long and empty.
  for (size_t size : {978u, 980u, 0u}) {
    SCOPED_TRACE(size);
    PutFile(mPciPath, Image(size, 0x11));
    PciDsiData holder;
    Prepare(holder);
    // Marks both structures, so that a refused read which still changed one of them would show.
    holder.GetPci()->GetPciGi()->SetNvPckLbn(7);
    holder.GetDsi()->GetDsiGi()->SetNvPckLbn(8);
    std::string printed;
    EXPECT_EQ(-1, ReadFiles(holder, printed));
    EXPECT_EQ("fail to read(" + mPciPath.string() + ")\n", printed);
    EXPECT_EQ(7u, holder.GetPci()->GetPciGi()->GetNvPckLbn());
    EXPECT_EQ(8u, holder.GetDsi()->GetDsiGi()->GetNvPckLbn()) << "the DSI side is not touched";
    // The refused bytes must not reach the holder's image either; it would hold 0x11.
    EXPECT_EQ(Image(979, 0), Image(holder.GetPciBuf(), holder.GetPciBuf() + Pci::kBytes));
  }
}

TEST_F(PciDsiDataTest, MissingTemplateAndRetry) {
  PciDsiData holder;
  Prepare(holder);
  std::string printed;
  EXPECT_EQ(-1, ReadFiles(holder, printed));
  EXPECT_EQ("fail to open(" + mPciPath.string() + ")\n", printed);

  // A failed read closes its file: the same holder reads once the files
  // are right.
  PutFile(mPciPath, Image(978, 0));
  EXPECT_EQ(-1, ReadFiles(holder, printed));
  EXPECT_EQ("fail to read(" + mPciPath.string() + ")\n", printed);
  Image pci(979, 0), dsi(1017, 0);
  // Byte 12 is the top byte of the start time, hence the shift by 24 below; byte 26 of the DSI is
  // the one-byte adaptation id.
  pci[12] = 0x12;
  dsi[26] = 0x34;
  PutFile(mPciPath, pci);
  // The PCI side is read first and is not rolled back when the DSI file then fails to open.
  EXPECT_EQ(-1, ReadFiles(holder, printed));
  EXPECT_EQ("fail to open(" + mDsiPath.string() + ")\n", printed);
  EXPECT_EQ(0x12u << 24, holder.GetPci()->GetPciGi()->GetVobuSPtm()) << "the PCI side was read";
  PutFile(mDsiPath, dsi);
  EXPECT_EQ(0, holder.ReadFiles());
  EXPECT_EQ(0x34, holder.GetDsi()->GetDsiGi()->GetVobuAdpId());
}

TEST_F(PciDsiDataTest, UnwritableFolder) {
  PciDsiData holder;
  ASSERT_EQ(0, holder.Init());
  // The folder "no" does not exist, so the PCI file cannot be created. The DSI path is a good one,
  // which shows that the failure stops the whole call.
  const MString missing = MString::FromUtf8((mFolder / "no" / "x.pci").string());
  ASSERT_EQ(0, holder.SetFiles(missing, DsiPath()));
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, holder.WriteFiles());
  testing::internal::GetCapturedStderr();
  EXPECT_TRUE(FolderEntries().empty()) << "the DSI side is not written after the PCI side failed";
}

TEST_F(PciDsiDataTest, HolderWithoutFilesOrStructures) {
  // Before Init there are no structures: parsing returns null and the images stay zero. Reading
  // and writing succeed as long as no path is set, as there is nothing to do.
  PciDsiData holder;
  EXPECT_EQ(nullptr, holder.GetPci());
  EXPECT_EQ(nullptr, holder.PciBufToInfo(Image(979, 1).data()));
  EXPECT_EQ(nullptr, holder.DsiBufToInfo(Image(1017, 1).data()));
  EXPECT_EQ(Image(979, 0), Image(holder.PciInfoToBuf(), holder.PciInfoToBuf() + Pci::kBytes));
  EXPECT_EQ(Image(1017, 0), Image(holder.DsiInfoToBuf(), holder.DsiInfoToBuf() + Dsi::kBytes));
  EXPECT_EQ(0, holder.ReadFiles());
  EXPECT_EQ(0, holder.WriteFiles());
  ASSERT_EQ(0, holder.Init());
  EXPECT_EQ(0, holder.ReadFiles());
  EXPECT_EQ(0, holder.WriteFiles());
  EXPECT_TRUE(FolderEntries().empty());
  // A null path is refused on either side, even when the other path is good.
  EXPECT_EQ(-1, holder.SetFiles(nullptr, DsiPath()));
  EXPECT_EQ(-1, holder.SetFiles(PciPath(), nullptr));
  EXPECT_EQ(0, holder.WriteFiles()) << "a side without a path is skipped";
}

TEST_F(PciDsiDataTest, ImagesConvertWithoutChangingTheCallersBuffer) {
  std::mt19937 random(1031);
  PciDsiData holder;
  ASSERT_EQ(0, holder.Init());
  const Image dsi = RandomImage(random, Dsi::kBytes);
  const Image copy = dsi;
  Dsi* parsed = holder.DsiBufToInfo(dsi.data());
  ASSERT_EQ(holder.GetDsi(), parsed);
  EXPECT_EQ(copy, dsi);
  const Image first = WireImage(*parsed);
  // Parsing the same image twice must give the same structure, so nothing may be left over or
  // added up from the first time.
  holder.DsiBufToInfo(dsi.data());
  EXPECT_EQ(first, WireImage(*parsed));
  // Bytes 546 to 1016 are the reserved tail behind the last DSI part. They are not kept and are
  // written as zero.
  EXPECT_EQ(Cleared(dsi, 546, 1016), Image(holder.DsiInfoToBuf(), holder.DsiInfoToBuf() + Dsi::kBytes));

  const Image pci = RandomImage(random, Pci::kBytes);
  EXPECT_EQ(holder.GetPci(), holder.PciBufToInfo(pci.data()));
  EXPECT_EQ(Cleared(pci, 961, 978), Image(holder.PciInfoToBuf(), holder.PciInfoToBuf() + Pci::kBytes));
  // The holder's own image handed back parses to the same structure.
  holder.PciBufToInfo(holder.GetPciBuf());
  EXPECT_EQ(Cleared(pci, 961, 978), WireImage(*holder.GetPci()));
  // With structures present a null image is no error; the call still returns the holder's
  // structure.
  EXPECT_EQ(holder.GetPci(), holder.PciBufToInfo(nullptr));
}

}  // namespace
