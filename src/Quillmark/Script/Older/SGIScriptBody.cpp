// The top-level loop of the older workstation script, its block reading
// procedure and its syntax-error report.
#include "SGIScriptBody.h"

#include "MessageAction.h"
#include "SGIScriptFile.h"
#include "UStringUtils.h"

namespace {

// A row of the keyword table. The progress text of a named block is a format that takes the name,
// while the video manager's is shown as it stands.
struct SSGITopLevelBlock {
  const char16_t* keyword;
  sgi_object_kind_t kind;
  const char16_t* progress;  // "%s" the block's name
};

constexpr SSGITopLevelBlock kSGITopLevelBlocks[] = {
    {u"VideoManager", kSGIVideoManager, u"Reading VideoManager"},
    {u"VTS", kSGIVTS, u"Reading VTS %s"},
    {u"Track", kSGITrack, u"Reading Track %s"},
    {u"Title", kSGITitle, u"Reading Title %s"},
    {u"Language", kSGILanguage, u"Reading Language %s"},
    {u"Impose", kSGIImpose, u"Reading Impose %s"},
    {u"Video", kSGIVideo, u"Reading Video %s"},
    {u"Audio", kSGIAudio, u"Reading Audio %s"},
    {u"Still", kSGIStill, u"Reading Still %s"},
    {u"SubPicSet", kSGISubPicSet, u"Reading Sub-picture %s"},
    {u"SubTitle", kSGISubTitle, u"Reading Sub-title %s"},
};

// Compares whole keywords, ignoring case, so "video" finds Video and never VideoManager, whatever
// the order of the rows. The result points into the constant table and needs no release; an
// unknown keyword gives null.
const SSGITopLevelBlock* FindSGITopLevelBlock(const MString& keyword) {
  for (const SSGITopLevelBlock& block : kSGITopLevelBlocks) {
    if (strcasecmp(keyword.c_str(), block.keyword) == 0) return &block;
  }
  return nullptr;
}

void ReportSGIKeyError(CSGIScriptFile& file, const char16_t* format, const MString& key) {
  MString message;
  message.Format(format, key);
  file.PrintSyntaxError(message);
}

// One block of the top level after its keyword: 1, or 0.
int32_t ReadSGITopLevelBlock(ISGIScriptRoot& root, CSGIScriptFile& file, const SSGITopLevelBlock& block) {
  // The manager's progress text has no name in it, so it is shown before the block is read. The
  // other kinds learn their name from the block and are reported only after ReadBlock succeeds.
  if (block.kind == kSGIVideoManager) {
    CMessageAction::Inform(nullptr, block.progress, kMessageTargetImport);
    return root.ReadVideoManager(file) == 1 ? 1 : 0;
  }
  std::unique_ptr<ISGIScriptObject> object = root.CreateObject(block.kind);
  // A block that fails is destroyed on return and never reaches the root; the objects added by
  // earlier blocks stay there.
  if (!object || object->ReadBlock(file) != 1) return 0;
  MString progress;
  progress.Format(block.progress, object->GetName());
  CMessageAction::Inform(nullptr, progress, kMessageTargetImport);
  root.AddObject(block.kind, std::move(object));
  return 1;
}

}  // namespace

MString ISGIScriptRoot::NextButtonName() {
  MString name;
  // The count is raised before use, so the first name after ResetButtonNames is Button_1.
  name.Format(u"Button_%d", ++mButtonCount);
  return name;
}

int32_t ReadSGIScriptBlock(CSGIScriptFile& file, bool qualified, SSGIBlockHeader& header,
                           ISGIScriptMembers& members) {
  // The unqualified form fills the name alone; the parent fields keep what the caller put in them,
  // by default kind 3 and an empty name.
  const int32_t read = qualified ? file.ReadBlockHeader(header.name, header.parentKind, header.parentName)
                                 : file.ReadBlockName(header.name);
  if (read != 1) {
    file.PrintSyntaxError(u"syntax error");
    return 0;
  }
  return ReadSGIScriptMembers(file, members);
}

int32_t ReadSGIScriptMembers(CSGIScriptFile& file, ISGIScriptMembers& members) {
  for (;;) {
    MString key;
    if (file.ReadMemberKey(key) != 1) {
      file.PrintSyntaxError(u"syntax error");
      return 0;
    }
    // The first "}" met here ends the block, so a member with a sub-block must consume its own
    // closing brace inside ReadMember.
    if (key == u"}") break;
    const int32_t member = members.ReadMember(key, file);
    if (member < 0) {
      ReportSGIKeyError(file, u"illegal keyword(%s)", key);
      return 0;
    }
    if (member == 0) {
      ReportSGIKeyError(file, u"syntax error at keyword(%s)", key);
      return 0;
    }
  }
  // A failed check returns 0 without a report from this function.
  return members.Check() ? 1 : 0;
}

int32_t ReadSGIScriptBody(ISGIScriptRoot& root, CSGIScriptFile& file) {
  root.ResetButtonNames();
  for (;;) {
    MString keyword;
    const int32_t read = file.ReadBlockKeyword(keyword);
    // A negative result marks the end of the file between blocks, the one way this loop returns 1.
    if (read < 0) return 1;
    if (read == 0) {
      // A file cut off right after a keyword fails quietly; a line over
      // its limit is refused with a report.
      if (file.LimitPassed()) file.PrintSyntaxError(u"syntax error");
      return 0;
    }
    const SSGITopLevelBlock* block = FindSGITopLevelBlock(keyword);
    if (!block) {
      MString message;
      message.Format(u"%s is not object type", keyword);
      ReportSGIScriptSyntaxError(file, message);
      return 0;
    }
    if (ReadSGITopLevelBlock(root, file, *block) != 1) return 0;
  }
}

void ReportSGIScriptSyntaxError(const CSGIScriptFile& file, const char16_t* message) {
  MString text;
  text.Format(u"syntax error: %s near line %d\n              >>>  %s  <<<", message, file.GetCurrentLineNum(),
              file.GetCurrentLine());
  CMessageAction::Error(nullptr, text, kMessageTargetImport);
}
