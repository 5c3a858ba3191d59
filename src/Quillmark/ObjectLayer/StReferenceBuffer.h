// StReferenceBuffer: the link-restoring scope of a paste, a template
// insertion or a script import. While it is current, the reference entries
// that paste reference lines save a link (owner, member id, element name)
// instead of pointing the reference; when the scope ends it finds each named
// element, links it, reports what it did on the scope's message target, and
// converts the tracks whose first picture play was pasted to drop-frame
// timecode where their drop type asks. Scopes do not nest.
#pragma once

#include "MessageAction.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

class ooObj;
class ooReferenceLink;

class StReferenceBuffer {
 public:
  // Becomes the current scope (a debug assertion fails when one already
  // is).
  StReferenceBuffer(bool quiet, message_action_t target);
  StReferenceBuffer(const StReferenceBuffer&) = delete;
  StReferenceBuffer& operator=(const StReferenceBuffer&) = delete;
  // Restores the saved links in the order saved and ends the scope.
  ~StReferenceBuffer();

  // The current scope, or null.
  static StReferenceBuffer* GetCurrent();

  // Saves a link for the reference `id` of the owner to the element named
  // `name`.
  void AddLink(ooObj* owner, uint32_t id, std::u16string_view name);
  bool IsQuiet() const { return mQuiet; }

 private:
  struct SavedLink;
  // The track whose picture stream's first play is the owner (a play on a
  // track), or null.
  static ooObj* TrackStartedBy(ooObj* owner);

  std::vector<std::unique_ptr<SavedLink>> mLinks;
  bool mQuiet;
  message_action_t mTarget;
};
