/*
 * Answers the grid's questions about MongoDB results so that cells can be shown but not changed.
 * The editing hooks do nothing or return null or an empty text, and readOnlyReason supplies the
 * words that explain it. A cell's type is worked out from its value alone, and JSON export goes
 * through the converter given to the constructor.
 */
#include "Grid/MongoDBResultSetViewControllerHelper.h"

#include <QVariant>

MongoDBResultSetViewControllerHelper::MongoDBResultSetViewControllerHelper(std::shared_ptr<MorrowDBC> dbc,
                                                                           ColumnConverter columnConverter)
    : MorrowResultSetViewControllerHelper(std::move(dbc))
    , m_columnConverter(std::move(columnConverter))
{
}

MorrowResultSetViewControllerHelper::JSONExportConverter MongoDBResultSetViewControllerHelper::jsonExportConverter(qint64 columnIndex) const
{
    // An empty converter is allowed: calling an empty std::function would throw, so it is tested
    // first. The result set is fetched at each call and not kept here.
    return m_columnConverter ? m_columnConverter(resultSet(), columnIndex) : JSONExportConverter();
}

void MongoDBResultSetViewControllerHelper::beginLoadingPrimaryKeys(const QStringList&)
{
}

qint64 MongoDBResultSetViewControllerHelper::dataTypeForTableColumn(const QString& columnIdentifier,
                                                                    const QVariant& value) const
{
    // A text that is no number converts to 0, which does no harm because the index is not used for
    // the type.
    return dataTypeForTableColumnIndex(columnIdentifier.toLongLong(), value);
}

qint64 MongoDBResultSetViewControllerHelper::dataTypeForTableColumnIndex(qint64, const QVariant& value) const
{
    // Fields of one column may hold different types from document to document.
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return MorrowGridDataTypeInteger;
    case QMetaType::Double:
    case QMetaType::Float:
        return MorrowGridDataTypeDecimal;
    case QMetaType::Bool:
        return MorrowGridDataTypeBoolean;
    case QMetaType::QString:
        return MorrowGridDataTypeText;
    // Everything else ends here, for example a QByteArray, a QBDecimal or an invalid QVariant.
    default:
        return MorrowGridDataTypeOther;
    }
}

std::shared_ptr<MorrowQueryLoader> MongoDBResultSetViewControllerHelper::createQueryLoaderForDeleteFromTablePath(
    const QStringList&, const QStringList&, const QList<QVariantList>&)
{
    // Null whatever rows are passed, so a caller has to test the loader before using it.
    return nullptr;
}

QString MongoDBResultSetViewControllerHelper::readOnlyReason() const
{
    return QStringLiteral("MongoDB documents are read-only in the grid: change them with a command in the query "
                          "editor, such as updateOne.");
}

QString MongoDBResultSetViewControllerHelper::updateQueryForTablePath(const QStringList&, const QString&,
                                                                      const QString&) const
{
    return QString();
}

std::shared_ptr<QBEnumHelper> MongoDBResultSetViewControllerHelper::enumDetailsForColumn(const QString&) const
{
    return nullptr;
}
