// The audio packetiser for each detected audio file kind.
#include "AudioStreamMaker.h"

#include "Ac3Stream.h"
#include "DtsStream.h"
#include "MpegaStream.h"
#include "PcmStream.h"
#include "QuillmarkFileType.h"

std::unique_ptr<ElementStream> MakeAudioStream(int fileType, int32_t number) {
  // The kind only picks the class and is not passed on: both MPEG audio kinds get the same
  // packetiser, as do the four WAV, AIFF and LPCM kinds, and each object learns nothing here but
  // its stream number.
  switch (fileType) {
    case kFileTypeAc3:
      return std::make_unique<Ac3Stream>(number);
    case kFileTypeDts:
      return std::make_unique<dts_stream>(number);
    case kFileTypeMpegAudio:
    case kFileTypeMpegAudioMultichannel:
      return std::make_unique<MpegaStream>(number);
    case kFileTypeWav:
    case kFileTypeAiff:
    case kFileTypeAiffCompressed:
    case kFileTypeLpcm:
      return std::make_unique<PcmStream>(number);
    default:
      return nullptr;
  }
}
