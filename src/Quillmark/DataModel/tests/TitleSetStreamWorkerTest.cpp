// The title set's stream getters called from a worker thread, as the DVD
// file generator calls them: they make nothing, so nothing is posted to
// the engine thread, even for a multichannel record the file lacks.
#include "dmEngineThreadTest.h"

#include "AudioAppInfo.h"
#include "OVTS.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

class TitleSetStreamWorkers : public dmEngineThreadTest {};

TEST_F(TitleSetStreamWorkers, GettersOnAWorkerMakeNothing) {
  TZuzSwizzler<CZuzDatabaseBase> database = NewFile();
  dmBuiltProject built = dmBuildProject(*database, 1, 1);
  auto* set = dynamic_cast<OVTS*>(built.titleSets[0].Get());
  ASSERT_NE(set, nullptr);
  CMultiChannelAudioAttr record;
  CAudioAppInfo info;
  char16_t audioCode[3] = u"??";
  char16_t subpictureCode[3] = u"??";
  int32_t counts = -1;
  auto read = [&]() -> ooObj* {
    set->GetAudioMultiChannelExtension(3, record);
    set->GetAudioApplicationInfo(3, info);
    set->GetAudioLanguageCode(0, audioCode);
    set->GetSubpictureLanguageCode(0, subpictureCode);
    counts = set->GetAudioStreamCount() + set->GetTitleSubpictureStreamCount() +
             set->GetAudioLanguageType(0) + set->GetSubpictureLanguageType(0) +
             set->GetKaraokeChannelAssignment(0);
    return nullptr;
  };
  // The title's own parts a new project makes on first use are made here
  // first; then the record is lost, as a file written without it reads.
  read();
  dmForgetOwnedPart(set, kOVTSAudioMultiChannelExtensionId + 3);
  record.SetChannel(0, 0x55);
  audioCode[0] = u'?';
  const int postedBefore = engine.posted.load();
  FromWorker(read);
  EXPECT_EQ(engine.posted.load(), postedBefore);
  EXPECT_EQ(record.GetBytes(), (std::array<uint8_t, 24>{}));
  EXPECT_EQ(info.GetByte(), 0);
  EXPECT_EQ(std::u16string(audioCode), u"zz");
  EXPECT_EQ(std::u16string(subpictureCode), u"??");
  EXPECT_EQ(counts, 3) << "no streams: audio type 2, sub-picture type 1";
  EXPECT_EQ(CloseFile(database), 0);
}

}  // namespace
