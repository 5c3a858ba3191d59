// The template library's classes: registration only so far.
#include "OTemplate.h"

ooClassRegistration OTemplateAbstract::sClass(kOTemplateAbstractClassId, kOElementClassId,
                                              "OTemplateAbstract", "Template Abstract",
                                              OTemplateAbstract::New);
ooClassRegistration OTemplate::sClass(kOTemplateClassId, kOTemplateAbstractClassId, "OTemplate", "Template",
                                      OTemplate::New);
ooClassRegistration OTemplateFolder::sClass(kOTemplateFolderClassId, kOTemplateAbstractClassId,
                                            "OTemplateFolder", "Template Folder", OTemplateFolder::New);

DM_DEFINE_PERSISTENT(OTemplateAbstract, OElement, kOTemplateAbstractClassId)
DM_DEFINE_PERSISTENT(OTemplate, OTemplateAbstract, kOTemplateClassId)
DM_DEFINE_PERSISTENT(OTemplateFolder, OTemplateAbstract, kOTemplateFolderClassId)

CZuzRecordMember* OTemplateAbstract::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OElement>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OTemplate::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTemplateAbstract>(sClass, nullptr, members, classId);
}

CZuzRecordMember* OTemplateFolder::InitMetaClass(CZuzRecordMember* members, uint32_t classId) {
  sClass.Begin();
  return dmFinishMetaClass<OTemplateAbstract>(sClass, nullptr, members, classId);
}
