// CConversionView: the cell at the left of a sub-picture colour row that
// shows a colour conversion: a swatch of its colour in a sunken edge,
// marked "..." when the conversion is not all "=" (it then changes which
// pixels take the slot). A double click edits the conversion in the
// "Color Conversion" dialog (CColorConversionDialog, run by the
// runConversionDialog service, ColorCellsUiServices.h). A cell that is not
// editable draws nothing and ignores double clicks. It listens to the
// conversion and its colour and is shown only while there is a colour.
#pragma once

#include <QBrush>

#include <cstdint>
#include <memory>

#include "Broadcaster.h"
#include "DragWindow.h"
#include "ZuzSwizzler.h"

class OConversion;
class ORGBColor;
class ooObj;

class CConversionView : public CPlainWindow, public LResponder {
 public:
  explicit CConversionView(QWidget* parent = nullptr);
  ~CConversionView() override;

  void SetConversion(OConversion* conversion);
  void SetEditable(bool editable) { mEditable = editable; }
  bool IsEditable() const { return mEditable; }
  OConversion* GetConversion() const;
  ORGBColor* GetColor() const;
  // Whether the swatch's brush is made (it is made at drawing and
  // dropped whenever the conversion or its colour changes).
  bool HasBrush() const { return mBrush != nullptr; }

  bool Respond(int32_t message, LNotifier* notifier, int32_t value1, intptr_t value2) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void Relisten(TZuzSwizzler<ooObj>& held, ooObj* object);

  TZuzSwizzler<ooObj> mConversion;
  TZuzSwizzler<ooObj> mColor;
  std::unique_ptr<QBrush> mBrush;
  bool mEditable = true;
};
