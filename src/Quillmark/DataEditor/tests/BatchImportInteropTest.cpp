// One import task over a folder of media made by ffmpeg, twolame and gm
// (MPEG-2 video, AC-3, MPEG audio, AIFF, a BMP still and a sub-picture
// sized BMP): one asset per file, whose kind, duration, frame size and
// sample rate agree with what ffprobe reads from the same file.
#include "BatchImportFixture.h"

#include "DataImport.h"

#include "OAudio.h"
#include "OImage.h"
#include "OVideo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// ffprobe's reading of the file's first stream (frames counted) and of
// the container's duration ("duration"), in one run.
std::map<std::string, std::string> ProbeStream(const std::string& path) {
  return dmKeyValues(filetest::RunAndCapture(
      {audiotest::kFfprobe, "-v", "error", "-count_frames", "-select_streams", "0", "-show_entries",
       "stream=codec_name,width,height,sample_rate,bit_rate,nb_read_frames:format=duration", "-of",
       "default=nw=1", path}));
}
double BatchProbedSeconds(const std::map<std::string, std::string>& probe) {
  const auto found = probe.find("duration");
  return found == probe.end() ? -1 : std::atof(found->second.c_str());
}

class BatchImportJudged : public BatchImportFixture {};

TEST_F(BatchImportJudged, EachAssetAgreesWithFfprobe) {
  QM_REQUIRE_JUDGE(MediaTools() && qm::test::JudgeProgramPresent(audiotest::kFfprobe.c_str()),
                   "ffmpeg, ffprobe and gm");
  const struct {
    std::string name;
    std::string made;
    const char16_t* answer;  // the kind question's answer, if asked
    int32_t classId;
    std::string codec;
  } rows[] = {
      {"Clip.m2v", cdemedia::NtscMpeg2(45, "mpeg2video", ".m2v"), nullptr, kOVideoClassId, "mpeg2video"},
      {"Speech.ac3", cdemedia::Sine(48000, 2, 2, {"-c:a", "ac3", "-b:a", "192k", "-f", "ac3"}, ".ac3"),
       nullptr, kOAC3AudioClassId, "ac3"},
      {"Music.mpa", cdemedia::StereoMp2(), u"MPEG1 or PCM Audio", kOMpegAudioClassId, "mp2"},
      {"Tone.aif", cdemedia::Sine(48000, 1, 1.5, {"-c:a", "pcm_s16be", "-f", "aiff"}, ".aif"), nullptr,
       kOPcmAudioClassId, "pcm_s16be"},
      {"Menu.bmp", cdemedia::Picture("720x480", "BMP", ".bmp"), u"Still Image", kOStillClassId, "bmp"},
      {"Caption.bmp", cdemedia::Picture("720x60", "BMP", ".bmp"), u"Sub-picture without Forced Start",
       kOSubPicClassId, "bmp"},
  };
  auto* task = new CBatchCreateDataObjectThread(root, kResolutionNTSC);
  for (const auto& row : rows) {
    task->AddFile(MString::FromUtf8(Copy(row.made, row.name)));
    if (row.answer) script.Answer(row.answer);
  }
  ASSERT_TRUE(RunImport(task));
  EXPECT_EQ(messages.Starting({"I:6 file"}),
            std::vector<std::string>({"I:6 file(s) accepted, 0 file(s) rejected"}));

  ooOrderedList* list = root->GetDataList();
  ASSERT_EQ(list->GetCount(), int32_t(std::size(rows)));
  for (int32_t i = 0; i < list->GetCount(); ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.name);
    const std::string file = folder.Path(row.name);
    auto* data = dynamic_cast<ODataFile*>(list->GetObjectAt(i));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->ODataFile::GetFilePath().ToUtf8(), file);
    EXPECT_EQ(data->GetClassID(), uint32_t(row.classId));
    std::map<std::string, std::string> probe = ProbeStream(file);
    EXPECT_EQ(probe["codec_name"], row.codec);
    if (auto* image = dynamic_cast<OImage*>(static_cast<ooObj*>(data))) {
      EXPECT_EQ(std::to_string(image->OImage::GetWidth()), probe["width"]);
      EXPECT_EQ(std::to_string(image->OImage::GetHeight()), probe["height"]);
    }
    if (row.classId == kOVideoClassId) {
      // The time code's frame number is 1-based: 00:00:00:00 is frame 1.
      EXPECT_EQ(std::to_string(data->GetDuration().GetTotalFrame() - 1), probe["nb_read_frames"]);
    }
    if (auto* pcm = dynamic_cast<OPcmAudio*>(static_cast<ooObj*>(data))) {
      EXPECT_EQ(std::to_string(pcm->GetSamplingRate()), probe["sample_rate"]);
    } else if (auto* coded = dynamic_cast<OAudio*>(static_cast<ooObj*>(data))) {
      // AC-3 and MPEG audio on a disc are 48 kHz; their rate is the bit rate.
      EXPECT_EQ(probe["sample_rate"], "48000");
      EXPECT_EQ(std::to_string(coded->GetBitRate()), probe["bit_rate"]);
    }
    if (dynamic_cast<OAudio*>(static_cast<ooObj*>(data))) {
      // The duration in whole frames of the NTSC time code (within one).
      const CTimecode duration = data->GetDuration();
      const double seconds = (duration.GetTotalFrame() - 1) / duration.GetFrameRate();
      EXPECT_LE(std::fabs(seconds - BatchProbedSeconds(probe)), 1 / duration.GetFrameRate()) << seconds;
    }
  }
}

}  // namespace
