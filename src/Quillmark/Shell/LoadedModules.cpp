// The loaded modules.
#include "LoadedModules.h"

#include <link.h>

#include <algorithm>
#include <string>

#include "QuillmarkProfile.h"

namespace {

std::string BaseName(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

int CollectModule(dl_phdr_info* info, size_t, void* data) {
  auto* names = static_cast<std::vector<std::string>*>(data);
  // The executable has no name here and the kernel's virtual library no
  // file: only modules loaded from a path count.
  if (info->dlpi_name && info->dlpi_name[0] == '/') names->push_back(BaseName(info->dlpi_name));
  return 0;
}

}  // namespace

std::vector<MString> ListLoadedModules() {
  std::vector<std::string> names;
  names.push_back(BaseName(CQuillmarkDirectories::GetExecutablePath().ToUtf8()));
  ::dl_iterate_phdr(CollectModule, &names);
  std::vector<MString> modules;
  std::vector<std::string> seen;
  for (const std::string& name : names) {
    if (name.empty() || std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
    seen.push_back(name);
    modules.push_back(MString::FromUtf8(name));
  }
  return modules;
}
