// The process-wide context of an older-script conversion: while a script's
// tree is converted into a project, its root and the element-name map
// (lookup key of a script element -> the name its project object took)
// are reachable from every script object. Only one conversion runs at a
// time: a context published while another one is published is refused.
#pragma once

#include <map>

#include "MString.h"

class MVolManager;

using SGIElementNameMap = std::map<MString, MString>;

// The root and the element-name map of the running conversion; null when
// none runs.
MVolManager* GetSGIScriptRoot();
SGIElementNameMap* GetSGIElementNameMap();

// Publishes a root (and its element-name map) for a conversion: false,
// nothing changed, when another conversion has published its root. A null
// root ends the publication (the map goes with it).
bool SetSGIScriptRoot(MVolManager* root, SGIElementNameMap* names = nullptr);

// Publishes the root of one conversion with an element-name map of its
// own for as long as it lives, when no other conversion runs.
class CSGIConversionContext {
 public:
  explicit CSGIConversionContext(MVolManager& root);
  CSGIConversionContext(const CSGIConversionContext&) = delete;
  CSGIConversionContext& operator=(const CSGIConversionContext&) = delete;
  ~CSGIConversionContext();

  // False when another conversion ran already: nothing was published.
  bool IsPublished() const { return mPublished; }
  SGIElementNameMap& GetElementNames() { return mElementNames; }

 private:
  SGIElementNameMap mElementNames;
  bool mPublished;
};
