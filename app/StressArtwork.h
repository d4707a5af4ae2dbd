#pragma once

#include <QPixmap>
#include <QString>

// The window's pictures, built into the program: "TOP_STRIP" (921 × 105), "SPLASH"
// (1672 × 941), "INTEGRATION_GOST", "INTEGRATION_PALLETIZER", "INTEGRATION_TECHCARD",
// "INTEGRATION_CALCULATOR" (24 × 24) and "ICON" (256 × 256).
QPixmap CorvanePicture(const QString &name);
