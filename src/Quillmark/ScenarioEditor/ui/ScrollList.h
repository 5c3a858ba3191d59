// The command editor's lists: MScrollList, a bordered list of lines with
// both scroll bars that reports the user's selection changes, and
// MDragScrollList, whose lines the user reorders by dragging.
//
// The lists' own setters never notify (Qt's itemSelectionChanged and
// currentRowChanged arrive for the user's changes only).
#pragma once

#include <QListWidget>

#include <cstdint>

#include "Broadcaster.h"
#include "MString.h"

class MStringList;

class MScrollList : public QListWidget {
 public:
  explicit MScrollList(QWidget* parent = nullptr);

  // From (x, y) to (x + 100, y + 100).
  bool Create(QWidget* parent, int32_t x, int32_t y, int32_t id);
  // Empties the list and appends the strings in order; with keep, selects
  // the line that was selected (none when the list is now shorter), or the
  // first line when none was.
  void SetStrings(MStringList& strings, bool keepSelection);
  void Clear();
  void AddString(const MString& text);
  // The selected line, -1 for none.
  int32_t GetSelection() const;
  // Selects the line; false (selection cleared) for an index that is none.
  bool SetSelection(int32_t index);
  // The selected line's text; empty without a selection.
  void GetSelectedText(MString& text) const;
  // Selects the first line equal to the text (letter case of a to z
  // ignored), else the first line.
  void SelectString(const MString& text);
  // Replaces a line's text; the topmost visible line and the selection stay.
  void ReplaceString(int32_t index, const MString& text);
  // The topmost visible line, -1 when the list is empty.
  int32_t GetTopIndex() const;
};

class MDragScrollList : public MScrollList, public LNotifier {
 public:
  explicit MDragScrollList(QWidget* parent = nullptr);

  bool Create(QWidget* parent, int32_t x, int32_t y, int32_t id);
  // The line being dragged, -1 when no drag runs.
  int32_t GetDragSource() const { return mDragSource; }
  // A drag of line source ended at the point (in the viewport): the line
  // moves before the line under the point (to the end below the last one)
  // and is selected there; nothing when that leaves it where it was.
  virtual void Dropped(int32_t source, QPoint point);

 protected:
  void startDrag(Qt::DropActions actions) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  int32_t mDragSource = -1;
};
