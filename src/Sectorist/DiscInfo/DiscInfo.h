// DiscInfo: the disc information record ("discinfo.ifo") shared by the
// layout, the premastering and disc-converter libraries and the program:
// the disc's kind, medium, layers, region, copy-protection data, names,
// build status and tracks; reading (versions 200 and 300) and writing
// (version 300) the file; and the capacity and layer computations of the
// layout. No process-wide state: records on different threads are
// independent.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "MString.h"

// One entry of the track list.
struct TrackInfo {
  int32_t track = 0;
  int32_t index = 0;
  int32_t sect = 0;  // start sector
  int32_t size = 0;  // sector count
  MString file;      // empty: an entry without a file
  int32_t type = 0;  // 0 none, 1 CD-ROM, 2 VCD, 16 DVD-Video
  int32_t blockSize = 2048;
  MString isrc;
  int32_t sSect = 0;  // start sector within the track
  int32_t eSect = 0;  // end sector within the track
};

class DiscInfo {
 public:
  // The key numbers of the file's key table.
  enum Key : int32_t {
    kNoKey = 0,
    kVolumeNumber = 1,
    kNumberOfVolume,
    kDiscType,
    kMediaType,
    kMediaSize,
    kMediaSide,
    kNumberOfSide,
    kLayerType,
    kLayerNumber,
    kTrackPath,
    kLayer0Size,
    kRma,
    kCopyrighted,
    kCps,
    kCgms,
    kDiscKey,
    kEncryptedDiscKey,
    kScrambleStatus,
    kAuthentication,
    kTitleKeys,
    kSectorSize,
    kStatus,
    kTrackPitch,
    kBca,
    kManufactureInfo,
    kProviderInfo,
    kNameType,
    kNameLevel,
    kCatalogNumber = 31,
    kCompanyName,
    kDiscNumber,
    kMasteringNumber,
    kMasteringDate,
    kAdaptationId = 36,
    kScenario = 41,
    kAuthoringDate,
    kAuthorName,
    kCustomerName,
    kDiscName,
  };
  enum MediaType : int32_t { kMediaCD = 1, kMediaDVD = 16 };
  enum LeadinSector : int32_t {
    kPhysicalFormatSector = 0,
    kDiscManufacturingSector = 1,
    kCopyrightSector = 2
  };
  // Receives the few 8-bit texts that do not go to the message pages.
  using MessageFunction = std::function<void(const char* text)>;

  DiscInfo();

  // 0, or -1 (open failure or a content error), -2 (no disc information
  // file), -3 (read failure or an unknown version). A failed read leaves
  // the record as it was.
  int ReadFrom(const MString& path);
  // 0, or -1 (an Error names the file); the old file stays whole.
  int WriteTo(const MString& path) const;
  // 200 or 300 (or another number) from the header line; -1 when the file
  // cannot be read, -2 when it is no disc information file.
  static int GetFileVersion(const MString& path);

  // The key table: the key's number, 0 for no key (compared exactly).
  static int32_t GetKeyNumber(std::u16string_view word);
  // Gives a key its value as the file's text does; false when the value
  // is no valid value for that key.
  bool SetValue(int32_t key, const MString& value);

  // The encrypted disc key's path as read from a file at filePath: on a
  // network path ("\\host\...") a value beginning with "/" is taken on that
  // host with "\" separators; otherwise the value unchanged.
  static MString NetworkKeyPath(const MString& filePath, const MString& value);

  void SetMessageFunction(MessageFunction function) { mMessage = std::move(function); }
  void CopyFrom(const DiscInfo& other);  // every field and track, not the message function

  // Tracks.
  void AddTrack(const MString& file, int32_t sectorCount, int32_t blockSize, int32_t start, int32_t end);
  int32_t GetNextTrackNumber() const;
  void AppendTrack(const TrackInfo& track) { mTracks.push_back(track); }
  void ClearTracks() { mTracks.clear(); }
  const std::vector<TrackInfo>& GetTracks() const { return mTracks; }
  std::vector<TrackInfo>& GetTracks() { return mTracks; }
  int64_t GetTotalSectors() const;
  void SetStartSector(int32_t sector);
  int SetEndSector(int32_t sector);
  int32_t GetStartSector() const;
  int32_t GetEndSector() const;
  int32_t GetSectorSize() const;
  const TrackInfo* FindTrack(int64_t sector) const;

  // Capacity and layers.
  int32_t GetCapacity() const;
  const char* GetCapacityLabel() const;
  int CheckCapacity(int64_t totalSectors, bool adjust);
  int GetLayerOfSector(int64_t sector) const;
  int64_t GetLayerEndSector(int layer) const;
  uint32_t GetFirstPhysicalSector(int layer) const;
  uint32_t GetLayerDataEnd(int layer) const;
  int SelectLayer(int layer);
  bool HasLeadinArea() const;
  bool CheckOppositeLayerSizes() const;
  int ChooseParallelPath(bool allowChange);
  // The side number the disc's structures carry: 2 for side B, else 1.
  int32_t GetSideNumber() const { return mMediaSide == 2 ? 2 : 1; }

  // Lead-in sector headers (6 bytes each; never in the file).
  const uint8_t* GetLeadinSectorHeader(int which) const { return mLeadinHeaders[Clamp(which)]; }
  void SetLeadinSectorHeader(int which, const uint8_t* header);

  // Fields.
  int32_t GetVolumeNumber() const { return mVolumeNumber; }
  void SetVolumeNumber(int32_t v) { mVolumeNumber = v; }
  int32_t GetNumberOfVolume() const { return mNumberOfVolume; }
  void SetNumberOfVolume(int32_t v) { mNumberOfVolume = v; }
  int32_t GetDiscType() const { return mDiscType; }
  void SetDiscType(int32_t v) { mDiscType = v; }
  int32_t GetMediaType() const { return mMediaType; }
  void SetMediaType(int32_t v) { mMediaType = v; }
  int32_t GetMediaSize() const { return mMediaSize; }
  void SetMediaSize(int32_t v) { mMediaSize = v; }
  int32_t GetMediaSide() const { return mMediaSide; }
  void SetMediaSide(int32_t v) { mMediaSide = v; }
  int32_t GetNumberOfSide() const { return mNumberOfSide; }
  void SetNumberOfSide(int32_t v) { mNumberOfSide = v; }
  int32_t GetLayerType() const { return mLayerType; }
  void SetLayerType(int32_t v) { mLayerType = v; }
  int32_t GetLayerNumber() const { return mLayerNumber; }
  void SetLayerNumber(int32_t v) { mLayerNumber = v; }
  int32_t GetTrackPath() const { return mTrackPath; }
  void SetTrackPath(int32_t v) { mTrackPath = v; }
  int32_t GetLayer0Size() const { return mLayer0Size; }
  void SetLayer0Size(int32_t v) { mLayer0Size = v; }
  int32_t GetNameType() const { return mNameType; }
  void SetNameType(int32_t v) { mNameType = v; }
  uint32_t GetRegionMask() const { return mRma; }
  void SetRegionMask(uint32_t v) { mRma = v; }
  int32_t GetScrambleStatus() const { return mScrambleStatus; }
  void SetScrambleStatus(int32_t v) { mScrambleStatus = v; }
  bool HasCopyProtection() const { return mCopyProtectionPresent; }
  void SetCopyProtection(bool present) { mCopyProtectionPresent = present; }
  int32_t GetCopyrighted() const { return mCopyrighted; }
  void SetCopyrighted(int32_t v) { mCopyrighted = v; }
  int32_t GetCps() const { return mCps; }
  void SetCps(int32_t v) { mCps = v; }
  int32_t GetCgms() const { return mCgms; }
  void SetCgms(int32_t v) { mCgms = v; }
  uint64_t GetDiscKey() const { return mDiscKey; }
  void SetDiscKey(uint64_t v) { mDiscKey = v; }
  const MString& GetEncryptedDiscKey() const { return mEncryptedDiscKey; }
  void SetEncryptedDiscKey(const MString& v) { mEncryptedDiscKey = v; }
  uint8_t GetAuthentication() const { return mAuthentication; }
  void SetAuthentication(uint8_t v);
  // The authentication's low five bits in bits 3 to 7.
  uint8_t GetAuthenticationFlags() const { return mAuthenticationFlags; }
  int32_t GetAdaptation() const { return mAdaptation; }
  void SetAdaptation(int32_t v) { mAdaptation = v; }
  int32_t GetSectorSizeField() const { return mSectorSize; }
  void SetSectorSizeField(int32_t v) { mSectorSize = v; }
  int32_t GetStatus() const { return mStatus; }
  void SetStatus(int32_t v) { mStatus = v; }
  // The texts, by their key numbers (kCatalogNumber ... kDiscName).
  const MString& GetText(int32_t key) const;
  void SetText(int32_t key, const MString& text);
  const MString& GetReadPath() const { return mReadPath; }

 private:
  static int Clamp(int which) { return which < 0 ? 0 : which > 2 ? 2 : which; }
  MString* TextField(int32_t key);
  void Message(const std::string& text) const;
  int ParseLines(const std::string& bytes, size_t bodyStart, int version, const MString& path);
  int ReadTrackLine(const MString& line);
  int64_t Layer0LastSector(int64_t total, bool warn) const;
  int64_t Layer1Count(int64_t total) const;
  std::string Serialize(MString* refusedKey) const;

  int32_t mVolumeNumber = 1;
  int32_t mNumberOfVolume = 1;
  int32_t mDiscType = 0;
  int32_t mMediaType = kMediaDVD;
  int32_t mMediaSize = 0;
  int32_t mMediaSide = 1;
  int32_t mNumberOfSide = 1;
  int32_t mLayerType = 0;
  int32_t mLayerNumber = 0;
  int32_t mTrackPath = 1;
  int32_t mLayer0Size = 0;
  int32_t mNameType = 0;
  uint32_t mRma = 0xC0;
  int32_t mScrambleStatus = 0;
  bool mCopyProtectionPresent = true;
  int32_t mCopyrighted = 0;
  int32_t mCps = 0;
  int32_t mCgms = 0;
  uint64_t mDiscKey = 0;
  MString mEncryptedDiscKey;
  uint8_t mAuthentication = 0;
  uint8_t mAuthenticationFlags = 0;
  int32_t mAdaptation = 0;
  int32_t mSectorSize = 0;
  int32_t mStatus = 0;
  MString mCatalogNumber, mCompanyName, mDiscNumber, mMasteringNumber, mMasteringDate;
  MString mScenario, mAuthoringDate, mAuthorName, mCustomerName, mDiscName;
  MString mReadPath;
  uint8_t mLeadinHeaders[3][6] = {};
  std::vector<TrackInfo> mTracks;
  MessageFunction mMessage;
};
