// CDataNavController and its four kinds: the player controllers that
// preview one asset (a video, a still, a sub-picture or an audio file) in
// the simulation window. Each takes only assets of its own class, sets the
// player up for the asset (standard, encoding, picture size, the project's
// default colour palette) and plays a preview made on demand: a player of
// VOB data gets a preview VOB multiplexed into temporary files, a player
// of elementary streams the asset described by the multiplexer-list
// generator. A place holder, or a preview that cannot be prepared, plays
// the warning VOB of the asset's resolution instead.
//
// Every preview is temporary: the player deletes its files when it stops.
//
// Threads: the user-interface thread (the object layer's engine thread);
// the preparation thread is the only worker.
#pragma once

#include "QuillmarkNavController.h"

#include "Timecode.h"

#include <cstdint>

class ODataFile;

class CDataNavController : public CQuillmarkNavController {
 public:
  // Sets the temporary-preview flag.
  CDataNavController();
  ~CDataNavController() override;

  // The play object's resolution when it is a data file, else 2 (none).
  int32_t GetResolution() override;

 protected:
  // The object becomes the play object only when it is of the class.
  void TakePlayObjectOf(ooObj* object, int32_t classId);
  // The play object as a data file of the class; null for none.
  ODataFile* GetAssetOf(int32_t classId);
  // The engine's settings, then, with an asset of the class and a player,
  // the asset's resolution and the encode and size types.
  void PrepareAssetSettings(int32_t classId, int32_t encodeType, int32_t sizeType);
  // The project's default palette to the player, with an asset of the
  // class and a player.
  void PrepareDefaultPalette(int32_t classId);
  // The preview of an asset of the class (nothing without one): prepared
  // for what the player reads, then the delayed play; or the warning VOB
  // when nothing could be prepared. With `wholeRange` the whole-file byte
  // range is set before the delayed play whichever way it was prepared.
  // True when a preview was set up, false when nothing played or the
  // warning VOB took its place.
  bool PlayAsset(int32_t classId, bool wholeRange);
  // The picture size type of an asset played over the stock background:
  // 720x576 for PAL, 720x480 otherwise.
  int32_t BackgroundSizeType(int32_t classId);
  // The asset described for a player of elementary streams (the
  // multiplexer-list generator's description, angle 0); true when it was.
  virtual bool DescribeAsset(ooObj* asset);
};

class CVideoNavController : public CDataNavController {
 public:
  // From the video's aspect ratio.
  int32_t GetCapableDisplayMode() override;
  void PrepareSettings() override;
  void PrepareColorPalette() override;
  bool Play() override;
  void SetPlayObject(ooObj* object) override;
  // The start of the group of pictures at or before the time; the time
  // unchanged when that fails or without a video.
  CTimecode ConvertTime(const CTimecode& time) override;
};

class CStillNavController : public CDataNavController {
 public:
  // From the still's aspect ratio.
  int32_t GetCapableDisplayMode() override;
  void PrepareSettings() override;
  void PrepareColorPalette() override;
  bool Play() override;
  void SetPlayObject(ooObj* object) override;
};

class CSubPicNavController : public CDataNavController {
 public:
  void PrepareSettings() override;
  void PrepareColorPalette() override;
  bool Play() override;
  void SetPlayObject(ooObj* object) override;
};

class CAudioNavController : public CDataNavController {
 public:
  void PrepareSettings() override;
  void PrepareColorPalette() override;
  bool Play() override;
  void SetPlayObject(ooObj* object) override;
};
