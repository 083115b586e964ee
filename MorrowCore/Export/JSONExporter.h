#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Export/QBExporter.h>

#include <QMetaType>
#include <QString>

// A cell that is JSON already (an array, an object): the JSON exporter
// writes its text as it is, a value of its own, not a string.
struct MorrowJSONText {
    QString json;
};
Q_DECLARE_METATYPE(MorrowJSONText)

// A cell as the row's own document has it (a document store's documents
// differ in their fields and in their order): the row's members are written
// in the order of their places, and a member the document lacks is left out,
// not written as null.
struct MorrowJSONMember {
    QVariant value;
    qint64 place = 0;
    bool absent = false;
};
Q_DECLARE_METATYPE(MorrowJSONMember)

// Exports rows as one JSON array of objects, one member per header, laid out
// as the platform writer does: two spaces per level, " : " between name and
// value, "/" escaped as "\/", characters outside ASCII as they are. When two
// headers share a name the later column's value wins. Members follow the
// order of the headers, or of their places where the cells are MorrowJSONMember
// ones. Numbers JSON cannot hold (NaN, infinities) become strings of their
// text ("nan", "inf", "-inf"), never null, which would read back as SQL NULL; a
// MorrowJSONText cell is written as the JSON it holds.
class MORROWCORE_EXPORT JSONExporter : public QBExporter {
public:
    enum ErrorCode {
        HeadersNotStrings = 1,
        // A row holds fewer values than there are headers.
        RowTooShort = 2,
    };
    static QString errorDomain();

    using QBExporter::exportData;
    bool exportData(const QVariantList& rows, const QVariantList& headers, const QUrl& url,
                    const ProgressBlock& progressBlock, QBError* error = nullptr) override;

    // A number or a text unchanged, anything else its generic text form.
    static QVariant displayForObject(const QVariant& value);

protected:
    // The array around the rows feed hands to its sink, written in
    // pieces: no more than one batch is held.
    bool writeRows(const QStringList& headers, qint64 rowCount, const QUrl& url, const ProgressBlock& progressBlock,
                   QBError* error, const RowFeed& feed) override;
};
