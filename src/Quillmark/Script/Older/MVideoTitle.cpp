// The title and menu-language blocks of the older script and their passes.
#include "MVideoTitle.h"

#include <string>
#include <utility>

#include "MPGC.h"
#include "MessageAction.h"
#include "OLanguage.h"
#include "OPGC.h"
#include "OTitle.h"
#include "SGIConversionServices.h"
#include "SGIMemberReaders.h"
#include "SGIParental.h"
#include "SGIScriptFile.h"
#include "SGIVocabulary.h"
#include "TextCodec.h"
#include "ooObj.h"

namespace {

// The format needs exactly one %s, which takes the chain's name; the message goes to the import
// target as progress, not as an error.
void InformSGIChain(const char16_t* format, const MPGC& pgc) {
  MString text;
  text.Format(format, pgc.GetName());
  CMessageAction::Inform(nullptr, text, kMessageTargetImport);
}

// Gives a borrowed pointer, as the vector keeps ownership. A negative index or one past the end
// gives null: with three chains, 0 to 2 are valid and 3 is not.
template <typename T>
T* SGIChainAt(const std::vector<std::unique_ptr<T>>& objects, int32_t index) {
  return index >= 0 && index < static_cast<int32_t>(objects.size())
             ? objects[static_cast<size_t>(index)].get()
             : nullptr;
}

}  // namespace

// ---- the program chains of a title or language --------------------------------------------

CSGIProgramChains::CSGIProgramChains() = default;

// Defined here, where MPGC.h is included, because deleting the owned chains needs their complete
// types.
CSGIProgramChains::~CSGIProgramChains() = default;

MPGC* CSGIProgramChains::GetPGC(int32_t index) const { return SGIChainAt(mPGCs, index); }

MPGCBlock* CSGIProgramChains::GetPGCBlock(int32_t index) const { return SGIChainAt(mBlocks, index); }

// Reads a chain for the title or language that owns it. A nested PGC takes over the owner's scope
// code and parent name. A block joins its list only once it has been read whole; after a failure
// it is destroyed on return, so the lists hold no half-read entries.
int32_t CSGIProgramChains::ReadMember(const MString& key, CSGIScriptFile& file, const MElement& owner) {
  if (IsSGIKeyword(key, u"PGC")) {
    auto pgc = std::make_unique<MPGC>();
    if (pgc->ReadNestedBlock(file, owner.GetScopeCode(), owner.GetParentName()) != 1) return 0;
    mPGCs.push_back(std::move(pgc));
    return 1;
  }
  if (IsSGIKeyword(key, u"PGCBlock")) {
    auto block = std::make_unique<MPGCBlock>();
    if (block->ReadBlock(file) != 1) return 0;
    mBlocks.push_back(std::move(block));
    return 1;
  }
  return -1;
}

bool CSGIProgramChains::CheckPrograms(MData* tracks) {
  for (const std::unique_ptr<MPGC>& pgc : mPGCs)
    if (!pgc->CheckPrograms(tracks)) return false;
  return true;
}

// A null domain fails even when there are no chains. The first chain that fails ends the loop, and
// the objects created before it stay in the domain.
bool CSGIProgramChains::Convert(ODomain* domain) {
  if (!domain) return false;
  for (const std::unique_ptr<MPGC>& pgc : mPGCs) {
    InformSGIChain(u"Converting PGC %s", *pgc);
    // CreatePGCNamed takes 8-bit text, so the name is converted first; the local string keeps the
    // characters alive during the call.
    const std::string name = TextCodec::ToEightBit(pgc->GetName().view(), false);
    if (!pgc->Convert(dynamic_cast<OPGC*>(domain->CreatePGCNamed(name.c_str())))) return false;
  }
  return true;
}

// With firstPlay the search uses the abstract class, so that it can return a first-play chain as
// well as an ordinary one. Without it only ordinary chains are looked for.
bool CSGIProgramChains::Link(CZuzDatabaseBase* database, bool firstPlay) {
  for (const std::unique_ptr<MPGC>& pgc : mPGCs) {
    InformSGIChain(u"Linking PGC %s", *pgc);
    ooObj* found = FindConvertedObject(database, *pgc, firstPlay ? kOPGCAbstractClassId : kOPGCClassId);
    // An object that is an OFirstPGC is registered; anything else, including a search that found
    // nothing, goes to Link. When firstPlay is false, first is null and Link is the only path.
    if (auto* first = firstPlay ? dynamic_cast<OFirstPGC*>(found) : nullptr) {
      if (!pgc->Register(first)) return false;
    } else if (!pgc->Link(dynamic_cast<OPGC*>(found))) {
      return false;
    }
    // Commits after each chain, so a failure further on does not undo the chains already linked.
    ooObj::CommitDatabase(database);
  }
  return true;
}

// The abstract class covers both kinds of chain, so this pass needs no firstPlay flag.
bool CSGIProgramChains::LinkCommands(CZuzDatabaseBase* database) {
  for (const std::unique_ptr<MPGC>& pgc : mPGCs) {
    InformSGIChain(u"Linking PGC %s", *pgc);
    ooObj* found = FindConvertedObject(database, *pgc, kOPGCAbstractClassId);
    if (!pgc->LinkCommands(dynamic_cast<OPGCAbstract*>(found))) return false;
    ooObj::CommitDatabase(database);
  }
  return true;
}

// ---- titles ---------------------------------------------------------------------------------

int32_t MVideoTitle::ReadMember(const MString& key, CSGIScriptFile& file) {
  // The base class goes first and any result but -1 is final. The keywords below are tested in
  // turn, and value is shared by the branches that read a vocabulary word.
  const int32_t base = MAction::ReadMember(key, file);
  if (base >= 0) return base;
  if (IsSGIKeyword(key, u"PGC")) return mChains.ReadMember(key, file, *this);
  if (IsSGIKeyword(key, u"PTTList")) return file.ReadNameList(mPTTNames) == 1 ? 1 : 0;
  if (IsSGIKeyword(key, u"PGCBlock")) return mChains.ReadMember(key, file, *this);
  int32_t value = 0;
  if (IsSGIKeyword(key, u"AudioAvailablePolicy")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kAvailabilityPolicy, value) != 1) return 0;
    mAttributes.SetAudioAvailablePolicy(value);
    return 1;
  }
  if (IsSGIKeyword(key, u"SubpictureAvailablePolicy")) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kAvailabilityPolicy, value) != 1) return 0;
    mAttributes.SetSubpictAvailablePolicy(value);
    return 1;
  }
  // Tested with >= 0 because operation 0 is a valid result, the one that selects UOP0.
  if (const int32_t operation = SGIUserOperationKey(key, 1); operation >= 0) {
    if (ReadSGIEnumWord(file, SGIVocabulary::kUserOperation, value) != 1) return 0;
    if (operation == 0)
      mAttributes.SetUOP0(value);
    else
      mAttributes.SetUOP1(value);
    return 1;
  }
  bool available = true;
  // Here 0 means that the key does not match, which is unambiguous because the numbers start at 1.
  // "AudioAvailable3" gives n = 3, which is stored under 3 and read back by LinkAttributes at i =
  // 2.
  if (const int32_t n = SGINumberedKey(key, u"AudioAvailable", 1, 8)) {
    if (file.ReadBoolean(available) != 1) return 0;
    mAttributes.SetAudioAvail(n, available ? 1 : 0);
    return 1;
  }
  if (const int32_t n = SGINumberedKey(key, u"SubpictureAvailable", 1, 32)) {
    if (file.ReadBoolean(available) != 1) return 0;
    mAttributes.SetSubpictAvail(n, available ? 1 : 0);
    return 1;
  }
  return -1;
}

bool MVideoTitle::CheckPrograms(MData* tracks) { return mChains.CheckPrograms(tracks); }

// The title itself is entered in the name map before its chains are converted into it.
bool MVideoTitle::ConvertPGCs(OTitle* title) {
  EnterNameMap(title);
  return mChains.Convert(title);
}

// Dereferences title without a test; LinkTitle has already turned null away.
void MVideoTitle::LinkAttributes(OTitle* title) {
  title->SetAudioAvailabilityFlagPolicy(mAttributes.GetAudioAvailablePolicy());
  // The script's streams count from 1 and the project's from 0, hence i + 1. Only a stored 1 makes
  // a stream available.
  for (int32_t i = 0; i < 8; ++i) title->SetAudioStreamAvailable(i, mAttributes.GetAudioAvail(i + 1) == 1);
  title->SetSubpictureAvailabilityFlagPolicy(mAttributes.GetSubpictAvailablePolicy());
  for (int32_t i = 0; i < 32; ++i)
    title->SetSubpictureStreamAvailable(i, mAttributes.GetSubpictAvail(i + 1) == 1);
  title->SetUOP0(mAttributes.GetUOP0());
  title->SetUOP1(mAttributes.GetUOP1());
}

// Sets the attributes, then adds the chapter entries in list order, then links the chains. A
// listed program that is not found ends the pass with false, and the entries added before it
// remain.
bool MVideoTitle::LinkTitle(OTitle* title) {
  if (!title) return false;
  LinkAttributes(title);
  CZuzDatabaseBase* database = title->GetDatabase();
  // The list keeps its own position between GetHead and GetNext, so nothing in the loop may walk
  // mPTTNames as well.
  for (MString* name = mPTTNames.GetHead(); name; name = mPTTNames.GetNext()) {
    MString key;
    // The key combines the listed name with this title's parent name and scope code, so a program
    // converted under another scope is not matched.
    MakeElementKey(key, *name, GetParentName(), GetScopeCode());
    ooObj* program = FindConvertedObjectByKey(database, key, kOProgramClassId);
    if (!program) return false;
    title->AddPTT(program, false);
  }
  return mChains.Link(database, false);
}

bool MVideoTitle::LinkPGCCommands(OTitle* title) {
  return title && mChains.LinkCommands(title->GetDatabase());
}

// ---- menu languages ---------------------------------------------------------------------------

int32_t MLanguage::ReadMember(const MString& key, CSGIScriptFile& file) {
  const int32_t base = MElement::ReadMember(key, file);
  if (base >= 0) return base;
  // Every key the base class does not know goes to the chains, whose -1 is passed on for an
  // unknown one.
  return mChains.ReadMember(key, file, *this);
}

bool MLanguage::CheckPrograms(MData* tracks) { return mChains.CheckPrograms(tracks); }

bool MLanguage::ConvertPGCs(OLanguage* language) {
  EnterNameMap(language);
  return mChains.Convert(language);
}

// Passes true, unlike LinkTitle, so the chains of a language may turn out to be first-play chains.
// A null language gives false before its database is asked for.
bool MLanguage::LinkPGCs(OLanguage* language) {
  return language && mChains.Link(language->GetDatabase(), true);
}

bool MLanguage::LinkPGCCommands(OLanguage* language) {
  return language && mChains.LinkCommands(language->GetDatabase());
}
