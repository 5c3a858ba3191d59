// The multi-story wizard and its pages.
#include "MultiStoryWizard.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QThread>

#include "OScene.h"
#include "OTrack.h"
#include "StoryChoices.h"

namespace {

// Asks the user to pick a story for each scene of a track that has story scenes, and hands the
// picks back as the answer to a story question. CMultiStoryWizard owns one selection record, and
// its pages share it by pointer: FillPage reads it when a page becomes current, and StorePage
// writes to it when the page is left forward. CMultiStoryAnswerer runs the wizard for questions it
// can handle and passes the others on. CMultiStoryAnswering puts that answerer in place for as
// long as the object lives.
QString StoryQString(const MString& text) { return QString::fromUtf16(text.c_str()); }

void SetStoryControlId(QWidget* widget, int32_t id) {
  widget->setProperty("controlId", id);
  widget->setObjectName(QStringLiteral("ctl_%1").arg(id));
}

// The position of the scene among the track's scenes; -1 when it is none.
int32_t StoryScenePosition(OTrack* track, OScene* scene) {
  // The index counts all scenes that StoryTrackScenes returns, including those without a wizard
  // page, and the choices are indexed the same way.
  const std::vector<OScene*> scenes = StoryTrackScenes(track);
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i] == scene) return int32_t(i);
  return -1;
}

}  // namespace

CMultiStoryWizardPropertyPage::CMultiStoryWizardPropertyPage(QWidget* parent) : QWizardPage(parent) {
  setWindowTitle(QStringLiteral("Multi Story Wizard"));
  setFixedSize(kPageWidth, kPageHeight);
}

bool CMultiStoryWizardPropertyPage::validatePage() {
  // QWizard validates on Next and Finish but not on Back, so a row changed before going back is
  // dropped, and FillPage shows the stored choice on return.
  StorePage();
  return true;
}

CMultiStoryWizardStep1::CMultiStoryWizardStep1(QWidget* parent) : CMultiStoryWizardPropertyPage(parent) {
  auto* group = new QGroupBox(QStringLiteral("Step - Scene Selection"), this);
  group->setGeometry(8, 8, 404, 244);
  auto* label = new QLabel(QStringLiteral("Scene Name"), group);
  label->setGeometry(12, 24, 180, 18);
  mList = new QListWidget(group);
  SetStoryControlId(mList, kListId);
  mList->setGeometry(12, 46, 220, 186);
  auto* text = new QLabel(QStringLiteral("Select a scene which you want to use."), group);
  text->setGeometry(244, 46, 150, 80);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CMultiStoryWizardStep1::~CMultiStoryWizardStep1() = default;

void CMultiStoryWizardStep1::SetScene(OScene* scene) {
  if (mScene.Get() != scene) mScene = TZuzSwizzler<OScene>(scene);
}

OScene* CMultiStoryWizardStep1::GetScene() const { return mScene.Get(); }

void CMultiStoryWizardStep1::FillPage() {
  mList->clear();
  OScene* scene = mScene.Get();
  if (!scene) return;
  for (const MString& name : StoryEntryNames(scene)) mList->addItem(StoryQString(name));
  SMultiStorySelection* selection = GetSelection();
  const int32_t position = selection ? StoryScenePosition(selection->track.Get(), scene) : -1;
  // Without a record, or when the scene is not in the track, the choice is -1 and
  // StoryEntryOfChoice settles which row to select.
  const int32_t choice = position >= 0 ? dmStoryAt(&selection->choices, size_t(position)) : -1;
  mList->setCurrentRow(StoryEntryOfChoice(scene, choice));
}

void CMultiStoryWizardStep1::StorePage() {
  SMultiStorySelection* selection = GetSelection();
  OScene* scene = mScene.Get();
  const int32_t entry = mList->currentRow();
  // The current row is -1 when nothing is selected; the stored choice then stays as it was.
  if (!selection || !scene || entry < 0) return;
  const int32_t position = StoryScenePosition(selection->track.Get(), scene);
  // A list row is not itself the stored value: StoryChoiceOfEntry translates it, as
  // StoryEntryOfChoice does the other way in FillPage.
  const int32_t choice = StoryChoiceOfEntry(scene, entry);
  // A negative choice has to stop here, because the cast below would turn -1 into 65535.
  if (position < 0 || size_t(position) >= selection->choices.size() || choice < 0) return;
  selection->choices[size_t(position)] = uint16_t(choice);
}

CMultiStoryWizardFinish::CMultiStoryWizardFinish(QWidget* parent) : CMultiStoryWizardPropertyPage(parent) {
  auto* group = new QGroupBox(QStringLiteral("Finished!"), this);
  group->setGeometry(8, 8, 404, 244);
  mEdit = new QPlainTextEdit(group);
  SetStoryControlId(mEdit, kEditId);
  mEdit->setReadOnly(true);
  mEdit->setGeometry(12, 24, 380, 150);
  auto* text = new QLabel(
      QStringLiteral("We now have assembled all of the information we need to create multi story."), group);
  text->setGeometry(12, 184, 380, 48);
  text->setWordWrap(true);
  text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

CMultiStoryWizardFinish::~CMultiStoryWizardFinish() = default;

void CMultiStoryWizardFinish::SetTrack(OTrack* track) {
  if (mTrack.Get() != track) mTrack = TZuzSwizzler<OTrack>(track);
}

void CMultiStoryWizardFinish::FillPage() {
  SMultiStorySelection* selection = GetSelection();
  // The summary is built anew each time the page is shown, so it follows choices changed after
  // going back.
  mEdit->setPlainText(selection ? StoryQString(StorySummaryText(mTrack.Get(), selection->choices))
                                : QString());
}

CMultiStoryWizard::CMultiStoryWizard(QWidget* parent) : QWizard(parent) {
  setWindowTitle(QStringLiteral("Wizard"));
  setWizardStyle(QWizard::ClassicStyle);
  QObject::connect(this, &QWizard::currentIdChanged, this, [this](int id) {
    // The signal also comes with id -1 when there is no current page; page then returns null, and
    // so does the cast.
    if (auto* page = dynamic_cast<CMultiStoryWizardPropertyPage*>(this->page(id))) page->FillPage();
  });
}

CMultiStoryWizard::~CMultiStoryWizard() {
  // The pages go before the record they point to, and none becomes the
  // current page while they go.
  QObject::disconnect(this, &QWizard::currentIdChanged, this, nullptr);
  for (int id : pageIds()) {
    QWizardPage* page = this->page(id);
    // removePage takes the page out of the wizard without deleting it, so the delete is a separate
    // step. pageIds returned a list of its own, which the removals do not alter.
    removePage(id);
    delete page;
  }
}

void CMultiStoryWizard::Init(OTrack* track) {
  mSelection.track = TZuzSwizzler<OTrack>(track);
  // The choices must be filled before a page is shown, since StorePage changes existing entries
  // and never adds one.
  mSelection.choices = StoryInitialSelection(track);
  for (OScene* scene : StoryTrackScenes(track)) {
    // Skipped scenes still take up a position. If only the second of three scenes has story
    // scenes, the wizard has one scene page, and that page writes choices[1], not choices[0].
    if (!scene->HasStoryScenes()) continue;
    auto* page = new CMultiStoryWizardStep1;
    page->SetSelection(&mSelection);
    page->SetScene(scene);
    mPages.push_back(page);
    addPage(page);
  }
  // With no scene page there is no finish page either, and the null mFinish makes DoModal return
  // the cancel result without showing anything.
  if (mPages.empty()) return;
  mFinish = new CMultiStoryWizardFinish;
  mFinish->SetSelection(&mSelection);
  mFinish->SetTrack(track);
  addPage(mFinish);
}

int CMultiStoryWizard::DoModal() {
  if (!mFinish) return kCancelResult;
  return exec() == QDialog::Accepted ? kFinishResult : kCancelResult;
}

bool CMultiStoryAnswerer::Answer(SAskUserQuestion& question) {
  // The pointer form of any_cast gives null instead of throwing when the subject holds another
  // type.
  auto* const* track = std::any_cast<OTrack*>(&question.subject);
  // Widgets may be used only on the application's main thread, so a question asked from another
  // thread is passed on.
  const bool here =
      QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
  if (question.kind != kAskStorySelection || !track || !here) {
    return mNext ? mNext->Answer(question) : CAskUser::DefaultAnswer(question);
  }
  CMultiStoryWizard wizard(QApplication::activeWindow());
  wizard.Init(*track);
  // On cancel the question's stories are left untouched, and the picks made so far go away with
  // the wizard.
  if (wizard.DoModal() != CMultiStoryWizard::kFinishResult) return false;
  question.stories = wizard.GetSelection();
  return true;
}

// The earlier answerer is fetched before the new one is installed, so that it can be handed on and
// later restored.
CMultiStoryAnswering::CMultiStoryAnswering() : mPrevious(CAskUser::GetAnswerer()), mAnswerer(mPrevious) {
  CAskUser::SetAnswerer(&mAnswerer);
}

CMultiStoryAnswering::~CMultiStoryAnswering() {
  // If another answerer has been installed since, it is left in place.
  if (CAskUser::GetAnswerer() == &mAnswerer) CAskUser::SetAnswerer(mPrevious);
}
