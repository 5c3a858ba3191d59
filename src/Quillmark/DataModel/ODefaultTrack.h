// ODefaultTrack (188): the track that holds the project's default stream
// attributes, always named "Default Track Attributes"; its main stream is
// its own image stream.
#pragma once

#include "OTrack.h"

#include <cstdint>
#include <string_view>

class OImageStream;

inline constexpr int32_t kODefaultTrackClassId = 188;

inline constexpr uint32_t kODefaultTrackImageStreamId = 0x20C04970;

class ODefaultTrack : public OTrack {
  DM_PERSISTENT_CLASS(ODefaultTrack);

 public:
  // The image stream (made when missing).
  OImageStream* GetImageStream();
  ODataStream* GetMainStream() override;
  // 0 the image stream, 1 the audio streams, 2 the sub-picture streams
  // (all made when missing), 3 the highlight stream when there is one.
  ooObj* GetViewChild(int32_t index, int32_t view) override;
  // Always "Default Track Attributes".
  MString MakeUniqueName(std::u16string_view name) override;

  bool HasHighlightStream() override { return false; }
  bool IsVideoTrackKind() override { return false; }
  bool CanHaveAngles() override { return false; }
  bool CanHaveAudioStreams() override { return true; }
  bool CanHaveSubPicStreams() override { return true; }
  bool CanHaveHighlights() override { return false; }

  // The track's rows, then the image stream's.
  void AddPropertyEntry(CPropertyEntry* group) override;

 protected:
  // The naming on entering a database gives the same name.
  MString UniqueNameIn(std::u16string_view name, CZuzDatabaseBase* database) override;

 private:
  TZuzIDSwizzler<ooObj> mImageStream;
};
