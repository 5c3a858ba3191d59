// The window variants of messagers, prompters and selectors: a message box,
// the prompt dialog (a caption, a prompt text, one line of answer, OK and
// Cancel, laid out in pixels) and the selector dialog (the same dialog with
// a list of items instead of the line and an optional "Apply to All"
// check box), and the colour asked for in the colour dialog. CDialogAnswerer shows them for the ask-the-user service;
// window code with a parent window may show them directly.
#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>

#include "Messager.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QWidget;

class CMessagerWin : public CMessager {
 public:
  void Execute() override;
  static void Message(const MString& text);
  static void Message(const char16_t* text);
};

// Asks for a colour starting from the given one; true with the chosen
// colour on OK.
using ColorChooser = std::function<bool(QWidget* owner, QColor& color)>;
// The chooser when one is given (tests answer in place), else the colour
// dialog over the owner. On OK the colour is the chosen one; otherwise it
// stays as it was.
bool AskColor(QWidget* owner, QColor& color, const ColorChooser& chooser);

class CPrompterWin : public CPrompter {
 public:
  explicit CPrompterWin(QWidget* parent = nullptr) : mParent(parent) {}
  bool Execute() override;

 private:
  QWidget* mParent;
};

class CSelectorWin : public CSelector {
 public:
  explicit CSelectorWin(QWidget* parent = nullptr) : mParent(parent) {}
  bool Execute() override;

 private:
  QWidget* mParent;
};

// The prompt dialog (caption "Prompt" until a title is given).
class CPrompterDialog : public QDialog {
 public:
  static constexpr int kDialogId = 1129;

  CPrompterDialog(QWidget* parent, const QString& title, const QString& prompt, const QString& answer);
  QString GetAnswer() const { return mAnswer; }
  QLineEdit* GetEdit() const { return mEdit; }
  QLabel* GetPromptText() const { return mPromptText; }
  void done(int result) override;

 protected:
  QLabel* mPromptText;
  QLineEdit* mEdit;
  QPushButton* mOk;
  QPushButton* mCancel;
  QString mAnswer;
};

class CSelectorDialog : public CPrompterDialog {
 public:
  CSelectorDialog(QWidget* parent, CSelector* selector);
  QListWidget* GetList() const { return mList; }
  QCheckBox* GetApplyToAll() const { return mApplyToAllBox; }
  const MString& GetChosen() const { return mChosen; }
  bool GetApplyToAllAnswer() const { return mApplyToAll; }
  void done(int result) override;

 private:
  CSelector* mSelector;
  QListWidget* mList;
  QCheckBox* mApplyToAllBox = nullptr;
  MString mChosen;
  bool mApplyToAll = false;
};
