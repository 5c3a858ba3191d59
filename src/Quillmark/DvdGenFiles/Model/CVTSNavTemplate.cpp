// The disc build's navigation-pack templates: APSTB, the still flag and the
// button commands of the menu.
#include "CVTSNavTemplate.h"

#include "OCell.h"
#include "OEncryptionInfo.h"
#include "OHighlightPlay.h"
#include "OMenu.h"
#include "OVideoSpace.h"
#include "dmBuildHelpers.h"

#include "NVCommand.h"
#include "NVCommandList.h"
#include "PciDsiData.h"

#include <algorithm>

// Completes the base class's navigation templates with what the disc build knows. Fill hands over
// to BuildPciDsi, which runs the base fill, adds the protection value, then finds the highlight's
// menu and takes the still flag and button commands from it. The domain kind and video space must
// be set before the fill, since the menu search uses both and a missing space makes it fail.
CVTSNavTemplate::CVTSNavTemplate() = default;

CVTSNavTemplate::~CVTSNavTemplate() = default;

void CVTSNavTemplate::SetVideoSpace(OVideoSpace* videoSpace) {
  mVideoSpace = static_cast<ooObj*>(videoSpace);
}

OVideoSpace* CVTSNavTemplate::GetVideoSpace() const { return dynamic_cast<OVideoSpace*>(mVideoSpace.Get()); }

int CVTSNavTemplate::Fill(PciDsiData& data) { return BuildPciDsi(data); }

int CVTSNavTemplate::BuildPciDsi(PciDsiData& data) {
  if (CNavTemplate::Fill(data) == -1) return -1;
  OVideoSpace* videoSpace = GetVideoSpace();
  OCmi* record = videoSpace ? videoSpace->GetCMI() : nullptr;
  if (!record) return -1;
  Pci* pci = data.GetPci();
  const int32_t aps = record->GetAPS();
  if (aps >= 0 && aps <= 3) pci->GetPciGi()->SetApstb(aps);
  OHighlightPlay* highlight = GetHighlight();
  OMenu* menu = FindMenu(highlight, mDomainKind, videoSpace);
  // Stored before the early return, so a fill without a highlight clears the menu kept from an
  // earlier one.
  mMenu = static_cast<ooObj*>(menu);
  if (!highlight) return 0;
  OCellAbstract* cell = menu ? menu->GetCell() : nullptr;
  // Without a menu or a cell the flag is set to false.
  SetStillFlag(cell && cell->GetCellStillTime() != 0);
  FillHighlight(*pci);
  // Reads the menu through mMenu, so it must follow the search above.
  SetButtonCommands(*pci->GetHli());
  return 0;
}

OMenu* CVTSNavTemplate::FindMenu(OHighlightPlay* highlight, int32_t domainKind, OVideoSpace* videoSpace) {
  const int32_t mask = DomainKindOfIndex(domainKind);
  if (!highlight || mask == 0) return nullptr;
  return FindMenuOfHighlight(highlight, mask, videoSpace);
}

int CVTSNavTemplate::SetButtonCommands(Hli& hli) {
  OHighlightPlay* highlight = GetHighlight();
  auto* menu = dynamic_cast<OMenu*>(mMenu.Get());
  if (!highlight || !menu) return 0;
  C_NVCommandList commands;
  menu->GetCommands(commands);
  const int groups = highlight->GetButtonGroupCount();
  // Commands beyond a group's last button would reach the next group.
  const int count = std::min(commands.GetCommandNum(), Hli::kButtons / groups);
  for (int k = 0; k < count; ++k) {
    C_NVCommand* command = commands.GetAt(k);
    // A null command leaves its buttons as they were, and later commands keep their positions.
    for (int j = 0; command && j < groups; ++j)
      if (Btnit* button = hli.GetBtnit(Hli::kButtons * j / groups + k)) SetButtonCommand(*command, *button);
  }
  return 0;
}

int CVTSNavTemplate::SetButtonCommand(C_NVCommand& command, Btnit& button) {
  const uint8_t* bytes = command.ConvertToDVD();
  for (int n = 0; n < Btnit::kCmdBytes; ++n) button.SetBtnCmd(bytes[n], n);
  return 0;
}
