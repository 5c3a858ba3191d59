// The encoders the track's list writer reaches in tests: a still made by
// the still encoder (libavcodec's MPEG-2 video through StillEncode) at the
// coded size of the asset's television standard, and a sub-picture unit
// made by Overlex's subpic_cmp from a control script that shows the whole
// picture at the screen's top left. Both answer what the encoder answered,
// with its status and the picture as the message of a failure; the
// encoder counts its calls per kind and notes the thread it ran on.
#pragma once

#include "TrackEncoder.h"

#include "Duration.h"
#include "Image.h"
#include "MStringList.h"
#include "SpuEncoder.h"
#include "StillEncoder.h"

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class MuxListEncoder : public ITrackEncoder {
 public:
  bool EncodeStill(const STrackEncodeJob& job, MString& message) override {
    Note(stills);
    if (pretend) return true;
    const bool pal = job.resolution == kResolutionPAL;
    const int32_t width = 720, height = pal ? 576 : 480;
    const int status = StillEncode(job.source.c_str(), job.target.c_str(), kStillInputImage,
                                   kStillEncodeMpeg2, width, height, kStillAspect4x3, pal ? 3 : 4, 8e6,
                                   pal ? 1 : 2, width, height, nullptr, nullptr, nullptr);
    if (status == kStillEncodeOk) return true;
    message.Format(u"the still encoder answered %d for %s", status, job.source);
    return false;
  }

  // The script above is its own: nothing is read from the asset.
  bool ReadSubPicture(OSubPic*, STrackEncodeJob&) override { return true; }

  bool EncodeSubPicture(const STrackEncodeJob& job, MString& message) override {
    Note(subPictures);
    if (pretend) return true;
    uint32_t width = 0, height = 0;
    if (!CImage::getDimensions(job.source.c_str(), width, height) || width == 0 || height == 0) {
      message.Format(u"%s cannot be read", job.source);
      return false;
    }
    const std::vector<std::string> lines = {
        job.resolution == kResolutionPAL ? "TV_standard = PAL" : "TV_standard = NTSC",
        "input_file = \"" + job.source.ToUtf8() + "\"",
        "output_file = \"" + job.target.ToUtf8() + "\"",
        "cmd_exe_time = 00:00:00:00",
        "set_color = 9,6,2,12",
        "set_contr = 15,15,15,15",
        "set_darea = 0,0," + std::to_string(width - 1) + "," + std::to_string(height - 1),
        "set_dspxa = 0",
        "sta_dsp",
        "cmd_end"};
    MStringList script;
    for (const std::string& line : lines) script.Add(MString::FromUtf8(line));
    const int status = subpic_cmp(&script);
    if (status == kSpuOk) return true;
    message.Format(u"the sub-picture encoder answered %d for %s", status, job.source);
    return false;
  }

  std::thread::id RanOn() {
    std::lock_guard<std::mutex> hold(mutex);
    return ranOn;
  }

  std::atomic<int> stills{0};
  std::atomic<int> subPictures{0};
  // Answers every encoding as made without making it: for tests of the
  // lists' contents whose assets name no real picture.
  std::atomic<bool> pretend{false};

 private:
  void Note(std::atomic<int>& count) {
    ++count;
    std::lock_guard<std::mutex> hold(mutex);
    ranOn = std::this_thread::get_id();
  }

  std::mutex mutex;
  std::thread::id ranOn;
};

// Installs the encoder for the scope.
class MuxListEncoderScope {
 public:
  explicit MuxListEncoderScope(ITrackEncoder* encoder) { SetTrackEncoder(encoder); }
  ~MuxListEncoderScope() { SetTrackEncoder(nullptr); }
  MuxListEncoderScope(const MuxListEncoderScope&) = delete;
  MuxListEncoderScope& operator=(const MuxListEncoderScope&) = delete;
};
