// The stream control entries of a program chain, owned by it, one per
// stream number:
// OPGCAudioAttr (241): which audio stream of the video a PGC audio stream
// decodes;
// OPGCSPAttr (242): which sub-picture stream of the video a PGC
// sub-picture stream decodes, one number per display shape (4:3, wide,
// letterbox, pan-scan).
#pragma once

#include "dmPersistentClass.h"

#include "ooObj.h"

#include <cstdint>

inline constexpr int32_t kOPGCAudioAttrClassId = 241;
inline constexpr int32_t kOPGCSPAttrClassId = 242;

inline constexpr uint32_t kOPGCAudioAttrStreamNumberId = 0x56C05E25;
inline constexpr uint32_t kOPGCAudioAttrDecodingStreamNumberId = 0x56C05E27;
inline constexpr uint32_t kOPGCSPAttrStreamNumberId = 0x56C05E88;
inline constexpr uint32_t kOPGCSPAttrDecoding4By3Id = 0x56C05E8A;
inline constexpr uint32_t kOPGCSPAttrDecodingWideId = 0x56C05E8B;
inline constexpr uint32_t kOPGCSPAttrDecodingLetterBoxId = 0x56C05E8C;
inline constexpr uint32_t kOPGCSPAttrDecodingPanScanId = 0x56C05E8D;

class OPGCAudioAttr : public ooObj {
  DM_PERSISTENT_CLASS(OPGCAudioAttr);
  DM_PROPERTY_INTERFACE();

 public:
  int16_t GetStreamNumber() const { return mStreamNumber; }
  int16_t GetDecodingStreamNumber() const { return mDecodingStreamNumber; }
  // The numbers of a new program chain's entry n, stored as given, without
  // notifications.
  void InitNumbers(int16_t streamNumber, int16_t decodingStreamNumber);

  // The domain kind of the program chain that holds the entry; 0 without.
  virtual int32_t GetDomainKind();

  // PENDING: PGC stream entries (range checks against the PGC's streams).
  bool SetStreamNumber(int16_t value);
  bool SetDecodingStreamNumber(int16_t value, bool check);
  int16_t CheckDecodingStreamNumber(int16_t value);
  bool GetPropertyName(uint32_t id, MString& name) const override;

 private:
  int16_t mStreamNumber = 0;
  int16_t mDecodingStreamNumber = 0;
};

class OPGCSPAttr : public ooObj {
  DM_PERSISTENT_CLASS(OPGCSPAttr);
  DM_PROPERTY_INTERFACE();

 public:
  int16_t GetStreamNumber() const { return mStreamNumber; }
  int16_t GetDecodingStreamNumber4By3() const { return mDecoding4By3; }
  int16_t GetDecodingStreamNumberWide() const { return mDecodingWide; }
  int16_t GetDecodingStreamNumberLetterBox() const { return mDecodingLetterBox; }
  int16_t GetDecodingStreamNumberPanScan() const { return mDecodingPanScan; }
  // The numbers of a new program chain's entry n (4:3 decodes n, the other
  // shapes 0), stored as given, without notifications.
  void InitNumbers(int16_t streamNumber, int16_t decoding4By3);

  // The domain kind of the program chain that holds the entry; 0 without.
  virtual int32_t GetDomainKind();

  // PENDING: PGC stream entries (display shapes and range checks).
  bool SetStreamNumber(int16_t value);
  bool SetDecodingStreamNumberWide(int16_t value, bool check);
  bool SetDecodingStreamNumberLetterBox(int16_t value, bool check);
  bool SetDecodingStreamNumberPanScan(int16_t value, bool check);
  int16_t CheckDecodingStreamNumberWide(int16_t value);
  int16_t CheckDecodingStreamNumberLetterBox(int16_t value);
  int16_t CheckDecodingStreamNumberPanScan(int16_t value);
  bool IsShownWide();
  bool IsShownLetterBox();
  bool IsShownPanScan();
  bool GetPropertyName(uint32_t id, MString& name) const override;

 private:
  int16_t mStreamNumber = 0;
  int16_t mDecoding4By3 = 0;
  int16_t mDecodingWide = 0;
  int16_t mDecodingLetterBox = 0;
  int16_t mDecodingPanScan = 0;
};
