// A format 2 list of three records imported through the subtitle import
// dialog, judged from outside: the dialog's OK makes stream 1 and starts
// the task, whose three sub-pictures play on it at the list's times; each,
// encoded through the control script, is read by libavcodec's DVD
// sub-picture decoder as the list's picture at its display area, shown for
// the record's length.
#include <QApplication>
#include <QLineEdit>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SimulationServices.h"
#include "NewObjectDesignView.h"
#include "ScriptedAnswerer.h"
#include "SubPicEncode.h"
#include "SubtitleImportDialog.h"
#include "SubtitleTaskFixture.h"

#include "GlossenTestSupport.h"
#include "OSubPic.h"
#include "OVideo.h"
#include "OVideoPlay.h"
#include "OVideoTrack.h"
#include "OutsideJudge.h"
#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
#include "AvcodecJudge.h"
#endif

namespace {

#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
constexpr bool kSidJudgeAvcodec = true;
#else
constexpr bool kSidJudgeAvcodec = false;
#endif

class SubtitleImportDecoded : public SubtitleTaskFixture {
 protected:
  void SetUp() override {
    SubtitleTaskFixture::SetUp();
    SimulationServices().makeDesignView = MakeObjectDesignView;
  }

 private:
  StServices mServices;
};

TEST_F(SubtitleImportDecoded, DialogImportDecodesAsTheListSays) {
  QM_REQUIRE_JUDGE(kSidJudgeAvcodec, "libavcodec");
  OVideoTrack* film = dmNewVideoTrack(database.Get(), u"Decoded", [this](auto* o) { return Keep(o); });
  const CTimecode zero(0, 0, 0, 0, kFrameType30);
  const CTimecode length(0, 1, 0, 0, kFrameType30);
  Play(film->GetMainVideoStream(), kOMainVideoPlayClassId, zero,
       Video(kResolutionNTSC, kNonDrop, 0, zero, length), zero, length);

  const JudgedPictures three = ThreeJudgedPictures();
  const std::vector<std::string>& names = three.names;
  const std::vector<glossentest::Bitmap>& pictures = three.bitmaps;
  const std::string list =
      List("three.sst", three.records, "Directory = " + this->pictures + "\r\n" + kJudgedColorRules);

  ScriptedAnswerer answers;
  answers.Accept();
  {
    CSubtitleImportDialog dialog(film);
    dialog.show();
    dialog.GetFileList()->GetField(0)->setText(QString::fromStdString(list));
    ASSERT_EQ(dialog.GetTotal(), 3u) << testing::PrintToString(log.Lines());
    EXPECT_EQ(dialog.GetOrderIcons(), (std::vector<int>{0, 0, 0}));
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  dmTaskScope::ServeUntilNoTask(kEncodeSubTitleThreadType);
  OSubPicStream* stream = film->GetSubPicStream(1);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(PlayTimes(stream), (std::vector<std::string>{"00:00:01:00", "00:00:04:00", "00:00:07:00"}))
      << testing::PrintToString(log.Lines());
  ASSERT_EQ(stream->GetPlayCount(), 3);

#ifdef DATA_EDITOR_UI_HAVE_AVCODEC
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    auto* play = dynamic_cast<OPlayReference*>(stream->GetObjectAt(i));
    auto* subPic = play ? dynamic_cast<OSubPic*>(play->GetData()) : nullptr;
    ASSERT_NE(subPic, nullptr);
    const std::string unitPath = folder.Path("unit" + std::to_string(i) + ".sp");
    CSubPicEncode encode;
    ASSERT_EQ(encode.Encode(subPic, MString::FromUtf8(unitPath).c_str()), 0)
        << testing::PrintToString(log.Lines());
    const glossentest::Judged judged = glossentest::DecodeWithLibavcodec(glossentest::ReadFile(unitPath));
    ASSERT_TRUE(judged.ok);
    // The list's display area: columns 60 to 659, lines 380 to 479.
    EXPECT_EQ(glossentest::MismatchedCodes(judged, pictures[i].codes, 600, 100, 60, 380), 0);
    const int lengthMs = (three.records[size_t(i)].end - three.records[size_t(i)].start) * 1000 / 30;
    EXPECT_LE(std::abs(int(judged.end) - lengthMs), 40) << judged.end;
  }
#endif
}

}  // namespace
