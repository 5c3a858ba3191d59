// The track editor's object displays: see TrackDisplays.h.
#include "TrackDisplays.h"

#include "OScene.h"
#include "OTrack.h"
#include "OVideoScene.h"

#include "OIcon.h"
#include "OPlayReference.h"
#include "ooObj.h"

namespace {

// Ties data-model objects to the pictures shown for them. The track, scene and play displays check
// the class id of what SetObject is given before holding it, and refuse the object they already
// hold. Pictures come from the held object's icon, and a message that the icon or a story scene's
// time changed drops the picture. A scene display also owns child displays for its angle and story
// scenes, made by FindOrMake at the first request and deleted when another scene is set.
constexpr int32_t kDisplayTrackAbstractClassId = 180;
constexpr int32_t kDisplaySceneClassId = 170;
constexpr int32_t kDisplayPlayClassId = 130;

// Null is refused as well, so a display cannot be emptied through a SetObject that asks here.
bool Takes(CObjectReference* display, CPropertyObject* object, int32_t classId) {
  auto* data = dynamic_cast<ooObj*>(object);
  return object && object != display->GetObjectW() && data && data->IsInstanceOf(classId);
}

// The icon has a width and a height; the element's own icon is read only
// when it is not empty, so that asking draws nothing.
OIcon* SizedIcon(OIconElement* element) {
  if (!element || !element->HasIcon()) return nullptr;
  OIcon* icon = element->GetIcon();
  // An icon with either side zero, such as 0 x 40, counts as no icon.
  return icon && icon->GetWidth() > 0 && icon->GetHeight() > 0 ? icon : nullptr;
}

// The picture is dropped and made again when asked for.
bool ResetOnIcon(CSimpleObjectDisplay* display, int32_t message) {
  if (uint32_t(message) != kOIconElementIconId) return false;
  display->ResetImage();
  return true;
}

// The search goes by scene, not by stream number, so two numbers that lead to the same scene share
// one display. The list holds unique_ptrs, so a returned display keeps its address when the vector
// grows.
template <class Display, class Scene>
Display* FindOrMake(std::vector<std::unique_ptr<Display>>& list, Scene* scene, CObjectInterface* view) {
  if (!scene) return nullptr;
  for (const std::unique_ptr<Display>& display : list)
    if (display->GetObjectW() == scene) return display.get();
  list.push_back(std::make_unique<Display>(view));
  list.back()->SetObject(scene);
  return list.back().get();
}

}  // namespace

void CTrackDisplay::SetObject(CPropertyObject* object) {
  if (Takes(this, object, kDisplayTrackAbstractClassId)) CObjectInterfaceReference::SetObject(object);
}

OIconElement* CTrackDisplay::GetIconElement() {
  auto* track = dynamic_cast<OTrack*>(GetObjectW());
  return track ? track->GetFirstScene() : nullptr;
}

bool CTrackDisplay::HasIcon() { return GetIconObject() != nullptr; }

CSceneDisplay::CSceneDisplay(CObjectInterface* view) : CObjectDisplay(view) {}

// Defined here, where the angle and story display classes are complete, as unique_ptr needs the
// full type to delete them.
CSceneDisplay::~CSceneDisplay() = default;

void CSceneDisplay::SetObject(CPropertyObject* object) {
  auto* data = dynamic_cast<ooObj*>(object);
  if (object == GetObjectW() || !data || !data->IsInstanceOf(kDisplaySceneClassId)) return;
  // Cleared only after the checks, so a refused object leaves the children alone. Display pointers
  // handed out earlier are invalid from here on.
  mAngleScenes.clear();
  mStoryScenes.clear();
  CObjectInterfaceReference::SetObject(object);
}

bool CSceneDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  return ResetOnIcon(this, message) || CObjectDisplay::Respond(message, notifier, value1, value2);
}

CAngleSceneDisplay* CSceneDisplay::GetAngleSceneDisplay(int32_t angleNumber) {
  auto* scene = dynamic_cast<OScene*>(GetObjectW());
  return FindOrMake(mAngleScenes, scene ? scene->GetAngleScene(angleNumber) : nullptr, GetParentInterface());
}

CStorySceneDisplay* CSceneDisplay::GetStorySceneDisplay(int32_t storyNumber) {
  auto* scene = dynamic_cast<OScene*>(GetObjectW());
  return FindOrMake(mStoryScenes, scene ? scene->GetStoryScene(storyNumber) : nullptr, GetParentInterface());
}

bool CAngleSceneDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  return ResetOnIcon(this, message) || CObjectDisplay::Respond(message, notifier, value1, value2);
}

bool CStorySceneDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  // The id 0xF0C015D7 is beyond the int32_t range and arrives as a negative number; the cast
  // restores the unsigned value.
  if (uint32_t(message) == kMessageStorySceneTimeChanged) {
    ResetImage();
    return true;
  }
  return LResponder::Respond(message, notifier, value1, value2);
}

void CReferenceDisplay::SetObject(CPropertyObject* object) {
  if (Takes(this, object, kDisplayPlayClassId)) CObjectReference::SetObject(object);
}

OIcon* CReferenceDisplay::GetIconObject() {
  auto* play = dynamic_cast<OPlayReference*>(GetObjectW());
  return play ? SizedIcon(dynamic_cast<OIconElement*>(play->GetData())) : nullptr;
}

bool CReferenceDisplay::HasIcon() { return GetIconObject() != nullptr; }

void CReferenceDisplay::ReallyRefreshImage() {
  // Without a usable icon SetImage is not called at all.
  if (OIcon* icon = GetIconObject()) SetImage(NewImageFromIcon(icon));
}

bool CReferenceDisplay::Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) {
  return ResetOnIcon(this, message) || CObjectDisplay::Respond(message, notifier, value1, value2);
}
