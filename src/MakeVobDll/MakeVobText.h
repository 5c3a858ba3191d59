// The fixed texts of the VOB maker's result codes (1 to 44), and the texts
// it shows for a failed multiplexer run (1 to 59) and a failed interleaver
// run (1 to 46) before it reports its own code. The two engine tables are
// the VOB maker's own wording and differ in places from the engines' texts.
// Each text begins with a blank, which belongs to it.
#pragma once

// Null for a code without a text (2, and any code outside the table).
const char16_t* GetMakeVobResultText(int code);
const char16_t* GetMakeVobMuxText(int code);
const char16_t* GetMakeVobIlvText(int code);

// Shows an error on the default page of the information window.
void ShowMakeVobError(const char16_t* text);
