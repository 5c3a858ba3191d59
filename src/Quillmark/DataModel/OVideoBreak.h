// OVideoBreak (96): a chapter break of a video asset, a time that may mark
// a scene too, with a comment. The time is stored as a non-drop timecode in
// the video's frame type; in a drop-frame video it is shown and entered as
// its drop-frame reading counted from the video's start. The break keeps
// its time inside its video: never before the start, never on another
// break's time.
#pragma once

#include "dmPersistentClass.h"

#include "OTimecode.h"

#include "MString.h"
#include "Timecode.h"

#include <cstdint>

class OVideo;

inline constexpr int32_t kOVideoBreakClassId = 96;
inline constexpr uint32_t kOVideoBreakSceneId = 0x52C02580;
inline constexpr uint32_t kOVideoBreakCommentId = 0xB4C0258A;

class OVideoBreak : public OTimecode {
  DM_PERSISTENT_CLASS(OVideoBreak);
  DM_PROPERTY_INTERFACE();

 public:
  // Each true when the stored value changed (then the hook ran, the member
  // was notified and marked). A comment keeps its first 255 characters.
  virtual bool SetScene(bool scene);
  virtual bool SetComment(const MString& text);
  virtual uint8_t ValidateScene(uint8_t flag) { return flag; }
  virtual MString ValidateComment(const MString& text) { return text; }
  virtual void SceneChanged() {}
  virtual void CommentChanged() {}
  virtual bool IsScene() { return mScene != 0; }
  virtual MString GetComment();

  // The video asset that holds the break (through its list), or null.
  OVideo* GetVideo();
  // Only the first chapter break of a place holder (the one at its start)
  // may be moved by hand.
  bool CanModifyTime();

  // A time before the video's start or on another break of the video
  // answers the stored time, so the setter changes nothing.
  CTimecode ConvertTime(const CTimecode& time) override;
  // The display form: in a drop-frame video the drop-frame reading
  // relative to the video's start, else the stored time.
  bool SetTime(const CTimecode& time) override;
  CTimecode GetTime() override;

 private:
  uint8_t mScene = 1;
  char16_t mComment[256] = {};
};
