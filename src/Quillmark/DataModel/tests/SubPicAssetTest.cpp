// Sub-picture assets: a new asset's members by resolution, the size code
// and screen following the resolution, what clears Is Encoded, the
// picture's width rule and replacing a place holder, and the generated
// files staying in the encoded-data folder.
#include "dmAssetTest.h"

#include "OSubPic.h"
#include "OSubPicDcs.h"

#include "OPoint.h"

#include "FileSpec.h"
#include "QuillmarkProfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

class SubPicAssets : public dmAssetTest {
 protected:
  OSubPic* NewSubPic(resolution_t resolution) {
    OSubPic* made = Keep(OSubPic::Create(resolution));
    root->AddData(made);
    return made;
  }
};

struct SubPicState {
  int32_t sizeType;
  int16_t screenWidth, screenHeight, width, height;
  int16_t textLeft, textTop, textWidth, textHeight;
  CTimecode duration;
  bool operator==(const SubPicState&) const = default;
};

SubPicState StateOf(OSubPic& s) {
  ORect* text = s.GetTextRect();
  return {s.GetSizeType(),
          s.GetScreenSize()->GetWidth(),
          s.GetScreenSize()->GetHeight(),
          s.GetWidth(),
          s.GetHeight(),
          text->GetLeft(),
          text->GetTop(),
          text->GetWidth(),
          text->GetHeight(),
          s.GetDuration()};
}

const CTimecode kOneFrame30(0, 0, 0, 1, kFrameType30);
const CTimecode kOneFrame25(0, 0, 0, 1, kFrameType25);

TEST_F(SubPicAssets, SizeCodeAndScreenFollowTheResolution) {
  const struct {
    const char* what;
    resolution_t resolution;
    int32_t sizeTypeAsked;  // -1: none asked
    resolution_t changeTo;  // same: no change
    SubPicState after;
  } rows[] = {
      {"new NTSC",
       kResolutionNTSC,
       -1,
       kResolutionNTSC,
       {0, 720, 480, 720, 480, 0, 400, 720, 80, kOneFrame30}},
      {"new PAL", kResolutionPAL, -1, kResolutionPAL, {4, 720, 576, 720, 576, 0, 496, 720, 80, kOneFrame25}},
      {"352 x 480 on NTSC",
       kResolutionNTSC,
       2,
       kResolutionNTSC,
       {2, 720, 480, 704, 480, 0, 400, 720, 80, kOneFrame30}},
      {"a PAL code on NTSC",
       kResolutionNTSC,
       5,
       kResolutionNTSC,
       {0, 720, 480, 720, 480, 0, 400, 720, 80, kOneFrame30}},
      {"an NTSC code on PAL",
       kResolutionPAL,
       2,
       kResolutionPAL,
       {4, 720, 576, 720, 576, 0, 496, 720, 80, kOneFrame25}},
      {"704 x 480 then PAL",
       kResolutionNTSC,
       1,
       kResolutionPAL,
       {4, 720, 576, 720, 576, 0, 400, 720, 80, kOneFrame25}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    OSubPic* s = NewSubPic(row.resolution);
    EXPECT_EQ(s->GetType(), 0);
    EXPECT_EQ(s->GetImageType(), 0);
    EXPECT_TRUE(s->GetRender());
    EXPECT_EQ(s->GetImageSizeType(), 1);
    if (row.sizeTypeAsked >= 0) s->SetSizeType(row.sizeTypeAsked);
    s->SetEncoded(true);
    if (row.changeTo != row.resolution) {
      EXPECT_TRUE(s->SetResolution(row.changeTo));
      EXPECT_FALSE(s->IsEncoded());
      EXPECT_EQ(s->GetStartTime(), CTimecode(0, 0, 0, 0, kFrameType25));
    }
    EXPECT_EQ(StateOf(*s), row.after);
  }
  // Any code is kept at an unknown resolution.
  OSubPic* other = NewSubPic(resolution_t(2));
  EXPECT_TRUE(other->SetSizeType(6));
  EXPECT_EQ(other->GetSizeType(), 6);
}

TEST_F(SubPicAssets, RenamingAndDropTypeChangesClearIsEncoded) {
  OSubPic* s = NewSubPic(kResolutionNTSC);
  s->SetEncoded(true);
  s->SetName(u"Renamed", false, true);
  EXPECT_FALSE(s->IsEncoded());
  s->SetEncoded(true);
  EXPECT_TRUE(s->SetDropType(kDropFrame));
  EXPECT_FALSE(s->IsEncoded());
  EXPECT_EQ(s->GetDisplayStart()->GetDropType(), kDropFrame);
}

}  // namespace
