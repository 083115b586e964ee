#include "Grid/MSSQLEditRowHelper.h"

#include "Designer/MSSQLDesignerLoaders.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Grid/QBEditRowColumn.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/Schema/QBDefaultValue.h>
#include <MorrowCore/Client/MorrowOneRowChange.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>

namespace {

bool editRowIsMissing(const QVariant& value)
{
    return !value.isValid() || isQBNull(value);
}

} // namespace

MSSQLEditRowHelper::MSSQLEditRowHelper() = default;

MSSQLEditRowHelper::~MSSQLEditRowHelper() = default;

QStringList MSSQLEditRowHelper::catalogueTablePath() const
{
    const QStringList path = tablePath();
    return path.size() > 2 ? path.mid(path.size() - 2) : path;
}

void MSSQLEditRowHelper::loadTableColumns(const std::optional<QStringList>& columnNames, QBError* error)
{
    QBError loadError;
    const auto loaded = MSSQLDesignerLoaders::loadColumns(catalogueTablePath(), dbc(), &loadError);
    const std::optional<QVariantMap> initialValues = initialColumnValues();
    QList<QBEditRowColumnPtr> columns;
    QStringList names;
    for (const auto& model : loaded) {
        const QString name = model->columnName();
        if (columnNames && !columnNames->contains(name, Qt::CaseInsensitive))
            continue;
        auto column = std::make_shared<QBEditRowColumn>();
        column->setColumnName(name);
        if (!editRowIsMissing(model->columnDefault()))
            column->setColumnDefaultValue(model->columnDefault());
        column->setIsPrimaryKey(model->isPrimaryKey());
        column->setIsIdentity(model->identity.has_value());
        column->setIsGenerated(!model->computedDefinition.isEmpty());
        column->setColumnType(model->displayForColumnType());
        column->setIsNullable(model->isNullable());
        if (initialValues && initialValues->contains(name)) {
            column->setInitialColumnValue(initialValues->value(name));
            column->setColumnCurrentValue(initialValues->value(name));
        }
        columns.append(column);
        names.append(name);
    }
    if (!loadError.isNull())
        QBLog(QStringLiteral("WARNING: Failed to load columns with error: %1").arg(loadError.localizedDescription()));
    else
        QBLog(QStringLiteral("Successfully loaded %1 columns (%2).").arg(columns.size()).arg(names.join(QStringLiteral(", "))));
    QBSetError(error, loadError);
    setTableColumns(columns);
}

QList<QBEditRowColumnPtr> MSSQLEditRowHelper::loadColumnsForInsert(QBError* error)
{
    loadTableColumns(std::nullopt, error);
    return tableColumns();
}

bool MSSQLEditRowHelper::loadColumnDetails(const QList<QBEditRowColumnPtr>& columns, QBError* error)
{
    if (columns.isEmpty())
        return true;
    QBError loadError;
    const auto loaded = MSSQLDesignerLoaders::loadColumns(catalogueTablePath(), dbc(), &loadError);
    for (const auto& model : loaded)
        for (const auto& column : columns)
            if (column && column->columnName() == model->columnName()) {
                column->setColumnType(model->displayForColumnType());
                column->setIsNullable(model->isNullable());
                column->setColumnDefaultValue(editRowIsMissing(model->columnDefault()) ? QVariant() : model->columnDefault());
                break;
            }
    QBSetError(error, loadError);
    return true;
}

QString MSSQLEditRowHelper::generateInsert()
{
    const auto escaping = escaper();
    QStringList names;
    QStringList values;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        const QVariant value = column->columnCurrentValue();
        if (!column->hasBeenModified() || isQBDefaultValue(value) || column->isGenerated())
            continue;
        // An identity left empty is the server's to fill.
        if (column->isIdentity() &&
            (editRowIsMissing(value) || (value.typeId() == QMetaType::QString && value.toString().isEmpty())))
            continue;
        names.append(escaping->escapeObject(column->columnName()));
        values.append(escaping->escapeColumnValue(value));
    }
    const QString table = escaping->escapeObjectPath(tablePath());
    if (names.isEmpty())
        return QStringLiteral("INSERT INTO %1 DEFAULT VALUES;").arg(table);
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(table, names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")));
}

QString MSSQLEditRowHelper::generateUpdate()
{
    const auto escaping = escaper();
    const QList<QBEditRowColumnPtr> columns = tableColumns();
    const bool hasKey = std::any_of(columns.cbegin(), columns.cend(), [](const QBEditRowColumnPtr& c) { return c->isPrimaryKey(); });
    QStringList sets;
    QStringList wheres;
    for (const QBEditRowColumnPtr& column : columns) {
        const QString name = escaping->escapeObject(column->columnName());
        // Only the null marker is NULL: a cell holding the text NULL is text.
        if (column->isPrimaryKey() || !hasKey)
            wheres.append(editRowIsMissing(column->initialColumnValue())
                              ? QStringLiteral("%1 IS NULL").arg(name)
                              : QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(column->initialColumnValue())));
        if (column->hasBeenModified())
            sets.append(QStringLiteral("%1 = %2").arg(name, escaping->escapeColumnValue(column->columnCurrentValue())));
    }
    return QStringLiteral("UPDATE\r\n\tTOP(1)\r\n\t%1\r\nSET\r\n\t%2\r\nWHERE\r\n\t%3;")
        .arg(escaping->escapeObjectPath(tablePath()), sets.join(QStringLiteral(",\r\n\t")), wheres.join(QStringLiteral(" AND ")));
}

bool MSSQLEditRowHelper::applyChanges(QBError* error)
{
    const QString statement = initialColumnValues() ? generateUpdate() : generateInsert();
    const auto escaping = escaper();
    QStringList names;
    QStringList keyTerms;
    for (const QBEditRowColumnPtr& column : tableColumns()) {
        names.append(escaping->escapeObject(column->columnName()));
        if (column->isPrimaryKey() && !editRowIsMissing(column->columnCurrentValue()) &&
            !isQBDefaultValue(column->columnCurrentValue()))
            keyTerms.append(QStringLiteral("%1 = %2").arg(escaping->escapeObject(column->columnName()),
                                                           escaping->escapeColumnValue(column->columnCurrentValue())));
    }
    QBError runError;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            qint64 affected = -1;
            {
                const auto cursor = client->executeQuery(statement, blockError);
                if (!cursor)
                    return;
                while (cursor->next(blockError)) {
                }
                if (blockError && !blockError->isNull())
                    return;
                affected = cursor->numberOfAffectedRows();
            }
            // The grid names one row (the UPDATE changes at most one); none means it changed or went away.
            if (QBError wrongCount = MorrowOneRowChange::errorForChangedRows(affected, QStringLiteral("mssql.editRow"));
                !wrongCount.isNull()) {
                QBSetError(blockError, wrongCount);
                return;
            }
            if (keyTerms.isEmpty())
                return;
            readStoredRow(*client,
                        QStringLiteral("SELECT TOP(1) %1 FROM %2 WHERE %3")
                            .arg(names.join(QStringLiteral(", ")), escaping->escapeObjectPath(tablePath()),
                                 keyTerms.join(QStringLiteral(" AND "))),
                        blockError);
        },
        QStringLiteral("MSSQLEditRowHelper:applyChanges:"), dbc(), &runError);
    QBSetError(error, runError);
    return runError.isNull();
}
