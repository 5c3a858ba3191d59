// Test doubles of the data model for plays and streams:
// ooTestDataFile (82, parent 62, "Test Data File"): a data item with an
// icon, a file path and a stored duration record ("Resolution", "Drop
// Type", "Start", "Length"); IsCompatible reports "%s and %s are different
// resolution." when both resolutions are known and differ.
// ooTestStill (85, parent 82, "Test Still"): a still, which has no length
// limit.
// ooTestPlay (9010, parent 130, "Test Play"): a play whose CanOverlap
// answers the plain field `overlap`, counting its UpdateDuration calls.
// ooTestStream (9011, parent 150, "Test Stream"): makes test plays (their
// `overlap` from its own field) and accepts every drop.
#pragma once

#include "ooTestClasses.h"

#include "ODataStream.h"
#include "OIcon.h"
#include "OPlayReference.h"
#include "ooDataModelFaces.h"

#include "Duration.h"
#include "Timecode.h"
#include "ZuzSwizzler.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr int32_t kTestPlayClassId = 9010;
inline constexpr int32_t kTestStreamClassId = 9011;

class ooTestDataFile : public OIconElement, public ODataFace {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;

  resolution_t GetResolution() override { return resolution_t(resolution); }
  drop_nondrop_t GetDropType() override { return drop_nondrop_t(dropType); }
  CDuration* GetDurationRecord() override;
  CTimecode GetStartTime() override { return start; }
  CTimecode GetDuration() override { return length; }
  bool IsCompatible(ODataFace* other, bool report) override;
  MString GetFilePath() override { return MString(path.c_str()); }

  // Sets the record: PAL gives 25 frames a second, else 30.
  void Set(int32_t res, int32_t drop, int32_t lengthFrames, int32_t startFrames = 0);

  int32_t resolution = 0;
  int32_t dropType = 0;
  CTimecode start;
  CTimecode length;
  std::u16string path = u"/media/clip.m2v";
  int32_t compatibleCalls = 0;

  static ooClassRegistration sClass;

 private:
  CDuration mRecord;
};

class ooTestStill : public ooTestDataFile {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  static ooClassRegistration sClass;
};

class ooTestPlay : public OPlayReference {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  bool CanOverlap() override { return overlap; }
  // Counts the call and changes nothing, so that callers that must use
  // the base behaviour can be told apart.
  void UpdateDuration() override;

  bool overlap = true;
  bool countOnlyUpdates = false;
  int32_t updates = 0;
  static ooClassRegistration sClass;
};

class ooTestStream : public ODataStream {
 public:
  static CZuzRecordMember* InitMetaClass(CZuzRecordMember* members, uint32_t classId);
  static void Register();
  static void New(CZuzSwizzlerBase& result);
  uint32_t GetClassID() const override;
  CZuzRecordMember* GetMetaClass() const override;
  bool IsInstanceOf(int32_t classId) override;
  OPlayReference* CreatePlay(ooObj* data) override;
  bool AcceptsData(int32_t classId, int32_t objectId, CTimecode& time) override;

  bool overlap = true;
  bool countOnlyUpdates = false;
  static ooClassRegistration sClass;
};

// Registers the classes above (after the object layer's).
void ooRegisterTestPlayClasses();

// A new object of the class, held by the answer (in no database).
template <class T>
TZuzSwizzler<T> ooMakePlayObject(int32_t classId) {
  return TZuzSwizzler<T>(dynamic_cast<T*>(ooObj::CreateHeld(classId)));
}

// A timecode `frames` frames after 00:00:00:00, and back.
CTimecode ooFrames(int32_t frames, frame_type_t type = kFrameType30);
int32_t ooFrameCount(const CTimecode& time);

// The fixture of the play and stream tests.
class ooPlayTest : public ooDatabaseTest {
 protected:
  void SetUp() override;
  // Ends the owner-parent cycles of the unstored streams made by Stream.
  void TearDown() override;
  // A data item (not stored) of the format and length in frames.
  TZuzSwizzler<ooTestDataFile> Data(int32_t res, int32_t drop, int32_t length);
  TZuzSwizzler<ooTestStream> Stream(bool overlap = true);
  // A test play of `length` frames at `start`, added without checks.
  ooTestPlay* Add(ODataStream* stream, int32_t start, int32_t length, bool overlap = true);

 private:
  std::vector<TZuzSwizzler<ooTestStream>> mStreams;
};
