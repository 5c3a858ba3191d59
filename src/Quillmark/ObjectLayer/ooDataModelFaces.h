// The faces through which the object layer reaches classes of the later data
// model (the disc root, tracks, plays, assets and data items) without
// depending on them. Each face is a small abstract interface that the data
// model's class implements; the layer finds the object by its class id and
// reaches the face by a checked cast (ooFaceOf). A missing object, a missing
// face or a missing provider all count as a missing object (null).
#pragma once

#include "ooObj.h"

#include "Duration.h"
#include "MString.h"
#include "Timecode.h"

#include <cstdint>
#include <string_view>

class CZuzDatabaseBase;
class CZuzKeyBase;
class OColorPalette;
class OSize;
class OVersion;
class ooIterator;
class ooKey;

// Class ids of the data model the layer looks for.
inline constexpr int32_t kODVDClassId = 59;
inline constexpr int32_t kODataFileClassId = 82;
inline constexpr int32_t kOStillClassId = 85;
inline constexpr int32_t kOSubPicClassId = 100;
inline constexpr int32_t kOHighlightPlayClassId = 136;
inline constexpr int32_t kOTrackPlayClassId = 139;
inline constexpr int32_t kOTrackDataStreamClassId = 152;
inline constexpr int32_t kOTrackClassId = 182;

// The face `Face` of the object when it is an instance of the class id and
// implements the face; null otherwise.
template <class Face>
Face* ooFaceOf(ooObj* object, int32_t classId);

// The disc root of a project (class 59).
class ODVDFace {
 public:
  virtual ~ODVDFace() = default;

  // The root's creator and modifier version records, made, attached, named
  // and committed when missing.
  virtual OVersion* GetCreatorVersion() = 0;
  virtual OVersion* GetModifierVersion() = 0;
  // A new palette of that name with its default colours, appended to the
  // root's palette list.
  virtual OColorPalette* CreateColorPalette(std::u16string_view name) = 0;
  // Takes the palette out of the palette list and deletes it.
  virtual void DeleteColorPalette(OColorPalette* palette) = 0;
  // A new iterator over the palette list, which the caller deletes.
  virtual ooIterator* NewColorPaletteIterator(ooKey* key, bool forward, int32_t start) = 0;

  // What the program installs at start-up: the disc root of the database
  // (made and added on first use).
  using Provider = ooObj* (*)(CZuzDatabaseBase* database);
  static void Install(Provider provider);
  static Provider Installed();
  // The disc root of the database through the installed provider; null
  // without a database, a provider, or a root of class 59 with this face.
  static ODVDFace* GetDVD(CZuzDatabaseBase* database);
};

// A track (class 182).
class OTrackFace {
 public:
  virtual ~OTrackFace() = default;
  // The main video, still or image stream; null for other tracks.
  virtual ooObj* GetPictureStream() = 0;
  // 0 non-drop frame, 1 drop frame, 2 when the track has no video data.
  virtual int32_t GetDropType() = 0;
  // Converts the times of the track's plays to drop-frame timecode.
  virtual void ConvertToDropFrame() = 0;
  // Sets the "Multiplexed" flag; true when it changed.
  virtual bool SetMultiplexed(bool multiplexed) = 0;
};

// The "Screen Size" of highlight plays (class 136) and sub-picture assets
// (class 100), made and attached when none is stored.
class OScreenSizeFace {
 public:
  virtual ~OScreenSizeFace() = default;
  virtual OSize* GetScreenSize() = 0;
};

// An image asset (sub-picture assets, class 100, among them).
class OImageFace {
 public:
  virtual ~OImageFace() = default;
  // Sets the "Is Encoded" flag; true when it changed.
  virtual bool SetEncoded(bool encoded) = 0;
};

// A data item (data files, class 82, stills, class 85, ...).
class ODataFace {
 public:
  virtual ~ODataFace() = default;
  virtual resolution_t GetResolution() = 0;
  virtual drop_nondrop_t GetDropType() = 0;
  // The item's own duration record: its start and its length.
  virtual CDuration* GetDurationRecord() = 0;
  virtual CTimecode GetStartTime() = 0;
  virtual CTimecode GetDuration() = 0;
  // False when both resolutions are known and differ, after reporting it
  // when asked to.
  virtual bool IsCompatible(ODataFace* other, bool report) = 0;
  // The data file's path (up to 255 characters).
  virtual MString GetFilePath() = 0;
  // While the file tells its plays of a new path: its record from before
  // the change; otherwise the current record.
  virtual CDuration GetRecordBeforeChange() { return *GetDurationRecord(); }
};

template <class Face>
Face* ooFaceOf(ooObj* object, int32_t classId) {
  if (!object || !object->IsInstanceOf(classId)) return nullptr;
  return dynamic_cast<Face*>(object);
}
