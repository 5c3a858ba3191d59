// Button colour sets as a navigation pack carries them: the selection and
// action pairs of three sets, written into the button colour table of a
// PCI image, read by libdvdread's navRead_PCI as the same palette indexes
// and contrasts, emphasis 2 in the top nibble and background last.
#include "dmPciJudge.h"
#include "dmTestProject.h"

#include "OButtonColor.h"

#include "ORGBColor.h"

#include "Color.h"
#include "OutsideJudge.h"
#include "Pci.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

class ButtonColorsInterop : public dmProjectTest {};

#ifdef QM_NO_DVDREAD

TEST_F(ButtonColorsInterop, ReadByLibdvdread) { QM_REQUIRE_JUDGE(false, "libdvdread"); }

#else

// Colour and contrast nibbles of a stored word, top nibble first.
std::array<uint32_t, 8> bciNibbles(uint32_t word) {
  std::array<uint32_t, 8> n{};
  for (int i = 0; i < 8; ++i) n[size_t(i)] = (word >> (28 - 4 * i)) & 0xF;
  return n;
}

// Emphasis 2, emphasis 1, pattern, background of the colour, then of the
// contrast.
std::array<uint32_t, 8> bciExpected(const OColor* color, const OContrast* contrast) {
  std::array<uint32_t, 8> n{};
  for (int i = 0; i < 4; ++i) {
    n[size_t(i)] = uint32_t(color->GetIndex(3 - i));
    n[size_t(4 + i)] = uint32_t(contrast->GetContrast(3 - i));
  }
  return n;
}

void bciStore(BtnColit& entry, const CButtonColor& selection, const CButtonColor& action) {
  int c[4], k[4];
  selection.GetColor(&c[0], &c[1], &c[2], &c[3]);
  selection.GetContrast(&k[0], &k[1], &k[2], &k[3]);
  entry.SetSlColi(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]), uint32_t(k[0]),
                  uint32_t(k[1]), uint32_t(k[2]), uint32_t(k[3]));
  action.GetColor(&c[0], &c[1], &c[2], &c[3]);
  action.GetContrast(&k[0], &k[1], &k[2], &k[3]);
  entry.SetAcColi(uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[3]), uint32_t(k[0]),
                  uint32_t(k[1]), uint32_t(k[2]), uint32_t(k[3]));
}

TEST_F(ButtonColorsInterop, ThreeSetsReadBackInTheNavigationPacksOrder) {
  std::vector<TZuzSwizzler<OButtonColor>> sets;
  Pci pci;
  for (int32_t n = 0; n < 3; ++n) {
    sets.emplace_back(OButtonColor::Create());
    OButtonColor* set = sets.back().Get();
    // Distinct values in every nibble: any swap of two shows.
    for (int32_t i = 0; i < 4; ++i) {
      set->GetSelectionColor()->SetIndex(i, 1 + i + 4 * n);
      set->GetSelectionContrast()->SetContrast(i, 15 - i - n);
      set->GetActionColor()->SetIndex(i, 12 - i - n);
      set->GetActionContrast()->SetContrast(i, 2 * i + n);
    }
    CButtonColor selection, action;
    set->GetSelectionColors(selection);
    set->GetActionColors(action);
    bciStore(*pci.GetHli()->GetBtnColit(n), selection, action);
  }
  pci_t parsed;
  ASSERT_TRUE(dmReadPciBack(pci, parsed));
  for (int32_t n = 0; n < 3; ++n) {
    SCOPED_TRACE(n);
    OButtonColor* set = sets[size_t(n)].Get();
    EXPECT_EQ(bciNibbles(parsed.hli.btn_colit.btn_coli[n][0]),
              bciExpected(set->GetSelectionColor(), set->GetSelectionContrast()));
    EXPECT_EQ(bciNibbles(parsed.hli.btn_colit.btn_coli[n][1]),
              bciExpected(set->GetActionColor(), set->GetActionContrast()));
  }
}

#endif

}  // namespace
