#pragma once

// Pointing at the input a calculation refused: its page comes to the front, the input takes
// the focus and a reddish mark, and beside a text box a few words say what it takes ("больше
// 0", or the grades that are known). The message itself stays in the status line and the
// error box as the rule wrote it. A mark goes when its input is changed or a calculation
// completes.

#include <exception>

class TFStackingStrength;

// Takes marks away when their inputs change (once, at the window's creation).
void InstallInputMarks(TFStackingStrength &window);
// After a failed calculation (or series): the input the failure names, if any.
void PointAtFailedInput(TFStackingStrength &window, std::exception_ptr failure);
void ClearInputMarks(TFStackingStrength &window);
