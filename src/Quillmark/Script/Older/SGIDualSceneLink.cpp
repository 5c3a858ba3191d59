// The dual-scene link of an older workstation script.
#include "SGIDualSceneLink.h"

#include <cstdint>
#include <string_view>

#include "MElement.h"
#include "MString.h"
#include "MessageAction.h"
#include "OAction.h"
#include "OCell.h"
#include "OScenario.h"
#include "OScene.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "SGIConversionServices.h"
#include "ZuzSwizzler.h"

namespace {

// Where a dual-scene name points: its parent name (empty for the video
// manager), the scope code its scene has in the script, the scene domain
// of the link, and the scene's own name.
struct SDualSceneName {
  std::u16string_view parent;
  int32_t scope = 0;
  int32_t domain = 0;
  std::u16string_view scene;
};

// False for a name that does not have the form.
bool SplitDualSceneName(std::u16string_view name, SDualSceneName& split) {
  const size_t first = name.find(u'.');
  if (first == std::u16string_view::npos) return false;
  const std::u16string_view lead = name.substr(0, first);
  std::u16string_view rest = name.substr(first + 1);
  if (lead == std::u16string_view(u"VM")) {
    split = {std::u16string_view(), 1, kDomainVMGMenu, rest};
  } else {
    const size_t second = rest.find(u'.');
    if (second == std::u16string_view::npos) return false;
    const std::u16string_view domain = rest.substr(0, second);
    if (domain == std::u16string_view(u"title"))
      split = {lead, 3, kDomainTitle, rest.substr(second + 1)};
    else if (domain == std::u16string_view(u"menu"))
      split = {lead, 5, kDomainVTSMenu, rest.substr(second + 1)};
    else
      return false;
  }
  return !split.scene.empty();
}

}  // namespace

bool LinkDualScene(OScenario* scenario, const MString& name) {
  if (name.IsEmpty()) return true;
  CMessageAction::Inform(nullptr, u"Linking Dual Scene", kMessageTargetImport);
  OVideoMgr* videoManager = scenario ? scenario->GetVideoManager() : nullptr;
  SDualSceneName split;
  if (!videoManager || !SplitDualSceneName(name.view(), split)) return false;
  ooObj* space = videoManager;
  if (split.scope != 1) {
    space = scenario->FindVTS(MString(split.parent));
    if (!space) {
      // Linked without its title set the scene would have no video space
      // on the disc.
      MString text;
      text.Format(u"DualScene(%s): no title set %s.", name, split.parent);
      CMessageAction::Error(nullptr, text, kMessageTargetImport);
      return false;
    }
  }
  MString key;
  MakeElementKey(key, MString(split.scene), MString(split.parent), split.scope);
  const TZuzSwizzler<ooObj> scene(FindConvertedObjectByKey(videoManager->GetDatabase(), key, kOSceneClassId));
  if (!scene) return false;
  if (scene->HasDependentOfClass(kOCellClassId) || scene->HasDependentOfClass(kOCellBlockClassId))
    videoManager->SetDualScene(split.domain, space, scene.Get());
  return true;
}
