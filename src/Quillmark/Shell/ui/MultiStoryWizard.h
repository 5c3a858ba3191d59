// The multi-story wizard: when a video track whose scenes have story
// scenes is dropped onto the scenario, it asks, scene by scene, which
// version each scene plays. One page for each scene with story scenes
// (the scene, then its story scenes), then a final page listing the
// version of every scene. The result is one choice per scene of the track
// (0 the scene itself, k its story scene on story stream k), read after
// Finish. It answers the ask-the-user service's story selection.
#pragma once

#include <QWizard>
#include <QWizardPage>

#include <cstdint>
#include <vector>

#include "AskUser.h"
#include "OAction.h"
#include "ZuzSwizzler.h"

class OScene;
class OTrack;
class QListWidget;
class QPlainTextEdit;

// The choices of the wizard and the track they are for.
struct SMultiStorySelection {
  TZuzSwizzler<OTrack> track;
  dmStorySelection choices;
};

class CMultiStoryWizardPropertyPage : public QWizardPage {
 public:
  static constexpr int32_t kPageWidth = 420, kPageHeight = 260;

  explicit CMultiStoryWizardPropertyPage(QWidget* parent = nullptr);

  void SetSelection(SMultiStorySelection* selection) { mSelection = selection; }
  SMultiStorySelection* GetSelection() const { return mSelection; }

  // Shows the record in the controls.
  virtual void FillPage() {}
  // Writes the controls into the record.
  virtual void StorePage() {}

  // "Next" stores the page (the wizard fills it whenever it becomes the
  // current page, going back too).
  bool validatePage() override;

 private:
  SMultiStorySelection* mSelection = nullptr;
};

// A scene's page: its versions in list 2539, the stored choice selected.
class CMultiStoryWizardStep1 : public CMultiStoryWizardPropertyPage {
 public:
  static constexpr int32_t kListId = 2539;

  explicit CMultiStoryWizardStep1(QWidget* parent = nullptr);
  ~CMultiStoryWizardStep1() override;

  void SetScene(OScene* scene);
  OScene* GetScene() const;
  QListWidget* GetList() const { return mList; }

  void FillPage() override;
  // The selected entry's choice becomes the scene's; no selection keeps it.
  void StorePage() override;

 private:
  TZuzSwizzler<OScene> mScene;
  QListWidget* mList;
};

// The last page: one line for each scene of the track in edit 2515.
class CMultiStoryWizardFinish : public CMultiStoryWizardPropertyPage {
 public:
  static constexpr int32_t kEditId = 2515;

  explicit CMultiStoryWizardFinish(QWidget* parent = nullptr);
  ~CMultiStoryWizardFinish() override;

  void SetTrack(OTrack* track);
  QPlainTextEdit* GetEdit() const { return mEdit; }

  void FillPage() override;

 private:
  TZuzSwizzler<OTrack> mTrack;
  QPlainTextEdit* mEdit;
};

class CMultiStoryWizard : public QWizard {
 public:
  // What DoModal answers: the wizard finished, or not.
  static constexpr int kFinishResult = 12325, kCancelResult = 2;

  explicit CMultiStoryWizard(QWidget* parent = nullptr);
  ~CMultiStoryWizard() override;

  // One choice 0 for each scene of the track; a page for each scene with
  // story scenes, then the final page, when there is any such scene.
  void Init(OTrack* track);
  const dmStorySelection& GetSelection() const { return mSelection.choices; }
  const std::vector<CMultiStoryWizardStep1*>& GetScenePages() const { return mPages; }
  CMultiStoryWizardFinish* GetFinishPage() const { return mFinish; }

  // Runs the wizard modally: kFinishResult when the user finished it. A
  // track without story scenes has nothing to ask: kCancelResult at once.
  int DoModal();

 private:
  std::vector<CMultiStoryWizardStep1*> mPages;
  CMultiStoryWizardFinish* mFinish = nullptr;
  SMultiStorySelection mSelection;
};

// Answers the story selection of the ask-the-user service with the
// wizard (on the user-interface thread, for a question whose subject is
// the track) and hands every other question to the answerer it replaced.
class CMultiStoryAnswerer : public IAskUserAnswerer {
 public:
  explicit CMultiStoryAnswerer(IAskUserAnswerer* next) : mNext(next) {}
  bool Answer(SAskUserQuestion& question) override;

 private:
  IAskUserAnswerer* mNext;
};

// The wizard in front of the answerer installed when it is made, for its
// life (the program keeps one while it runs, over its windows' answerer);
// the answerer it replaced is installed again when it goes.
class CMultiStoryAnswering {
 public:
  CMultiStoryAnswering();
  ~CMultiStoryAnswering();
  CMultiStoryAnswering(const CMultiStoryAnswering&) = delete;
  CMultiStoryAnswering& operator=(const CMultiStoryAnswering&) = delete;

 private:
  IAskUserAnswerer* mPrevious;
  CMultiStoryAnswerer mAnswerer;
};
