// One language unit of a menu PGCI unit table (see LanguageUnit.h).
#include "LanguageUnit.h"

#include "GenFormat.h"
#include "LayoutLog.h"
#include "PgcInfoTab.h"

// Fills and writes one menu language. UploadFromDB reads names, code and entry chains from the
// view, turns them into the existence flags of the search pointer, then lets the chain table load
// itself; Write later logs the unit and writes that table alone. The search pointer is not written
// here but is reached through its accessor. The unit owns its chain table from construction to
// destruction.
C_LanguageUnit::C_LanguageUnit() : mPgcTable(new C_PgcInfoTab) {}

C_LanguageUnit::~C_LanguageUnit() { delete mPgcTable; }

int C_LanguageUnit::GetSize() const { return mPgcTable->GetSize(); }

int C_LanguageUnit::Write(MFile& file) {
  WriteLayoutLog(GetLayoutLog(),
                 GenFormat("LanguageUnit #%d (%s:%c%c, exst<0x%02x>)\n", mUnitNumber, mLanguageName.c_str(),
                           mSearchPointer[0], mSearchPointer[1], mSearchPointer[3]));
  return mPgcTable->Write(file);
}

int C_LanguageUnit::UploadFromDB(VideoSpaceHandle space, LanguageHandle language, C_VobSet* vobSet,
                                 CLayoutVideoAttr* tvSystem) {
  ScenarioView* view = GetView();
  if (!view) return -1;
  const ScenarioView::SLanguageInfo info = view->GetLanguageInfo(language);
  SetNames(info.name, info.elementName, view->GetName(space));
  SetLanguageCode(info.symbol);
  const std::vector<TrackHandle> tracks = view->GetMenuTracks(space);
  // A video space without menu tracks gets display mode 4; otherwise the first track decides for
  // the whole unit.
  const int displayMode = tracks.empty() ? 4 : view->GetTrackDisplayMode(tracks.front());
  int domain = 0;
  int applicationType = 0;
  unsigned char flags = 0;
  if (space == view->GetVideoManager()) {
    if (view->GetEntryPgc(language, 2)) flags |= kTitleMenu;
  } else {
    if (!view->GetEntryPgc(language, 3)) {
      // The names were set above so that the message can show them. The root menu bit is cleared,
      // and the chain table is not loaded.
      SetExistence(GetExistence() & ~kRootMenu);
      GenError(GenFormat(" VTS \"%s\", Lang \"%s\" has no Entry PGC with the Root Menu. Refer to VI4-67",
                         mSpaceName.c_str(), mLanguageName.c_str()));
      return -1;
    }
    flags = kRootMenu;
    // Indexed by entry kind minus 4, so the order must follow kinds 4 to 7. A unit with root and
    // audio menus (kind 5) gets 0x80 | 0x20 = 0xA0.
    static const unsigned char kMenus[4] = {kSubpictureMenu, kAudioMenu, kAngleMenu, kPttMenu};
    for (int kind = 4; kind <= 7; ++kind) {
      if (view->GetEntryPgc(language, kind)) flags |= kMenus[kind - 4];
    }
    domain = 2;
    applicationType = view->GetApplicationType(space);
  }
  SetExistence(flags);
  // The common data must reach the table before its upload starts.
  mPgcTable->CopyCommon(*this);
  return mPgcTable->UploadFromDB(domain, space, language, vobSet, tvSystem, displayMode, applicationType);
}

void C_LanguageUnit::SetLanguageCode(const std::string& code) {
  // A missing letter becomes 0 and letters after the second are dropped, so "d" gives 'd', 0.
  mSearchPointer[0] = code.size() > 0 ? static_cast<unsigned char>(code[0]) : 0;
  mSearchPointer[1] = code.size() > 1 ? static_cast<unsigned char>(code[1]) : 0;
}

void C_LanguageUnit::SetNames(const std::string& languageName, const std::string& elementName,
                              const std::string& spaceName) {
  mLanguageName = languageName;
  mElementName = elementName;
  mSpaceName = spaceName;
}
