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

  // Stored as given; listeners hear a change. True when it changed.
  bool SetStreamNumber(int16_t value);
  // With `check` the value passes CheckDecodingStreamNumber first, and a
  // change in a title resets the title set's settings of this stream.
  // True when the stored value changed.
  bool SetDecodingStreamNumber(int16_t value, bool check);
  // The value to store: above 7, or beyond the program chain's audio
  // streams, the current one; 0 always; anything without a program chain.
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

  // Stored as given; listeners hear a change. True when it changed.
  bool SetStreamNumber(int16_t value);
  // One per display shape. With `check` the value passes the shape's check
  // first; `hook` asks for the after-change hook, which has nothing to do.
  // True when the stored value changed.
  bool SetDecodingStreamNumber4By3(int16_t value, bool check, bool hook = false);
  bool SetDecodingStreamNumberWide(int16_t value, bool check, bool hook = false);
  bool SetDecodingStreamNumberLetterBox(int16_t value, bool check, bool hook = false);
  bool SetDecodingStreamNumberPanScan(int16_t value, bool check, bool hook = false);
  // The value to store: above 31, or beyond the program chain's
  // sub-picture streams, the current one; 0 always; anything without a
  // program chain.
  int16_t CheckDecodingStreamNumber4By3(int16_t value);
  int16_t CheckDecodingStreamNumberWide(int16_t value);
  int16_t CheckDecodingStreamNumberLetterBox(int16_t value);
  int16_t CheckDecodingStreamNumberPanScan(int16_t value);
  // Whether the property list shows a shape's number, by the aspect ratio
  // of the track that the program chain's cell 1 plays.
  bool IsShown4By3();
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

  bool SetDecodingNumber(int16_t& field, int16_t value, bool check, uint32_t memberId);
};
