/*
 * Reads a table's columns from the server and builds one designer model per row. The public
 * overloads all end in the one that takes an optional name list, which runs the query through
 * MySQLDesignerLoaders and fills the models in a row callback. Servers of version 4 or older
 * return different column labels, so a single flag, fetched before the query, picks the label and
 * the way of parsing throughout.
 */
#include "Designer/MySQLAlterColumnsLogic.h"

#include "Designer/MySQLDesignerLoaders.h"

#include "Version/MySQLVersionHelper.h"
#include <MorrowCore/Client/DatabaseResultSet.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Keys/MorrowForeignKeyColumnMapModel.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowCore/QueryLoaders/MorrowQueryTemplate.h>
#include <MorrowCore/QueryLoaders/QBSystemDatabaseQueryHelper.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNull.h>
#include <QBCore/QBCoreConstants.h>

namespace {

// Gives the raw value rather than text, so the caller can tell a database NULL from a string. An
// invalid QVariant means that the result has no such column.
QVariant designerValue(DatabaseResultSet& rows, const QString& name)
{
    const auto index = MySQLDesignerLoaders::designerColumnIndex(rows, name);
    return index ? rows.objectForColumnIndex(*index) : QVariant();
}

} // namespace

// Columns.

MySQLAlterColumnsLogic::MySQLAlterColumnsLogic(const QStringList& tablePath, const std::shared_ptr<MorrowDBC>& dbc)
    : m_tablePath(tablePath)
    , m_dbc(dbc)
{
}

QList<std::shared_ptr<MySQLColumnModel>> MySQLAlterColumnsLogic::loadColumns(QBError* error) const
{
    return loadColumns(std::nullopt, error);
}

// Runs the same query as a full load and filters the rows afterwards. The result is null when no
// row carries exactly this name, so callers must test it before use.
std::shared_ptr<MySQLColumnModel> MySQLAlterColumnsLogic::loadColumn(const QString& name, QBError* error) const
{
    const auto columns = loadColumns(QStringList{name}, error);
    return columns.isEmpty() ? nullptr : columns.first();
}

QList<std::shared_ptr<MySQLColumnModel>> MySQLAlterColumnsLogic::loadColumns(const std::optional<QStringList>& names,
                                                                             QBError* error) const
{
    QList<std::shared_ptr<MySQLColumnModel>> columns;
    // MySQL 4 has no information_schema. For it the labels are those of SHOW COLUMNS, such as
    // Field, Type and Key, instead of COLUMN_NAME, DATA_TYPE and COLUMN_KEY.
    const bool old = MySQLVersionHelper::sharedInstance().isVersion4OrOlder(m_dbc->connectionId());
    MySQLDesignerLoaders::designerLoadRows(
        m_dbc, QStringLiteral("TableDesigner_ListColumnsForTable"), MySQLDesignerLoaders::designerQueryValues(m_tablePath, m_dbc),
        QStringLiteral("MySQLAlterTableLogic:loadColumns"),
        [&](MorrowDatabaseClient&, DatabaseResultSet& rows, QBError* rowError) {
            // Starts from an empty list, so a second run of the callback cannot leave the same
            // columns in it twice.
            columns.clear();
            // Looked up once before the loop. When the result lacks one of these columns, the
            // matching model fields are left as the model was created.
            const bool hasExtra = MySQLDesignerLoaders::designerColumnIndex(rows, QStringLiteral("EXTRA")).has_value();
            const bool hasComment = MySQLDesignerLoaders::designerColumnIndex(rows, QStringLiteral("COLUMN_COMMENT")).has_value();
            while (rows.next(rowError)) {
                const QString name = MySQLDesignerLoaders::designerString(rows, old ? QStringLiteral("Field") : QStringLiteral("COLUMN_NAME"));
                // No list lets every column through, while an empty list lets none through.
                if (names && !names->contains(name))
                    continue;
                auto column = std::make_shared<MySQLColumnModel>();
                // Must be set before the default is handled, because the NULL case below asks the
                // model whether it is nullable.
                column->setIsNullable(MySQLDesignerLoaders::designerBool(rows, old ? QStringLiteral("Null") : QStringLiteral("IS_NULLABLE")));
                column->setColumnName(name);
                const QVariant value = designerValue(rows, old ? QStringLiteral("Default") : QStringLiteral("COLUMN_DEFAULT"));
                // MariaDB writes a NULL default as the text NULL (a text
                // default comes quoted).
                if (!value.isValid() || isQBNull(value) || value.toString() == QStringLiteral("NULL")) {
                    // Separates DEFAULT NULL from having no default. A nullable column gets an
                    // explicit QBNull; a NOT NULL column reporting NULL simply has no default, so
                    // the field stays unset.
                    if (column->isNullable())
                        column->setColumnDefault(QBNull());
                } else if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray) {
                    // Only text and byte values are taken; a value of any other type leaves the
                    // default unset.
                    column->setColumnDefault(value.toString());
                }
                if (old) {
                    column->setIsPrimaryKey(
                        MySQLDesignerLoaders::designerString(rows, QStringLiteral("Key")).compare(QStringLiteral("PRI"), Qt::CaseInsensitive) == 0);
                    const QString type = MySQLDesignerLoaders::designerString(rows, QStringLiteral("Type")).trimmed();
                    // Splits the type text at its bracket. For "varchar(255)" open is 7 and close
                    // is 11, so the type is "varchar" and the size the three characters "255". A
                    // type without a bracket is kept whole and gets no size.
                    const qsizetype open = type.indexOf(u'(');
                    column->setColumnType(open < 0 ? type : type.left(open));
                    if (open >= 0) {
                        const qsizetype close = type.indexOf(u')', open);
                        column->setColumnSize(type.mid(open + 1, close < 0 ? -1 : close - open - 1).section(u',', 0, 0));
                    }
                    // Keeps the complete text, including whatever follows the bracket, next to the
                    // shortened type.
                    column->setServerColumnType(type);
                    column->setCollation(MySQLDesignerLoaders::designerString(rows, QStringLiteral("Collation")));
                } else {
                    column->setColumnType(MySQLDesignerLoaders::designerString(rows, QStringLiteral("DATA_TYPE")));
                    QString size = MySQLDesignerLoaders::designerString(rows, QStringLiteral("CHARACTER_MAXIMUM_LENGTH"));
                    // Text columns have a character length; others fall back to numeric precision.
                    // A decimal(10,2) gives "10,2", while precision 10 with scale 0 gives just
                    // "10". A missing scale converts to 0 and adds nothing.
                    if (size.isEmpty()) {
                        size = MySQLDesignerLoaders::designerString(rows, QStringLiteral("NUMERIC_PRECISION"));
                        const QString scale = MySQLDesignerLoaders::designerString(rows, QStringLiteral("NUMERIC_SCALE"));
                        if (!size.isEmpty() && scale.toLongLong() != 0)
                            size = QStringLiteral("%1,%2").arg(size, scale);
                    }
                    column->setColumnSize(size);
                    const QString fullType = MySQLDesignerLoaders::designerString(rows, QStringLiteral("COLUMN_TYPE"));
                    // DATA_TYPE is only the bare name, such as "int"; these attributes appear only
                    // in COLUMN_TYPE, as in "int(10) unsigned".
                    column->setIsUnsigned(fullType.contains(QStringLiteral("unsigned"), Qt::CaseInsensitive));
                    column->setIsZerofill(fullType.contains(QStringLiteral("zerofill"), Qt::CaseInsensitive));
                    column->setIsPrimaryKey(MySQLDesignerLoaders::designerString(rows, QStringLiteral("COLUMN_KEY"))
                                                .compare(QStringLiteral("PRI"), Qt::CaseInsensitive) == 0);
                    column->setServerColumnType(fullType);
                    column->setCharacterSet(MySQLDesignerLoaders::designerString(rows, QStringLiteral("CHARACTER_SET_NAME")));
                    column->setCollation(MySQLDesignerLoaders::designerString(rows, QStringLiteral("COLLATION_NAME")));
                    column->setGenerationExpression(MySQLDesignerLoaders::designerString(rows, QStringLiteral("GENERATION_EXPRESSION")));
                }
                if (hasExtra) {
                    column->setExtra(MySQLDesignerLoaders::designerString(rows, QStringLiteral("EXTRA")));
                    // Searches within the text instead of comparing all of it, since this column
                    // can hold other attributes too.
                    column->setIsAutoIncrement(column->extra().contains(QStringLiteral("AUTO_INCREMENT"), Qt::CaseInsensitive));
                }
                if (hasComment)
                    column->setComment(MySQLDesignerLoaders::designerString(rows, QStringLiteral("COLUMN_COMMENT")));
                columns.append(column);
            }
        },
        error);
    return columns;
}
