// Encoding runs of a sub-picture: at once through the linked encoder, or
// in a task through the encoder library; the encoder's statuses and their
// texts.
#include "SubPicEncode.h"

#include "EncodeSubPicThread.h"

#include "OSubPic.h"
#include "dmListReads.h"

#include "SpuEncoder.h"

#include "MStringList.h"
#include "MessageAction.h"

#include <atomic>

namespace {

std::atomic<CSubPicEncode::EncoderEntry> gEncoderEntry{nullptr};

CSubPicEncode::EncoderEntry EncoderEntryInUse() {
  const CSubPicEncode::EncoderEntry entry = gEncoderEntry.load();
  return entry ? entry : &subpic_cmp;
}

// The begin of a run: the picture named on the "Build" page, the output
// path chosen.
void InformEncoding(OSubPic* subPic) {
  MString text;
  text.Format(u"Encoding subpicture %s", subPic->ODataFile::GetFilePath());
  CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetBuild);
}

// A refused script names the sub-picture after the refusal's own text.
void ReportRefused(OSubPic* subPic) {
  MString text;
  text.Format(u"Failed to encode subpicture %s.", dmNameOf(subPic));
  CMessageAction::Error(nullptr, text.c_str());
}

}  // namespace

CSubPicEncode::EncoderEntry CSubPicEncode::SetEncoderEntry(EncoderEntry entry) {
  return gEncoderEntry.exchange(entry);
}

int CSubPicEncode::Encode(OSubPic* subPic, const char16_t* outputPath) {
  if (!subPic) return -1;
  subPic->Notify(kSubPicEncodeBegin, 0, 0);
  MStringList script;
  if (PrepareScript(subPic, outputPath, script) == -1) {
    subPic->Notify(kSubPicEncodeFailed, 0, 0);
    return -1;
  }
  const int status = CallEncoder(script);
  ReportResult(status);
  subPic->SetEncoded(status == 0);
  subPic->Notify(status == 0 ? kSubPicEncodeEnd : kSubPicEncodeFailed, 0, 0);
  return 0;
}

int CSubPicEncode::EncodeInTask(OSubPic* subPic, const char16_t* outputPath) {
  if (!subPic) return 0;
  MStringList script;
  if (PrepareScript(subPic, outputPath, script) == -1) return -1;
  StartEncodeTask(script, subPic);
  return 0;
}

int CSubPicEncode::PrepareScript(OSubPic* subPic, const char16_t* outputPath, MStringList& script) {
  if (!subPic) return -1;
  InformEncoding(subPic);
  SetOutputPath(outputPath ? MString(outputPath) : MString());
  if (WriteScript(subPic, script) == 0) return 0;
  ReportRefused(subPic);
  return -1;
}

int CSubPicEncode::CallEncoder(MStringList& script) { return EncoderEntryInUse()(&script); }

void CSubPicEncode::StartEncodeTask(MStringList& script, OSubPic* subPic) {
  // Execute deletes a task its preparation refused; a started one deletes
  // itself when it has finished.
  (new CEncodeSubPicThread(script, subPic))->Execute();
}

const char16_t* CSubPicEncode::GetResultText(int status) {
  switch (status) {
    case 1:
      return u"Can't open list file.[Subpicture Encoder]";
    case 2:
      return u"Can't open image file.[Subpicture Encoder]";
    case 3:
      return u"Can't open output file.[Subpicture Encoder]";
    case 4:
      return u"Can't encode. The disk is full.[Subpicture Encoder]";
    case 5:
      return u"Can't encode. The bits compressed for one line is more than 1440.[Subpicture Encoder]";
    case 6:
      return u"Can't encode. The SPU is more than 53220 bytes.[Subpicture Encoder]";
    case 7:
      return u"Can't encode. The DCSQT size should be less than TotalSize/2.[Subpicture Encoder]";
    default:
      return nullptr;
  }
}

void CSubPicEncode::ReportResult(int status) {
  if (const char16_t* text = GetResultText(status)) CMessageAction::Error(nullptr, text);
}
