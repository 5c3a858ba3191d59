// The registry dump of data-model classes as the tests compare it with a
// golden file written from the class tables: per class a line
//   class <id> <name> "<label>" parent <parent id>
// then one line per member the class adds to its parent's, in record order:
//   "<label>" <hex id> <kind> [<target class>]
// where kind is 1, 2 or 4 (bytes), text (0xB4C0, 255 UTF-16 units),
// string (0x94C0, 255 bytes), tm (a timecode), mb, hd or rf (with the
// target class id).
#pragma once

#include "ooClassRegistration.h"
#include "ooMemberKinds.h"

#include "ZuzMember.h"
#include "ZuzMetaClass.h"
#include "ZuzRecordMember.h"
#include "ZuzSwizzlerMember.h"

#include "TestPaths.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

// The labels of a class's whole member table, in record order.
inline std::vector<const CZuzMember*> dmRecordMembers(uint32_t classId) {
  std::vector<const CZuzMember*> members;
  CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classId);
  CZuzRecordMember* table = meta ? meta->GetMembers() : nullptr;
  for (const CZuzMember* member = table ? table->GetMembers() : nullptr; member; member = member->GetNext())
    members.push_back(member);
  return members;
}

inline std::string dmMemberKind(const CZuzMember& member) {
  const uint16_t kind = member.GetKind();
  if (kind == kooHandleKind || kind == kooMaybeKind || kind == kooReferenceKind) {
    const auto& reference = static_cast<const CZuzIDSwizzlerMember&>(member);
    const char* name = kind == kooHandleKind ? "hd " : kind == kooMaybeKind ? "mb " : "rf ";
    return name + std::to_string(reference.GetClassID());
  }
  if (kind == kooTimecodeKind) return "tm";
  const uint32_t size = member.GetSize(nullptr, nullptr);
  if (size == 510) return "text";
  if (size == 255) return "string";
  return std::to_string(size);
}

// The dump of one class (its own members after its parent's), as the
// registry holds it: the live description's id, label and parent, the
// registration's class name.
inline std::string dmDumpClass(const ooClassRegistration& registration) {
  const uint32_t classId = registration.classId;
  CZuzMetaClassBase* meta = CZuzMetaClassBase::FindByID(classId);
  if (!meta) return "class " + std::to_string(classId) + " missing\n";
  const uint32_t parentId = meta->GetParentID(0);
  char line[512];
  std::snprintf(line, sizeof(line), "class %u %s \"%s\" parent %u\n", classId, registration.name,
                meta->GetName(), parentId);
  std::string dump = line;
  const std::vector<const CZuzMember*> whole = dmRecordMembers(classId);
  const size_t inherited = dmRecordMembers(parentId).size();
  for (size_t i = inherited; i < whole.size(); ++i) {
    std::snprintf(line, sizeof(line), "  \"%s\" 0x%08X %s\n", whole[i]->GetLabel(), whole[i]->GetTag(),
                  dmMemberKind(*whole[i]).c_str());
    dump += line;
  }
  return dump;
}

// The dump of a list of classes, in the list's order.
inline std::string dmDumpClasses(const std::vector<const ooClassRegistration*>& classes) {
  std::string dump;
  for (const ooClassRegistration* registration : classes) dump += dmDumpClass(*registration);
  return dump;
}

// The golden dump of that name from the tests' data folder; empty when
// it cannot be read.
inline std::string dmReadGolden(const std::string& name) {
  std::ifstream file(qm::test::BuiltPath("DATA") + "/" + name);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}
