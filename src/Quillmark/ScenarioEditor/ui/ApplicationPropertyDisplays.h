// The rows of the application's property kinds, one display class per
// kind, each registered with its kind (ApplicationDisplayKinds.h). So far
// each is its base row with its own row height: 40 for the value-object,
// path and interactive-list rows, 64 for chapter breaks, 60 for icons, 20
// for button links and checklists.
#pragma once

#include "GroupPropertyDisplay.h"
#include "PropertyDisplay.h"
#include "ValuePropertyDisplay.h"

class CPropertyDisplayMetaClass;

// The factory and registration pointer of one display class.
#define QM_DECLARE_APP_DISPLAY_KIND \
  static CPropertyDisplay* New();   \
  static CPropertyDisplayMetaClass* sMeta;

class CInteractiveListPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CInteractiveListPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CChapterBreaksPropertyDisplay : public CInteractiveListPropertyDisplay {
 public:
  CChapterBreaksPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CConversionPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CConversionPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CSizePropertyDisplay : public CObjectPropertyDisplay {
 public:
  CSizePropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CRectPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CRectPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CPixelAreaPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CPixelAreaPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CContrastPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CContrastPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CColorPropertyDisplay : public CObjectPropertyDisplay {
 public:
  CColorPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CButtonReferencePropertyDisplay : public CReferencePropertyDisplay {
 public:
  QM_DECLARE_APP_DISPLAY_KIND
};

class CIconPropertyDisplay : public CPropertyDisplay {
 public:
  CIconPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CDirectoryPathPropertyDisplay : public CStringPropertyDisplay {
 public:
  CDirectoryPathPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CFileSavePropertyDisplay : public CStringPropertyDisplay {
 public:
  CFileSavePropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CFilepathPropertyDisplay : public CStringPropertyDisplay {
 public:
  CFilepathPropertyDisplay();
  QM_DECLARE_APP_DISPLAY_KIND
};

class CChecklistPropertyDisplay : public CPropertyDisplay {
 public:
  QM_DECLARE_APP_DISPLAY_KIND
};
