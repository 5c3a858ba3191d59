// The rows of the application's property kinds, one display class per
// kind, each registered with its kind (ApplicationDisplayKinds.h), with its
// own row height: 40 for the value-object, path and interactive-list rows,
// 64 for chapter breaks, 60 for icons, 20 for button links and
// checklists. Each row with an editor (ApplicationEntryViews.h) opens it
// over its value column and writes the editor's values back: the
// value-object rows with the object's setters (ValueObjectWriteBack.h),
// the path rows as the entry's value; the list rows write nothing. The
// rectangle and pixel-area rows refresh only for their own members; a
// button link names its button; an icon row draws the icon.
#pragma once

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "ValuePropertyDisplay.h"

class CImage;
class CPropertyDisplayMetaClass;

// The value-object rows: group rows that open their editor when set up.
#define QM_DECLARE_VALUE_OBJECT_ROW                \
  void ActivateEdit(CScrollWindow* view) override; \
  bool GetDataSelf() override;

// The factory and registration pointer of one display class.
#define QM_DECLARE_APP_DISPLAY_KIND \
  static CPropertyDisplay* New();   \
  static CPropertyDisplayMetaClass* sMeta;

class CInteractiveListPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CInteractiveListPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The list editor; nothing is written back (the editor changes the list).
  void ActivateEdit(CScrollWindow* view) override;
  bool GetDataSelf() override;
};

class CChapterBreaksPropertyDisplay : public CInteractiveListPropertyDisplay {
 public:
  CChapterBreaksPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The chapter-break editor.
  void ActivateEdit(CScrollWindow* view) override;
};

class CConversionPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CConversionPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The conversion editor; its red, green and blue comparisons are
  // written back.
  QM_DECLARE_VALUE_OBJECT_ROW
};

class CSizePropertyDisplay : public CObjectPropertyDisplay {
 public:
  CSizePropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  QM_DECLARE_VALUE_OBJECT_ROW
};

class CRectPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CRectPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  QM_DECLARE_VALUE_OBJECT_ROW
  // Only the point's X and Y and the size's two values refresh the row.
  void RefreshDisplay(CScrollWindow* view, uint32_t id) override;
};

class CPixelAreaPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CPixelAreaPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  QM_DECLARE_VALUE_OBJECT_ROW
  // Only the top and bottom lines refresh the row.
  void RefreshDisplay(CScrollWindow* view, uint32_t id) override;
};

class CContrastPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CContrastPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  QM_DECLARE_VALUE_OBJECT_ROW
};

class CColorPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CColorPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  QM_DECLARE_VALUE_OBJECT_ROW
};

class CButtonReferencePropertyDisplay : public CReferencePropertyDisplay {
 public:
  QM_DECLARE_APP_DISPLAY_KIND
  // A button link's value cell names the button ("Button %d"); any other
  // entry as the reference row draws it.
  void DrawValue(QPainter* dc, int32_t right) override;
};

class CIconPropertyDisplay : public CPropertyDisplay {
 public:
  CIconPropertyDisplay();
  ~CIconPropertyDisplay() override;
  QM_DECLARE_APP_DISPLAY_KIND
  // The row, then the icon at scale 1, centred in the value column and the
  // row height; its picture is made on the first drawing from the icon
  // (none while the icon is empty) and kept.
  void Draw(QPainter* dc, int32_t x, int32_t y, int32_t right) override;
  const CImage* GetImage() const { return mImage; }

 private:
  CImage* mImage = nullptr;
};

class CDirectoryPathPropertyDisplay : public CStringPropertyDisplay {
 public:
  CDirectoryPathPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The folder editor; its text becomes the entry's value.
  void ActivateEdit(CScrollWindow* view) override;
};

class CFileSavePropertyDisplay : public CStringPropertyDisplay {
 public:
  CFileSavePropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The file-save editor; its text becomes the entry's value.
  void ActivateEdit(CScrollWindow* view) override;
};

class CFilepathPropertyDisplay : public CStringPropertyDisplay {
 public:
  CFilepathPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
  // The file-open editor; its text becomes the entry's value.
  void ActivateEdit(CScrollWindow* view) override;
};

class CChecklistPropertyDisplay : public CPropertyDisplay {
 public:
  QM_DECLARE_APP_DISPLAY_KIND
};
