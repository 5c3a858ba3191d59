// CLayoutThread: the task that carries out a disc build. It owns the
// argument records the layout page prepared (any may be null) and runs
// their steps one after another, each as a task of its own: generation,
// then the layout with the optional 2054-byte conversion (after writing
// the pre-layout file list), then premastering. A step that ends non-zero
// (failed or cancelled) drops the later steps.
//
// Threads: RunSelf runs on the build's worker thread; the steps' 58900
// reaches ListenToMessage on the user-interface thread. The records, the
// step references and the last step status are shared under one mutex, and
// RunSelf sleeps on a condition variable that ListenToMessage and the
// destructor signal. The build's own 58900 and 58901 are sent on its worker
// thread as it ends; the owner deletes it after 58901, not from there.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "Broadcaster.h"
#include "LayoutSettings.h"
#include "QuillmarkThread.h"

class CBuildStepThread;
class GenFilesParams;
class MMorphaneArg;
class MOlvaneArg;
class SectoristParams;

class CLayoutThread : public CQuillmarkThread, public LListener {
 public:
  CLayoutThread(const SLayoutSettings& settings, GenFilesParams* generator, SectoristParams* layout,
                MMorphaneArg* converter, MOlvaneArg* premaster);
  // Deletes the loaders (layout, premastering, converter), unloading their
  // libraries, then the records left (generator, layout, converter,
  // premastering).
  ~CLayoutThread() override;

  // Starts the generation step at once unless its start is deferred;
  // always true.
  bool PrePlay() override;
  void RunSelf() override;
  // The live steps (generation, layout, premastering), then the build's
  // own gate; Continue in the opposite order.
  void Pause() override;
  void Continue() override;
  // 58900 of a step task: its result and the records it drops. True for
  // 58900 only.
  bool ListenToMessage(int32_t message, void* parameter) override;

  // The format file list (format_fslist.lst) in the target directory: 0,
  // or negative after telling the user "Can't open ..." (-1 for a missing
  // list, -errno for a file that cannot be opened).
  int WritePreLayoutList();

  int32_t GetLastStepStatus() const;
  // The page's settings as the build was started with them.
  const SLayoutSettings& GetSettings() const { return mSettings; }
  // How often RunSelf's loop woke (a test's count).
  int32_t GetWakeCount() const;

 private:
  // A step's task: none yet, running, or finished (never called again).
  struct StepTask {
    CBuildStepThread* task = nullptr;
    bool finished = false;
    bool IsEmpty() const { return !task && !finished; }
    bool IsLive() const { return task && !finished; }
  };

  void StartStep(StepTask& step, CBuildStepThread* task);
  void DiscardGenerator();
  void DiscardLayout();
  void DiscardPremaster();
  bool HasWork() const;

  SLayoutSettings mSettings;
  mutable std::mutex mMutex;
  std::condition_variable mChanged;
  uint64_t mChanges = 0;
  bool mClosing = false;
  std::unique_ptr<GenFilesParams> mGenerator;
  std::unique_ptr<SectoristParams> mLayout;
  std::unique_ptr<MMorphaneArg> mConverter;
  std::unique_ptr<MOlvaneArg> mPremaster;
  StepTask mGeneratorTask;
  StepTask mLayoutTask;
  StepTask mPremasterTask;
  int32_t mLastStatus = 0;
  int32_t mWakes = 0;
};
