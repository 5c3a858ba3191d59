// CVideoFocus: the video play the video, angle and story rows of one track
// editor mark as focused. It follows the application-wide selection: when
// the first selected object is a video play (class 132) that play becomes
// the focus; when the focused play goes (1250) the focus is cleared. Every
// change is announced (83499, the focus) to the stream container.
#pragma once

#include "Broadcaster.h"
#include "ObjectReference.h"

#include <cstdint>

class OPlayReference;

// The focused video play changed (the focus).
inline constexpr int32_t kMessageVideoFocusChanged = 83499;

class CVideoFocus : public CObjectReference, public LBroadcaster {
 public:
  // Listens to the application-wide selection.
  CVideoFocus();
  ~CVideoFocus() override;

  // The play (or none) becomes the focus; 83499 is broadcast.
  void SetFocusPlay(OPlayReference* play);
  OPlayReference* GetFocusPlay() const;

  // 5801 from the selection: a first selected video play takes the focus.
  bool ListenToMessage(int32_t message, void* parameter) override;
  // 1250 from the focused play clears the focus.
  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;
};
