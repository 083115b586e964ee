/*
 * Drives an import sheet: finds the target table, proposes a new one from the data, maps source
 * columns to target columns, and runs the import or writes it to a script. onAppear() starts the
 * chain: tables load on a background queue, selectDefaultTable() picks one, and
 * loadCreationTable() then builds the "New table" proposal. State belongs to the main thread;
 * workers get copies and hand results back through fc_executeOnMainThread, with a QPointer check
 * there before the model is touched. Views follow the changed signal, and the mapping version
 * tells them when mappings differ. A run passes from startImport() to finishImport(), and the
 * completion callback gets 1 for success and 0 for cancel.
 */
#include "ImportColumnMappingViewModel.h"

#include "Windows/MorrowCreateTableWindowController.h"

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDBCProtocol.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Import/QBCSVDataTypeDetector.h>
#include <MorrowCore/Import/QBDatabaseImportHelper.h>
#include <MorrowCore/Import/SQLBulkInsertBase.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/ImportHelperSettings.h>
#include <MorrowHelpers/Import/QBImportFieldsAndData.h>
#include <MorrowHelpers/Import/QBImportSourceInfo.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBMinimumDelay.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBTemporaryDirectory.h>

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QUuid>


#include <algorithm>
#include <utility>

namespace {

// Stands in as the type of a column until detection has finished, and afterwards where detection
// gave no type for it.
const QString defaultColumnType = QStringLiteral("varchar(255)");

// Compares part by part without regard to case. Paths of different length differ, so {"shop",
// "orders"} does not match {"orders"}; two empty paths do match.
bool pathsMatch(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

// Makes one mapping for each source column, in source order. The original field name is stored
// apart from the source, because loadCreationTable() and autoMapColumns() find the column by it
// even after the mappings were reordered.
ImportColumnMappingViewModel::ImportColumnMappingViewModel(const QString& importSourceTitle,
                                                           const QStringList& columnNames, QObject* parent)
    : QObject(parent)
    , m_importSourceTitle(importSourceTitle)
    , m_possibleDataFieldNames(columnNames)
{
    for (const QString& name : columnNames) {
        auto mapping = std::make_shared<QBImportColumnMapping>(QBImportSourceInfo::field(name));
        mapping->setOriginalFieldName(name);
        mapping->setInferredType(defaultColumnType);
        m_columnMappings.append(mapping);
    }
}

ImportColumnMappingViewModel::~ImportColumnMappingViewModel() = default;

void ImportColumnMappingViewModel::setSelectedTableID(const QString& id)
{
    // Choosing the same table again stops here, so it does not run the automatic mapping over the
    // user's edits.
    if (id == m_selectedTableID)
        return;
    m_selectedTableID = id;
    Q_EMIT changed();
    onTableSelectionChanged();
}

void ImportColumnMappingViewModel::setTruncateBeforeImport(bool value)
{
    m_truncateBeforeImport = value;
    Q_EMIT changed();
}

void ImportColumnMappingViewModel::setBatchSizeString(const QString& value)
{
    m_batchSizeString = value;
    Q_EMIT changed();
}

void ImportColumnMappingViewModel::setInsertModeIndex(int value)
{
    m_insertModeIndex = value;
    Q_EMIT changed();
}

// Sets the message, or clears it with nullopt. Clearing doubles as the sign that the user has read
// it, which ends the sheet when finishImport() left it open for a report.
void ImportColumnMappingViewModel::setErrorMessage(const std::optional<QString>& message)
{
    m_errorMessage = message;
    Q_EMIT changed();
    // The cancelled run's report was read: the sheet ends as cancelled.
    if (!message && m_endsAfterReport) {
        // Lowered before the callback, so a second clearing cannot report completion again.
        m_endsAfterReport = false;
        if (m_onComplete)
            m_onComplete(0);
    }
}

void ImportColumnMappingViewModel::raiseMappingVersion()
{
    ++m_mappingVersion;
    Q_EMIT changed();
}

// A choice of mode makes sense just where a primary key can clash, so the target needs at least
// one key column besides a connection that offers modes.
bool ImportColumnMappingViewModel::supportsInsertModes() const
{
    if (m_availableInsertModes == 0 || !m_selectedTable)
        return false;
    const auto& columns = m_selectedTable->columns();
    return std::any_of(columns.cbegin(), columns.cend(), [](const auto& column) { return column && column->isPrimaryKey(); });
}

QStringList ImportColumnMappingViewModel::insertModeOptions() const
{
    // The position in this list is the value kept in m_insertModeIndex: startImport() reads index
    // 1 as insert-or-replace. A new entry must go after these two or be matched there.
    QStringList options{QStringLiteral("INSERT")};
    if (m_availableInsertModes & 2)
        options.append(QStringLiteral("INSERT OR REPLACE"));
    return options;
}

// A row's id is its present position in m_columnMappings. autoMapColumns() reorders that list, so
// an id kept across a table change may name another mapping.
QList<ImportMappingRow> ImportColumnMappingViewModel::rows() const
{
    QList<ImportMappingRow> list;
    for (qsizetype i = 0; i < m_columnMappings.size(); ++i)
        list.append({i, m_columnMappings.at(i)});
    return list;
}

// Empty without a table and for the new table, whose columns are named by the user and not picked
// from a list.
QStringList ImportColumnMappingViewModel::targetColumnNames() const
{
    QStringList names;
    if (!m_selectedTable || m_selectedTable == m_creationTable)
        return names;
    for (const auto& column : m_selectedTable->columns())
        names.append(column->name());
    return names;
}

// Has to fetch the helper before loadTargetTables(), which copies the pointer for its worker.
// Without connection details the helper is null, the cast gives null, and no insert modes are
// offered.
void ImportColumnMappingViewModel::onAppear()
{
    m_importHelper = m_dbConnectionDetails ? m_dbConnectionDetails->createDatabaseImportHelper() : nullptr;
    auto* modes = dynamic_cast<MorrowDBCImportHelperProtocol*>(m_dbConnectionDetails.get());
    m_availableInsertModes = modes ? modes->availableInsertModes() : 0;
    loadTargetTables();
}

void ImportColumnMappingViewModel::loadTargetTables()
{
    m_isLoadingTables = true;
    Q_EMIT changed();
    QPointer<ImportColumnMappingViewModel> self(this);
    std::shared_ptr<QBDatabaseImportHelper> helper = m_importHelper;
    // The helper is copied into the lambda so that the worker does not read members of the model,
    // and the shared pointer keeps it alive if the model goes first.
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, helper] {
        QList<QBImportTableModelPtr> tables = helper ? helper->tablesForImportMapper(QVariant()) : QList<QBImportTableModelPtr>();
        // Null entries have to go before the sort, whose comparison reads display() of both sides.
        tables.removeAll(nullptr);
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(tables.begin(), tables.end(), [&collator](const auto& a, const auto& b) {
            return collator.compare(a->display(), b->display()) < 0;
        });
        fc_executeOnMainThread([self, tables] {
            if (!self)
                return;
            self->m_tables = tables;
            self->m_isLoadingTables = false;
            Q_EMIT self->changed();
            // Runs after m_tables is set, as the default is looked up in that list.
            self->selectDefaultTable();
        });
    });
}

// Picks the table the sheet starts with. The candidates are tried in order: the default path as
// given, the same path with the database in front, then a table named like the source file or,
// without such a name, the first table. If none fits, the new table is selected.
void ImportColumnMappingViewModel::selectDefaultTable()
{
    QBImportTableModelPtr chosen;
    for (const auto& table : m_tables) {
        if (pathsMatch(table->tablePath(), m_defaultTablePath)) {
            chosen = table;
            break;
        }
    }
    const QString database = m_dbConnectionDetails ? m_dbConnectionDetails->database() : QString();
    if (!chosen && !database.isEmpty()) {
        // Covers connectors whose table paths start with the database: with database "shop" and
        // default path {"orders"}, the table {"shop", "orders"} is found and its full path kept.
        const QStringList qualified = QStringList{database} + m_defaultTablePath;
        for (const auto& table : m_tables) {
            if (pathsMatch(table->tablePath(), qualified)) {
                chosen = table;
                m_defaultTablePath = table->tablePath();
                break;
            }
        }
    }
    // No table named by the default path (an import into a database or a
    // schema) and the rows come from a file: a table of the file's name
    // there, else a new table; never some other table the rows do not
    // belong in.
    if (!chosen && !m_sourceName.isEmpty()) {
        for (const auto& table : m_tables) {
            const QStringList path = table->tablePath();
            if (path.isEmpty() || path.last().compare(m_sourceName, Qt::CaseInsensitive) != 0)
                continue;
            // The part before the table name must lie within the default path. For {"shop",
            // "public", "orders"} it is {"shop", "public"}: a default of {"shop"} matches as its
            // beginning, and a default of {"public"} matches once database "shop" is put in front.
            // An empty default accepts any place.
            const QStringList within = path.mid(0, path.size() - 1);
            const bool inDefault = m_defaultTablePath.isEmpty()
                                   || pathsMatch(within.mid(0, m_defaultTablePath.size()), m_defaultTablePath)
                                   || (!database.isEmpty() && pathsMatch(within, QStringList{database} + m_defaultTablePath));
            if (!inDefault)
                continue;
            chosen = table;
            m_defaultTablePath = path;
            break;
        }
    } else if (!chosen && !m_tables.isEmpty()) {
        // A source without a file name: the first table, as the sheet always offered.
        chosen = m_tables.first();
        m_defaultTablePath = chosen->tablePath();
    }
    if (chosen) {
        m_selectedTable = chosen;
        m_selectedTableID = chosen->display();
    } else {
        // m_selectedTable is not set here, since the new table does not exist until
        // loadCreationTable() has finished; that method fills it in.
        m_selectedTableID = newTableID;
    }
    Q_EMIT changed();
    // The mapping comes before loadCreationTable(), because it can reorder m_columnMappings and
    // the proposal's columns are built in that order. For a new table the call returns early, as
    // no creation table is there yet.
    updateSelectedTable();
    loadCreationTable();
}

// Builds the proposed new table off the main thread, with one column for each mapping and types
// detected from the data. Everything the worker needs is copied first.
void ImportColumnMappingViewModel::loadCreationTable()
{
    m_isLoadingTypes = true;
    Q_EMIT changed();
    struct MappingSource {
        std::optional<QString> targetField;
        QString originalFieldName;
    };
    // The names are read from the mappings here, on the main thread, because the worker must not
    // read objects the sheet may be editing. sources and mappings come from the same list, so
    // position p means the same column in both.
    QList<MappingSource> sources;
    for (const auto& mapping : m_columnMappings)
        sources.append({mapping->source() ? mapping->source()->targetField() : std::nullopt,
                        mapping->originalFieldName().value_or(QString())});
    const bool treatEmpty = m_treatEmptyStringsAsNull;
    const bool treatNullTexts = m_treatNullTextsAsNull;
    const QList<QVariantList> rows = m_dataRows;
    const std::optional<QList<QBCSVDataTypeDetectorResult>> detectedOverAll = m_detectedTypes;
    const std::shared_ptr<QBDatabaseImportHelper> helper = m_importHelper;
    const QStringList fieldNames = m_possibleDataFieldNames;
    const bool lowerCase = m_dbConnectionDetails && m_dbConnectionDetails->quotesUppercaseObjectNames();
    const QList<QBImportColumnMappingPtr> mappings = m_columnMappings;
    QPointer<ImportColumnMappingViewModel> self(this);

    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([=] {
        QList<QBCSVDataTypeDetectorResult> detected;
        // Types detected earlier are used as they are; without them the rows held by the model are
        // examined here.
        if (detectedOverAll) {
            detected = *detectedOverAll;
        } else {
            QBCSVDataTypeDetector detector(treatEmpty);
            detector.setTreatNullTextAsNull(treatNullTexts);
            detected = detector.typesForDataRows(rows).value_or(QList<QBCSVDataTypeDetectorResult>());
            // The proposal must hold every row, not only the examined ones.
            detector.confirmWithAllRows(rows, detected);
        }
        QStringList types;
        QBImportTableModelPtr table;
        if (helper) {
            // The results are read side by side: types.at(d) and detected.at(d) both describe
            // source column d.
            types = helper->mapDataTypes(detected);
            table = helper->createImportTableModelWithPath({QStringLiteral("New table")});
        }
        if (!table)
            table = std::make_shared<QBImportTableModel>();
        table->setIsCreationTable(true);
        QList<QBImportTableColumnModelPtr> columns;
        for (qsizetype p = 0; p < sources.size(); ++p) {
            auto column = std::make_shared<QBImportTableColumnModel>();
            // A mapping without a target field gets a name from its position, starting at 0, so
            // the third becomes "column_2".
            QString name = sources.at(p).targetField.value_or(QStringLiteral("column_%1").arg(p));
            if (!sources.at(p).targetField)
                name = QStringLiteral("column_%1").arg(p);
            if (lowerCase)
                name = name.toLower();
            column->setName(name);
            // The detected types follow the order of the source fields, while the mappings may
            // have been reordered, so the type is looked up by the original name. With fields
            // {"a", "b"} and mappings ordered b, a, position 0 takes type 1. An unknown name falls
            // back to its own position.
            qsizetype d = fieldNames.indexOf(sources.at(p).originalFieldName);
            if (d < 0)
                d = p;
            if (d < types.size()) {
                column->setDataTypeDisplay(types.at(d));
                column->setAllowsNulls(d < detected.size() ? detected.at(d).allowsNulls() : true);
            } else {
                column->setDataTypeDisplay(defaultColumnType);
                column->setAllowsNulls(true);
            }
            // A source field named "id" in any case is proposed as the primary key; one without a
            // target field compares as empty and is not.
            column->setIsPrimaryKey(sources.at(p).targetField.value_or(QString()).compare(QLatin1String("id"),
                                                                                           Qt::CaseInsensitive) == 0);
            columns.append(column);
        }
        table->setColumns(columns);
        fc_executeOnMainThread([self, table, columns, mappings] {
            if (!self)
                return;
            // The mapping objects are the sheet's: they change only here, on the main thread.
            // The new table's type and flags go only to mappings aimed at it: an existing
            // table's mapping keeps its column's type, or a text column would get bare numbers.
            const bool newTable = self->isNewTableSelected();
            // Walks the copied mapping list, not m_columnMappings, which a table change may have
            // reordered in the meantime; the pairing with columns by position holds for the copy.
            for (qsizetype p = 0; p < mappings.size() && p < columns.size(); ++p) {
                mappings.at(p)->setInferredType(columns.at(p)->dataTypeDisplay());
                if (!newTable)
                    continue;
                mappings.at(p)->setMappedColumnType(columns.at(p)->dataTypeDisplay());
                mappings.at(p)->setAllowsNull(columns.at(p)->allowsNulls());
                mappings.at(p)->setIsPrimaryKey(columns.at(p)->isPrimaryKey());
            }
            // Stored even when an existing table is selected, so that switching to the new table
            // later finds it ready in updateSelectedTable().
            self->m_creationTable = table;
            self->m_isLoadingTypes = false;
            if (self->isNewTableSelected()) {
                // The new table was chosen before it existed, so the selection and mapping that
                // updateSelectedTable() had to put off are done now. The version is raised
                // directly, as the changed signal below serves both.
                self->m_selectedTable = table;
                self->autoMapColumns();
                ++self->m_mappingVersion;
            }
            Q_EMIT self->changed();
        });
    });
}

void ImportColumnMappingViewModel::onTableSelectionChanged()
{
    updateSelectedTable();
}

// Turns the selected id into a table, then maps, asks for the rollback warning and raises the
// version, in that order, so that listeners already see the new mappings.
void ImportColumnMappingViewModel::updateSelectedTable()
{
    if (isNewTableSelected()) {
        // The proposal is still being built; the main-thread part of loadCreationTable() takes
        // over once it is there.
        if (!m_creationTable)
            return;
        m_selectedTable = m_creationTable;
    } else {
        QBImportTableModelPtr found;
        for (const auto& table : m_tables) {
            // The id may be a display text or a plain name, in any case; the first table that fits
            // either wins.
            if (table->display().compare(m_selectedTableID, Qt::CaseInsensitive) == 0
                || table->name().compare(m_selectedTableID, Qt::CaseInsensitive) == 0) {
                found = table;
                break;
            }
        }
        if (found)
            m_selectedTable = found;
    }
    autoMapColumns();
    loadRollbackWarning();
    raiseMappingVersion();
}

// Asks the helper in the background whether the selected table comes with a rollback warning. The
// text is shown by the view and also decides in cancel() whether the sheet waits for the run.
void ImportColumnMappingViewModel::loadRollbackWarning()
{
    // The number goes up before the early return, so an answer still on its way for the former
    // table is dropped even when the new choice asks nothing. If table A is request 4 and B is
    // request 5, a late answer for A finds 5 and is ignored.
    const qint64 request = ++m_rollbackWarningRequest;
    m_rollbackWarning.reset();
    if (!isExistingTableSelected() || !m_importHelper)
        return;
    QPointer<ImportColumnMappingViewModel> self(this);
    const std::shared_ptr<QBDatabaseImportHelper> helper = m_importHelper;
    const QStringList path = m_selectedTable->tablePath();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, helper, path, request] {
        const std::optional<QString> warning = helper->rollbackWarningForTable(path);
        fc_executeOnMainThread([self, warning, request] {
            if (!self || request != self->m_rollbackWarningRequest)
                return;
            self->m_rollbackWarning = warning;
            Q_EMIT self->changed();
        });
    });
}

// Makes names comparable across spelling habits by dropping case, spaces and underscores:
// "Order_ID" and "order id" both become "orderid".
QString ImportColumnMappingViewModel::nameKey(const QString& name)
{
    QString key = name.toLower();
    key.remove(QLatin1Char(' '));
    key.remove(QLatin1Char('_'));
    return key;
}

// Copies the column's values into the mapping, which therefore does not follow later changes to
// the column by itself.
void ImportColumnMappingViewModel::assignColumn(const QBImportColumnMappingPtr& mapping,
                                                const QBImportTableColumnModelPtr& column)
{
    mapping->setMappedColumnName(column->name());
    mapping->setMappedColumnType(column->dataTypeDisplay());
    mapping->setAllowsNull(column->allowsNulls());
    mapping->setIsPrimaryKey(column->isPrimaryKey());
}

// Maps source columns to the selected table in three passes: reorder by exact name, assign by
// loose name, then fill the gaps by position where m_canMapToColumnIndex allows it.
void ImportColumnMappingViewModel::autoMapColumns()
{
    if (!m_selectedTable)
        return;
    const QList<QBImportTableColumnModelPtr>& columns = m_selectedTable->columns();

    // Mappings whose original name equals a column's move to the front in table order, and the
    // rest follow in their old order. Source columns b, x, a against table columns a, b become a,
    // b, x. takeAt() removes each match, so a mapping cannot be listed twice.
    QList<QBImportColumnMappingPtr> remaining = m_columnMappings;
    QList<QBImportColumnMappingPtr> ordered;
    for (const auto& column : columns) {
        for (qsizetype i = 0; i < remaining.size(); ++i) {
            const std::optional<QString>& original = remaining.at(i)->originalFieldName();
            if (original && *original == column->name()) {
                ordered.append(remaining.takeAt(i));
                break;
            }
        }
    }
    ordered.append(remaining);
    m_columnMappings = ordered;

    // Holds the columns already given away, so two source fields with the same key, such as "user
    // id" and "user_id", do not both land on one column.
    QSet<QString> used;
    for (const auto& mapping : m_columnMappings) {
        const QString key =
            nameKey(mapping->source() ? mapping->source()->targetField().value_or(QString()) : QString());
        for (const auto& column : columns) {
            if (nameKey(column->name()) == key && !used.contains(column->name())) {
                assignColumn(mapping, column);
                used.insert(column->name());
                break;
            }
        }
    }
    if (m_canMapToColumnIndex) {
        for (qsizetype i = 0; i < m_columnMappings.size(); ++i) {
            const auto& mapping = m_columnMappings.at(i);
            // The position is that of the reordered list. With source fields f1, f2 and table
            // columns id, name, nothing matches by name, so f1 goes to id and f2 to name; a column
            // already used, or a position past the last column, leaves the mapping as it is.
            if (mapping->mappedColumnName() || i >= columns.size() || used.contains(columns.at(i)->name()))
                continue;
            assignColumn(mapping, columns.at(i));
            used.insert(columns.at(i)->name());
        }
    }
}

// Points one mapping at a column of the selected table by exact name. nullopt and the skip entry
// both clear the name and the type; a name the table does not have changes nothing.
void ImportColumnMappingViewModel::setMappingTarget(const QBImportColumnMappingPtr& mapping,
                                                    const std::optional<QString>& columnName)
{
    if (mapping) {
        if (columnName && *columnName != skipEntry) {
            if (m_selectedTable) {
                for (const auto& column : m_selectedTable->columns()) {
                    if (column->name() == *columnName) {
                        mapping->setMappedColumnName(column->name());
                        mapping->setMappedColumnType(column->dataTypeDisplay());
                        mapping->setAllowsNull(column->allowsNulls());
                        break;
                    }
                }
            }
        } else {
            mapping->setMappedColumnName(std::nullopt);
            mapping->setMappedColumnType(std::nullopt);
        }
    }
    raiseMappingVersion();
}

void ImportColumnMappingViewModel::setAllNulls(bool allowsNull)
{
    // Limited to the proposed table, as the flags of an existing table's columns come from the
    // database.
    if (!m_creationTable || m_creationTable != m_selectedTable)
        return;
    // Column and mapping each hold their own flag: the columns feed the create-table definitions
    // and the mappings go into the import settings, so both are set together.
    for (const auto& column : m_creationTable->columns())
        column->setAllowsNulls(allowsNull);
    for (const auto& mapping : m_columnMappings)
        mapping->setAllowsNull(allowsNull);
    raiseMappingVersion();
}

// Splits a mapping's source into a prefix and a name. A field without a source title shows "CSV"
// and an arrow before its name; any other source is shown as its expression, and a missing mapping
// or source as an empty one.
ImportColumnMappingViewModel::SourceDisplay
ImportColumnMappingViewModel::sourceDisplay(const QBImportColumnMappingPtr& mapping) const
{
    SourceDisplay display;
    const QBImportSourceInfoPtr source = mapping ? mapping->source() : nullptr;
    if (source && source->sourceType() == QBImportSourceType::field) {
        const QString title = m_importSourceTitle.isEmpty() ? QStringLiteral("CSV") : m_importSourceTitle;
        display.prefix = title + QStringLiteral(" \u2192 ");
        display.fieldName = source->targetField().value_or(QString());
        display.isExpression = false;
    } else {
        display.fieldName = source ? source->expression().value_or(QString()) : QString();
        display.isExpression = true;
    }
    return display;
}

// Reads the batch size strictly and returns 0 for whatever is not a plain number: "500" and "+500"
// give 500, while "", "-5", "12a" and " 500" give 0.
quint64 ImportColumnMappingViewModel::parsedBatchSize(const QString& text)
{
    QStringView digits(text);
    bool negative = false;
    if (!digits.isEmpty() && (digits.front() == QLatin1Char('+') || digits.front() == QLatin1Char('-'))) {
        negative = digits.front() == QLatin1Char('-');
        digits = digits.mid(1);
    }
    if (digits.isEmpty())
        return 0;
    // Each character is checked because toULongLong() alone would skip spaces around the number
    // and take a further sign, as in "+-5".
    for (const QChar character : digits) {
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return 0;
    }
    bool ok = false;
    // ok turns false for a number that does not fit 64 bits, which then also counts as 0.
    const quint64 value = digits.toULongLong(&ok);
    if (!ok || negative)
        return 0;
    return value;
}

// Gives one definition per column and, if there are keys, a last entry naming them all. Before
// escaping, an integer key id and a nullable text column note become "id integer NOT NULL", "note
// text NULL" and "PRIMARY KEY (id)". Columns named "<skip>" are left out, so the list can be
// empty.
QStringList ImportColumnMappingViewModel::columnDefinitions(const QBImportTableModel& table,
                                                            const MorrowEscapingProtocol& escaper)
{
    QStringList definitions;
    QStringList keys;
    for (const auto& column : table.columns()) {
        if (column->name().compare(QLatin1String("<skip>"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = escaper.escapeObject(column->name());
        // A key column is NOT NULL even when its own flag allows nulls.
        const bool notNull = column->isPrimaryKey() || !column->allowsNulls();
        definitions.append(QStringLiteral("%1 %2%3").arg(name, column->dataTypeDisplay(),
                                                         notNull ? QStringLiteral(" NOT NULL") : QStringLiteral(" NULL")));
        if (column->isPrimaryKey())
            keys.append(name);
    }
    if (!keys.isEmpty())
        definitions.append(QStringLiteral("PRIMARY KEY (%1)").arg(keys.join(QStringLiteral(", "))));
    return definitions;
}

void ImportColumnMappingViewModel::performImport()
{
    // A second start would send the same rows again on another session.
    if (!m_selectedTable || m_isImporting)
        return;
    // The creation flag decides the way: a proposed table has to be made in the database first, an
    // existing one takes the rows at once.
    if (m_selectedTable->isCreationTable())
        createTableThenImport(m_selectedTable);
    else
        startImport(m_selectedTable, false);
}

void ImportColumnMappingViewModel::generateScript()
{
    if (m_isImporting)
        return;
    if (m_selectedTable && m_selectedTable->isCreationTable()) {
        setErrorMessage(tr("Generating SQL is currently not supported when creating a new table."));
        return;
    }
    if (m_selectedTable)
        startImport(m_selectedTable, true);
}

void ImportColumnMappingViewModel::cancel()
{
    // Ending the sheet alone would leave the rows coming in unseen: the run
    // stops at its next batch. Into a table that cannot roll back the rows
    // sent so far stay, so there the sheet waits for the run and tells how
    // many before it ends.
    if (m_isImporting && m_runCancelled) {
        // exchange() returns the former value, so just the first cancel sets the waiting state and
        // label. With a rollback warning, finishImport() ends the sheet later; without one, the
        // callback below ends it at once and finishImport() then merely emits changed.
        const bool first = !m_runCancelled->exchange(true);
        if (m_rollbackWarning) {
            if (first) {
                m_waitsForCancelledRun = true;
                m_importProgressLabel = tr("Cancelling...");
                Q_EMIT changed();
            }
            return;
        }
    }
    if (m_onComplete)
        m_onComplete(0);
}

// Hands the proposed columns to the connector's create-table window and imports once that window
// reports a created table. Any other response leaves the sheet as it was.
void ImportColumnMappingViewModel::createTableThenImport(const QBImportTableModelPtr& table)
{
    if (!m_dbConnectionDetails)
        return;
    const std::shared_ptr<MorrowEscapingProtocol> escaper = m_dbConnectionDetails->escaper();
    MorrowCreateTableWindowController::ColumnList columns;
    for (const auto& column : table->columns()) {
        if (column->name().compare(QLatin1String("<skip>"), Qt::CaseInsensitive) == 0)
            continue;
        auto definition = std::make_shared<ImportColumnDefinition>();
        definition->setColumnName(column->name());
        definition->setDataType(column->dataTypeDisplay());
        definition->setIsPrimaryKey(column->isPrimaryKey());
        // Follows the same rule as columnDefinitions(): a key column is not nullable whatever its
        // flag says.
        definition->setIsNullable(!column->isPrimaryKey() && column->allowsNulls());
        QBImportTableModel single;
        single.setColumns({column});
        // A table holding just this column yields its definition. The list is not empty, as
        // "<skip>" was passed over above, and first() leaves out the PRIMARY KEY entry that a key
        // column adds behind it.
        definition->setDefinition(columnDefinitions(single, *escaper).first());
        columns.append(definition);
    }
    const auto factory = m_dbConnectionDetails->classOperation(QBSharedDBCOperations::createTableWindowController);
    MorrowCreateTableWindowController* window = factory ? factory(*m_dbConnectionDetails, columns) : nullptr;
    if (!window) {
        // A connector without a create-table window cannot take a new table; say so rather than do nothing.
        setErrorMessage(tr("This connection cannot create a new table here. Choose an existing table."));
        return;
    }
    if (!m_defaultTablePath.isEmpty())
        window->setDefaultSchema(m_defaultTablePath.first());
    window->setDefaultTableName(m_sourceName);
    window->setActuallyCreatesTable(true);
    if (!m_presentCreateTableSheet) {
        // A window that was not presented gets no response callback, so it has to be released
        // here.
        window->deleteLater();
        setErrorMessage(tr("Unable to present create table sheet."));
        return;
    }
    QPointer<ImportColumnMappingViewModel> self(this);
    QPointer<MorrowCreateTableWindowController> guard(window);
    m_presentCreateTableSheet(window, [self, guard, table](int response) {
        // The path is read from the window before deleteLater() and only for response 1; the
        // window may be gone by then, hence the guard.
        const QStringList created = guard && response == 1 ? guard->createdTablePath() : QStringList();
        if (guard)
            guard->deleteLater();
        if (!self || response != 1)
            return;
        // The proposal turns into a real table before the import starts: startImport() passes it
        // on with the created path, and with the flag off a later performImport() does not create
        // it a second time.
        table->setTablePath(created);
        table->setIsCreationTable(false);
        MorrowDatabaseNotificationHelper::postAddedNotificationForObjectPath(created, SQLObjectTypeTable,
                                                                             self->m_dbConnectionDetails);
        self->startImport(table, false, created);
    });
}

// Starts one run on a background queue, either into the table or into a script file. createdTable
// is the path of a table made for this run and stays empty otherwise; it allows the worker to drop
// that table after a failure.
void ImportColumnMappingViewModel::startImport(const QBImportTableModelPtr& table, bool generateOnly,
                                               const QStringList& createdTable)
{
    QList<QBImportColumnMappingPtr> mappings;
    for (const auto& mapping : m_columnMappings) {
        if (!mapping->isSkipped())
            mappings.append(mapping);
    }
    auto source = std::make_shared<QBImportFieldsAndData>(m_possibleDataFieldNames, m_dataRows);
    source->setRowStream(m_rowStream);
    const qint64 insertMode = m_insertModeIndex == 1 ? qint64(SQLBulkInsertMode::insertOrReplace)
                                                     : qint64(SQLBulkInsertMode::insert);
    std::shared_ptr<QIODevice> script;
    if (generateOnly) {
        // The script holds the rows: it goes to the user's private temporary folder.
        const QString folder = QBTemporaryDirectory::path();
        if (folder.isEmpty()) {
            setErrorMessage(tr("No private temporary folder could be made for the script."));
            return;
        }
        const QString path = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper()
                                                   + QStringLiteral("-import.sql"));
        auto file = std::make_shared<QFile>(path);
        // NewOnly makes open() fail if the file exists, so the rows cannot end up in a file
        // someone else put there.
        if (!file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            setErrorMessage(tr("The script file %1 could not be created: %2").arg(path, file->errorString()));
            return;
        }
        m_generatedSQLURL = path;
        script = file;
    }
    auto settings = std::make_shared<ImportHelperSettings>(source, m_truncateBeforeImport, mappings, table, insertMode,
                                                           parsedBatchSize(m_batchSizeString), script);
    // Each run gets its own flag, shared between cancel() on the main thread and the worker
    // through the settings; an older run keeps the flag it started with.
    m_runCancelled = std::make_shared<std::atomic<bool>>(false);
    settings->setCancellation(m_runCancelled);
    // Set before the work is queued, so a second performImport() or generateScript() already finds
    // the run under way and returns.
    m_isImporting = true;
    m_importProgress = 0;
    if (generateOnly)
        m_importProgressTitle = tr("Generating script");
    else
        m_importProgressTitle =
            tr("Importing into ") + (table->name().isEmpty() ? QStringLiteral("table") : table->name());
    m_importProgressLabel = tr("Please wait...");
    Q_EMIT changed();

    QPointer<ImportColumnMappingViewModel> self(this);
    const std::shared_ptr<MorrowDBC> dbc = m_dbConnectionDetails;
    const std::shared_ptr<QBDatabaseImportHelper> helper = m_importHelper;
    // Read on the main thread, because the worker should not call into the model.
    const qsizetype rowCount = this->rowCount();
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([self, dbc, helper, settings, script,
                                                                           createdTable, rowCount] {
        // Created before the import and waited on after it, so that the time the run itself takes
        // counts towards the minimum.
        const QBMinimumDelay delay(minimumProgressSeconds(rowCount));
        QBError error;
        if (helper) {
            error = helper->doImport(dbc, *settings, [self](double percent, const QString& message) {
                // The callback arrives from the import, so the members are changed in a block sent
                // to the main thread.
                fc_executeOnMainThread([self, percent, message] {
                    if (!self)
                        return;
                    self->m_importProgress = percent;
                    // A message from the helper wins. Without one, 42.4 shows "42% complete.", and
                    // at 0 the former label, such as "Please wait...", stays.
                    if (!message.isEmpty())
                        self->m_importProgressLabel = message;
                    else if (percent > 0)
                        self->m_importProgressLabel = QString::asprintf("%.0f%% complete.", percent);
                    Q_EMIT self->changed();
                });
            });
        } else {
            error = QBError::withDescription(QBDatabaseImportHelper::errorDomain, 0,
                                             QStringLiteral("Failed to create bulk inserter. The database may not "
                                                            "support bulk operations."));
        }
        // Closing writes out what QFile still buffers, so the file is complete before the run is
        // reported as finished.
        if (script)
            script->close();
        // A table made for this import goes again when the import failed: the
        // database is left as it was before.
        QStringList dropped;
        // A cancelled run that returns an error also comes through here. An existing table has an
        // empty createdTable and is not dropped.
        if (!error.isNull() && !createdTable.isEmpty() && dbc) {
            QBError dropError;
            const QString statement = QStringLiteral("DROP TABLE %1").arg(dbc->escaper()->escapeObjectPath(createdTable));
            MorrowDatabaseConnectionPool::executeQuery(
                [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
                    client->executeNonQuery(statement, blockError);
                },
                QStringLiteral("ImportColumnMappingViewModel:dropCreatedTable"), dbc, &dropError);
            // dropped is filled just when the table is really gone, as finishImport() announces
            // its removal from it. If the drop failed, the user sees both errors in one message,
            // under the first one's domain and code.
            if (dropError.isNull())
                dropped = createdTable;
            else
                error = QBError::withDescription(error.domain(), error.code(),
                                                 QStringLiteral("%1\n\nThe new table %2 could not be removed: %3")
                                                     .arg(error.localizedDescription(), createdTable.join(u'.'),
                                                          dropError.localizedDescription()));
        }
        // Waits on the worker, so the main thread keeps drawing the progress meanwhile.
        delay.waitIfNeeded();
        fc_executeOnMainThread([self, error, dropped] {
            if (self)
                self->finishImport(error, dropped);
        });
    });
}

// Ends a run on the main thread in one of three ways: cancelled, failed or done. A failure shows
// its message and leaves the sheet open for another try; success completes with 1.
void ImportColumnMappingViewModel::finishImport(const QBError& error, const QStringList& droppedTable)
{
    // Lowered before any changed signal below, so the refresh that follows takes the overlay away
    // and turns the buttons on.
    m_isImporting = false;
    if (!droppedTable.isEmpty() && m_dbConnectionDetails) {
        MorrowDatabaseNotificationHelper::postRemovalNotificationForObjectPath(droppedTable, SQLObjectTypeTable,
                                                                               m_dbConnectionDetails);
        // The dropped table becomes a proposal again, so the next performImport() opens the
        // create-table window and does not send rows to a table that is gone.
        if (m_selectedTable)
            m_selectedTable->setIsCreationTable(true);
    }
    if (m_runCancelled && m_runCancelled->load()) {
        QBLog(error.isNull() ? QStringLiteral("Import finished before it could be cancelled.")
                             : QStringLiteral("Import cancelled: %1").arg(error.localizedDescription()));
        // Reads the waiting flag and resets it in one step, so it cannot carry over into the next
        // run.
        if (!std::exchange(m_waitsForCancelledRun, false)) {
            // The sheet ended with the cancel already.
            Q_EMIT changed();
            return;
        }
        // The error says through this key that rows stayed in the table. Then the sheet waits for
        // the alert to be answered, and setErrorMessage() with nullopt ends it; otherwise there is
        // nothing to report and it ends right away.
        if (error.userInfo().value(SQLBulkInsertBase::rowsStayedKey).toBool()) {
            // "The import was cancelled." and what the table now holds; the
            // sheet ends once it was read.
            m_endsAfterReport = true;
            m_errorMessage = error.localizedDescription();
            Q_EMIT changed();
            return;
        }
        Q_EMIT changed();
        if (m_onComplete)
            m_onComplete(0);
        return;
    }
    if (!error.isNull()) {
        const QString description = error.localizedDescription();
        // The file log only: the description may quote the generated statement.
        QBLog(QStringLiteral("Import failed: %1").arg(description));
        m_errorMessage = description;
        Q_EMIT changed();
        return;
    }
    Q_EMIT changed();
    if (m_onComplete)
        m_onComplete(1);
}

#include "moc_ImportColumnMappingViewModel.cpp"
