#pragma once

// The grade box Edit16: it offers the grades of the grade table as completions (typed in any
// form the program reads, "т23" included), and while the inverse task is on it says beside
// itself which grades are known when the one typed is not ("Т-23x: Т-231, Т-232, Т-233").

class TFStackingStrength;

void InstallGradeBox(TFStackingStrength &window);
// Shows or hides the note beside the box for its text and the board type of the moment.
void UpdateGradeNote(TFStackingStrength &window);
