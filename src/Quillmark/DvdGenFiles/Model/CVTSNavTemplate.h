// CVTSNavTemplate: a navigation point's templates as the disc build makes
// them. To the track module's template it adds what the disc build alone
// knows: the analogue protection of the video space's copy-management
// record (APSTB), the still flag of the menu's cell and the button
// commands of the menu that uses the highlight in the template's domain
// and video space.
//
// Made and used on the list writer's thread under the object layer's
// global lock; it reads the project and changes nothing.
#pragma once

#include "CNavTemplate.h"

#include "ZuzSwizzler.h"

#include <cstdint>

class Btnit;
class C_NVCommand;
class Hli;
class OMenu;
class OVideoSpace;

class CVTSNavTemplate : public CNavTemplate {
 public:
  // The domain kinds of a template.
  static constexpr int32_t kVideoManagerMenuDomain = 0;
  static constexpr int32_t kTitleSetMenuDomain = 1;
  static constexpr int32_t kTitleDomain = 2;

  CVTSNavTemplate();
  ~CVTSNavTemplate() override;

  // The template's fill: BuildPciDsi.
  int Fill(PciDsiData& data) override;
  // The base fill, then APSTB from the video space's record ("APS" 0 to
  // 3; another value leaves 0), and for a highlight the still flag from
  // its menu's cell, the highlight again and the menu's button commands.
  // 0; -1 when the base fails or the video space has no copy-management
  // record (no templates are then written).
  int BuildPciDsi(PciDsiData& data);

  void SetDomainKind(int32_t kind) { mDomainKind = kind; }
  int32_t GetDomainKind() const { return mDomainKind; }
  void SetVideoSpace(OVideoSpace* videoSpace);
  OVideoSpace* GetVideoSpace() const;

  // The menu that uses the highlight in the domain (for the menu domains
  // and titles, of the video space); null for none, for no highlight or
  // for another kind.
  static OMenu* FindMenu(OHighlightPlay* highlight, int32_t domainKind, OVideoSpace* videoSpace);
  // Command k of the menu BuildPciDsi found into entry 36 x j / g + k of
  // every button group j of g, up to the group's last button. 0.
  int SetButtonCommands(Hli& hli);
  // The command's 8-byte form into the button's BTN_CMD. 0.
  static int SetButtonCommand(C_NVCommand& command, Btnit& button);

 private:
  int32_t mDomainKind = kVideoManagerMenuDomain;
  TZuzSwizzler<ooObj> mVideoSpace;
  // The menu BuildPciDsi found for the highlight (empty for none).
  TZuzSwizzler<ooObj> mMenu;
};
