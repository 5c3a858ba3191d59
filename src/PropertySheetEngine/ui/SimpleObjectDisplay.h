// CSimpleObjectDisplay: an item of an object view that also owns a picture
// of its object, extracted once by a task (CObjectDisplayThread) and handed
// to the owning view when ready. Derived displays do the extraction in
// ReallyRefreshImage and say in HasIcon whether it may run inline.
#pragma once

#include <atomic>
#include <cstdint>

#include "Broadcaster.h"
#include "ObjectInterface.h"

class CImage;

// The task type of a display's picture extraction.
inline constexpr int32_t kObjectDisplayTaskType = 9076;

class CSimpleObjectDisplay : public CObjectInterfaceReference, public LBroadcaster {
 public:
  explicit CSimpleObjectDisplay(CObjectInterface* view);
  // Detaches from a task still working for it, then deletes the picture.
  ~CSimpleObjectDisplay() override;

  void RunFromThread() override;
  // Derived displays extract the picture here and store it (SetImage).
  virtual void ReallyRefreshImage();
  // True: the extraction runs inline rather than on a worker.
  virtual bool HasIcon();

  // Deletes the picture and allows a new extraction.
  void ResetImage();
  // Starts an extraction unless there is a picture, the extractions have
  // reached the limit, or a task is working for the display already.
  void RefreshImage();
  CImage* GetImage();
  CImage* JustGetImage() const { return mImage.load(); }
  int32_t GetExtractionCount() const { return mStarted; }

 protected:
  // Takes ownership; replaces and deletes a picture held before.
  void SetImage(CImage* image);

 private:
  // Stored by the extraction task's thread, read by the drawing one.
  std::atomic<CImage*> mImage{nullptr};
  uint8_t mStarted = 0;
  uint8_t mLimit = 1;
};

class CObjectDisplayThread : public CObjectInterfaceReferenceThread {
 public:
  explicit CObjectDisplayThread(CSimpleObjectDisplay* display);
};
