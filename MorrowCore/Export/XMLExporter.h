#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Export/QBExporter.h>

// Exports rows as XML, without declaration: a root "rows" holding one empty
// "row" element per row, each with one attribute per non-NULL value named by
// its header. When two headers share a name the first non-NULL value wins.
// Headers that are not valid XML names are encoded (see encodedName).
// Only lists of values are accepted as rows.
class MORROWCORE_EXPORT XMLExporter : public QBExporter {
public:
    enum ErrorCode {
        UnableToGenerateXML = 1,
        HeadersNotStrings = 2,
        RowsInUnexpectedFormat = 3,
        RowTooShort = 4,
        // A value holds a character XML 1.0 cannot hold in any form.
        CharacterNotInXML = 5,
    };
    static QString errorDomain();

    using QBExporter::exportData;
    bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // The name as it stands when it is a valid XML name without colon (and not
    // "xmlns"); otherwise every character that may not stand at its place, and
    // an underscore that starts "_x", becomes "_xHHHH_" (its code point in
    // upper-case hexadecimal, eight digits beyond the basic plane). The empty
    // name becomes "_".
    static QString encodedName(const QString& name);

protected:
    // The root around the rows feed hands to its sink, written in
    // pieces: no more than one batch is held.
    bool writeRows(const QStringList& headers, qint64 rowCount, const QUrl& url, const ProgressBlock& progressBlock,
                   QBError* error, const RowFeed& feed) override;
};
