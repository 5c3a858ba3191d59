// Which command leads from a program chain or a menu to a target, and the
// names the command editors are offered.
#include "dmCommandTargets.h"

#include "OCell.h"
#include "OCommandTargets.h"
#include "dmListReads.h"

#include "MString.h"
#include "MStringList.h"
#include "NVCommand.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Names(MStringList& names) {
  // GetNext takes no argument, so the list itself holds the reading position; that is why it
  // cannot be passed as const.
  std::vector<std::string> out;
  for (MString* name = names.GetHead(); name; name = names.GetNext()) out.push_back(name->ToUtf8());
  return out;
}

using CommandTargets = dmCommandTargetTest;

TEST_F(CommandTargets, CommandsLeadToTheirTargets) {
  // The block stands as one entry in the cell numbering of its program chain: it is reached by
  // LinkCN 2, while cell 3, which lies inside it, gets no command at all.
  auto* block = dynamic_cast<OCellAbstract*>(playing->GetProgramByNumber(2)->GetCellAbstract());
  // The array counts from 0 and the commands from 1, so titles[1] is the title that JumpVTS_TT 2
  // leads to. It also holds the chapters program chain, as the expected name of its part,
  // "program@title", shows.
  auto* title2 = dynamic_cast<OAction*>(built.titles[1].Get());
  auto* titleSet = dynamic_cast<OAction*>(built.titleSets[0].Get());
  const std::string part = dmNameOf(chapters->GetProgramByNumber(3)).ToUtf8();
  const std::string secondTitle = dmNameOf(dynamic_cast<OElement*>(built.titles[1].Get())).ToUtf8();
  auto* lastTitle = dynamic_cast<OAction*>(built.titles[3].Get());
  const std::string lastTitleName = dmNameOf(lastTitle).ToUtf8();
  const struct {
    const char* what;
    std::function<OAction*()> source;
    std::function<OAction*()> target;
    // In rows where this is false, the command and name that follow are fillers and are not
    // compared.
    bool made;
    C_NVCommand command;
    // The object name the command must carry besides its numbers. Links and title jumps carry the
    // target's name, a part of title carries "program@title", and the JumpSS and CallSS rows
    // expect none.
    std::string name;
  } rows[] = {
      {"title PGC without cells to the first play", [&] { return empty; }, [&] { return firstPlay; }, false,
       C_NVCommand(), ""},
      {"playing title PGC to the first play", [&] { return playing; }, [&] { return firstPlay; }, true,
       dmJumpCommand(CALL_SS, 1, 1, FP_DOM, MENUID_NONE), ""},
      {"set menu to the first play", [&] { return setRoot; }, [&] { return firstPlay; }, true,
       dmJumpCommand(JUMP_SS, 1, 0, FP_DOM, MENUID_NONE), ""},
      {"the first play to itself", [&] { return firstPlay; }, [&] { return firstPlay; }, false, C_NVCommand(),
       ""},
      {"set menu to the manager's title menu", [&] { return setRoot; }, [&] { return managerTitleMenu; },
       true, dmJumpCommand(JUMP_SS, 1, 0, VMGM_DOM_with_MenuID, MENUID_TITLE), ""},
      {"set menu to a manager PGC without Menu ID", [&] { return setRoot; }, [&] { return managerPlain; },
       true, dmJumpCommand(JUMP_SS, 2, 0, VMGM_DOM_with_PGC, MENUID_NONE), ""},
      {"playing title PGC to the manager's title menu", [&] { return playing; },
       [&] { return managerTitleMenu; }, true,
       dmJumpCommand(CALL_SS, 1, 1, VMGM_DOM_with_MenuID, MENUID_TITLE), ""},
      {"manager menu to title set 2's root menu", [&] { return managerTitleMenu; },
       [&] { return secondSetRoot; }, true, dmJumpCommand(JUMP_SS, 1, 2, VTSM_DOM_with_MenuID, MENUID_ROOT),
       ""},
      {"set menu to another title set's menu", [&] { return setRoot; }, [&] { return secondSetRoot; }, false,
       C_NVCommand(), ""},
      {"set menu to another language's menu", [&] { return setRoot; }, [&] { return otherLanguageRoot; },
       false, C_NVCommand(), ""},
      {"playing title PGC to its audio menu", [&] { return playing; }, [&] { return setAudio; }, true,
       dmJumpCommand(CALL_SS, 1, 1, VTSM_DOM_with_MenuID, MENUID_AUDIO), ""},
      {"a cell inside a block", [&] { return playing; }, [&] { return playing->GetCellByNumber(3); }, false,
       C_NVCommand(), ""},
      {"the block", [&] { return playing; }, [&] { return block; }, true, dmLinkCommand(LinkCN, 2),
       dmNameOf(block).ToUtf8()},
      {"a cell of another PGC", [&] { return empty; }, [&] { return playing->GetCellByNumber(1); }, false,
       C_NVCommand(), ""},
      {"a part of title of another title", [&] { return playing; },
       [&] { return chapters->GetProgramByNumber(3); }, true,
       dmJumpCommand(JUMP_VTS_PTT, 2, 3, FP_DOM, MENUID_NONE), part + "@" + secondTitle},
      {"a program of its own PGC", [&] { return chapters; }, [&] { return chapters->GetProgramByNumber(2); },
       true, dmLinkCommand(LinkPGN, 2), dmNameOf(chapters->GetProgramByNumber(2)).ToUtf8()},
      {"a title of its own title set", [&] { return setRoot; }, [&] { return title2; }, true,
       dmJumpCommand(JUMP_VTS_TT, 2, 0, FP_DOM, MENUID_NONE), secondTitle},
      {"a title of another title set", [&] { return secondSetRoot; }, [&] { return title2; }, false,
       C_NVCommand(), ""},
      {"manager menu to a title of the second title set", [&] { return managerTitleMenu; },
       [&] { return lastTitle; }, true, dmJumpCommand(JUMP_TT, 4, 0, FP_DOM, MENUID_NONE), lastTitleName},
      {"a PGC of its own domain", [&] { return setRoot; }, [&] { return setAudio; }, true,
       dmLinkCommand(LinkPGCN, 2), "SetAudio"},
      {"a video space", [&] { return setRoot; }, [&] { return titleSet; }, false, C_NVCommand(), ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    C_NVCommand made;
    // The command starts as a valid link, so a refused row passes only if MakeNavigationCommand
    // resets it to NOP. Starting from an empty command, a refusal that left its output untouched
    // would go unnoticed.
    made.Set_CMD_LINK(LinkPGN, 5, 0);
    const bool answered = MakeNavigationCommand(row.source(), row.target(), made);
    EXPECT_EQ(answered, row.made);
    if (row.made) {
      // Comparing bytes covers the kind, domain and numbers at once; the readable text is only for
      // the failure message. The name needs its own check because the row's command is built from
      // numbers alone.
      EXPECT_EQ(Bytes(made), Bytes(row.command)) << made.ConvertToStr().ToUtf8();
      EXPECT_EQ(made.GetObjName().ToUtf8(), row.name);
    } else {
      EXPECT_EQ(made.GetCommandType(nullptr, nullptr), CMD_NOP);
    }
  }
}

// One list object is used throughout and its source is switched between steps, so every
// expectation depends on the latest SetSource. The names list is reused as well, which shows
// whether a fill replaces the earlier content.
TEST_F(CommandTargets, NamesAndNumbersFromTheSource) {
  CommandTargetList list;
  MStringList names;
  int32_t number = 7;
  // With no source set, FillNames must leave the caller's list as it is, and the source counts as
  // playable.
  names.Add(u"kept");
  list.FillNames(kTargetNamesFirstPlay, MString(), names);
  EXPECT_EQ(Names(names), std::vector<std::string>{"kept"});
  EXPECT_TRUE(list.IsSourcePlayable());

  list.SetSource(chapters);
  // Once there is a source, the fill replaces the old content: "kept" is gone.
  list.FillNames(kTargetNamesFirstPlay, MString(), names);
  EXPECT_EQ(Names(names), std::vector<std::string>{"first pgc"});
  list.FillNames(kTargetNamesParts, MString(), names);
  std::vector<std::string> parts;
  // Each of the three programs of chapters is also a part of its title, so both kinds of names
  // must give the same list in the same order.
  for (int32_t n = 1; n <= 3; ++n) parts.push_back(dmNameOf(chapters->GetProgramByNumber(n)).ToUtf8());
  EXPECT_EQ(Names(names), parts);
  list.FillNames(kTargetNamesPrograms, MString(), names);
  EXPECT_EQ(Names(names), parts);
  // The title set's parts of title, "program@title".
  const std::string chaptersTitle = dmNameOf(dynamic_cast<OElement*>(built.titles[1].Get())).ToUtf8();
  // Only the parts of title 2 are expected, so the first title of the set adds none.
  list.FillNames(kTargetNamesSetParts, MString(), names);
  std::vector<std::string> setParts;
  for (const std::string& name : parts) setParts.push_back(name + "@" + chaptersTitle);
  EXPECT_EQ(Names(names), setParts);
  list.SetSource(playing);
  list.FillNames(kTargetNamesCells, MString(), names);
  // Two names, although a block with cells of its own is among them: the block is named once and
  // its inner cells are left out. The name at index 1 must therefore give number 2.
  ASSERT_EQ(Names(names).size(), 2u);
  list.GetNumberOfName(1, MString(names.GetAt(1)->c_str()), number);
  EXPECT_EQ(number, 2);
  list.SetSource(setRoot);
  list.FillNames(kTargetNamesParts, MString(), names);
  // A menu has no parts of title. Unlike the case without a source, the list is emptied here, as
  // the two cell names from before must be gone.
  EXPECT_TRUE(Names(names).empty());
  list.FillNames(kTargetNamesPGCs, MString(), names);
  // The menu of the other language is not listed, in line with the refusal to link to it.
  EXPECT_EQ(Names(names), (std::vector<std::string>{"SetRoot", "SetAudio"}));
  list.FillNames(kTargetNamesManagerPGCs, MString(), names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{"VmTitle", "VmPlain"}));
  list.FillNames(kTargetNamesTitleSets, MString(), names);
  const std::string set1 = dmNameOf(dynamic_cast<OElement*>(built.titleSets[0].Get())).ToUtf8();
  const std::string set2 = dmNameOf(dynamic_cast<OElement*>(built.titleSets[1].Get())).ToUtf8();
  EXPECT_EQ(Names(names), (std::vector<std::string>{set1, set2}));
  std::vector<std::string> titles;
  for (const auto& held : built.titles)
    titles.push_back(dmNameOf(dynamic_cast<OElement*>(held.Get())).ToUtf8());
  list.FillNames(kTargetNamesAllTitles, MString(), names);
  EXPECT_EQ(Names(names), titles);
  list.FillNames(kTargetNamesSetTitles, MString(), names);
  // Without a title set name the titles are those of the source's own set; naming the second set
  // gives its two titles instead, whatever the source.
  EXPECT_EQ(Names(names), (std::vector<std::string>{titles[0], titles[1]}));
  list.FillNames(kTargetNamesSetTitles, MString::FromUtf8(set2), names);
  EXPECT_EQ(Names(names), (std::vector<std::string>{titles[2], titles[3]}));
  // Starting from 7 makes sure that the 2 comes from the call. It is the position of SetAudio
  // among the names above, counted from 1, and the number LinkPGCN uses for it.
  number = 7;
  list.GetNumberOfName(kTargetNamesPGCs, MString(u"SetAudio"), number);
  EXPECT_EQ(number, 2);

  list.SetSource(empty);
  // This program chain has no cells, which makes it unplayable; it is also the one refused a
  // command to the first play.
  EXPECT_FALSE(list.IsSourcePlayable());
  list.SetSource(playing);
  EXPECT_TRUE(list.IsSourcePlayable());

  // A block of program chains has no cells to name.
  auto* block = dmAppendPGCBlock(dynamic_cast<ODomain*>(built.titles[0].Get()), u"Block");
  list.SetSource(block);
  number = 7;
  list.GetNumberOfName(1, MString(u"Playing-cell"), number);
  // A failed lookup writes -1 rather than leaving the 7 in place.
  EXPECT_EQ(number, -1);
}

}  // namespace
