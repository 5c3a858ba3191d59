// The menu-language lookup the simulator and the video manager's and the
// title sets' navigation nodes share: a video space's menu language by its
// Language Name, or else the space's first language, as a player falls
// back to a disc's first language unit when the disc lacks its own
// language. Each caller says so in its own words.
#pragma once

class MString;
class OLanguage;
class OVideoSpace;

// The space's language of that Language Name; failing that its first
// language with `fellBack` set; null when the space (or a language) is
// missing. The caller holds the answer for as long as it uses it.
OLanguage* FindMenuLanguageOrFirst(OVideoSpace* space, const MString& name, bool& fellBack);
