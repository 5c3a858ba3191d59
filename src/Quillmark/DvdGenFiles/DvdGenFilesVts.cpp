// The title-set files of the generator's driver (see DvdGenFiles.h).
#include "DvdGenFiles.h"

#include "File.h"
#include "GenFsList.h"
#include "GenFilesRun.h"
#include "GenFormat.h"
#include "IfoImage.h"
#include "VtsInfo.h"

namespace {

// The list entry of a file of VIDEO_TS (nothing without a run).
int AddEntry(CGenFilesRun* run, const std::string& name, const std::string& field, const std::string& extra) {
  return run ? LayoutFAddEntry(run->fsList, "VIDEO_TS\\" + name, 'f', field, extra) : 0;
}

}  // namespace

int CDvdGenFiles::WriteVTS(C_VtsInfo* vts, int n) {
  if (!vts) return -1;
  // The IFO and its backup are never scrambled: the low digit of their
  // field's CP_SEC byte is cleared.
  std::string field = vts->GetTitleCopyField();
  if (field.size() > 3) field[3] = '0';
  const std::string dir = dvdRoot + "/VIDEO_TS/";
  const std::string ifoName = GenFormat("VTS_%02d_0.IFO", n);
  const std::string bupName = GenFormat("VTS_%02d_0.BUP", n);
  const std::string ifoPath = GenFormat("%s%s%s%s%s", dvdRoot.c_str(), "/", "VIDEO_TS", "/", ifoName.c_str());

  MFileUniv file;
  const int32_t opened = file.FOpen(GenWide(ifoPath), MFile::kCreateBinary);
  if (opened < 0) {
    GenError(GenFormat("VriteVTS: Open failed. (File: %s)\n", ifoPath.c_str()));
    return opened;
  }
  if (AddEntry(GetRun(), ifoName, field, vts->GetLayerAtStart() ? ":0" : "") < 0) {
    file.FClose();
    return -1;
  }
  // The tables (the time map and the VOBU address map four bytes an
  // entry) are collected in memory and go to the IFO and to its backup in
  // one write each.
  C_IfoImage image;
  const int written = vts->Write(image);
  const int32_t size = static_cast<int32_t>(image.GetBytes().size());
  const bool stored = written < 0 || file.FWrite(image.GetBytes().data(), size) == size;
  file.FClose();
  if (written < 0) return written;
  if (!stored) {
    GenError(GenFormat("Write failed. (File: %s)", ifoPath.c_str()));
    return -1;
  }
  if (image.WriteTo(dir + bupName) < 0) {
    GenError(GenFormat("VTS_%02d_0.IFO could not be copied to VTS_%02d_0.BUP", n, n));
    return -1;
  }
  const int vobs = vts->WriteVobs(dvdRoot, GenFormat("VTS_%02d_%s.VOB", n, "%d"));
  if (vobs < 0) return vobs;
  if (AddEntry(GetRun(), bupName, field, "") < 0) return -1;
  return 2 * written + vobs;
}
