// The program whole in a test: a project made with the data model's test
// builders (a movie title of two chapters with AC-3, a title menu with
// buttons over an encoded sub-picture, a still track), closed, then opened
// by the program as main composes it (CQuillmarkProgram, offscreen), with
// its own profile and runtime folders. Modal dialogs that open while a
// step runs are answered by a closer (Cancel, or their escape), which
// records their titles.
#pragma once

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "CreateDvdMenus.h"
#include "OStill.h"
#include "OSubPic.h"
#include "FacetteUiTestSupport.h"
#include "QtQuillmarkWindows.h"
#include "QuillmarkApp.h"
#include "QuillmarkDoc.h"
#include "QuillmarkPageView.h"
#include "QuillmarkProFrame.h"
#include "QuillmarkProView.h"
#include "QuillmarkProfile.h"
#include "QuillmarkProgram.h"
#include "Services.h"
#include "ZuzRefCount.h"

namespace programtest {

// Types the path into a file dialog's name field, as a user would, and
// selects it. QFileDialog::selectFile leaves the field alone while it has
// the focus, and the dialog then takes what the field holds.
inline void TypeIntoFileDialog(QFileDialog* dialog, const std::string& path) {
  const QString text = QString::fromStdString(path);
  dialog->selectFile(text);
  if (auto* field = dialog->findChild<QLineEdit*>("fileNameEdit")) field->setText(text);
}

// Closes every modal dialog and popup menu that opens while it lives, each
// as the user's Cancel (Escape) would; remembers their titles, and the
// texts of message boxes. A file dialog may be answered with a path
// instead, and a question with Yes (OK).
class ModalCloser : public QObject {
 public:
  ModalCloser() {
    mTimer.setInterval(10);
    QObject::connect(&mTimer, &QTimer::timeout, &mTimer, [this] { CloseOpen(); });
    mTimer.start();
  }
  void CloseOpen() {
    QWidget* popup = closePopups ? QApplication::activePopupWidget() : nullptr;
    if (popup) {
      closed.push_back("menu " + popup->windowTitle().toStdString());
      popup->close();
    }
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (closing.contains(dialog)) {
      // Answered and still open (a file dialog can refuse its first OK
      // while its folder is being read): answered again after a while, so
      // the test fails on what it finds rather than hanging on the dialog.
      if (++mStillOpenTicks < kTicksBeforeAnsweringAgain) return;
      mStillOpenTicks = 0;
    } else {
      mStillOpenTicks = 0;
      closing.push_back(dialog);
      closed.push_back(dialog->metaObject()->className() + std::string(" \"") +
                       dialog->windowTitle().toStdString() + "\"");
    }
    if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
      texts.push_back(box->text().toStdString());
      if (answerYes)
        for (QAbstractButton* button : box->buttons())
          if (box->buttonRole(button) == QMessageBox::AcceptRole) {
            button->click();
            return;
          }
    }
    if (accept.count(dialog->windowTitle().toStdString())) {
      QMetaObject::invokeMethod(dialog, "accept");
      return;
    }
    if (auto* files = qobject_cast<QFileDialog*>(dialog);
        files && (!filePath.empty() || files == mAnswered)) {
      if (files != mAnswered) {
        mAnswered = files;
        mAnsweredPath = filePath;
        filePath.clear();
      }
      TypeIntoFileDialog(files, mAnsweredPath);
      QMetaObject::invokeMethod(files, "accept");
      return;
    }
    dialog->done(QDialog::Rejected);
  }
  void Clear() {
    closed.clear();
    texts.clear();
    closing.clear();
  }
  std::vector<std::string> closed;
  std::vector<std::string> texts;
  QList<QPointer<QDialog>> closing;
  // Off while a test chooses from a context menu itself.
  bool closePopups = true;
  // The next file dialog's answer (empty: cancel).
  std::string filePath;
  // Questions answered with Yes (OK) instead of Escape.
  bool answerYes = false;
  // Dialogs (by title) taken as they stand, with OK.
  std::set<std::string> accept;

 private:
  static constexpr int kTicksBeforeAnsweringAgain = 50;
  QTimer mTimer;
  int mStillOpenTicks = 0;
  QPointer<QFileDialog> mAnswered;
  std::string mAnsweredPath;
};

class ProgramWholeTest : public CreateDvdMenuTest {
 protected:
  void SetUp() override {
    CreateDvdMenuTest::SetUp();
    SetVariable("XDG_CONFIG_HOME", media.File("config"), mOldConfig);
    SetVariable("XDG_RUNTIME_DIR", media.File("run"), mOldRuntime);
    // A home of the test's own: the folders the program proposes there
    // do not exist yet.
    SetVariable("HOME", media.File("home"), mOldHome);
    std::filesystem::create_directories(media.File("home"));
    std::filesystem::create_directories(media.File("config"));
    std::filesystem::create_directories(media.File("run"));
    CQuillmarkProfile::SetProfilePath(nullptr);
    ASSERT_NO_FATAL_FAILURE(BuildProject());
    ASSERT_TRUE(ooObj::CommitDatabase(database.Get()));
    kept.clear();
    ASSERT_EQ(CloseFile(database), 0);
    projectPath = MString(path.c_str()).ToUtf8();
    std::filesystem::copy_file(projectPath, pristine());
  }
  void TearDown() override {
    program.reset();
    CreateDvdMenuTest::TearDown();
    RestoreVariable("XDG_CONFIG_HOME", mOldConfig);
    RestoreVariable("XDG_RUNTIME_DIR", mOldRuntime);
    RestoreVariable("HOME", mOldHome);
  }

  // The project: title 1 of title set 1 a movie of two chapters with one
  // AC-3 stream and an English sub-picture; the video manager's title
  // menu of one button over an encoded sub-picture, where the disc
  // starts; a still-show track. A test of another project builds its own.
  virtual void BuildProject() {
    OVideoTrack* movie = MovieTrack("movie", 60, 30);
    ASSERT_NE(movie, nullptr);
    SubPicture("subtitle", movie, 60);
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, movie), nullptr);
    ASSERT_NE(TitleMenuPlaying(1), nullptr);
    OStill* still = StillAsset("still");
    ASSERT_NE(still, nullptr);
    const dmPlayedTracks stills = dmPlayOnTracks(database.Get(), still);
    for (const TZuzSwizzler<ooObj>& held : stills.held) kept.push_back(held);
    // The builders name each sub-picture's file without telling the asset,
    // whose display start then shows nothing (from line 0, which the
    // program's encoder refuses); told now, in the project, it is placed
    // for its picture as the program places a picture the user gives it.
    for (const TZuzSwizzler<ooObj>& held : kept)
      if (auto* picture = dynamic_cast<OSubPic*>(held.Get())) picture->FileChanged();
  }
  // A still asset of a 720 x 480 picture in the root data folder.
  OStill* StillAsset(const std::string& name) {
    const std::string bmp = media.File(name + ".bmp");
    const std::vector<int> codes(size_t(720 * 480), 2);
    if (!overlextest::WriteBmp(bmp, overlextest::FromCodes(720, 480, codes))) return nullptr;
    auto* still = Keep(dynamic_cast<OStill*>(ooObj::CreateHeld(kOStillClassId)));
    root->AddData(still);
    filetest::MessageLog log;
    EXPECT_TRUE(still->SetFilePath(MString::FromUtf8(bmp), true)) << ::testing::PrintToString(log.messages);
    return still;
  }

  std::string pristine() const { return media.File("pristine.scn"); }

  // Composes the program and starts it on the project.
  void StartProgram() {
    program = std::make_unique<CQuillmarkProgram>();
    ASSERT_TRUE(program->Start({MString::FromUtf8(projectPath)}));
    // While the splash shows, the first click or key only closes it.
    program->GetWindows().DismissSplash();
    QApplication::processEvents();
    ASSERT_NE(Frame(), nullptr);
    ASSERT_NE(Document(), nullptr);
  }
  CQuillmarkProFrame* Frame() const {
    return program ? dynamic_cast<CQuillmarkProFrame*>(program->GetWindows().GetMainFrame()) : nullptr;
  }
  CQuillmarkProDoc* Document() const {
    return program && program->GetApp() ? program->GetApp()->GetDocument() : nullptr;
  }
  CQuillmarkPageView* Pages() const {
    CQuillmarkProFrame* frame = Frame();
    return frame && frame->GetView() ? frame->GetView()->GetPageView() : nullptr;
  }
  void ShowPage(EEditorPage page) {
    Pages()->ShowPage(int32_t(page));
    Settle();
  }
  // Runs the queued events (and the engine's posted work) a few times.
  static void Settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
  }

  // Every service the program fills goes back after the test.
  StServices services;
  std::unique_ptr<CQuillmarkProgram> program;
  std::string projectPath;

 private:
  static void SetVariable(const char* name, const std::string& value, std::optional<std::string>& old) {
    if (const char* before = std::getenv(name)) old = before;
    ::setenv(name, value.c_str(), 1);
  }
  static void RestoreVariable(const char* name, const std::optional<std::string>& value) {
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  std::optional<std::string> mOldConfig;
  std::optional<std::string> mOldRuntime;
  std::optional<std::string> mOldHome;
};

}  // namespace programtest
