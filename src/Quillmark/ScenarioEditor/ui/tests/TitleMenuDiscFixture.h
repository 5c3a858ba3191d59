// The disc tests of the scenario editor's windows: title 1 of title set 1
// made from a short movie, the video manager's title menu over a menu
// track of two buttons whose commands are placeholders, the disc starting
// in that menu; and the title menu's command words as libdvdread reads
// them from the built disc's IFO.
#pragma once

#include "CreateDvdMenus.h"

#include "OMenu.h"

#include <array>
#include <cstdint>
#include <vector>

namespace menudisctest {

using Word = std::array<uint8_t, 8>;

class TitleMenuDiscTest : public CreateDvdMenuTest {
 protected:
  // Builds the title and the menu; a failure is added when a part is refused.
  void BuildTitleMenu() {
    ASSERT_NE(TitleFromTrack(TitleSet(1), 1, MovieTrack("movie", 30, 30)), nullptr);
    OVideoTrack* top = nullptr;
    highlight = MenuTrack("top", 60, 2, &top);
    ASSERT_NE(highlight, nullptr);
    titleMenu = ManagerTitleMenu(top);
    ASSERT_NE(titleMenu, nullptr);
    C_NVCommandList placeholders;
    for (int n = 0; n < 2; ++n) placeholders.AddList(C_NVCommand());
    menu = menubuild::MenuOf(titleMenu, top->GetScene(1), highlight, placeholders, u"Buttons");
    ASSERT_NE(menu, nullptr);
    FirstPlayCallsMenu(VMGM_DOM_with_MenuID, MENUID_TITLE);
  }

  // The pre-commands (or with `post` the post-commands) of the video
  // manager's title menu chain on the built disc; empty when libdvdread
  // finds no such chain.
  std::vector<Word> TitleMenuCommands(bool post) {
    std::vector<Word> words;
    dvd_reader_t* reader = DVDOpen(Dvd().c_str());
    if (!reader) return words;
    if (ifo_handle_t* vmg = ifoOpen(reader, 0)) {
      const pgcit_t* menus =
          vmg->pgci_ut && vmg->pgci_ut->nr_of_lus > 0 ? vmg->pgci_ut->lu[0].pgcit : nullptr;
      const pgc_t* found = nullptr;
      for (int i = 0; menus && i < menus->nr_of_pgci_srp; ++i)
        if ((menus->pgci_srp[i].entry_id & 0x0F) == MENUID_TITLE) found = menus->pgci_srp[i].pgc;
      const pgc_command_tbl_t* table = found ? found->command_tbl : nullptr;
      const int count = table ? (post ? table->nr_of_post : table->nr_of_pre) : 0;
      for (int i = 0; i < count; ++i) {
        const vm_cmd_t& command = post ? table->post_cmds[i] : table->pre_cmds[i];
        Word word{};
        std::copy(command.bytes, command.bytes + 8, word.begin());
        words.push_back(word);
      }
      ifoClose(vmg);
    }
    DVDClose(reader);
    return words;
  }

  OHighlightPlay* highlight = nullptr;
  OPGC* titleMenu = nullptr;
  OMenu* menu = nullptr;
};

}  // namespace menudisctest
