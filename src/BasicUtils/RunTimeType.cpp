// Demangled run-time type names.
#include "RunTimeType.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>

namespace {
// Some compilers mark names local to a library with a leading '*'.
const char* RawName(const std::type_info& type) {
  const char* name = type.name();
  return name[0] == '*' ? name + 1 : name;
}
}  // namespace

std::string URunTimeType::GetName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(RawName(type), nullptr, nullptr, &status);
  if (status != 0 || !demangled) return RawName(type);
  std::string name(demangled);
  std::free(demangled);
  return name;
}

bool URunTimeType::IsSameName(const std::type_info& a, const std::type_info& b) {
  return std::strcmp(RawName(a), RawName(b)) == 0;
}
