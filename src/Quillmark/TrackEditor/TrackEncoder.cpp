// The installed encoder of the track's list writer.
#include "TrackEncoder.h"

#include "OImage.h"
#include "OStill.h"
#include "OSubPic.h"

#include "File.h"
#include "ScopeLocks.h"

#include <atomic>

namespace {
// Turns a still or sub-picture asset into a plain job and passes it to whichever encoder is
// installed. A job is made by MakeTrackEncodeJob, completed by ReadTrackSubPicture for a
// sub-picture, then run by RunTrackEncoder. The shared state is this atomic pointer. It does not
// own the encoder, so whoever installs one must keep it alive while calls may still reach it.
std::atomic<ITrackEncoder*> gEncoder{nullptr};
}

void SetTrackEncoder(ITrackEncoder* encoder) { gEncoder.store(encoder); }
ITrackEncoder* GetTrackEncoder() { return gEncoder.load(); }

STrackEncodeJob MakeTrackEncodeJob(OImage* asset) {
  STrackEncodeJob job;
  job.target = asset->GetFilePath();
  // An asset of neither type leaves source empty and the still attributes at 0; target and
  // resolution are filled in any case.
  if (auto* still = dynamic_cast<OMpegVideo*>(asset)) {
    job.source = still->GetMediaFilePath();
    job.yuv = still->IsInstanceOf(kOYuvStillClassId);
    job.encodeType = still->GetEncodeType();
    job.aspectRatio = still->GetAspectRatio();
    job.sizeType = still->GetSize();
    // The qualified call takes OImage's own figure even if a derived class has its own GetWidth.
    job.width = still->OImage::GetWidth();
    job.height = still->OImage::GetHeight();
    job.bitRate = uint32_t(still->GetBitRate());
  } else if (auto* picture = dynamic_cast<OSubPic*>(asset))
    job.source = picture->GetMediaFilePath();
  job.resolution = int32_t(asset->GetResolution());
  return job;
}

bool ReadTrackSubPicture(OSubPic* asset, STrackEncodeJob& job) {
  ITrackEncoder* encoder = GetTrackEncoder();
  if (!encoder) return true;
  StGlobalLock lock;
  return encoder->ReadSubPicture(asset, job);
}

bool IsTrackAssetEncoded(OImage* asset) {
  // The flag is tested first, so the disk is looked at only for an asset marked encoded.
  return asset->IsEncoded() && MFile::FileExist(asset->GetFilePath());
}

bool RunTrackEncoder(const STrackEncodeJob& job, bool still, MString& message) {
  // Loaded once, so the null test and the call use the same pointer even if another thread
  // installs a different encoder in between.
  ITrackEncoder* encoder = GetTrackEncoder();
  if (!encoder) {
    message = u"No encoder is installed.";
    return false;
  }
  return still ? encoder->EncodeStill(job, message) : encoder->EncodeSubPicture(job, message);
}
