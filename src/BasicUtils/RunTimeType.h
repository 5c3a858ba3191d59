// URunTimeType: run-time type names, as the task descriptions show them and
// as "same class" tests compare them.
#pragma once

#include <string>
#include <typeinfo>

class URunTimeType {
 public:
  // The readable (demangled) name, such as "CImportTask" or "ns::CTask";
  // the raw name when it cannot be demangled.
  static std::string GetName(const std::type_info& type);
  // True when both types have the same name (so equal classes across
  // shared libraries compare equal).
  static bool IsSameName(const std::type_info& a, const std::type_info& b);
};
