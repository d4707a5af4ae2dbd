#pragma once

#include <QString>

// The engine writes its one-line result summary in Russian (the status line after a direct
// calculation or an inverse task). In another language the status line shows it through the
// translation tables: each summary form is one table entry with %1, %2, ... where the values
// stand. A text of no known form, or a form without an entry, is shown as written.
QString TranslateEngineSummary(const QString &summary);
