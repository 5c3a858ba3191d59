// File and folder fields: the dialog is handed its start folder without
// the working directory changing, drops give their first file, and the
// browse button sits at the field's right edge.
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <utility>

#include "BrowserField.h"
#include "FacetteUiTestSupport.h"
#include "ModalAnswer.h"

namespace {

using qm::test::CModalAnswer;

class BrowserFieldSpy : public LListener {
 public:
  bool ListenToMessage(int32_t message, void*) override {
    if (message == kMsgFieldChanged) ++changes;
    return false;
  }
  int changes = 0;
};

// A dialog that answers without showing itself.
class ScriptedDialog : public CBrowseFileDialog {
 public:
  ScriptedDialog(QString* seen, int32_t* filter, QString answer)
      : CBrowseFileDialog(nullptr), mSeen(seen), mFilter(filter), mAnswer(answer) {}
  bool ExecuteSelf() override {
    *mSeen = QString::fromStdU16String(std::u16string(GetFileSpec().GetFilePath().view()));
    *mFilter = GetSelectedFilter();
    if (mAnswer.isEmpty()) return false;
    GetFileSpec().SetFilePath(MString(reinterpret_cast<const char16_t*>(mAnswer.utf16())));
    return true;
  }

 private:
  QString* mSeen;
  int32_t* mFilter;
  QString mAnswer;
};

class ScriptedFileField : public CFileBrowserField {
 public:
  using CFileBrowserField::CFileBrowserField;
  QString answer, seen;
  int32_t filter = 0;

 protected:
  std::unique_ptr<CBrowseFileDialog> CreateDialog() override {
    return std::make_unique<ScriptedDialog>(&seen, &filter, answer);
  }
};

// The real file dialog, answered as soon as it shows: the name is typed
// into it and the dialog confirmed.
class TypingDialog : public CBrowseFileDialog {
 public:
  explicit TypingDialog(QString typed) : CBrowseFileDialog(nullptr), mTyped(std::move(typed)) {}

 protected:
  int RunModal(QFileDialog& dialog) override {
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    CModalAnswer answer(
        "file dialog", [&dialog](QWidget* shown) { return shown == &dialog; },
        [&dialog, this](QWidget*) {
          auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
          if (!name) {
            dialog.reject();
            return;
          }
          name->setText(mTyped);
          // (The file dialog's own accept, which checks the file, is protected.)
          static_cast<QDialog&>(dialog).accept();
        });
    const int result = CBrowseFileDialog::RunModal(dialog);
    EXPECT_EQ(answer.Wait(), "");
    return result;
  }

 private:
  QString mTyped;
};

class TypingFileField : public CFileBrowserField {
 public:
  using CFileBrowserField::CFileBrowserField;
  QString typed;

 protected:
  std::unique_ptr<CBrowseFileDialog> CreateDialog() override { return std::make_unique<TypingDialog>(typed); }
};

class ScriptedDirField : public CDirBrowserField {
 public:
  QString answer, start;

 protected:
  QString ChooseFolder(const QString& from) override {
    start = from;
    return answer;
  }
};

TEST(FileBrowserField, BrowseHandsTheFolderToTheDialogAndKeepsTheWorkingDirectory) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString working = QDir::currentPath();
  ScriptedFileField field;
  BrowserFieldSpy spy;
  field.AddListener(&spy);
  field.SetFilterIndex(2);
  field.setText(folder.path());
  field.answer = folder.filePath(QStringLiteral("clip.m2v"));
  field.OnBrowse();
  EXPECT_EQ(field.seen, folder.path() + u'/');
  EXPECT_EQ(field.filter, 2);
  EXPECT_EQ(field.text(), field.answer);
  EXPECT_EQ(field.GetDirectoryText(), folder.path() + u'/');
  EXPECT_EQ(spy.changes, 1);
  EXPECT_EQ(QDir::currentPath(), working);

  // A name of nothing that exists is not handed on; a cancel changes
  // nothing and announces nothing.
  field.setText(folder.filePath(QStringLiteral("gone/none.m2v")));
  field.answer.clear();
  field.OnBrowse();
  EXPECT_TRUE(field.seen.isEmpty());
  EXPECT_EQ(spy.changes, 1);
  EXPECT_EQ(QDir::currentPath(), working);
}

TEST(FileBrowserField, ANameTypedWithoutExtensionTakesTheDefaultOne) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Every name exists, so the dialog takes whichever it makes of the text.
  for (const char* name : {"Film", "Film.scn", "clip.m2v"})
    std::ofstream(folder.filePath(QString::fromUtf8(name)).toStdString()) << name;
  const struct {
    const char* extension;
    const char* typed;
    const char* chosen;
  } cases[] = {{"scn", "Film", "Film.scn"}, {"scn", "clip.m2v", "clip.m2v"}, {"", "Film", "Film"}};
  for (const auto& c : cases) {
    TypingFileField field;
    field.AddFilter(QStringLiteral("Quillmark File(*.scn)"), QStringLiteral("*.scn"));
    field.SetDefaultExtension(QString::fromUtf8(c.extension));
    field.setText(folder.path());
    field.typed = QString::fromUtf8(c.typed);
    field.OnBrowse();
    EXPECT_EQ(field.text(), folder.filePath(QString::fromUtf8(c.chosen))) << c.extension << " " << c.typed;
  }
}

TEST(FileBrowserField, DropGivesTheFirstFileAndEmptyDropsChangeNothing) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::filesystem::path root(folder.path().toStdString());
  std::filesystem::create_directories(root / "menu" / "inner");
  std::filesystem::create_directories(root / "empty");
  std::ofstream(root / "menu" / "inner" / "still.bmp") << "x";
  CFileBrowserField field;
  BrowserFieldSpy spy;
  field.AddListener(&spy);
  field.setText(QStringLiteral("kept"));
  field.DropPaths({folder.filePath(QStringLiteral("empty"))});
  field.DropPaths({});
  EXPECT_EQ(field.text(), QStringLiteral("kept"));
  EXPECT_EQ(spy.changes, 0);
  field.DropPaths({folder.filePath(QStringLiteral("menu"))});
  EXPECT_EQ(field.text(), folder.filePath(QStringLiteral("menu/inner/still.bmp")));
  EXPECT_EQ(spy.changes, 1);
}

TEST(BrowserFields, ButtonSitsAtTheRightEdge) {
  QWidget parent;
  auto* field = new CFileBrowserField(&parent);
  parent.show();  // a shown field gets its move and resize events at once
  field->setGeometry(10, 20, 100, 22);
  ASSERT_NE(field->GetBrowseButton(), nullptr);
  EXPECT_EQ(field->GetBrowseButton()->geometry(), QRect(110, 20, 25, 22));
  field->move(30, 40);
  EXPECT_EQ(field->GetBrowseButton()->geometry(), QRect(130, 40, 25, 22));
  EXPECT_TRUE(field->GetBrowseButton()->isEnabled());
}

TEST(DirBrowserField, BrowseAnnouncesOnlyAChange) {
  ScriptedDirField field;
  EXPECT_TRUE(field.isReadOnly());
  BrowserFieldSpy spy;
  field.AddListener(&spy);
  field.setText(QStringLiteral("/media"));
  field.answer = QStringLiteral("/media");
  field.OnBrowse();
  EXPECT_EQ(field.start, QStringLiteral("/media"));
  EXPECT_EQ(spy.changes, 0);
  field.answer = QStringLiteral("/srv");
  field.OnBrowse();
  EXPECT_EQ(field.text(), QStringLiteral("/srv"));
  EXPECT_EQ(spy.changes, 1);
  field.answer.clear();  // cancelled
  field.OnBrowse();
  EXPECT_EQ(field.text(), QStringLiteral("/srv"));
  EXPECT_EQ(spy.changes, 1);
}

TEST(FolderBrowser, CancelLeavesTheFieldAlone) {
  class Scripted : public CFolderBrowser {
   public:
    QString answer;

   protected:
    QString ChooseFolder(QWidget*, const QString&) override { return answer; }
  } browser;
  QLineEdit field;
  field.setText(QStringLiteral("before"));
  EXPECT_FALSE(browser.Browse(&field, QStringLiteral("Output folder")));
  EXPECT_EQ(field.text(), QStringLiteral("before"));
  browser.answer = QStringLiteral("/tmp");
  EXPECT_TRUE(browser.Browse(&field, QStringLiteral("Output folder")));
  EXPECT_EQ(field.text(), QStringLiteral("/tmp"));
  EXPECT_FALSE(browser.Browse(static_cast<QLineEdit*>(nullptr), QString()));
}

}  // namespace
