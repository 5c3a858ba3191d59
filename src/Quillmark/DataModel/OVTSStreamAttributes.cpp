// The title set's stored stream attributes: each audio stream's
// application mode, packed application information, language code
// extension and 24-byte multichannel record, and each sub-picture
// stream's language code extension. The setters take any value; only the
// stream number is checked.
#include "OVTS.h"

#include "AudioAppInfo.h"
#include "dmReach.h"
#include "dmSetters.h"

#include "ooBlob.h"

namespace {

uint32_t MemberOf(uint32_t first, int32_t stream) { return first + uint32_t(stream); }

}  // namespace

bool OVTS::SetAudioApplicationMode(int32_t stream, int32_t mode) {
  if (!dmIsTitleSetAudioStream(stream)) return false;
  return dmSetNumber(this, mAudioApplicationMode[stream], mode, MemberOf(kOVTSAudioApplicationModeId, stream),
                     [&] { ClearAudioApplicationData(stream); });
}

void OVTS::ClearAudioApplicationData(int32_t stream) {
  mAudioApplicationInformation[stream] = 0;
  const uint8_t zeros[kOVTSMultiChannelRecordSize] = {};
  if (ooBinary* record = GetMultiChannelRecord(stream)) record->SetData(zeros, kOVTSMultiChannelRecordSize);
}

bool OVTS::SetAudioLanguageCodeExtension(int32_t stream, int32_t value) {
  if (!dmIsTitleSetAudioStream(stream)) return false;
  return dmSetNumber(this, mAudioLanguageCodeExtension[stream], value,
                     MemberOf(kOVTSAudioLanguageCodeExtensionId, stream));
}

// The stored byte counts as signed; a value that differs stores its low
// byte.
bool OVTS::SetAudioApplicationInformation(int32_t stream, int16_t value) {
  if (!dmIsTitleSetAudioStream(stream) || int16_t(mAudioApplicationInformation[stream]) == value)
    return false;
  mAudioApplicationInformation[stream] = int8_t(uint8_t(value & 0xFF));
  const uint32_t member = MemberOf(kOVTSAudioApplicationInformationId, stream);
  Notify(int32_t(member), 0, 0);
  MakeDirty(member);
  return true;
}

bool OVTS::SetAudioApplicationInfo(int32_t stream, const CAudioAppInfo& info) {
  if (!dmIsTitleSetAudioStream(stream)) return false;
  return SetAudioApplicationInformation(stream, int16_t(info.Pack(GetAudioApplicationMode(stream))));
}

void OVTS::GetAudioApplicationInfo(int32_t stream, CAudioAppInfo& info) {
  if (!dmIsTitleSetAudioStream(stream)) return;
  const int32_t mode = GetAudioApplicationMode(stream);
  info.Unpack(mode, uint8_t(mAudioApplicationInformation[stream]));
  info.SetChannelAssignment(mode == CAudioAppInfo::kKaraokeMode ? GetKaraokeChannelAssignment(stream) : 0);
}

// Workers read the record under the global lock, so a missing one is not
// made here: it reads as zeros, as a made one would.
void OVTS::GetAudioMultiChannelExtension(int32_t stream, CMultiChannelAudioAttr& record) {
  if (!dmIsTitleSetAudioStream(stream)) return;
  auto* stored = dynamic_cast<ooBinary*>(dmLoadOwned(mMultiChannel[stream]));
  const uint8_t* bytes = stored ? stored->GetData() : nullptr;
  record.SetBytes(bytes, bytes ? int32_t(stored->GetLength()) : 0);
}

bool OVTS::SetAudioMultiChannelExtension(int32_t stream, const CMultiChannelAudioAttr& record) {
  if (!dmIsTitleSetAudioStream(stream)) return false;
  ooBinary* stored = GetMultiChannelRecord(stream);
  if (!stored) return false;
  stored->SetData(record.GetBytes().data(), CMultiChannelAudioAttr::kSize);
  return true;
}

bool OVTS::SetSubpictureLanguageCodeExtension(int32_t stream, int32_t value) {
  if (!dmIsTitleSetSubpictureStream(stream)) return false;
  return dmSetNumber(this, mSubpictureLanguageCodeExtension[stream], value,
                     MemberOf(kOVTSSubpictureLanguageCodeExtensionId, stream));
}

// No listener hears of a reset; the record is still marked for the next
// commit, so that a saved project keeps the cleared settings.
void OVTS::ResetAudioStream(int32_t stream) {
  if (!dmIsTitleSetAudioStream(stream)) return;
  const bool changed = mAudioApplicationMode[stream] != 0 || mAudioLanguageCodeExtension[stream] != 0 ||
                       mAudioApplicationInformation[stream] != 0;
  mAudioApplicationMode[stream] = 0;
  mAudioLanguageCodeExtension[stream] = 0;
  ClearAudioApplicationData(stream);
  if (changed) MarkRecordChanged();
}

void OVTS::ResetSubpictureStream(int32_t stream) {
  if (!dmIsTitleSetSubpictureStream(stream) || mSubpictureLanguageCodeExtension[stream] == 0) return;
  mSubpictureLanguageCodeExtension[stream] = 0;
  MarkRecordChanged();
}
