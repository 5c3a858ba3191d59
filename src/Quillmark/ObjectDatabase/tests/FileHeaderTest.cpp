// The database header: the bytes of a new file, short files, older
// versions, damaged trailers, format families and their comparison.
#include "ZuzEngine.h"
#include "ZuzEnvironment.h"
#include "ZuzError.h"
#include "ZuzFormat.h"
#include "ZuzMemoryStream.h"
#include "ZuzTestStreamDatabase.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Builds database headers byte by byte, presents them as in-memory files and checks which ones
// ReadHeader accepts, converts or refuses. Be and Header lay out the big-endian image, and this
// helper turns a thrown engine error into a code to compare, 0 when nothing was thrown; other
// exceptions pass through. The fixture's test formats collect messages, which show whether a
// refusal was also reported to the user. The last tests compare and look up format descriptions
// without reading a file.
int32_t ErrorOf(const std::function<void()>& work) {
  try {
    work();
  } catch (const CZuzException& error) {
    return error.Code();
  }
  return 0;
}

// Shifts out the highest byte first: 0x1000 at width 4 becomes 00 00 10 00. Bits above the width
// are lost, and the width can be at most 8.
std::vector<uint8_t> Be(std::initializer_list<uint64_t> values, int width) {
  std::vector<uint8_t> bytes;
  for (uint64_t value : values)
    for (int i = width - 1; i >= 0; --i) bytes.push_back(uint8_t(value >> (8 * i)));
  return bytes;
}

// A header of the given version with the trailer bytes, padded to 256.
std::vector<uint8_t> Header(uint32_t baseMark, uint32_t version, const std::vector<uint8_t>& trailer) {
  // Six words, 24 bytes. The tests rely on 3 as the class count and 77 as the next object ID.
  std::vector<uint8_t> bytes = Be({baseMark, 0x1000, 0x2000, 3, 77, version}, 4);
  // 0x0301xxxx is numerically above 0x500 although it is the older layout without these fields, so
  // its upper half is tested separately. In later versions the database ID starts at offset 26 and
  // the trailer at 30.
  if (version >= 0x500 && (version >> 16) != 0x301) {
    auto more = Be({4}, 2);
    bytes.insert(bytes.end(), more.begin(), more.end());
    more = Be({0xCAFEF00D}, 4);
    bytes.insert(bytes.end(), more.begin(), more.end());
    bytes.insert(bytes.end(), trailer.begin(), trailer.end());
  }
  bytes.resize(256, 0);
  return bytes;
}

class FileHeader : public ::testing::Test {
 protected:
  void SetUp() override { ZuzRegisterEngineClasses(); }
  // Built with the fixture, before SetUp runs. Its messages add up, so tests that count them clear
  // the list before reading a file.
  CZuzTestFormats program;
};

TEST_F(FileHeader, ANewFileBeginsWithTheFortyFourBytesOfTheHeader) {
  CZuzStreamDatabase database;
  database.ReadHeader(true);
  EXPECT_EQ(database.GetBaseMark(), 4u);
  EXPECT_EQ(database.GetLength(), 256u);
  EXPECT_FALSE(database.IsExtended());
  database.SetDatabaseID(0x11223344);
  database.GetCatalogueRoot().mark = 0x208;
  database.SetClassCount(2);
  database.SetNextObjectID(9);
  // The stream gets its full 256 bytes before the header is written. WriteHeader fills the first
  // 44, and the other 256 - 44 = 212 must stay zero.
  database.GetContainerStream()->SetLength(256, true);
  database.WriteHeader(*database.GetFileStream(), 0);
  // Six words, a 2-byte 4 and the database ID make 30 bytes, followed by 14 of trailer. The
  // trailer starts with the header size, 0x0100 = 256; the last three bytes are flags of one byte
  // each in this version.
  const std::vector<uint8_t> expected = {0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02,
                                         0x08, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00,
                                         0x06, 0x00, 0x00, 0x04, 0x11, 0x22, 0x33, 0x44, 0x01, 0x00, 0xFF,
                                         0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x10, 0xFF, 0xFF, 0xFF};
  const std::vector<uint8_t> bytes = database.Bytes();
  ASSERT_EQ(bytes.size(), 256u);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 44), expected);
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 44, bytes.end()), std::vector<uint8_t>(212, 0));
  EXPECT_FALSE(database.IsHeaderDirty());

  // Read back by another database.
  CZuzStreamDatabase reader(new CZuzMemoryStream(bytes));
  reader.ReadHeader(false);
  EXPECT_EQ(reader.GetDatabaseID(), 0x11223344u);
  EXPECT_EQ(reader.GetCatalogueRoot().mark, 0x208u);
  EXPECT_EQ(reader.GetClassCount(), 2);
  EXPECT_EQ(reader.GetNextObjectID(), 9);
  EXPECT_EQ(reader.GetVersion(), 0x600u);
  // The database that made the header answered false to this before writing; one that reads a
  // trailer answers true.
  EXPECT_TRUE(reader.IsExtended());
}

TEST_F(FileHeader, AFileShorterThanTheHeaderAreaIsNewOrRefused) {
  // 256 bytes: an existing file.
  std::vector<uint8_t> bytes =
      Header(4, 0x600, {0x01, 0x00, 0xFF, 0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x10, 0xFF, 0xFF, 0xFF});
  CZuzStreamDatabase existing(new CZuzMemoryStream(bytes));
  existing.ReadHeader(false);
  EXPECT_EQ(existing.GetClassCount(), 3);
  EXPECT_EQ(existing.GetNextObjectID(), 77);

  // One byte short of the header area. The leading fields are still valid, yet they are ignored: a
  // caller allowed to create starts with no classes and next object ID 1, and the other is
  // refused.
  bytes.resize(255);
  CZuzStreamDatabase created(new CZuzMemoryStream(bytes));
  created.ReadHeader(true);
  EXPECT_EQ(created.GetClassCount(), 0);
  EXPECT_EQ(created.GetNextObjectID(), 1);
  EXPECT_EQ(created.GetCatalogueRoot().mark, 0u);
  CZuzStreamDatabase refused(new CZuzMemoryStream(bytes));
  EXPECT_EQ(ErrorOf([&] { refused.ReadHeader(false); }), kZuzErrNotDatabase);
}

TEST_F(FileHeader, OlderVersionsAndDamagedTrailers) {
  // Version 0x0301xxxx reads as 0x301, and has no trailer.
  CZuzStreamDatabase old(new CZuzMemoryStream(Header(4, 0x03010007, {})));
  old.ReadHeader(false);
  EXPECT_EQ(old.GetVersion(), 0x301u);
  EXPECT_FALSE(old.IsExtended());

  // 0x500: flags 2 and 4 take four bytes each.
  std::vector<uint8_t> trailer = {0x01, 0x00, 0xFF, 0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x10};
  // Four zero bytes make flag 2 false, the single 0xFF makes flag 3 true, and 00 00 00 01 makes
  // flag 4 true. Reading flag 2 as one byte would shift both later flags.
  for (uint8_t b : {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x01}) trailer.push_back(b);
  CZuzStreamDatabase v500(new CZuzMemoryStream(Header(0, 0x500, trailer)));
  v500.ReadHeader(false);
  const CZuzFormat* format = v500.GetReadFormat();
  ASSERT_NE(format, nullptr);
  EXPECT_EQ(format->GetVersion(), 0x500u);
  EXPECT_FALSE(format->GetFlag2());
  EXPECT_TRUE(format->GetFlag3());
  EXPECT_TRUE(format->GetFlag4());
  EXPECT_EQ(v500.GetDatabaseID(), 0xCAFEF00Du);

  // A header size that ends before the trailer does, and widths other
  // than 4, are damage; the shared description keeps its values.
  struct Case {
    std::vector<uint8_t> trailer;
    const char* what;
  };
  // The trailer ends at 30 + 14 = 44, so a header size of 0x28 = 40 ends inside it. The other rows
  // change one width to 2 or 0.
  const Case cases[] = {
      {{0x00, 0x28, 0xFF, 0x00, 0x08, 0x00, 0x04, 0x00, 0x04, 0x00, 0x10, 0xFF, 0xFF, 0xFF},
       "header size 40"},
      {{0x01, 0x00, 0xFF, 0x00, 0x08, 0x00, 0x02, 0x00, 0x04, 0x00, 0x10, 0xFF, 0xFF, 0xFF}, "width 1 of 2"},
      {{0x01, 0x00, 0xFF, 0x00, 0x08, 0x00, 0x04, 0x00, 0x00, 0x00, 0x10, 0xFF, 0xFF, 0xFF}, "width 2 of 0"},
  };
  for (const Case& c : cases) {
    CZuzStreamDatabase damaged(new CZuzMemoryStream(Header(4, 0x600, c.trailer)));
    EXPECT_EQ(ErrorOf([&] { damaged.ReadHeader(false); }), kZuzErrNotDatabase) << c.what;
    // Looked up after the failed read, because files of one version and family share this
    // description. A damaged file that wrote its values there would spoil later files.
    const CZuzFormat* shared = CZuzEnvironment::Get().GetFormat(nullptr, false, 0x600, 4);
    EXPECT_EQ(shared->GetHeaderSize(), 256u) << c.what;
    EXPECT_EQ(shared->GetWidth1(), 4) << c.what;
    EXPECT_EQ(shared->GetWidth2(), 4) << c.what;
  }
}

TEST_F(FileHeader, AVersionTheEngineNeverWroteIsNoDatabaseWhateverItsBaseMark) {
  // Base mark 5 with a known version would bring the later-program message. Its absence here shows
  // that an unknown version is refused before the base mark is reported.
  for (const uint32_t version : {0u, 0x601u, 0x7f3a91c2u}) {
    for (const uint32_t baseMark : {4u, 5u}) {
      program.messages.clear();
      CZuzStreamDatabase file(new CZuzMemoryStream(Header(baseMark, version, {})));
      EXPECT_EQ(ErrorOf([&] { file.ReadHeader(false); }), kZuzErrNotDatabase) << version << " " << baseMark;
      EXPECT_TRUE(program.messages.empty()) << "no later-version message for a file that is no database";
    }
  }
}

TEST_F(FileHeader, AFamilyOfALaterProgramShowsTheMessageAndHasNoFormat) {
  // The trailer is all zeros, which would be damage by itself. Getting the mismatch code instead
  // shows that the family is judged first.
  for (uint32_t baseMark : {1u, 2u, 5u}) {
    program.messages.clear();
    CZuzStreamDatabase later(new CZuzMemoryStream(Header(baseMark, 0x600, {})));
    EXPECT_EQ(ErrorOf([&] { later.ReadHeader(false); }), kZuzErrFormatMismatch) << baseMark;
    ASSERT_EQ(program.messages.size(), 1u);
    EXPECT_EQ(program.messages[0], "This scenario was modified by a later version of Quillmark.");
  }
  // Base marks 3 and 4 share one family; each version has its own
  // description.
  CZuzFormatMgr& manager = CZuzEnvironment::Get();
  // The pointers are compared, so equal means one shared description, not merely equal values.
  // Asking with mark 3 answers a description whose own base mark is 4.
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x600, 3), manager.GetFormat(nullptr, false, 0x600, 4));
  EXPECT_NE(manager.GetFormat(nullptr, false, 0x500, 4), manager.GetFormat(nullptr, false, 0x600, 4));
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x600, 3)->GetBaseMark(), 4u);
  EXPECT_EQ(manager.GetNewFileMark(nullptr), 4);
}

TEST_F(FileHeader, CompareAnswersByVersionAndFamily) {
  const CZuzFormat base0(0, 0x600, true, true, true, true, 16, 8, 4, 4, 4);
  const CZuzFormat base4(4, 0x600, true, true, true, true, 16, 8, 4, 4, 4);
  const CZuzFormat old4(4, 0x500, true, true, true, true, 16, 8, 4, 4, 4);
  // In these cases 1 means the left format is older, 6 that it is later and 2 that they match.
  // Version outranks family: mark 0 at 0x600 still compares as later than mark 4 at 0x500.
  EXPECT_EQ(base0.Compare(base4), 1);
  EXPECT_EQ(base4.Compare(base0), 6);
  EXPECT_EQ(base4.Compare(base4), 2);
  EXPECT_EQ(old4.Compare(base4), 1);
  EXPECT_EQ(base0.Compare(old4), 6);
  EXPECT_EQ(base0.CompareObjects(old4), 2);
}

// Runs without the fixture, so it registers the classes itself and asks a manager of its own. Here
// 0x301 has no description for mark 0, although the fixture reads a 0x301 file with mark 4.
TEST(FileHeaderEngineFormats, TheEngineManagerKnowsFourVersions) {
  ZuzRegisterEngineClasses();
  CZuzFormatMgr manager(0, 0);
  for (uint32_t version : {0x200u, 0x300u, 0x301u, 0x601u})
    EXPECT_EQ(manager.GetFormat(nullptr, false, version, 0), nullptr) << version;
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x400, 0)->GetNodeEntryCount(), 6);
  EXPECT_EQ(manager.GetFormat(nullptr, false, 0x600, 0)->GetNodeEntryCount(), 8);
  EXPECT_EQ(manager.GetNewFileMark(nullptr), 0);
}

}  // namespace
