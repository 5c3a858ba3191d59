// The holder of one older-script import.
#include "SGIScriptImporter.h"

#include <cstdio>

#include "MVolManager.h"
#include "MessageAction.h"
#include "SGIScriptBody.h"
#include "SGIScriptFile.h"

// Reads a script in two stages, a quick look at its header and then a full parse into the one root
// object the importer owns, which Check examines afterwards.
CSGIScriptImporter::CSGIScriptImporter() : mRoot(std::make_unique<MVolManager>()) {}

CSGIScriptImporter::~CSGIScriptImporter() = default;

bool CSGIScriptImporter::ReadScript(const MString& path) {
  // Case is ignored here but not in ReadHeader: "QuillmarkDVD.script.1" passes this test, then
  // fails in ParseFile without a report.
  if (GetSGIScriptKind(path.c_str()) != kSGIKindScript) {
    MString message;
    message.Format(u"%s is not script file or project file", path.c_str());
    std::printf("%s\n", message.ToUtf8().c_str());
    std::fflush(stdout);
    // Shown where the import reports its end, not only on the output.
    CMessageAction::Error(nullptr, message.c_str(), kMessageTargetImport);
    return false;
  }
  mKind = kSGIKindScript;
  return ParseFile(path);
}

bool CSGIScriptImporter::ParseFile(const MString& path) {
  CSGIScriptFile file;
  // ReadHeader takes its path from this open file and opens it again to rewind.
  if (file.OpenForParse(path.c_str()) != 1) return false;
  int32_t version = 0;
  if (file.ReadHeader(version) != kSGIKindScript) return false;
  mVersion = version;
  // Stored before the body is read, so it stays set when the body fails.
  mRoot->SetVersion(version);
  return ReadSGIScriptBody(*mRoot, file) == 1;
}

bool CSGIScriptImporter::Check(const MString& folder) { return mRoot->CheckScript(folder); }
