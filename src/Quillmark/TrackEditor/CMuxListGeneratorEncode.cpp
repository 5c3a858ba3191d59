// The preview generator's stills and sub-pictures, encoded at once on the
// calling (engine) thread when they are not encoded yet, and the count
// that asks the user before a long run.
#include "CMuxListGenerator.h"

#include "OStill.h"
#include "OSubPic.h"
#include "OTrackDataStream.h"
#include "MuxListWalks.h"
#include "TrackEncoder.h"
#include "dmListReads.h"

#include "OPlayReference.h"

#include "File.h"
#include "MessageAction.h"

namespace {

void SayOnGeneralPage(bool error, const MString& text) {
  if (error)
    CMessageAction::Error(nullptr, text.c_str(), kMessageTargetGeneral);
  else
    CMessageAction::Inform(nullptr, text.c_str(), kMessageTargetGeneral);
}

// The error (of the format with the asset's name and the path) that the
// asset's bitmap is missing; false when it is there.
bool BitmapMissing(const char16_t* format, ooObj* asset, const MString& bitmap) {
  if (MFile::FileExist(bitmap)) return false;
  MString text;
  text.Format(format, dmNameOrEmpty(asset), bitmap);
  SayOnGeneralPage(true, text);
  return true;
}

}  // namespace

int32_t CMuxListGenerator::CountSubPicturesToEncode(ODataStream* videoStream) {
  int32_t count = 0;
  for (OTrackDataStream* stream : GetSubPictureStreams(videoStream)) {
    for (OPlayReference* play : muxlist::Collect<OPlayReference>(stream)) {
      auto* asset = dynamic_cast<OSubPic*>(play->GetData());
      if (asset && !IsTrackAssetEncoded(asset) && MFile::FileExist(MakeTrackEncodeJob(asset).source)) ++count;
    }
  }
  return count;
}

bool CMuxListGenerator::EncodeSubPicture(OSubPic* asset) {
  if (!asset) return false;
  if (IsTrackAssetEncoded(asset)) return true;
  if (asset->GetImageType() == kOSubPicImageTypeText) asset->RenderTextToFile();
  STrackEncodeJob job = MakeTrackEncodeJob(asset);
  if (BitmapMissing(u"Failed to encode subpicture %s. The bitmap file %s does not exist.", asset, job.source))
    return false;
  MString text;
  text.Format(u"Encoding subpicture %s, file %s.", dmNameOrEmpty(asset), job.source);
  SayOnGeneralPage(false, text);
  if (!ReadTrackSubPicture(asset, job)) {
    // The refusal has named the sub-picture.
    asset->SetEncoded(false);
    return false;
  }
  MString reason;
  const bool ran = RunTrackEncoder(job, false, reason);
  return SettleEncoding(asset, nullptr, ran, reason);
}

bool CMuxListGenerator::EncodeStill(OStill* asset) {
  if (!asset) return false;
  if (IsTrackAssetEncoded(asset)) return true;
  const STrackEncodeJob job = MakeTrackEncodeJob(asset);
  if (BitmapMissing(u"Failed to encode still %s. The bitmap file %s does not exist.", asset, job.source))
    return false;
  MString reason;
  const bool ran = RunTrackEncoder(job, true, reason);
  return SettleEncoding(nullptr, asset, ran, reason);
}

bool CMuxListGenerator::SettleEncoding(OSubPic* subPicture, OStill* still, bool ran, const MString& reason) {
  OImage* asset = subPicture ? static_cast<OImage*>(subPicture) : still;
  // A run that failed may leave an earlier encoded file behind: only a run
  // that answered true and left the file marks the asset.
  const bool encoded = ran && MFile::FileExist(asset->GetFilePath());
  asset->SetEncoded(encoded);
  if (encoded) return true;
  if (!ran && !reason.IsEmpty()) SayOnGeneralPage(true, reason);
  MString text;
  text.Format(subPicture ? u"Failed to encode subpicture %s." : u"Failed to encode still %s.",
              dmNameOrEmpty(asset));
  SayOnGeneralPage(true, text);
  return false;
}
