// What the subtitle import window and dialog ask the author for besides
// questions (which go through the ask-the-user service): a subtitle list
// file and the folder of a list's images. The program shows the file
// dialog and the folder picker; tests install makers that answer.
//
// Threads: the user-interface thread.
#pragma once

#include <functional>
#include <memory>

#include "MString.h"

class CFolderBrowser;
class MFileDialog;
class QWidget;

using SubtitleFileDialogMaker = std::function<std::unique_ptr<MFileDialog>(QWidget* parent)>;
using SubtitleFolderBrowserMaker = std::function<std::unique_ptr<CFolderBrowser>()>;

// Install makers (an empty one puts the real dialog back); each answers
// the one it replaced.
SubtitleFileDialogMaker SetSubtitleFileDialogMaker(SubtitleFileDialogMaker maker);
SubtitleFolderBrowserMaker SetSubtitleFolderBrowserMaker(SubtitleFolderBrowserMaker maker);

// A list file through the file dialog with the filters "<description>"
// ("*.sst") and "All files (*.*)", starting at `start` when given; true
// with the chosen path.
bool ChooseSubtitleList(QWidget* parent, const char16_t* description, const MString& start, MString& path);
// A folder through the folder picker titled `title`; a folder on a
// read-only volume is refused with the message box "Cannot write temporary
// files to read-only drive". True with the chosen folder.
bool ChooseSubtitleImageFolder(QWidget* parent, const MString& title, MString& folder);
