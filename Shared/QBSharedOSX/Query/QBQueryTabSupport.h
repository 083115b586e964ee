#pragma once

#include <functional>
#include <memory>

#include "QBSharedExport.h"

#include <QColor>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QBError;
class QBQueryDetails;
class MorrowDatabaseClient;
class QBDatabaseResultSetHelper;

// The texts and counts of a query tab's run that need no widget (the run
// itself is QBQueryRun).
namespace QBQueryTabSupport {

// Longest editor text that is checked for the special words.
inline constexpr qsizetype kSpecialTextMaximumLength = 40;
// Above this the current-statement highlight is switched off.
inline constexpr qsizetype kLargeTextLimit = 10000000;
// Code of the processing error of an invalid statement range.
inline constexpr qint64 kInvalidQueryRangeErrorCode = 1001;

enum class SpecialText { None, Rate, Screenshot };
// "rate", "screenshot" (with or without ";") in a text of at most 40 characters.
QBSHARED_EXPORT SpecialText specialTextForQuery(const QString& text);

// Counts with grouping, as every status text shows them.
QBSHARED_EXPORT QString formatCount(quint64 count);
// Empty for exactly one, else "s".
QBSHARED_EXPORT QString pluralEnding(quint64 count);

// The status line while a run is going.
QBSHARED_EXPORT QString runningStatusText(quint64 statementIndex, quint64 statementCount, quint64 rowTotal,
                                          double elapsedSeconds);
// The status line of a finished run; shownRowLimit, when not 0, is the
// limit the run's one statement reached: only its first rows are shown.
QBSHARED_EXPORT QString finishedStatusText(quint64 statementCount, bool withError, quint64 rowTotal,
                                           double totalElapsedSeconds, quint64 shownRowLimit = 0);

// The title followed by a space and the shortcut's display text, when it has one.
QBSHARED_EXPORT QString runButtonTitleWithShortcut(const QString& title, const QString& shortcutDisplay);

// The error of an invalid statement range (code 1001).
QBSHARED_EXPORT QBError invalidQueryRangeError();

// What a finished run did: the statements that ran (those that got a result
// set), and when it failed, the editor line (from 1) of the statement it
// stopped at and how many statements after it were not run.
struct RunCount {
    quint64 run = 0;
    quint64 notRun = 0;
    std::optional<quint64> stoppedAtLine;
};
QBSHARED_EXPORT RunCount countRun(const QList<std::shared_ptr<QBQueryDetails>>& statements,
                                  const QBDatabaseResultSetHelper& holder, bool failed);
// "Stopped at the error on line 5: 2 statements not run."; empty when the
// run did not stop at a statement.
QBSHARED_EXPORT QString stoppedText(const RunCount& count);

// The colour of error messages: the application's named colour, else red.
QBSHARED_EXPORT QColor errorMessageColor();
// On a worker: asks the client (when there is one) to cancel, logging how
// that went, pauses a quarter of a second, then runs finished on the main
// thread after logging the cancel's end.
QBSHARED_EXPORT void cancelClientInBackground(const std::shared_ptr<MorrowDatabaseClient>& client,
                                              std::function<void()> finished);

} // namespace QBQueryTabSupport

// Heights and dividers of the stacked result grids.
namespace QBResultStacking {

inline constexpr double kDefaultHeight = 150;
inline constexpr double kMinimumDividerPosition = 40;

struct Grid {
    double calculatedHeight = 0;
    bool finished = false;
};

// Fills the height list (one entry per grid) and returns the document height.
QBSHARED_EXPORT double calculateRectAndSizes(const QList<Grid>& grids, double dividerThickness,
                                             double visibleHeight, QList<double>* heights);
// The divider positions the autosize puts, one per divider.
QBSHARED_EXPORT QList<double> dividerPositions(const QList<double>& heights, int paneCount);
// Pane heights that put the dividers at the positions in a split view of the
// given height.
QBSHARED_EXPORT QList<int> paneSizesForDividers(const QList<double>& positions, int paneCount, double dividerThickness,
                                                double totalHeight);

} // namespace QBResultStacking
