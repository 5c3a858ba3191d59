// Test doubles of data items, plays and streams.
#include "ooTestPlays.h"

#include "ooClassRegistration.h"
#include "ooMemberKinds.h"
#include "ooObjectCache.h"

#include "MessageAction.h"
#include "ZuzMember.h"
#include "ZuzRecordMember.h"

#include <string>

// ---- ooTestDataFile ------------------------------------------------------------------------------

ooClassRegistration ooTestDataFile::sClass(kODataFileClassId, kOIconElementClassId, "ooTestDataFile",
                                           "Test Data File", ooTestDataFile::New);

// Builds the member chain from the most derived class down to the base. The members a subclass
// passes in are joined to this class's own four, and the whole chain goes on to OIconElement. The
// class id is handed through unchanged, so when ooTestStill is registered this runs with the
// still's id, not kODataFileClassId.
CZuzRecordMember* ooTestDataFile::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  // The upper 16 bits of the id repeat the member kind given first: kind 0x5AC0, id 0x5AC07550.
  // Keep the two in step when adding a member, and keep ids distinct.
  CZuzMember* own =
      CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooTestDataFile, resolution), 0x5AC07550, "Resolution");
  ooAppendMember(
      own, CZuzMember::Create(0x5AC0, ZUZ_FIELD_OFFSET(ooTestDataFile, dropType), 0x5AC07551, "Drop Type"));
  ooAppendMember(own, new ooTimecodeMember(ZUZ_FIELD_OFFSET(ooTestDataFile, start), 0xF0C07552, "Start"));
  ooAppendMember(own, new ooTimecodeMember(ZUZ_FIELD_OFFSET(ooTestDataFile, length), 0xF0C07553, "Length"));
  return sClass.Finish(OIconElement::InitMetaClass(ooChainMembers(own, members), classId), classId);
}

// Null because no subclass adds members here. GetMetaClass hands out the table stored by this
// call.
void ooTestDataFile::Register() { sClass.table = InitMetaClass(nullptr, kODataFileClassId); }

void ooTestDataFile::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestDataFile()); }

uint32_t ooTestDataFile::GetClassID() const { return kODataFileClassId; }

CZuzRecordMember* ooTestDataFile::GetMetaClass() const { return sClass.table; }

bool ooTestDataFile::IsInstanceOf(int32_t classId) {
  return classId == kODataFileClassId || OIconElement::IsInstanceOf(classId);
}

// Refills the one embedded record from the plain fields on each call. The pointer is borrowed from
// this object, a later call overwrites what it shows, and values a caller sets on these four
// properties don't reach the fields.
CDuration* ooTestDataFile::GetDurationRecord() {
  mRecord.SetResolution(resolution_t(resolution));
  mRecord.SetDropType(drop_nondrop_t(dropType));
  mRecord.SetStartTime(start);
  mRecord.SetDuration(length);
  return &mRecord;
}

// Only resolutions are compared; a differing drop type still counts as compatible. The call is
// counted before the null check, so a missing partner, which is compatible, is counted too. An
// error message goes out only on a mismatch with report set.
bool ooTestDataFile::IsCompatible(ODataFace* other, bool report) {
  ++compatibleCalls;
  if (!other || other->GetResolution() == GetResolution()) return true;
  if (report) {
    const std::u16string text =
        path + u" and " + std::u16string(other->GetFilePath().c_str()) + u" are different resolution.";
    CMessageAction::Error(nullptr, text.c_str());
  }
  return false;
}

// Resolution 1 selects 25 frames, any other value 30. Callers count frames from zero while
// SetTotalFrame gets one more: Set(1, 0, 100, 0) passes 101 for the length and 1 for the start.
void ooTestDataFile::Set(int32_t res, int32_t drop, int32_t lengthFrames, int32_t startFrames) {
  resolution = res;
  dropType = drop;
  const frame_type_t type = res == 1 ? kFrameType25 : kFrameType30;
  start.SetTotalFrame(startFrames + 1, type);
  length.SetTotalFrame(lengthFrames + 1, type);
}

// ---- ooTestStill ----------------------------------------------------------------------------------

ooClassRegistration ooTestStill::sClass(kOStillClassId, kODataFileClassId, "ooTestStill", "Test Still",
                                        ooTestStill::New);

// Adds no members of its own, so a still carries the data file's four.
CZuzRecordMember* ooTestStill::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ooTestDataFile::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooTestStill::Register() { sClass.table = InitMetaClass(nullptr, kOStillClassId); }

void ooTestStill::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestStill()); }

uint32_t ooTestStill::GetClassID() const { return kOStillClassId; }

CZuzRecordMember* ooTestStill::GetMetaClass() const { return sClass.table; }

bool ooTestStill::IsInstanceOf(int32_t classId) {
  return classId == kOStillClassId || ooTestDataFile::IsInstanceOf(classId);
}

// ---- ooTestPlay -----------------------------------------------------------------------------------

ooClassRegistration ooTestPlay::sClass(kTestPlayClassId, kOPlayReferenceClassId, "ooTestPlay", "Test Play",
                                       ooTestPlay::New);

CZuzRecordMember* ooTestPlay::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(OPlayReference::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooTestPlay::Register() { sClass.table = InitMetaClass(nullptr, kTestPlayClassId); }

void ooTestPlay::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestPlay()); }

uint32_t ooTestPlay::GetClassID() const { return kTestPlayClassId; }

CZuzRecordMember* ooTestPlay::GetMetaClass() const { return sClass.table; }

bool ooTestPlay::IsInstanceOf(int32_t classId) {
  return classId == kTestPlayClassId || OPlayReference::IsInstanceOf(classId);
}

// Counts each call, even when countOnlyUpdates keeps the base class from recalculating.
void ooTestPlay::UpdateDuration() {
  ++updates;
  if (!countOnlyUpdates) OPlayReference::UpdateDuration();
}

// ---- ooTestStream ---------------------------------------------------------------------------------

ooClassRegistration ooTestStream::sClass(kTestStreamClassId, kODataStreamClassId, "ooTestStream",
                                         "Test Stream", ooTestStream::New);

CZuzRecordMember* ooTestStream::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return sClass.Finish(ODataStream::InitMetaClass(ooChainMembers(nullptr, members), classId), classId);
}

void ooTestStream::Register() { sClass.table = InitMetaClass(nullptr, kTestStreamClassId); }

void ooTestStream::New(CZuzSwizzlerBase& result) { result.AssignObject(new ooTestStream()); }

uint32_t ooTestStream::GetClassID() const { return kTestStreamClassId; }

CZuzRecordMember* ooTestStream::GetMetaClass() const { return sClass.table; }

bool ooTestStream::IsInstanceOf(int32_t classId) {
  return classId == kTestStreamClassId || ODataStream::IsInstanceOf(classId);
}

// The new play takes over the stream's test settings. The object passed in is ignored and no
// parent is set here. Answers null when the factory's object isn't an ooTestPlay.
OPlayReference* ooTestStream::CreatePlay(ooObj*) {
  auto* play = dynamic_cast<ooTestPlay*>(ooObj::CreateHeld(kTestPlayClassId));
  if (play) {
    play->overlap = overlap;
    play->countOnlyUpdates = countOnlyUpdates;
  }
  return play;
}

// Accepts everything and leaves the timecode as it was.
bool ooTestStream::AcceptsData(int32_t, int32_t, CTimecode&) { return true; }

// Runs before each test but registers once. The stream class is registered last, so finding it
// complete stands for all four; keep it last when adding a class.
void ooRegisterTestPlayClasses() {
  if (ooTestStream::sClass.IsMade() && ooTestStream::sClass.table &&
      CZuzMetaClassBase::IsRegistered(kTestStreamClassId))
    return;
  ooTestStill::Register();
  ooTestDataFile::Register();
  ooTestPlay::Register();
  ooTestStream::Register();
}

// Frame 0 becomes total frame 1; ooFrameCount takes the one off again, so 25 goes in as 26 and
// reads back as 25.
CTimecode ooFrames(int32_t frames, frame_type_t type) {
  CTimecode t;
  t.SetTotalFrame(frames + 1, type);
  return t;
}

int32_t ooFrameCount(const CTimecode& time) { return time.GetTotalFrame() - 1; }

void ooPlayTest::SetUp() {
  ooDatabaseTest::SetUp();
  ooRegisterTestPlayClasses();
}

// Plays are detached from their parents before the streams are let go, because a stream and its
// plays can otherwise keep each other alive. This has to happen before the base fixture takes down
// its environment.
void ooPlayTest::TearDown() {
  for (auto& stream : mStreams)
    for (int32_t i = 0; i < stream->GetCount(); ++i)
      if (ooObj* play = stream->GetObjectAt(i)) play->SetParent(nullptr);
  mStreams.clear();
  ooDatabaseTest::TearDown();
}

TZuzSwizzler<ooTestDataFile> ooPlayTest::Data(int32_t res, int32_t drop, int32_t length) {
  auto data = ooMakePlayObject<ooTestDataFile>(kODataFileClassId);
  data->Set(res, drop, length);
  return data;
}

TZuzSwizzler<ooTestStream> ooPlayTest::Stream(bool overlap) {
  auto stream = ooMakePlayObject<ooTestStream>(kTestStreamClassId);
  stream->overlap = overlap;
  // Only streams outside a database are remembered for TearDown to take apart.
  if (!stream->GetDatabase()) mStreams.push_back(stream);
  return stream;
}

// Overlap, length and start are set before AddPlay, so the stream sees the finished play: start 50
// and length 100 go in as totals 51 and 101. The returned pointer is borrowed; the local holder
// ends here and the play lives on through the stream that took it. Unlike CreatePlay, this doesn't
// copy the stream's countOnlyUpdates.
ooTestPlay* ooPlayTest::Add(ODataStream* stream, int32_t start, int32_t length, bool overlap) {
  auto play = ooMakePlayObject<ooTestPlay>(kTestPlayClassId);
  play->overlap = overlap;
  play->SetDuration(ooFrames(length), false);
  play->SetStartTimeToVideo(ooFrames(start), false);
  EXPECT_TRUE(stream->AddPlay(play.Get(), false, false));
  return play.Get();
}
