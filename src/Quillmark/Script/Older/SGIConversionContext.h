// The process-wide context of an older-script conversion: while a script's
// tree is converted into a project, its root, the element-name map
// (lookup key of a script element -> the name its project object took)
// and the highlight map (a highlight play's object id as "%d" -> the
// button set converted into it, whose menu link runs later) are reachable
// from every script object. Only one conversion runs at a
// time: a context published while another one is published is refused.
#pragma once

#include <map>

#include "MString.h"

class MButton;
class MVolManager;

using SGIElementNameMap = std::map<MString, MString>;
using SGIHighlightMap = std::map<MString, MButton*>;

// The root and the maps of the running conversion; null when none runs.
MVolManager* GetSGIScriptRoot();
SGIElementNameMap* GetSGIElementNameMap();
SGIHighlightMap* GetSGIHighlightMap();

// Publishes a root (and its maps) for a conversion: false, nothing
// changed, when another conversion has published its root. A null root
// ends the publication (the maps go with it).
bool SetSGIScriptRoot(MVolManager* root, SGIElementNameMap* names = nullptr,
                      SGIHighlightMap* highlights = nullptr);

// Publishes the root of one conversion with maps of its own for as long
// as it lives, when no other conversion runs.
class CSGIConversionContext {
 public:
  explicit CSGIConversionContext(MVolManager& root);
  CSGIConversionContext(const CSGIConversionContext&) = delete;
  CSGIConversionContext& operator=(const CSGIConversionContext&) = delete;
  ~CSGIConversionContext();

  // False when another conversion ran already: nothing was published.
  bool IsPublished() const { return mPublished; }
  SGIElementNameMap& GetElementNames() { return mElementNames; }
  SGIHighlightMap& GetHighlights() { return mHighlights; }

 private:
  SGIElementNameMap mElementNames;
  SGIHighlightMap mHighlights;
  bool mPublished;
};
