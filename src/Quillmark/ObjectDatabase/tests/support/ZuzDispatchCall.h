// Calling a face's method by name through the dispatch interface, as a
// scripting client does: the name's dispatch id, then Invoke.
#pragma once

#include "ZuzDispatch.h"

#include <string_view>
#include <vector>

inline int32_t ZuzCallByName(CZuzDispatch& face, std::u16string_view name,
                             std::vector<CZuzVariant> arguments = {}, CZuzVariant* result = nullptr,
                             uint16_t kind = kZuzDispatchMethod) {
  int32_t id = 0;
  const std::u16string_view names[] = {name};
  const int32_t found = face.GetIDsOfNames(names, &id);
  if (!ZuzSucceeded(found)) return found;
  return face.Invoke(id, kind, arguments, result);
}
