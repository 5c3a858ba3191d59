// The template library's classes.
#include "OTemplate.h"

#include "dmListReads.h"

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

// ---- the item and its file or folder ---------------------------------------------------

// PENDING: Templates I (the path checked, the Name follows).
bool OTemplateAbstract::SetPath(const MString&) { return false; }
// PENDING: Templates I.
void OTemplateAbstract::UpdateFromPath() {}
// PENDING: Templates I.
MString OTemplateAbstract::GetFullPath() { return MString(); }
MString OTemplateAbstract::GetFileName() { return dmNameOf(this); }
// PENDING: Templates I (the title of the path).
MString OTemplateAbstract::GetTitle() { return MString(); }
bool OTemplateAbstract::ApplyTo(ooObj*) { return false; }
// PENDING: Templates I.
bool OTemplateAbstract::DeleteFromDisk() { return false; }
// PENDING: Templates I.
bool OTemplateAbstract::MoveFrom(const MString&) { return false; }
// PENDING: Templates I.
void OTemplateAbstract::Rename() {}
// Template names never get a number appended.
MString OTemplateAbstract::MakeUniqueName(std::u16string_view name) { return MString(name); }
// PENDING: Templates I.
bool OTemplateAbstract::RemoveThisSelf() { return OElement::RemoveThisSelf(); }
// PENDING: Templates I ("Rename...", "Remove...").
void OTemplateAbstract::AddCommands(ooObjectCommands* commands) { OElement::AddCommands(commands); }
// PENDING: Templates I.
bool OTemplateAbstract::DoCommand(MString& text, int32_t number) { return OElement::DoCommand(text, number); }

MString OTemplate::GetFileName() {
  MString name = dmNameOf(this);
  name += u".tpl";
  return name;
}

OTemplateFolder* OTemplate::GetFolder() {
  return dynamic_cast<OTemplateFolder*>(FindParentOfClass(kOTemplateFolderClassId));
}

// PENDING: Templates II (moved into a folder, or applied to the target).
bool OTemplate::ApplyTo(ooObj* target) { return OTemplateAbstract::ApplyTo(target); }

// ---- folders -------------------------------------------------------------------------------

// PENDING: Templates I (the item list).
bool OTemplateFolder::AddItem(OTemplateAbstract*) { return false; }
// PENDING: Templates I.
bool OTemplateFolder::RemoveItem(OTemplateAbstract*) { return false; }
// PENDING: Templates I.
ooOrderedList* OTemplateFolder::GetItemList() { return nullptr; }
ooIterator* OTemplateFolder::NewItemIterator(ooKey* key, bool forward, int32_t start) {
  return dmIterate(GetItemList(), key, forward, start);
}
// PENDING: Templates I (reading the tree).
void OTemplateFolder::ScanDirectory() {}
// PENDING: Templates I.
void OTemplateFolder::AddSubFolder(const MString&) {}
// PENDING: Templates I.
void OTemplateFolder::AddTemplateFile(const MString&) {}
// PENDING: Templates II.
bool OTemplateFolder::SaveAsTemplate(ooObj*) { return false; }
// PENDING: Templates II.
OTemplateFolder* OTemplateFolder::CreateSubFolder(const MString&) { return nullptr; }
// PENDING: Templates II.
void OTemplateFolder::NewFolder() {}
// PENDING: Templates II.
void OTemplateFolder::MoveInto(OTemplateAbstract*) {}
// PENDING: Templates II.
void OTemplateFolder::MoveItemHere(OTemplateAbstract*) {}
// PENDING: Templates I (then the directory scanned).
void OTemplateFolder::UpdateFromPath() { OTemplateAbstract::UpdateFromPath(); }
// PENDING: Templates I (with the closing backslash).
MString OTemplateFolder::GetFullPath() { return OTemplateAbstract::GetFullPath(); }
// PENDING: Templates II.
bool OTemplateFolder::ApplyTo(ooObj* target) { return OTemplateAbstract::ApplyTo(target); }
// PENDING: Templates I (an empty directory removed).
bool OTemplateFolder::DeleteFromDisk() { return OTemplateAbstract::DeleteFromDisk(); }
// PENDING: Templates I ("Templates" kept).
MString OTemplateFolder::MakeUniqueName(std::u16string_view name) {
  return OTemplateAbstract::MakeUniqueName(name);
}
// PENDING: Templates I (a template or a folder added).
ooObj* OTemplateFolder::CreateChild(int32_t classId) { return OTemplateAbstract::CreateChild(classId); }
// PENDING: Templates I.
bool OTemplateFolder::DeleteChild(ooObj*) { return false; }
// PENDING: Templates I ("New Folder...").
void OTemplateFolder::AddCommands(ooObjectCommands* commands) { OTemplateAbstract::AddCommands(commands); }
// PENDING: Templates I.
bool OTemplateFolder::DoCommand(MString& text, int32_t number) {
  return OTemplateAbstract::DoCommand(text, number);
}
