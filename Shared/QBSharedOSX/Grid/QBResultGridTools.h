#pragma once

#include "QBSharedExport.h"

#include <MorrowCore/Grid/QBRowAndCol.h>

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <set>

class MorrowEscapingProtocol;
class MorrowResultsForeignKeyModel;

// The grid's decisions that need no widget: search order, foreign-key
// jumps, which editor a cell opens, UPDATE statements for copied cells and
// names written into SQL.
namespace QBResultGridTools {

// A name from a server or a file, escaped by the connector's rules: a name
// that merely looks quoted is quoted again, so its quotes stay part of it.
QBSHARED_EXPORT QString escapeName(const MorrowEscapingProtocol& escaper, const QString& name);
QBSHARED_EXPORT QString escapePath(const MorrowEscapingProtocol& escaper, const QStringList& path);

// Whether a cell value matches a search text: texts and numbers containing
// it without regard to case; NULL and other kinds never.
QBSHARED_EXPORT bool doesEntryMatch(const QVariant& value, const QString& text);

using CellMatch = std::function<bool(qint64 row, qint64 column)>;
// Scans R rows of C cells from after (forward) or before (backward) the
// selected cell, wrapping round once.
QBSHARED_EXPORT std::optional<QBRowAndCol> searchForward(qint64 rows, qint64 columns,
                                                         const std::optional<QBRowAndCol>& selected,
                                                         const CellMatch& match, bool* wrapped);
QBSHARED_EXPORT std::optional<QBRowAndCol> searchBackwards(qint64 rows, qint64 columns,
                                                           const std::optional<QBRowAndCol>& selected,
                                                           const CellMatch& match, bool* wrapped);
// A column by name from the last found column (none: -1).
QBSHARED_EXPORT std::optional<qint64> searchColumns(const QStringList& names, const QString& text, bool forward,
                                                    qint64 currentIndex, bool* wrapped);

// The query that opens the row a foreign key points at: the target table
// filtered by the row's values of the key's local columns.
QBSHARED_EXPORT QString foreignKeyQuery(const MorrowEscapingProtocol& escaper, const MorrowResultsForeignKeyModel& key,
                                        const QStringList& headerTitles, const QVariantList& row);

enum class DisclosureEditor { None, Text, Enum, DateTime, Image };
enum class DisclosureHighlighter { None, JSON, XML };
struct QBSHARED_EXPORT DisclosureChoice {
    DisclosureEditor editor = DisclosureEditor::None;
    DisclosureHighlighter highlighter = DisclosureHighlighter::None;
    // The text editor's text.
    QString text;
};
QBSHARED_EXPORT bool isJSONLike(const QVariant& value);
QBSHARED_EXPORT bool isXMLLike(const QVariant& value);
// Whether a cell shows the disclosure button, by its data type and value.
QBSHARED_EXPORT bool wantsDisclosureButton(qint64 dataType, const QVariant& value);
QBSHARED_EXPORT DisclosureChoice disclosureChoice(qint64 dataType, const QVariant& value);
// A date and time text cut of its fractional seconds and read as a date.
QBSHARED_EXPORT std::optional<QDateTime> dateFromCellText(const QString& text);

// UPDATE statements for selected cells, one per row, joined by CRLF.
struct QBSHARED_EXPORT UpdateCopyInput {
    QList<QBRowAndCol> cells;
    QStringList headerTitles;
    QStringList columnNames;
    std::optional<std::set<quint64>> keyColumns;
    QString tableName;
    // The value shown (pending edits included); invalid when there is none.
    std::function<QVariant(qint64 row, qint64 column)> shownValue;
    // The row's stored values.
    std::function<QVariantList(qint64 row)> storedRow;
    std::function<QString(const QVariant& value, const QString& columnName, bool isSet)> clause;
    std::function<QString(const QString& name)> escapeName;
};
QBSHARED_EXPORT QString updateStatements(const UpdateCopyInput& input);

// "%ld record%@." for a row count.
QBSHARED_EXPORT QString recordCountText(qint64 rows);

} // namespace QBResultGridTools
