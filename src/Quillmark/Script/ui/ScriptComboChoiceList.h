// The script dialogs' tape-drive combo box as their choice list.
#pragma once

#include <QComboBox>
#include <QString>

#include "MString.h"
#include "QuillmarkScriptAccess.h"

class CComboChoiceList : public CScriptChoiceList {
 public:
  explicit CComboChoiceList(QComboBox* box) : mBox(box) {}
  void AddItem(const MString& text) override { mBox->addItem(QString::fromStdU16String(text.c_str())); }
  void Select(int32_t index) override { mBox->setCurrentIndex(index); }

 private:
  QComboBox* mBox;
};
