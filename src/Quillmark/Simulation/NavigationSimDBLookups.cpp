// The simulator's lookups in the project's scenario: the first play, parts
// of title, titles of a title set, and menus by menu id and language, each
// filling the engine's position record. Every object found is held for the
// lookup's length.
#include "NavigationSimDB.h"

#include "NavigationMenuLanguage.h"

#include "DvdTables.h"
#include "OCell.h"
#include "ODVD.h"
#include "ODiscInfo.h"
#include "OLanguage.h"
#include "OPGCAbstract.h"
#include "OProgram.h"
#include "OScenario.h"
#include "OTitle.h"
#include "OVTS.h"
#include "OVideoMgr.h"
#include "dmListReads.h"

#include "MString.h"
#include "ooObjectCache.h"

#include <array>

namespace {

// The place in the array is the menu id, so the order is fixed: id 3 reads RootMenu, and id 1 is
// the title entry that kTitleEntryMenuId names.
constexpr std::array<const char16_t*, 8> kMenuIdNames = {
    u"No_Menu",         u"Title_Entry", u"TitleMenu", u"RootMenu",
    u"Sub-pictureMenu", u"AudioMenu",   u"AngleMenu", u"PTT_Menu",
};

// The title's PGC with menu id 1.
constexpr int32_t kTitleEntryMenuId = 1;
// Layer Type of a dual-layer disc.
constexpr int32_t kDualLayer = 1;

// The scenario the project holds, never made: a project without one has
// nothing to play.
OScenario* StoredScenario(CZuzDatabaseBase* database) {
  // A null database, a project without a root object and a part that is not an OScenario all end
  // as null, so the caller needs one check only.
  ODVD* root = database ? ODVD::FindDVD(database) : nullptr;
  return root ? dynamic_cast<OScenario*>(root->LoadPart(kODVDScenarioId)) : nullptr;
}

// A PGC whose first cell is missing or plays no scene.
bool IsDummyPGC(OPGCAbstract* pgc) {
  // Cells count from 1. Only the first is looked at, so a PGC whose second cell links a scene
  // still counts as dummy when its first does not.
  TZuzSwizzler<OCellAbstract> cell(pgc->GetCellByNumber(1));
  return !cell || !cell->GetLinkedScene();
}

// A text never null.
const char16_t* TextOrEmpty(const char16_t* text) { return text ? text : u""; }

}  // namespace

const char16_t* CNavigationSimDB::GetMenuIdName(int32_t menuId) {
  // An id outside 0 to 7 gives an empty text and not null, so the result can go straight into the
  // message formats below.
  return menuId >= 0 && menuId < int32_t(kMenuIdNames.size()) ? kMenuIdNames[size_t(menuId)] : u"";
}

// ---- the first play ----------------------------------------------------------------------------

int32_t CNavigationSimDB::GetFirstPlayInfo() {
  // Unlike the lookups below, which fill the caller's record, this one writes into the current
  // position itself. The domain it finds is only returned: the position is set to NV_DOMAIN_HALT
  // here and gets no other domain in this method.
  CNavigationPlayInfoDB& position = *mCurrent;
  position.BuildNodes();
  position.SetDomain(NV_DOMAIN_HALT);
  position.SetMenuLanguageName(GetPlayerSetting().GetDiscLanguageName().c_str());
  position.SetPGCNumber(1);
  position.SetPGNumber(1);
  position.SetCellNumber(0);
  position.SetPlayCondition(NV_COND_PRE_COMMAND);
  // SPRMs 16 and 18 hold the player's preferred audio and sub-picture languages. They are written
  // before the scenario is looked for, so they are set even when there is nothing to play.
  SetSystemParam(16, GetPlayerSetting().GetAudioLanguageCode(), true);
  SetSystemParam(18, GetPlayerSetting().GetSubpictureLanguageCode(), true);

  CZuzDatabaseBase* database = GetProjectDatabase();
  TZuzSwizzler<OScenario> scenario(StoredScenario(database));
  if (!scenario) {
    WriteError(u"No Scenario found. Please check scenario.");
    return NV_DOMAIN_HALT;
  }
  TZuzSwizzler<OVideoMgr> manager(scenario->GetVideoManager());
  position.SetVideoManager(manager.Get());
  TZuzSwizzler<ODiscInfo> disc(ODiscInfo::GetDiscInfo(database));
  // Without disc information the disc counts as single-layer. The track then gets null, which also
  // replaces a record held from an earlier first play.
  const bool dualLayer = disc && disc->GetLayerType() == kDualLayer;
  if (CNavigationTrackDB* track = position.GetCurrentTrack())
    track->SetPlayObject(dualLayer && manager ? manager->GetDualSceneRecord() : nullptr);

  TZuzSwizzler<OPGCAbstract> start(GetStartObject());
  nvinfo_domain_t domain = NV_DOMAIN_HALT;
  // A missing start object is treated as kDomainNone and so ends in the default case, which halts
  // without an error text.
  switch (start ? start->GetDomainKind() : kDomainNone) {
    case kDomainVMGMenu:
      domain = NV_DOMAIN_VMG;
      break;
    case kDomainVTSMenu:
      domain = NV_DOMAIN_VTS_MENU;
      break;
    case kDomainTitle:
      domain = NV_DOMAIN_VTS_TITLE;
      break;
    case kDomainFirstPlay:
      // The first play PGC has no program or cell to start at, which -1 marks. The PGC number
      // stays at the 1 set above.
      position.SetPGNumber(-1);
      position.SetCellNumber(-1);
      return NV_DOMAIN_FIRST_PGC;
    default:
      // A chain outside the first play, the menus and the titles (the
      // resume chain) starts nothing.
      return NV_DOMAIN_HALT;
  }
  position.SetPGCNumber(start->GetPGCNumber());
  // What holds the chain depends on its domain: a title for a title PGC, a language for a menu
  // PGC. The casts below rely on that and give null for anything else.
  TZuzSwizzler<ODomain> holder(start->GetDomain());
  if (domain == NV_DOMAIN_VTS_TITLE) {
    auto* title = dynamic_cast<OTitle*>(holder.Get());
    TZuzSwizzler<OVTS> set(title ? dynamic_cast<OVTS*>(title->GetParentAction()) : nullptr);
    if (!set) return NV_DOMAIN_HALT;
    // Indexes count from 0 and DVD numbers from 1, so index 0 becomes VTS 1. The title gets two
    // numbers: a disc's title 5 that comes second in its title set has title number 5 and VTS
    // title number 2.
    position.SetVTSNumber(set->GetVTSIndex() + 1);
    position.SetTitleNumber(title->GetTitleNumber());
    position.SetVTSTTNumber(set->IndexOfChild(title) + 1);
    return domain;
  }
  auto* language = dynamic_cast<OLanguage*>(holder.Get());
  const MString symbol = language ? language->GetLanguageSymbol() : MString();
  // A holder that is no language yields an empty symbol too, so this check also guarantees that
  // language is not null where its parent is read below.
  if (symbol.IsEmpty()) {
    WriteError(u"No language.");
    return NV_DOMAIN_HALT;
  }
  position.SetMenuLanguageSymbol(symbol.c_str());
  if (domain == NV_DOMAIN_VTS_MENU) {
    TZuzSwizzler<OVTS> set(dynamic_cast<OVTS*>(language->GetParentAction()));
    // A language without a title set above it does not stop the start: the number becomes 0 and
    // the menu domain is still returned.
    position.SetVTSNumber(set ? set->GetVTSIndex() + 1 : 0);
  } else {
    position.SetVTSNumber(0);
  }
  return domain;
}

// ---- parts of title and titles -----------------------------------------------------------------

int32_t CNavigationSimDB::GetPlayPTTInfo(int32_t title, int32_t partOfTitle,
                                         CNavigationPlayNumberInfo* info) {
  // The title number here counts across the disc. The record is filled step by step, so after -1
  // it may already hold some of the new numbers and must not be taken as a position.
  CZuzDatabaseBase* database = GetProjectDatabase();
  TZuzSwizzler<OTitle> found(database && info ? OTitle::GetTitleByNumber(database, title) : nullptr);
  if (!found) return -1;
  TZuzSwizzler<OPGCAbstract> entry(dynamic_cast<OPGCAbstract*>(found->FindPGCByMenuID(kTitleEntryMenuId)));
  // Only an entry PGC that exists and is dummy stops the lookup. A title without a PGC of menu id
  // 1 goes on to its part of title.
  if (entry && IsDummyPGC(entry.Get())) {
    WriteError(u"Entry PGC is Dummy PGC");
    return -1;
  }
  TZuzSwizzler<OAction> program(found->GetPTT(partOfTitle));
  if (!program) {
    MString text;
    text.Format(u"No PTT %d in Title %d.", partOfTitle, title);
    WriteError(text.c_str());
    return -1;
  }
  TZuzSwizzler<OPGCAbstract> pgc(dynamic_cast<OPGCAbstract*>(program->GetPGCAbstract()));
  info->SetCellNumber(0);
  // The program's place among the PGC's children counts from 0, the program number from 1: the
  // third child gives 3. The cell number 0 set above goes with a start at the program's beginning.
  info->SetPGNumber(pgc ? pgc->IndexOfChild(program.Get()) + 1 : 0);
  if (!pgc) {
    WriteError(u"GetPlayPTTInfo: PGC is NULL.");
    return -1;
  }
  info->SetPGCNumber(pgc->GetPGCNumber());
  info->SetTitleNumber(title);
  TZuzSwizzler<OVTS> set(dynamic_cast<OVTS*>(pgc->GetVideoSpace()));
  if (!set) {
    WriteError(u"GetPlayPTTInfo: VTS is NULL.");
    return -1;
  }
  // The title set is taken from the PGC found, so this overwrites a number the caller put in. The
  // VTS title number is not touched; the two methods below set it themselves before they call this
  // one.
  info->SetVTSNumber(set->GetVTSIndex() + 1);
  info->SetDomain(NV_DOMAIN_VTS_TITLE);
  info->SetCellSeamlessFlag(NV_SEAMLESS_UNKNOWN);
  return 0;
}

int32_t CNavigationSimDB::GetPlayVTS_TTInfo(int32_t vts, int32_t vtsTitle, CNavigationPlayNumberInfo* info) {
  TZuzSwizzler<OVTS> set(OVTS::GetVTSByNumber(GetProjectDatabase(), vts));
  TZuzSwizzler<OTitle> title(set && info ? set->GetTitle(vtsTitle) : nullptr);
  if (!title) {
    MString text;
    text.Format(u"No Title. (JumpVTS_TT: %d, %d)", vts, vtsTitle);
    WriteError(text.c_str());
    return -1;
  }
  // Turns the number within the title set into the one across the disc, which GetPlayPTTInfo
  // needs. If title 1 of VTS 2 is title 4 of the disc, the call below asks for title 4, part 1.
  const int32_t number = title->GetTitleNumber();
  info->SetVTSNumber(vts);
  info->SetTitleNumber(number);
  info->SetVTSTTNumber(vtsTitle);
  return GetPlayPTTInfo(number, 1, info);
}

int32_t CNavigationSimDB::GetPlayVTS_PTTInfo(int32_t vts, int32_t vtsTitle, int32_t partOfTitle,
                                             CNavigationPlayNumberInfo* info) {
  TZuzSwizzler<OVTS> set(OVTS::GetVTSByNumber(GetProjectDatabase(), vts));
  TZuzSwizzler<OTitle> title(set && info ? set->GetTitle(vtsTitle) : nullptr);
  if (!title) {
    MString text;
    text.Format(u"No VideoTitle. (JumpVTS_PTT: %d, %d, %d)", vts, vtsTitle, partOfTitle);
    WriteError(text.c_str());
    return -1;
  }
  // The same conversion as in GetPlayVTS_TTInfo, but the part of title is the caller's instead of
  // 1. The numbers written here stay in the record even if the final lookup fails.
  const int32_t number = title->GetTitleNumber();
  info->SetVTSNumber(vts);
  info->SetTitleNumber(number);
  info->SetVTSTTNumber(vtsTitle);
  return GetPlayPTTInfo(number, partOfTitle, info);
}

// ---- menus ---------------------------------------------------------------------------------------

void CNavigationSimDB::SetMenuEntry(CNavigationPlayNumberInfo* info, OPGCAbstract* pgc) {
  // A menu PGC with programs starts at program 1, cell 0. One without any gets -1 for both, the
  // same pair the first play PGC uses.
  const bool hasPrograms = pgc->GetProgramCount() > 0;
  info->SetPGNumber(hasPrograms ? 1 : -1);
  info->SetCellNumber(hasPrograms ? 0 : -1);
}

int32_t CNavigationSimDB::GetPlayJumpSSInfo(int32_t kind, int32_t menuId, int32_t pgc, int32_t vts,
                                            CNavigationPlayNumberInfo* info) {
  if (!info) return -1;
  MString text;
  // The kind picks the target: 0 the first play PGC, 1 a menu of the video manager by menu id, 2 a
  // title set's menu by menu id, 3 a video manager PGC by number. Kinds 1 and 2 search in the menu
  // language already in the record, so the caller must have set it.
  switch (kind) {
    case 0:
      info->SetDomain(NV_DOMAIN_FIRST_PGC);
      info->SetPGCNumber(1);
      info->SetPGNumber(-1);
      info->SetCellNumber(-1);
      return 0;
    case 1: {
      TZuzSwizzler<OLanguage> language(
          FindMenuLanguage(kMenuLanguageOfManager, 0, info->GetMenuLanguageSymbol()));
      TZuzSwizzler<OPGCAbstract> found(FindMenuPGC(language.Get(), menuId));
      // FindMenuPGC answers null for a null language, so this check covers both a missing language
      // and a missing menu. The record is still unchanged when -1 is returned.
      if (!found) {
        text.Format(u"No %s PGC in VMG. (lang=%s)", GetMenuIdName(menuId),
                    TextOrEmpty(info->GetMenuLanguageName()));
        WriteError(text.c_str());
        return -1;
      }
      info->SetDomain(NV_DOMAIN_VMG);
      info->SetPGCNumber(found->GetPGCNumber());
      info->SetVTSNumber(0);
      SetMenuEntry(info, found.Get());
      return 0;
    }
    case 2: {
      // A title set number of 0 means the one already in the record: with 3 in the record, 0 finds
      // the menus of VTS 3 and 2 those of VTS 2.
      const int32_t set = vts != 0 ? vts : info->GetVTSNumber();
      TZuzSwizzler<OLanguage> language(
          FindMenuLanguage(kMenuLanguageOfTitleSet, set, info->GetMenuLanguageSymbol()));
      TZuzSwizzler<OPGCAbstract> found(FindMenuPGC(language.Get(), menuId));
      if (!found) {
        // The number is still 0 only when neither the argument nor the record named a title set,
        // as on a jump from the video manager, so the text has no number to show.
        if (set == 0)
          text = MString(u"No Information. jump from VMG to VTS Menu");
        else
          text.Format(u"No %s PGC in VTS %d: Lang %s.", GetMenuIdName(menuId), set,
                      TextOrEmpty(info->GetMenuLanguageName()));
        WriteError(text.c_str());
        return -1;
      }
      info->SetDomain(NV_DOMAIN_VTS_MENU);
      info->SetPGCNumber(found->GetPGCNumber());
      info->SetVTSNumber(set);
      SetMenuEntry(info, found.Get());
      return 0;
    }
    case 3:
      info->SetDomain(NV_DOMAIN_VMG);
      // The PGC is given by number, so neither the menu id nor the language is used, no lookup is
      // made, and the record keeps its title set number.
      info->SetPGCNumber(pgc);
      info->SetPGNumber(1);
      info->SetCellNumber(0);
      return 0;
    default:
      return 0;
  }
}

int32_t CNavigationSimDB::GetPlayCallSSInfo(int32_t kind, int32_t menuId, int32_t pgc,
                                            CNavigationPlayNumberInfo* info) {
  if (!info) return -1;
  MString text;
  switch (kind) {
    case 1: {
      TZuzSwizzler<OLanguage> language(
          FindMenuLanguage(kMenuLanguageOfManager, 0, info->GetMenuLanguageSymbol()));
      TZuzSwizzler<OPGCAbstract> found(FindMenuPGC(language.Get(), menuId));
      if (!found) {
        text.Format(u"No %s PGC in VMGM. (Lang=%s)", GetMenuIdName(menuId),
                    TextOrEmpty(info->GetMenuLanguageName()));
        WriteError(text.c_str());
        return -1;
      }
      info->SetDomain(NV_DOMAIN_VMG);
      info->SetPGCNumber(found->GetPGCNumber());
      info->SetVTSNumber(0);
      SetMenuEntry(info, found.Get());
      return 0;
    }
    case 2: {
      // A call has no title set argument, so the menu is always looked for in the record's own
      // title set. Without one the answer is -1 with no text.
      const int32_t set = info->GetVTSNumber();
      if (set < 1) return -1;
      TZuzSwizzler<OLanguage> language(
          FindMenuLanguage(kMenuLanguageOfTitleSet, set, info->GetMenuLanguageSymbol()));
      TZuzSwizzler<OPGCAbstract> found(FindMenuPGC(language.Get(), menuId));
      if (!found) {
        text.Format(u"No %s PGC in VTS %d: Lang %s.", GetMenuIdName(menuId), set,
                    TextOrEmpty(info->GetMenuLanguageName()));
        WriteError(text.c_str());
        return -1;
      }
      info->SetDomain(NV_DOMAIN_VTS_MENU);
      info->SetPGCNumber(found->GetPGCNumber());
      info->SetVTSNumber(set);
      SetMenuEntry(info, found.Get());
      return 0;
    }
    case 0:
    case 3:
      // These two kinds do not read the title set argument, so the 0 passed for it has no effect.
      return GetPlayJumpSSInfo(kind, menuId, pgc, 0, info);
    default:
      return 0;
  }
}

OLanguage* CNavigationSimDB::FindMenuLanguage(int32_t kind, int32_t vts, const char16_t* symbol) {
  const MString name(TextOrEmpty(UDvdLanguage::GetLanguageName(symbol)));
  // Both through what the VMG node holds, quietly: a language or a title
  // set that is missing is reported here, by the simulator's own texts.
  CNavigationVMGDB* vmg = mCurrent->GetVMGNode();
  if (kind == kMenuLanguageOfManager) {
    // A null at any step here ends as a null language without a text; the caller then reports the
    // missing menu PGC.
    OVideoMgr* held = vmg ? vmg->GetVideoManager() : nullptr;
    return dynamic_cast<OLanguage*>(ooObjectHolder::Hold(held ? held->FindLanguage(name) : nullptr));
  }
  if (kind != kMenuLanguageOfTitleSet) return nullptr;
  OScenario* scenario = vmg ? vmg->GetScenario() : nullptr;
  TZuzSwizzler<OVTS> set(scenario ? scenario->GetVTS(vts) : nullptr);
  MString text;
  if (!set) {
    if (vts == 0)
      text = MString(u"No VTS found.");
    else
      text.Format(u"No VTS_%d found.", vts);
    WriteError(text.c_str());
    return nullptr;
  }
  bool fellBack = false;
  // There are three outcomes: the wanted language, found quietly; the first language of the title
  // set, with fellBack set and a note; or null, with a note that names no substitute.
  TZuzSwizzler<OLanguage> language(FindMenuLanguageOrFirst(set.Get(), name, fellBack));
  if (!language || fellBack) {
    text.Format(language ? u"Can't find language %s in VTS ( %s ). Use first one"
                         : u"Can't find language %s in VTS ( %s ).",
                name, dmNameOrEmpty(set.Get()));
    WriteInfo(text.c_str());
  }
  // The local reference ends with this method, so the object holder keeps the language alive until
  // the caller has taken its own.
  return dynamic_cast<OLanguage*>(ooObjectHolder::Hold(language.Get()));
}

OPGCAbstract* CNavigationSimDB::FindMenuPGC(OLanguage* language, int32_t menuId) {
  // Keeps the language alive while its PGC is searched for. A null language is allowed and gives a
  // null PGC.
  TZuzSwizzler<OLanguage> held(language);
  auto* pgc = language ? dynamic_cast<OPGCAbstract*>(language->FindPGCByMenuID(menuId)) : nullptr;
  return dynamic_cast<OPGCAbstract*>(ooObjectHolder::Hold(pgc));
}
