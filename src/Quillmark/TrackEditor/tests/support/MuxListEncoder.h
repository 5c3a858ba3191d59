// A test encoder for the track's list writer: it writes a small file at
// the target (its folder made), counts its calls per kind and fails on
// request; it may also note the thread it ran on.
#pragma once

#include "TrackEncoder.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

class MuxListEncoder : public ITrackEncoder {
 public:
  bool EncodeStill(const STrackEncodeJob& job) override { return Make(job, stills); }
  bool EncodeSubPicture(const STrackEncodeJob& job) override { return Make(job, subPictures); }

  std::atomic<int> stills{0};
  std::atomic<int> subPictures{0};
  std::atomic<bool> fail{false};
  std::thread::id ranOn;

 private:
  bool Make(const STrackEncodeJob& job, std::atomic<int>& count) {
    ++count;
    ranOn = std::this_thread::get_id();
    if (fail) return false;
    const std::filesystem::path target(job.target.ToUtf8());
    std::error_code ignored;
    std::filesystem::create_directories(target.parent_path(), ignored);
    std::ofstream(target, std::ios::binary) << "encoded";
    return true;
  }
};

// Installs the encoder for the scope.
class MuxListEncoderScope {
 public:
  explicit MuxListEncoderScope(ITrackEncoder* encoder) { SetTrackEncoder(encoder); }
  ~MuxListEncoderScope() { SetTrackEncoder(nullptr); }
  MuxListEncoderScope(const MuxListEncoderScope&) = delete;
  MuxListEncoderScope& operator=(const MuxListEncoderScope&) = delete;
};
