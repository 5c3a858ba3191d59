// CPVDLimitEdit and CDecEdit: the two edit controls whose typing is
// limited. A CPVDLimitEdit is one of the volume descriptor editor's
// volume name, volume set, publisher and preparer edits (named by its
// control id): characters the descriptor does not allow there are refused
// with a message, lower case is turned upper. A CDecEdit takes digits
// only: any other printable character is dropped with the information
// beep. The rules are PvdEditRules'.
//
// Threads: the user-interface thread.
#pragma once

#include <QLineEdit>

#include <cstdint>

class QKeyEvent;

class CPVDLimitEdit : public QLineEdit {
 public:
  // The control id picks the rule; an id the rules do not know gets the
  // edit's own handling.
  explicit CPVDLimitEdit(int32_t id, QWidget* parent = nullptr);
  int32_t GetId() const { return mId; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  int32_t mId;
};

class CDecEdit : public QLineEdit {
 public:
  explicit CDecEdit(QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  // The system's information beep (a test counts it).
  virtual void InformationBeep();
};
