// The application's rows: factories, registration pointers and heights.
#include "ApplicationPropertyDisplays.h"

#include <cstdint>
#include <new>

#include "PropertyDisplayMeta.h"

#define QM_DEFINE_APP_DISPLAY_KIND(Class)            \
  CPropertyDisplayMetaClass* Class::sMeta = nullptr; \
  CPropertyDisplay* Class::New() { return new (std::nothrow) Class; }

namespace {
constexpr uint16_t kValueRowHeight = 40;
constexpr uint16_t kChapterRowHeight = 64;
constexpr uint16_t kIconRowHeight = 60;
}  // namespace

QM_DEFINE_APP_DISPLAY_KIND(CInteractiveListPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CChapterBreaksPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CConversionPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CSizePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CRectPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CPixelAreaPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CContrastPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CColorPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CButtonReferencePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CIconPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CDirectoryPathPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CFileSavePropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CFilepathPropertyDisplay)
QM_DEFINE_APP_DISPLAY_KIND(CChecklistPropertyDisplay)

CInteractiveListPropertyDisplay::CInteractiveListPropertyDisplay() { SetHeight(kValueRowHeight); }
CChapterBreaksPropertyDisplay::CChapterBreaksPropertyDisplay() { SetHeight(kChapterRowHeight); }
CConversionPropertyDisplay::CConversionPropertyDisplay() { SetHeight(kValueRowHeight); }
CSizePropertyDisplay::CSizePropertyDisplay() { SetHeight(kValueRowHeight); }
CRectPropertyDisplay::CRectPropertyDisplay() { SetHeight(kValueRowHeight); }
CPixelAreaPropertyDisplay::CPixelAreaPropertyDisplay() { SetHeight(kValueRowHeight); }
CContrastPropertyDisplay::CContrastPropertyDisplay() { SetHeight(kValueRowHeight); }
CColorPropertyDisplay::CColorPropertyDisplay() { SetHeight(kValueRowHeight); }
CIconPropertyDisplay::CIconPropertyDisplay() { SetHeight(kIconRowHeight); }
CDirectoryPathPropertyDisplay::CDirectoryPathPropertyDisplay() { SetHeight(kValueRowHeight); }
CFileSavePropertyDisplay::CFileSavePropertyDisplay() { SetHeight(kValueRowHeight); }
CFilepathPropertyDisplay::CFilepathPropertyDisplay() { SetHeight(kValueRowHeight); }
