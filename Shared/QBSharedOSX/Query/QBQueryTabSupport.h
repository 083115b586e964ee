#pragma once

#include <functional>
#include <memory>

#include "QBSharedExport.h"

#include <QColor>
#include <QString>

class QBError;
class MorrowDatabaseClient;

// What a query tab keeps beside its run and needs no widget for: the special
// words of its editor, its text limits, the error of an invalid statement
// range, the error messages' colour and the cancel of a client. The run's
// count is QBQueryRunCount, the status line's texts QBQueryStatusTexts, the
// heights of the stacked result grids QBResultStacking.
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

// The error of an invalid statement range (code 1001).
QBSHARED_EXPORT QBError invalidQueryRangeError();

// The colour of error messages: the application's named colour, else red.
QBSHARED_EXPORT QColor errorMessageColor();
// On a worker: asks the client (when there is one) to cancel, logging how
// that went, pauses a quarter of a second, then runs finished on the main
// thread after logging the cancel's end.
QBSHARED_EXPORT void cancelClientInBackground(const std::shared_ptr<MorrowDatabaseClient>& client,
                                              std::function<void()> finished);

} // namespace QBQueryTabSupport
