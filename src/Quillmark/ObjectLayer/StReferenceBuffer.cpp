// Link restoring at the end of a paste, template or import.
#include "StReferenceBuffer.h"

#include "ODataStream.h"
#include "OElement.h"
#include "ooDataModelFaces.h"
#include "ooElementRenameMap.h"
#include "ooList.h"
#include "ooObj.h"
#include "ooObjectCache.h"
#include "ooReferenceLink.h"

#include "MString.h"
#include "ScopeLocks.h"

#include <cassert>

namespace {
// Collects reference links while a scope is open and resolves them when it is destroyed. The
// constructor publishes the scope through this pointer, GetCurrent hands it out, and AddLink
// queues links on it. The destructor restores them in order, commits at intervals, and notes the
// tracks whose first play was among the owners. Those tracks are converted only after the last
// link is restored; then the pointer and the element-rename map are cleared.
StReferenceBuffer* sCurrent = nullptr;
// A commit of the owner's database after every this many links.
constexpr size_t kLinksPerCommit = 100;
}  // namespace

struct StReferenceBuffer::SavedLink {
  SavedLink(ooObj* owner, uint32_t id, std::u16string_view name) : link(owner, id, name), owner(owner) {}
  ooReferenceLink link;
  TZuzSwizzler<CZuzPersistBase> owner;
};

StReferenceBuffer::StReferenceBuffer(bool quiet, message_action_t target) : mQuiet(quiet), mTarget(target) {
  assert(!sCurrent && "link-restoring scopes do not nest");
  sCurrent = this;
}

StReferenceBuffer* StReferenceBuffer::GetCurrent() { return sCurrent; }

void StReferenceBuffer::AddLink(ooObj* owner, uint32_t id, std::u16string_view name) {
  mLinks.push_back(std::make_unique<SavedLink>(owner, id, name));
}

// A play counts only if it lies under a track and is the very first play of that track's picture
// stream; later plays give null.
ooObj* StReferenceBuffer::TrackStartedBy(ooObj* owner) {
  if (!owner || !owner->IsInstanceOf(kOTrackPlayClassId)) return nullptr;
  ooObj* track = owner->FindParentOfClass(kOTrackClassId);
  auto* face = ooFaceOf<OTrackFace>(track, kOTrackClassId);
  if (!face) return nullptr;
  auto* stream = dynamic_cast<ODataStream*>(face->GetPictureStream());
  if (!stream || stream->GetFirstPlay() != owner) return nullptr;
  return track;
}

StReferenceBuffer::~StReferenceBuffer() {
  std::vector<TZuzSwizzler<CZuzPersistBase>> tracks;
  for (size_t i = 0; i < mLinks.size(); ++i) {
    SavedLink& saved = *mLinks[i];
    auto* owner = dynamic_cast<ooObj*>(saved.owner.Get());
    if (!mQuiet && owner && owner->IsInstanceOf(kOElementClassId)) {
      char16_t name[256] = {};
      if (auto* element = dynamic_cast<OElement*>(owner)) element->GetName(name);
      MString text;
      text.Format(u"Restoring Link %s  ->  %s", name, saved.link.GetName());
      CMessageAction::Inform(nullptr, text.c_str(), mTarget);
    }
    if (ooObj* track = TrackStartedBy(owner)) {
      bool noted = false;
      // Several links can belong to the same first play, so the track is noted once and converted
      // once.
      for (const auto& held : tracks) noted = noted || held.Get() == track;
      if (!noted) tracks.emplace_back(track);
    }
    if (!saved.link.Restore(mQuiet)) {
      MString text;
      text.Format(u"Referenced Data(%s) not found.", saved.link.GetName());
      CMessageAction::Warning(nullptr, text.c_str(), mTarget);
    }
    // Must be read before the reset below, which drops the saved link's hold on the owner.
    CZuzDatabaseBase* database = owner ? owner->GetDatabase() : nullptr;
    mLinks[i].reset();
    // Commits after links 100, 200 and so on: with 250 links this happens at i = 99 and i = 199,
    // and the last 50 get no commit here.
    if ((i + 1) % kLinksPerCommit == 0) ooObj::CommitDatabase(database);
  }
  for (const auto& held : tracks) {
    auto* track = dynamic_cast<ooObj*>(held.Get());
    if (auto* face = ooFaceOf<OTrackFace>(track, kOTrackClassId); face && face->GetDropType() == 1)
      face->ConvertToDropFrame();
  }
  sCurrent = nullptr;
  if (ooElementRenameMap* map = ooElementRenameMap::Get()) map->Empty();
  StGlobalLock lock;
  // Released by hand while the lock is held: `lock` is declared after `tracks` and would be gone
  // before the vector's own destruction.
  tracks.clear();
  mLinks.clear();
}
