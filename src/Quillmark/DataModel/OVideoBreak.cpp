// Chapter breaks: the member table, the scene flag and comment, the time
// kept inside the video and shown in its drop-frame reading, and the rows.
#include "OVideoBreak.h"

#include "OVideo.h"
#include "dmMemberChain.h"
#include "dmSetters.h"
#include "dmText.h"

#include "PropertyEntry.h"

#include "ZuzPersist.h"
#include "ZuzTypes.h"

// Stores a chapter break's scene flag and comment, and leaves the remaining members and rows to
// OTimecode. The parent video steers the time: its drop type decides whether SetTime and GetTime
// convert, and its start and other breaks decide what ConvertTime accepts. A break outside a video
// has its time taken and shown unconverted, and CanModifyTime refuses it.
ooClassRegistration OVideoBreak::sClass(kOVideoBreakClassId, kOTimecodeClassId, "OVideoBreak",
                                        "Chapter Break", OVideoBreak::New);

DM_DEFINE_PERSISTENT(OVideoBreak, OTimecode, kOVideoBreakClassId)

CZuzRecordMember* OVideoBreak::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  dmMemberChain own;
  // These ids are also the ones the setters pass on and the property switches test, so a member
  // needs the same id in all three places.
  own.Value(kZuzCharDataType, ZUZ_FIELD_OFFSET(OVideoBreak, mScene), kOVideoBreakSceneId, "Scene")
      .Value(kZuzUnicodeDataType, ZUZ_FIELD_OFFSET(OVideoBreak, mComment), kOVideoBreakCommentId, "Comment");
  return dmFinishMetaClass<OTimecode>(sClass, own.Take(), members, classId);
}

bool OVideoBreak::SetScene(bool scene) {
  return dmSetNumber(this, mScene, ValidateScene(scene ? 1 : 0), kOVideoBreakSceneId,
                     [this] { SceneChanged(); });
}

bool OVideoBreak::SetComment(const MString& text) {
  const MString valid = ValidateComment(text);
  // An unsuccessful store ends here, before the hook, the notification and the dirty mark. The
  // limit of 255 leaves room for the terminator in the 256-unit array.
  if (!dmStoreText(mComment, valid.c_str(), kdmTextLongest)) return false;
  CommentChanged();
  Notify(int32_t(kOVideoBreakCommentId), 0, 0);
  MakeDirty(kOVideoBreakCommentId);
  return true;
}

MString OVideoBreak::GetComment() { return dmReadText(mComment); }

OVideo* OVideoBreak::GetVideo() { return dynamic_cast<OVideo*>(FindParentOfClass(kOVideoClassId)); }

bool OVideoBreak::CanModifyTime() {
  OVideo* video = GetVideo();
  // Asking can change the video: IsFirstBreak goes through GetFirstChapterBreak, which adds a
  // break at the start time when a place holder has none there.
  return video && video->IsPlaceHolder() && video->IsFirstBreak(this);
}

CTimecode OVideoBreak::ConvertTime(const CTimecode& time) {
  const CTimecode converted = OTimecode::ConvertTime(time);
  // The lookup below would find this very break at its own time, so an unchanged time is answered
  // before it.
  if (converted == mTime) return mTime;
  OVideo* video = GetVideo();
  if (!video) return converted;
  // The start itself is allowed, as the comparison is strict. With a start of 01:00:00:00 and this
  // break at 01:00:10:00, a request for 00:59:59:00 gives back 01:00:10:00, while a free
  // 01:00:20:00 is accepted.
  if (converted < video->GetStartTime() || video->FindBreakAt(converted)) return mTime;
  return converted;
}

// Takes the display form. Code that already holds a stored time calls SetTimecode instead, as
// OVideo does, or a drop-frame video would have it converted twice.
bool OVideoBreak::SetTime(const CTimecode& time) {
  OVideo* video = GetVideo();
  if (!video || video->GetDropType() != kDropFrame) return SetTimecode(time);
  CTimecode stored;
  time.Drop2Nondrop(video->GetStartTime(), stored);
  return SetTimecode(stored);
}

// The inverse of SetTime. Drop-frame counting skips labels 00 and 01 each minute except every
// tenth, so with a start of zero, a stored 00:01:00:00 is shown as 00:01:00:02.
CTimecode OVideoBreak::GetTime() {
  const CTimecode stored = GetTimecode();
  OVideo* video = GetVideo();
  if (!video || video->GetDropType() != kDropFrame) return stored;
  CTimecode shown;
  stored.Nondrop2Drop(video->GetStartTime(), shown);
  return shown;
}

// ---- property rows ----------------------------------------------------------------

bool OVideoBreak::GetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVideoBreakSceneId:
      *static_cast<uint8_t*>(value) = mScene;
      return true;
    case kOVideoBreakCommentId:
      *static_cast<MString*>(value) = GetComment();
      return true;
    default:
      return OTimecode::GetPropertyValue(entry, id, value);
  }
}

bool OVideoBreak::SetPropertyValue(CPropertyEntry* entry, uint32_t id, void* value) {
  switch (id) {
    case kOVideoBreakSceneId:
      return SetScene(*static_cast<const uint8_t*>(value) != 0);
    case kOVideoBreakCommentId:
      return SetComment(*static_cast<const MString*>(value));
    default:
      return OTimecode::SetPropertyValue(entry, id, value);
  }
}

bool OVideoBreak::CanModify(CPropertyEntry* entry, uint32_t id) {
  switch (id) {
    case kOVideoBreakSceneId:
    case kOVideoBreakCommentId:
      return true;
    case kOTimecodeTimeId:
      return CanModifyTime();
    default:
      return OTimecode::CanModify(entry, id);
  }
}

bool OVideoBreak::CanShow(CPropertyEntry* entry, uint32_t id) { return OTimecode::CanShow(entry, id); }

void OVideoBreak::AddPropertyEntry(CPropertyEntry* group) {
  // The comment row goes in ahead of the inherited rows and the scene row after them. The base is
  // called even without a group, hence the two separate tests.
  if (group) group->AddEntry(this, kOVideoBreakCommentId, PropertyKind("text"), false);
  OTimecode::AddPropertyEntry(group);
  if (group) group->AddEntry(this, kOVideoBreakSceneId, PropertyKind("bool"), false);
}

void OVideoBreak::AddEnum(CPropertyEntry* entry) { OTimecode::AddEnum(entry); }
