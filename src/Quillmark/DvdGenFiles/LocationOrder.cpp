// The location order file (see LocationOrder.h).
#include "LocationOrder.h"

#include "File.h"
#include "GenFormat.h"
#include "VmgInfo.h"
#include "VobSet.h"

// Lists the disc's files in order and writes them as a text file. The names are collected first,
// because the header states their number before the list itself. An empty path means no file is
// wanted and counts as success.
int WriteLocationOrder(const std::string& path, const C_VmgInfo& vmg,
                       const std::vector<SLocationOrderVts>& sets) {
  if (path.empty()) return 0;
  const C_VobSet* menu = vmg.GetMenuVobSet();
  const bool vmgMenus = menu && menu->GetVobIdCount() > 0;
  std::vector<std::string> items = {"VOLUME", "VIDEO_TS.IFO"};
  if (vmgMenus) items.push_back("VIDEO_TS.VOB");
  items.push_back("VIDEO_TS.BUP");
  for (const SLocationOrderVts& set : sets) {
    // The names hold a two-digit set number. A bad one returns before the output file is opened,
    // so an existing file stays untouched.
    if (set.number < 1 || set.number > 99) {
      GenError(GenFormat("Error: Title set number <%d> is out of range 1-99. (File: %s)\n", set.number,
                         path.c_str()));
      return -1;
    }
    items.push_back(GenFormat("VTS_%02d_0.IFO", set.number));
    if (set.hasMenuVobs) items.push_back(GenFormat("VTS_%02d_0.VOB", set.number));
    for (int k = 1; k <= set.titleFiles; ++k) items.push_back(GenFormat("VTS_%02d_%d.VOB", set.number, k));
    items.push_back(GenFormat("VTS_%02d_0.BUP", set.number));
  }
  items.push_back("ANCHOR");

  std::string text = "[General]\n";
  text += "  File_ID = DVD_LOCODR\n";
  text += "  Version = 1.0\n";
  text += GenFormat("  DiscName = \"%s\"\n", "");
  text += "  ### REGIONAL MANAGEMENT ###\n";
  text += "  ### COPY MANAGEMENT ###\n";
  text += GenFormat("  Num_VMGM = %d\n", vmgMenus ? 1 : 0);
  if (vmgMenus) text += GenFormat("    VMGMenu = %s %s \n", "", "");
  // The count includes VOLUME and ANCHOR. Without manager menus, one set with a menu VOB and two
  // title files gives 3 + 5 + 1 = 9.
  text += GenFormat("  Num_Files = %d\n", static_cast<int>(items.size()));
  text += "\n";
  text += "[LocationOrder]\n";
  // The loop stops before the last item, ANCHOR, which is written separately without the trailing
  // blank.
  for (size_t i = 0; i + 1 < items.size(); ++i) text += "  " + items[i] + " \n";
  text += "  ANCHOR\n";
  text += "\n";

  MFileUniv file;
  bool good = file.FOpen(GenWide(path), MFile::kCreateBinary) >= 0;
  // A short write is treated like a failed open: same message, same -1.
  if (good)
    good = file.FWrite(text.data(), static_cast<int32_t>(text.size())) == static_cast<int32_t>(text.size());
  file.FClose();
  if (!good) {
    GenError(GenFormat("Error: Open failed. (File: %s)\n", path.c_str()));
    return -1;
  }
  return 0;
}
