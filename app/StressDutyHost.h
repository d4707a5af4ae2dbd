#pragma once

// Duty mode of the main window: the watched folder's requests are calculated by the window
// itself (ApplyBoxInput) and answered with its report; the watcher's messages go to the status
// line and the tray, or, where the desktop has no notification area, to the restored window
// and a box. The Program menu gets DutyItem to switch duty off and on again.

#include <QString>

class TFStackingStrength;

// Relative duty folders are taken against TProgramPaths::DutyBaseDir(), as corvane-cli duty
// takes them by default.
// Creates the watcher on the first call and applies the [Duty] settings of settings.ini (the
// section and the default folders are created at the first start); then DutyMode is on and
// the tray icon shows. Raises the settings' message (EInvalidArgument) or a settings file
// that cannot be read (EDataError); duty then does not run.
void StartWindowDuty(TFStackingStrength &window);
