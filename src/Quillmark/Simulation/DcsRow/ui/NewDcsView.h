// CNewDcsView: the "DCS" row of a sub-picture's Advanced Effects page, a
// stream row of the track module showing the sub-picture's display-control
// commands as bars labelled "Fade", "Scroll", "Wipe" and "Stop". In the
// select mode a click selects the command under the point (else the
// display start) and hands it to the designer, a double click shows it in
// the property window, and the bars' edges move as the rules of DcsRow
// say. In the modes 1 to 4 a drag adds the mode's command from where it
// began to where it ended, and the mode returns to select. The row tells
// its listeners of a new mode (35223) and of a new selected command
// (35224), the row being the parameter.
#pragma once

#include "DataStreamView.h"
#include "ZuzSwizzler.h"

#include <cstdint>

class CNewObjectDesigner;
class OSubPic;
class OSubPicDcs;

class CNewDcsView : public CDataStreamView {
 public:
  explicit CNewDcsView(QWidget* parent = nullptr);
  ~CNewDcsView() override;

  // A new sub-picture clears the held selection and shows its
  // display-control stream (none for null).
  void SetSubPicture(OSubPic* subPicture);
  OSubPic* GetSubPicture() const;
  // A designer returns the mode to select, telling nobody.
  void SetDesigner(CNewObjectDesigner* designer);
  CNewObjectDesigner* GetDesigner() const { return mDesigner; }
  // Broadcasts 35223 when the mode changes.
  void SetAddMode(int32_t mode);
  int32_t GetAddMode() const { return mAddMode; }
  // The held command, else the display start; null without a sub-picture.
  OSubPicDcs* GetSelectedCommand();

  MString GetLabel() override;
  void DrawPlayItem(QPainter* dc, OPlayReference* play, CImage* image, bool selected) override;
  void DrawPlayBar(QPainter* dc, OPlayReference* play, bool selected) override;
  // The command's label in white, centred on one line in its span.
  virtual void DrawCommandLabel(QPainter* dc, OPlayReference* play);

  int32_t MouseDownDragSelf(QPoint point, QRect& rect, bool start) override;
  void MouseDownSelf(QPoint point) override;
  void MouseUpDragSelf(QPoint point, const QRect& rect) override;
  void MouseDoubleClick(QPoint point) override;
  void TrimSelectedStart(const CTimecode& time) override;
  void TrimSelectedEnd(const CTimecode& time) override;
  // Adds the mode's command from the drag's start to the point.
  virtual void AddCommand(QPoint drop);

  void SelectIndex(int32_t index, bool exclusive) override;
  void DeSelectIndex(int32_t index) override;

 private:
  // The command under the point, else the display start.
  OSubPicDcs* CommandAt(QPoint point);

  TZuzSwizzler<OSubPic> mSubPicture;
  TZuzSwizzler<ooObj> mHeld;
  CNewObjectDesigner* mDesigner = nullptr;
  int32_t mAddMode = 0;
};
