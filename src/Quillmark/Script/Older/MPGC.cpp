// The program-chain blocks of the older script and their passes.
#include "MPGC.h"

#include <string>
#include <utility>

#include "MStringList.h"
#include "MessageAction.h"
#include "OColorPalette.h"
#include "ODVD.h"
#include "OPGC.h"
#include "OPGCAttr.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIScriptClasses.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "TextCodec.h"

namespace {

// A quoted list of command texts into commands (emptied first); a list
// the command reader refuses is reported with refused. 1, or 0.
int32_t ReadSGICommandList(CSGIScriptFile& file, C_NVCommandList& commands, const char16_t* refused) {
  MStringList texts;
  if (file.ReadQuotedList(texts) != 1) return 0;
  // The old commands go only after the new list has been read, so a malformed list leaves them
  // untouched, and a repeated keyword replaces the earlier list instead of adding to it.
  commands.DeleteAll();
  if (commands.ConvertFromStr(&texts) != 1) {
    file.PrintSyntaxError(refused);
    return 0;
  }
  return 1;
}

void InformSGIImport(const char16_t* format, const MString& name) {
  MString text;
  text.Format(format, name);
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}

}  // namespace

MPGC::MPGC() : MPGC(101) {}

MPGC::MPGC(int32_t elementKind) : MAction(elementKind) {}

MPGC::~MPGC() = default;

MProgram* MPGC::GetProgram(int32_t index) const {
  return index >= 0 && index < GetProgramCount() ? mPrograms[static_cast<size_t>(index)].get() : nullptr;
}

// ---- reading -------------------------------------------------------------------------

int32_t MPGC::ReadMember(const MString& key, CSGIScriptFile& file) {
  // Each group of keywords is asked in turn, and an answer of 0 or 1 ends the search. The
  // attribute members come last, so their -1 is the answer for a key that no group knows.
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"Program")) return ReadProgram(file);
  if (IsSGIKeyword(key, u"MenuMode")) return ReadSGIEnumWord(file, SGIVocabulary::kMenuId, mMenuKind);
  if (IsSGIKeyword(key, u"Palette")) return file.ReadQuotedText(mPaletteName) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"PlaybackMode")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kPlaybackMode, mPlaybackWord) != 1) return 0;
    mAttributes.SetPlaybackMode(mPlaybackWord);
    return 1;
  }
  if (IsSGIKeyword(key, u"Repeat")) {
    int32_t count = 0;
    if (file.ReadInteger(count) != 1) return 0;
    mAttributes.SetRepeatTimes(count);  // a count outside 0 to 127 is refused by the record alone
    return 1;
  }
  if (IsSGIKeyword(key, u"StillTime")) {
    int32_t still = 0;
    if (file.ReadInteger(still) != 1) return 0;
    // The record takes one byte: the cast keeps the low eight bits, so 255 is stored as it is.
    mAttributes.SetStillTime(static_cast<uint8_t>(still));
    return 1;
  }
  // The three links are stored as names alone. The chains they mean may stand later in the script,
  // so LinkChains looks them up in pass 2.
  const std::pair<const char16_t*, MString*> links[] = {
      {u"PrevPGC", &mPrevName}, {u"NextPGC", &mNextName}, {u"GoupPGC", &mGoUpName}};
  for (const auto& [keyword, name] : links)
    if (IsSGIKeyword(key, keyword)) return file.ReadQuotedText(*name) == 1 ? 1 : 0;
  if (const int32_t read = ReadPrePostCommands(key, file); read >= 0) return read;
  if (IsSGIKeyword(key, u"CellCommand"))
    return ReadSGICommandList(file, mCellCommands, u"Cell command syntax error");
  return ReadAttributeMember(key, file);
}

int32_t MPGC::ReadPrePostCommands(const MString& key, CSGIScriptFile& file) {
  if (IsSGIKeyword(key, u"PreCommand"))
    return ReadSGICommandList(file, mPreCommands, u"Pre command syntax error");
  if (IsSGIKeyword(key, u"PostCommand"))
    return ReadSGICommandList(file, mPostCommands, u"Post command syntax error");
  return -1;
}

int32_t MPGC::ReadProgram(CSGIScriptFile& file) {
  auto program = std::make_unique<MProgram>();
  // The program gets this chain's own scope code and parent name, not the chain's name, so
  // programs and their cells carry the same scope as the chain. It joins the list only after its
  // whole block has been read.
  if (program->ReadNestedBlock(file, GetScopeCode(), GetParentName()) != 1) return 0;
  mPrograms.push_back(std::move(program));
  return 1;
}

int32_t MPGC::ReadAttributeMember(const MString& key, CSGIScriptFile& file) {
  if (const int32_t operation = SGIUserOperationKey(key, 24); operation >= 0) {
    // Operation 4 is turned away as an unknown keyword, and LinkAttributes leaves out the same
    // number when it hands the flags to the project; the two tests belong together.
    if (operation == 4) return -1;
    int32_t flag = 0;
    if (ReadSGIEnumWord(file, SGIVocabulary::kUserOperation, flag) != 1) return 0;
    mAttributes.SetUOP(operation, flag);
    return 1;
  }
  // The numbered keys count from 1 and the record from 0, so stream 1 fills entry 0. A result of 0
  // means that the key is another one, which is why it can serve as the condition.
  if (const int32_t n = SGINumberedKey(key, u"AudioAvailable", 1, CPGCAttr::kAudioStreams)) {
    bool available = true;
    if (file.ReadBoolean(available) != 1) return 0;
    mAttributes.SetAudioAvailable(n - 1, available ? 1 : 0);
    return 1;
  }
  if (const int32_t n = SGINumberedKey(key, u"AudioStreamNumber", 1, CPGCAttr::kAudioStreams)) {
    int32_t number = 0;
    if (file.ReadInteger(number) != 1) return 0;
    mAttributes.SetAudioStreamNumber(n - 1, number);
    return 1;
  }
  if (const int32_t n = SGINumberedKey(key, u"SubpictureAvailable", 1, CPGCAttr::kSubpictStreams)) {
    bool available = true;
    if (file.ReadBoolean(available) != 1) return 0;
    mAttributes.SetSubpictAvailable(n - 1, available ? 1 : 0);
    return 1;
  }
  if (const int32_t n = SGINumberedKey(key, u"SubpictureStreamNumber", 1, CPGCAttr::kSubpictStreams)) {
    // One key carries four numbers, in the order 4:3, wide, letterbox, pan-scan: the values 0, 1,
    // 2, 3 set 4:3 to 0, wide to 1, letterbox to 2 and pan-scan to 3.
    int32_t numbers[4] = {};
    if (file.ReadIntegerQuad(numbers) != 1) return 0;
    mAttributes.SetSubpictStreamNumber43(n - 1, numbers[0]);
    mAttributes.SetSubpictStreamNumberWide(n - 1, numbers[1]);
    mAttributes.SetSubpictStreamNumberLetterbox(n - 1, numbers[2]);
    mAttributes.SetSubpictStreamNumberPanScan(n - 1, numbers[3]);
    return 1;
  }
  return -1;
}

int32_t MFirstPGC::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The call skips MPGC::ReadMember on purpose of the narrower block: "Program", "Palette",
  // "CellCommand" and the attribute keys all come out as -1 here.
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  return ReadPrePostCommands(key, file);
}

// ---- check and passes ------------------------------------------------------------------

bool MPGC::CheckPrograms(MData* tracks) {
  for (const std::unique_ptr<MProgram>& program : mPrograms)
    if (!program->CheckCells(tracks)) return false;
  return true;
}

bool MPGC::Convert(OPGC* pgc) {
  if (!pgc) return false;
  // The chain is entered in the name map before its programs are made. Pass 2 finds chains and
  // programs again through that map, by their script keys.
  EnterNameMap(pgc);
  for (const std::unique_ptr<MProgram>& program : mPrograms) {
    InformSGIImport(u"Converting Program %s", program->GetName());
    const std::string name = TextCodec::ToEightBit(program->GetName().view(), false);
    // A program the project could not create arrives as null, which MProgram::Convert answers with
    // false, so the pass ends there.
    if (!program->Convert(pgc->CreateProgram(name.c_str(), false))) return false;
  }
  return true;
}

bool MPGC::Link(OPGC* pgc) {
  // This also rejects a null chain, so the loop below can use pgc without a test of its own.
  if (!LinkAttributes(pgc)) return false;
  for (const std::unique_ptr<MProgram>& program : mPrograms) {
    InformSGIImport(u"Linking Program %s", program->GetName());
    // The cast gives null when the object found is no OProgram, and MProgram::Link then fails the
    // pass.
    auto* project =
        dynamic_cast<OProgram*>(FindConvertedObject(pgc->GetDatabase(), *program, kOProgramClassId));
    if (!program->Link(project)) return false;
  }
  return true;
}

bool MPGC::LinkAttributes(OPGC* pgc) {
  if (!pgc) return false;
  pgc->SetMenuID(mMenuKind, false);
  for (uint16_t n = 0; n < kOPGCUOPCount; ++n)
    if (n != 4) pgc->SetUOP(n, mAttributes.GetUOP(n));
  LinkPlayback(pgc);
  LinkStreams(pgc);
  LinkChains(pgc);
  // The palette is the one step after the null test that can fail. When it does, the playback,
  // stream and chain settings above have already been made.
  return LinkPalette(pgc);
}

void MPGC::LinkPlayback(OPGC* pgc) const {
  // Sequential playback plays each program once whatever the count said;
  // random and shuffle play the count plus one.
  const bool sequential = mPlaybackWord == 0;
  pgc->SetPGPlaybackMode(mPlaybackWord, false);
  // A count of 2 becomes 1 when the playback word is 0, and 3 when it is 1 or 2; a count of 0
  // becomes 1 in either case.
  pgc->SetRepeatTimes(sequential ? 1 : static_cast<uint16_t>(mAttributes.GetRepeatTimes() + 1), false);
  pgc->SetPGCStillTime(static_cast<uint16_t>(mAttributes.GetStillTime()), false);
}

void MPGC::LinkStreams(OPGC* pgc) const {
  for (int32_t n = 0; n < CPGCAttr::kAudioStreams; ++n) {
    if (OPGCAudioAttr* entry = pgc->GetAudioAttr(n))
      entry->SetDecodingStreamNumber(static_cast<int16_t>(mAttributes.GetAudioStreamNumber(n)), false);
  }
  for (int32_t n = 0; n < CPGCAttr::kSubpictStreams; ++n) {
    // An index for which the chain has no entry is skipped, not treated as an error, as with the
    // audio streams above.
    OPGCSPAttr* entry = pgc->GetSubpictureAttr(n);
    if (!entry) continue;
    entry->SetDecodingStreamNumber4By3(static_cast<int16_t>(mAttributes.GetSubpictStreamNumber43(n)), false);
    entry->SetDecodingStreamNumberWide(static_cast<int16_t>(mAttributes.GetSubpictStreamNumberWide(n)),
                                       false);
    entry->SetDecodingStreamNumberLetterBox(
        static_cast<int16_t>(mAttributes.GetSubpictStreamNumberLetterbox(n)), false);
    entry->SetDecodingStreamNumberPanScan(static_cast<int16_t>(mAttributes.GetSubpictStreamNumberPanScan(n)),
                                          false);
  }
}

void MPGC::LinkChains(OPGC* pgc) const {
  // An empty name leaves its link as it is; a name of no chain clears it.
  CZuzDatabaseBase* database = pgc->GetDatabase();
  // A name is found only if its chain is already in the name map, so every chain that can be a
  // target must have been through pass 1 or Register before the first chain is linked.
  if (!mNextName.IsEmpty()) pgc->SetNextPGC(FindPGC(database, mNextName));
  if (!mPrevName.IsEmpty()) pgc->SetPrevPGC(FindPGC(database, mPrevName));
  if (mGoUpName.IsEmpty()) return;
  // This text is compared before any lookup, so it stands for the scenario's resume chain even if
  // a chain bears the same name. Without a scenario the link is set to null.
  if (mGoUpName == u"Resume()") {
    OScenario* scenario = OScenario::GetScenario(database, false);
    pgc->SetGoUpPGC(scenario ? dynamic_cast<OPGCAbstract*>(scenario->CreateResumePGC()) : nullptr);
  } else {
    pgc->SetGoUpPGC(FindPGC(database, mGoUpName));
  }
}

bool MPGC::LinkPalette(OPGC* pgc) const {
  // A block without "Palette" keeps the chain's palette.
  if (mPaletteName.IsEmpty()) return true;
  ODVD* dvd = ODVD::GetDVD(pgc->GetDatabase());
  // The palette stays null both when there is no disc object and when the name is unknown, so the
  // two cases share the error below. "Default_Palette" is a reserved name and is not searched for
  // among the named palettes.
  OColorPalette* palette = nullptr;
  if (dvd)
    palette = mPaletteName == u"Default_Palette" ? dvd->GetDefaultPalette()
                                                 : dvd->FindColorPalette(mPaletteName.view());
  if (!palette) {
    MString text;
    text.Format(u"Palette (%s) does not exist", mPaletteName);
    CMessageAction::Error(nullptr, text, kMessageTargetImport);
    return false;
  }
  pgc->SetColorPalette(palette);
  return true;
}

bool MPGC::LinkCommands(OPGCAbstract* pgc) {
  // The lists are set in the order pre, post, cell, and the first refusal stops the rest: if the
  // post commands are refused, the pre commands are already set and the cell commands are not
  // tried.
  if (!pgc) return false;
  // The project's setters may cut a list they refuse: they get copies.
  C_NVCommandList pre;
  C_NVCommandList post;
  C_NVCommandList cell;
  pre = mPreCommands;
  post = mPostCommands;
  cell = mCellCommands;
  // The script's commands carry their destinations by number.
  return pgc->SetPreCommands(pre, true) && pgc->SetPostCommands(post, true) &&
         pgc->SetCellCommands(cell, true);
}

bool MPGC::Register(OPGCAbstract* pgc) { return EnterNameMap(pgc); }

OPGCAbstract* MPGC::FindPGC(CZuzDatabaseBase* database, const MString& name) const {
  MString key;
  // The key is built from this chain's own scope code and parent name, so a chain of the same name
  // in another title or menu language is not the one looked for.
  MakeElementKey(key, name, GetParentName(), GetScopeCode());
  return dynamic_cast<OPGCAbstract*>(FindConvertedObjectByKey(database, key, kOPGCAbstractClassId));
}
