// The preview generator's on-demand encoding: when a still or sub-picture
// counts as encoded (marked, and its encoded file there), what each road
// of a run reports on the General page, how the mark follows the file the
// run leaves, and the count of sub-pictures still to encode.
#include "MuxListEncoder.h"
#include "MuxListFixture.h"
#include "dmListReads.h"

#include <filesystem>
#include <functional>

namespace {

class MuxGeneratorEncoding : public MuxListFixture {
 protected:
  OImage* NewPicture(bool still, const std::u16string& name) {
    const std::string bitmap = MString(name).ToUtf8() + ".bmp";
    const MString file = Picture(bitmap, 64, 48);
    if (still) return NewAsset<OStill>(kOYuvStillClassId, std::u16string(file.view()), name, 150);
    return NewAsset<OSubPic>(kOSubPicClassId, std::u16string(file.view()), name, 60);
  }
  bool Encode(OImage* asset) {
    if (auto* still = dynamic_cast<OStill*>(asset)) return generator.EncodeStill(still);
    return generator.EncodeSubPicture(dynamic_cast<OSubPic*>(asset));
  }
  int Runs() const { return encoder.stills.load() + encoder.subPictures.load(); }
  static std::string Bitmap(OImage* asset) { return MakeTrackEncodeJob(asset).source.ToUtf8(); }
  static std::string EncodedFile(OImage* asset) { return asset->GetFilePath().ToUtf8(); }

  MuxListEncoder encoder;
  MuxListEncoderScope installed{&encoder};
  CMuxListGenerator generator;
};

struct EncodingRow {
  const char* what;
  bool still;
  // Brings the asset (encoded once by the encoder) into the row's state.
  std::function<void(OImage*)> prepare;
  bool answer;  // what the encoding answers
  int runs;     // encoder runs
  bool marked;  // Is Encoded afterwards
  // The General page's messages, "%name" and "%bitmap" standing for the
  // asset's name and bitmap path.
  std::vector<std::string> messages;
};

void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
}

TEST_F(MuxGeneratorEncoding, EachStateEncodesReportsAndMarksAsItShould) {
  const auto deleteEncoded = [](OImage* a) { std::filesystem::remove(EncodedFile(a)); };
  const auto clearMark = [](OImage* a) { a->SetEncoded(false); };
  const auto dropBitmap = [](OImage* a) {
    std::filesystem::remove(EncodedFile(a));
    std::filesystem::remove(Bitmap(a));
  };
  const auto runWithoutFile = [this](OImage* a) {
    std::filesystem::remove(EncodedFile(a));
    encoder.pretend = true;
  };
  const auto spoilBitmap = [](OImage* a) {
    std::filesystem::remove(EncodedFile(a));
    filetest::WriteAll(Bitmap(a), "not a picture");
  };
  const std::string encoding = "I Encoding subpicture %name, file %bitmap.";
  const EncodingRow rows[] = {
      {"sub-picture encoded already", false, [](OImage*) {}, true, 0, true, {}},
      {"sub-picture marked but its file deleted", false, deleteEncoded, true, 1, true, {encoding}},
      {"sub-picture's file there but its mark clear", false, clearMark, true, 1, true, {encoding}},
      {"sub-picture's bitmap missing",
       false,
       dropBitmap,
       false,
       0,
       true,
       {"E Failed to encode subpicture %name. The bitmap file %bitmap does not exist."}},
      {"sub-picture run leaving no file",
       false,
       runWithoutFile,
       false,
       1,
       false,
       {encoding, "E Failed to encode subpicture %name."}},
      {"still marked but its file deleted", true, deleteEncoded, true, 1, true, {}},
      {"still's bitmap missing",
       true,
       dropBitmap,
       false,
       0,
       true,
       {"E Failed to encode still %name. The bitmap file %bitmap does not exist."}},
      {"still's encoder refusing its bitmap",
       true,
       spoilBitmap,
       false,
       1,
       false,
       {"E the still encoder answered", "E Failed to encode still %name."}},
  };
  int n = 0;
  for (const EncodingRow& row : rows) {
    SCOPED_TRACE(row.what);
    encoder.pretend = false;
    OImage* asset = NewPicture(row.still, u"Picture " + std::u16string(1, char16_t(u'a' + n++)));
    ASSERT_TRUE(Encode(asset));
    ASSERT_TRUE(asset->IsEncoded());
    row.prepare(asset);
    const int before = Runs();
    dmMessageCapture messages;
    EXPECT_EQ(Encode(asset), row.answer);
    EXPECT_EQ(Runs() - before, row.runs);
    EXPECT_EQ(asset->IsEncoded(), row.marked);
    EXPECT_EQ(filetest::Exists(EncodedFile(asset)), row.answer);
    std::vector<std::string> seen;
    for (const dmMessageCapture::Message& m : messages.messages) {
      EXPECT_EQ(m.page, kMessageTargetGeneral);
      EXPECT_EQ(m.sender, nullptr);
      seen.push_back((m.kind == kMessageKindError ? "E " : "I ") + m.text);
    }
    ASSERT_EQ(seen.size(), row.messages.size()) << ::testing::PrintToString(seen);
    for (size_t i = 0; i < seen.size(); ++i) {
      std::string expected = row.messages[i];
      ReplaceAll(expected, "%name", dmNameOrEmpty(asset).ToUtf8());
      ReplaceAll(expected, "%bitmap", Bitmap(asset));
      // The encoder's own reason is matched by its start.
      EXPECT_EQ(seen[i].substr(0, expected.size()), expected);
    }
  }
}

// Every play of a sub-picture that is not encoded and has its bitmap
// counts: one used three times counts three.
TEST_F(MuxGeneratorEncoding, EachPlayOfASubPictureToEncodeCounts) {
  OVideoTrack* track = NewTrack(u"T1");
  MainVideo(track, NewClip(u"/media/clip.m2v", 300), 0, 300);
  dmAddScene(track, At(0), u"Opening");
  OSubPicStream* first = Keep(dmAddSubPicStream(track, 1));
  OSubPicStream* second = Keep(dmAddSubPicStream(track, 2));
  OImage* thrice = NewPicture(false, u"Thrice");
  OImage* encoded = NewPicture(false, u"Encoded");
  OImage* missing = NewPicture(false, u"Missing");
  std::filesystem::remove(Bitmap(missing));
  for (int32_t at : {0, 100}) Play(first, kOSubPicPlayClassId, At(at), thrice, At(0), At(60));
  Play(second, kOSubPicPlayClassId, At(0), thrice, At(0), At(60));
  Play(second, kOSubPicPlayClassId, At(100), encoded, At(0), At(60));
  Play(second, kOSubPicPlayClassId, At(200), missing, At(0), At(60));
  // Placed first: placing a sub-picture clears its mark.
  ASSERT_TRUE(Encode(encoded));
  generator.SetObject(track, 0);
  EXPECT_EQ(generator.CountSubPicturesToEncode(track->GetMainStream()), 3);
}

}  // namespace
