// AC-3 encoding of imported stereo audio: whether a file qualifies, the
// user's choice, the encoding through the AC-3 encoder's task run in the
// importing thread, the output name beside the input, and the encoder's
// error reports.
#include "CreateDataEdit.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>

#include "AudioFile.h"
#include "EncoderThread.h"
#include "EncodingParameters.h"
#include "MFiles.h"
#include "MpaFile.h"
#include "OAudio.h"
#include "WavFile.h"

namespace {

constexpr char16_t kPlainAudio[] = u"MPEG1 or PCM Audio";
constexpr char16_t kAc3Audio[] = u"AC-3 Audio";

// The coding mode of two channels, left and right.
constexpr int32_t kStereoCodingMode = 2;

// True when the PCM reader opened the file and it holds 16-bit stereo at
// 48 kHz.
template <class Reader>
bool IsStereo48k16(const MString& path) {
  Reader reader;
  return reader.SetPath(path.c_str()) == 0 && reader.GetNumberOfChannels() == 2 &&
         reader.GetSamplingFrequency() == 48000 && reader.GetSampleQuantization() == 16;
}

// Creates the file when no entry of that name exists: 0, EEXIST, or the
// reason the folder takes no new file.
int CreateExclusively(const MString& path) {
  const int fd = ::open(path.ToUtf8().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) return errno;
  ::close(fd);
  return 0;
}

}  // namespace

bool CreateDataEdit::CanEncodeToAC3(file_type_t kind, MFiles& file) {
  const MString path = file.GetFileSpec().GetFilePath();
  switch (kind) {
    case kFileTypeMpegAudio: {
      CMpaFile reader;
      MFileSpecWin spec(path);
      return reader.SetPath(spec) != -3 && reader.GetNumOfChannel() == 2 && reader.CheckDVDStandard() == 0;
    }
    case kFileTypeAiff:
      return IsStereo48k16<CAudioFile>(path);
    case kFileTypeWav:
      return IsStereo48k16<CWavFile>(path);
    default:
      return false;
  }
}

CreateDataEdit::DataRef CreateDataEdit::CreateAudioOrEncodeAC3(file_type_t kind, MFiles& file,
                                                               CSelector* prompt) {
  SChoice plain;
  plain.classId = kind == kFileTypeMpegAudio ? kOMpegAudioClassId : kOPcmAudioClassId;
  if (!CanEncodeToAC3(kind, file)) return Make(plain, kResolutionNTSC);
  MString answer;
  if (!AskKind(file, prompt, {kPlainAudio, kAc3Audio}, answer)) return {};
  if (answer == MString(kPlainAudio)) return Make(plain, kResolutionNTSC);
  if (answer == MString(kAc3Audio)) return EncodeToAC3(file);
  return {};
}

CreateDataEdit::DataRef CreateDataEdit::EncodeToAC3(MFiles& file) {
  SChoice ac3;
  ac3.classId = kOAC3AudioClassId;
  DataRef made = Make(ac3, kResolutionNTSC);
  MFileSpecWin spec = file.GetFileSpec();
  const MString input = spec.GetFilePath();

  // The task runs inline and deletes itself when it ends.
  auto* task = new CEncoderThread();
  EncodingParameters parameters;
  parameters.Reset(kStereoCodingMode);
  parameters.SetInputChannelPath(kChannelLeft, input);
  // The one stereo file in the Left slot carries Left and Right; a stereo
  // import has no LFE channel to code or to filter, and is not marked as
  // Dolby Surround material.
  parameters.m_nInterleaved = 1;
  parameters.m_nLfeOn = 0;
  parameters.m_nLfeLowpassFilter = 0;
  parameters.m_nDolbySurroundMode = 0;
  MakeAC3OutputPath(spec);
  parameters.SetOutputPath(spec.GetFilePath());
  file.SetFileSpec(spec);

  mEncodingInput = input;
  mEncodingOutput = spec.GetFilePath();
  mEncodingFailed = false;
  task->SetWorkerThread(false);
  task->AddListener(this);
  task->SetEncodeStopFlag(std::make_shared<std::atomic<bool>>(false));
  task->SetEncodeParameter(parameters.GetParameterStruct());
  task->Execute();
  // A failed run leaves no file of its own under the name it was given
  // (the finishing step then refuses the asset).
  if (mEncodingFailed) ::unlink(mEncodingOutput.ToUtf8().c_str());
  mEncodingInput = MString();
  mEncodingOutput = MString();
  return made;
}

bool CreateDataEdit::MakeAC3OutputPath(MFileSpecWin& spec) {
  MString folder, name, extension;
  SplitPath(spec.GetFilePath().c_str(), folder, name, extension);
  MString candidate;
  candidate.Format(u"%s%s.ac3", folder, name);
  // The name is taken by creating the file, so that two imports at once
  // never choose the same one.
  for (int32_t n = 1; CreateExclusively(candidate) == EEXIST; ++n)
    candidate.Format(u"%s%s_%d.ac3", folder, name, n);
  spec.SetFilePath(candidate);
  return true;
}

bool CreateDataEdit::ListenToMessage(int32_t message, void* parameter) {
  if (message == kMessageEncodeError && parameter) {
    mEncodingFailed = true;
    return Respond(message, nullptr, *static_cast<const int32_t*>(parameter), 0);
  }
  return LResponder::ListenToMessage(message, parameter);
}

MString CreateDataEdit::EncodeErrorText(const MString& input, const MString& output, int32_t value) {
  MString text;
  switch (value >> 16) {
    case kEncodeErrorOpenInput:
      text.Format(u"Failed to encode %s into AC-3: the file cannot be read.", input);
      break;
    case kEncodeErrorOpenOutput:
      text.Format(u"Failed to encode %s into AC-3: the output file %s cannot be created.", input, output);
      break;
    case kEncodeErrorWrite:
      text.Format(u"Failed to encode %s into AC-3: the output file %s cannot be written.", input, output);
      break;
    case kEncodeErrorInputMix:
      text.Format(u"Failed to encode %s into AC-3: its audio cannot be read as 2 channels at 48 kHz.", input);
      break;
    default:
      text.Format(u"Failed to encode %s into AC-3 (encoder error %x).", input, value);
      break;
  }
  return text;
}
