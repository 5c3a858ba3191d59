// The element-rename map: an application-wide map from an element's old name
// to its new one, which the name entry fills while element names change
// during a paste or import. Reference links look their element name up in
// it first; link restoring empties it when a scope ends. The map in use is
// the object layer's elementRenameMap service (ObjectLayerServices.h);
// without one no name counts as renamed.
#pragma once

#include <string>
#include <string_view>

class ooElementRenameMap {
 public:
  virtual ~ooElementRenameMap() = default;
  // Whether the name is a key of the map; when it is, `renamed` receives
  // the text it maps to.
  virtual bool Lookup(std::u16string_view name, std::u16string& renamed) = 0;
  // Forgets every entry.
  virtual void Empty() = 0;

  // The map in use (borrowed; null when there is none).
  static ooElementRenameMap* Get();
};
