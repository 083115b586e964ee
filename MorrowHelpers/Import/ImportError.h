#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBError.h>

#include <QString>

#include <optional>

enum class ImportErrorCode : qint64 {
    missingColumn = 0,        // a field source names a field the source data lacks
    invalidColumnIndex = 1,   // the row is too short to hold the named field
    evaluationFailed = 2,     // the row's expression threw or ran out of time
    typeConversionFailed = 3, // offered for converting values
};

// The code of a raw value, or nothing outside 0 to 3.
MORROWHELPERS_EXPORT std::optional<ImportErrorCode> ImportErrorCodeFromRawValue(qint64 rawValue);

inline const QString ImportErrorDomain = QStringLiteral("com.morrow.import");
// Keys the row processor adds to a run's error when expressions failed.
inline const QString ImportFailedRowCountKey = QStringLiteral("ImportFailedRowCount");
inline const QString ImportRowErrorsKey = QStringLiteral("ImportRowErrors");

// An error of the import's row mapping, with its fixed message.
struct MORROWHELPERS_EXPORT ImportError {
    ImportErrorCode code;
    QString message;
    // What the engine said (the thrown error, the time-out); empty when nothing more is known.
    QString failureReason;

    static ImportError missingColumn(const QString& name);
    static ImportError invalidColumnIndex(const QString& column, qint64 index, qint64 row);
    static ImportError evaluationFailed(const QString& expression, qint64 row, const QString& reason = QString());
    static ImportError typeConversionFailed(const QString& reason);

    // Domain "com.morrow.import", the code's raw value, the message as the description.
    QBError nsError() const;
};
