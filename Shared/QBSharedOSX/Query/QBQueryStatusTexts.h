#pragma once

#include "QBSharedExport.h"

#include <QString>

// The texts a query tab's status line and Run button show, with their
// counts grouped as every status text shows them.
namespace QBQueryStatusTexts {

// Counts with grouping, as every status text shows them.
QBSHARED_EXPORT QString formatCount(quint64 count);
// Empty for exactly one, else "s".
QBSHARED_EXPORT QString pluralEnding(quint64 count);

// The status line while a run is going.
QBSHARED_EXPORT QString runningStatusText(quint64 statementIndex, quint64 statementCount, quint64 rowTotal,
                                          double elapsedSeconds);
// A script run from its file: "Running query 12 (40% of the file). 3 records. 2 s."
QBSHARED_EXPORT QString runningFromFileStatusText(quint64 statementIndex, int permilleRead, quint64 rowTotal,
                                                  double elapsedSeconds);
// The status line of a finished run; shownRowLimit, when not 0, is the
// limit the run's one statement reached: only its first rows are shown.
QBSHARED_EXPORT QString finishedStatusText(quint64 statementCount, bool withError, quint64 rowTotal,
                                           double totalElapsedSeconds, quint64 shownRowLimit = 0);

// The title followed by a space and the shortcut's display text, when it has one.
QBSHARED_EXPORT QString runButtonTitleWithShortcut(const QString& title, const QString& shortcutDisplay);

} // namespace QBQueryStatusTexts
