// The object clipboard: copy, cut, copy special and paste of data-model
// objects as property script text, the steps the application's Edit
// commands run (the application keeps the text-field focus rule, the busy
// cursor and the menu). Objects travel as their 'obj ' script text tagged
// 'self', in Windows-1252 bytes under the plain text format; pasting reads
// the text through the installed paste root inside a quiet link-restoring
// scope. The list forms serve callers that choose the objects themselves.
#pragma once

#include <string>
#include <vector>

class MClipboard;
class ooObj;

// The objects of the application-wide selection, in selection order.
std::vector<ooObj*> ooSelectedObjects();

// The objects' script text, one after the other, as a copy writes it.
std::u16string ooObjectsAsScript(const std::vector<ooObj*>& objects);
// The objects' script text onto the clipboard (empty text for none).
void ooCopyObjectsAsScript(MClipboard& clipboard, const std::vector<ooObj*>& objects);
// Pastes the clipboard's text through the installed paste root in a quiet
// link-restoring scope; false when there was no text or no root.
bool ooPasteScriptFromClipboard(MClipboard& clipboard);

// The selected objects (in selection order) onto the clipboard.
void ooCopySelection(MClipboard& clipboard);
// Copy, then the selected objects are removed from their owners.
void ooCutSelection(MClipboard& clipboard);
// Copies only when exactly one object is selected.
void ooCopySpecialSelection(MClipboard& clipboard);
// The menu text of Copy Special: the single selected object's
// GetCopySpecialText behind three blanks, or empty (disabled).
std::u16string ooCopySpecialMenuText();
// Pastes, then commits the database of the first selected object.
void ooPasteSelection(MClipboard& clipboard);
