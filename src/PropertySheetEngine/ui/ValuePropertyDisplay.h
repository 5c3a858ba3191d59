// The value rows of a property sheet: each opens its kind of in-place
// editor over the value column and writes the editor's value back into the
// entry when asked (GetDataSelf). 'bool' rows use a check box, 'enum' rows
// a list of the choices, 'text' and 'num ' rows a text field, 'font' rows
// the font names and 'time' rows a timecode field. Text and font rows store
// the text as the value, timecode rows the timecode, the others give the
// text to the entry as value text to read.
#pragma once

#include "PropertyDisplay.h"

class CPropertyEntryView;
class QWidget;

// Shared opening of an editor: made by the factory as a child of the view,
// placed over the value column, given the view's font and this row.
class CValuePropertyDisplay : public CPropertyDisplay {
 protected:
  using NewEditorFunc = CPropertyEntryView* (*)(QWidget*);
  void OpenEditor(CScrollWindow* view, NewEditorFunc factory);
};

class CBooleanPropertyDisplay : public CValuePropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  // Its editor accepts input at once.
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};

class CNumericPropertyDisplay : public CValuePropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};

class CStringPropertyDisplay : public CValuePropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};

class CEnumPropertyDisplay : public CValuePropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};

class CFontPropertyDisplay : public CStringPropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  void ActivateEdit(CScrollWindow* view) override;
};

class CTimecodePropertyDisplay : public CValuePropertyDisplay {
 public:
  static CPropertyDisplay* New();
  static CPropertyDisplayMetaClass* sMeta;
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};
