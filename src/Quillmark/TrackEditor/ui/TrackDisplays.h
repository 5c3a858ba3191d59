// The object displays of the track editor: the items of its views, each
// holding one data-model object and its small picture.
//
// CTrackDisplay shows a track or track folder (class 180) with the icon of
// the track's first scene. CSceneDisplay shows a scene (class 170) and
// keeps a display for each of its angle scenes and story scenes that a row
// asked for; another scene given to it deletes them. CAngleSceneDisplay
// and CStorySceneDisplay show those (a story scene's picture is made again
// when its time changes). CReferenceDisplay shows a play (class 130) with
// the icon of its data, when that icon has a width and a height.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ObjectDisplay.h"

class OIcon;

// A story scene's time changed.
inline constexpr uint32_t kMessageStorySceneTimeChanged = 0xF0C015D7;

class CTrackDisplay : public CObjectDisplay {
 public:
  explicit CTrackDisplay(CObjectInterface* view) : CObjectDisplay(view) {}

  // Only another object that is a track or a track folder is taken.
  void SetObject(CPropertyObject* object) override;
  // The track's first scene, whose icon is the track's; none for a
  // folder.
  OIconElement* GetIconElement() override;
  bool HasIcon() override;
};

class CAngleSceneDisplay;
class CStorySceneDisplay;

class CSceneDisplay : public CObjectDisplay {
 public:
  explicit CSceneDisplay(CObjectInterface* view);
  ~CSceneDisplay() override;

  // Only another scene is taken; the angle and story displays go first.
  void SetObject(CPropertyObject* object) override;
  // The icon changed: the picture is dropped (made again when asked).
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

  // The display of the scene's angle scene on the angle stream of that
  // number (made on first use, then the same); null when it has none.
  CAngleSceneDisplay* GetAngleSceneDisplay(int32_t angleNumber);
  // The same for the story scene of that story stream.
  CStorySceneDisplay* GetStorySceneDisplay(int32_t storyNumber);
  size_t GetAngleSceneDisplayCount() const { return mAngleScenes.size(); }
  size_t GetStorySceneDisplayCount() const { return mStoryScenes.size(); }

 private:
  std::vector<std::unique_ptr<CAngleSceneDisplay>> mAngleScenes;
  std::vector<std::unique_ptr<CStorySceneDisplay>> mStoryScenes;
};

class CAngleSceneDisplay : public CObjectDisplay {
 public:
  explicit CAngleSceneDisplay(CObjectInterface* view) : CObjectDisplay(view) {}
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CStorySceneDisplay : public CObjectDisplay {
 public:
  explicit CStorySceneDisplay(CObjectInterface* view) : CObjectDisplay(view) {}
  // The scene's time changed: the picture is dropped.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};

class CReferenceDisplay : public CObjectDisplay {
 public:
  explicit CReferenceDisplay(CObjectInterface* view) : CObjectDisplay(view) {}

  // Only another object that is a play is taken (held and heard, without a
  // data list).
  void SetObject(CPropertyObject* object) override;
  // The icon of the play's data.
  OIcon* GetIconObject() override;
  // That icon has a width and a height.
  bool HasIcon() override;
  // A picture only from an icon with a width and a height.
  void ReallyRefreshImage() override;
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};
