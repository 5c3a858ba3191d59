// The program's row kinds and their registration.
#include "ApplicationDisplayKinds.h"

#include <cstdint>
#include <new>

#include "ApplicationPropertyDisplays.h"
#include "PropertyDisplayMeta.h"
#include "PropertyObject.h"

namespace {

// One row kind of the program: its code, its class's registration pointer
// and factory, in registration order.
struct SDisplayKindRow {
  uint32_t kind;
  CPropertyDisplayMetaClass** meta;
  NewPropertyDisplayFunc factory;
};

#define QM_DISPLAY_ROW(code, Class) \
  { PropertyKind(code), &Class::sMeta, &Class::New }

// The program's rows in the order of the whole table (the engine's rows
// between them are the engine's to register).
const SDisplayKindRow kDisplayKindRows[] = {
    QM_DISPLAY_ROW("clst", CChecklistPropertyDisplay),
    QM_DISPLAY_ROW("path", CFilepathPropertyDisplay),
    QM_DISPLAY_ROW("save", CFileSavePropertyDisplay),
    QM_DISPLAY_ROW("dir ", CDirectoryPathPropertyDisplay),
    QM_DISPLAY_ROW("icon", CIconPropertyDisplay),
    QM_DISPLAY_ROW("bref", CButtonReferencePropertyDisplay),
    QM_DISPLAY_ROW("colr", CColorPropertyDisplay),
    QM_DISPLAY_ROW("ctst", CContrastPropertyDisplay),
    QM_DISPLAY_ROW("pxar", CPixelAreaPropertyDisplay),
    QM_DISPLAY_ROW("rect", CRectPropertyDisplay),
    QM_DISPLAY_ROW("size", CSizePropertyDisplay),
    QM_DISPLAY_ROW("conv", CConversionPropertyDisplay),
    QM_DISPLAY_ROW("ilst", CInteractiveListPropertyDisplay),
    QM_DISPLAY_ROW("chap", CChapterBreaksPropertyDisplay),
};

#undef QM_DISPLAY_ROW

}  // namespace

void RegisterApplicationDisplayKinds() {
  RegisterPropertyDisplayKinds();
  const CPropertyDisplayMetaList& registry = CPropertyDisplayMetaList::GetMetaList();
  for (const SDisplayKindRow& row : kDisplayKindRows) {
    if (*row.meta || registry.GetMetaClass(row.kind)) continue;
    *row.meta = new (std::nothrow) CPropertyDisplayMetaClass(row.kind, row.factory);
  }
}

void UnregisterApplicationDisplayKinds() {
  for (const SDisplayKindRow& row : kDisplayKindRows) {
    delete *row.meta;  // leaves the registry
    *row.meta = nullptr;
  }
}
