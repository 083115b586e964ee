#include "Import/MySQLDatabaseImportHelper.h"

#include "Autocomplete/MySQLTableLoader.h"
#include "Designer/MySQLAlterColumnsLogic.h"
#include "Import/MySQLBulkInsertHelper.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Import/QBCSVDataTypeDetectorResult.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <MorrowHelpers/Import/QBImportTableColumnModel.h>
#include <MorrowHelpers/Import/QBImportTableModel.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBError.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace {

quint64 mySQLVarcharLength(quint64 maxLength)
{
    constexpr quint64 largest = quint64(1) << 63;
    quint64 length = 1;
    while (length < maxLength && length < largest)
        length *= 2;
    return length;
}

double mySQLImportSeconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

MySQLDatabaseImportHelper::MySQLDatabaseImportHelper(const std::shared_ptr<MorrowDBC>& dbc)
    : QBDatabaseImportHelper(dbc)
    , m_dbc(dbc ? dbc->copyWithZone() : nullptr)
{
}

MySQLDatabaseImportHelper::~MySQLDatabaseImportHelper() = default;

QStringList MySQLDatabaseImportHelper::mapDataTypes(const QList<QBCSVDataTypeDetectorResult>& types)
{
    QStringList names;
    names.reserve(types.size());
    for (const QBCSVDataTypeDetectorResult& type : types) {
        if (type.dataType() == QBCSVDataTypeDetectorResult::Numeric)
            names.append(type.isDecimal() ? QStringLiteral("decimal(65,30)") : QStringLiteral("integer"));
        else
            names.append(QStringLiteral("varchar(%1)").arg(mySQLVarcharLength(type.maxLength())));
    }
    return names;
}

QBImportTableModelPtr MySQLDatabaseImportHelper::createImportTableModelWithPath(const QStringList& path)
{
    auto model = std::make_shared<QBImportTableModel>();
    model->setTablePath(path);
    return model;
}

QList<QBImportTableModelPtr> MySQLDatabaseImportHelper::tablesForImportMapper(const QVariant&)
{
    QElapsedTimer total;
    total.start();
    const bool onMain = QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    QBLog(QStringLiteral("[Import][MySQL] tablesForImportMapper: start (thread=%1)")
              .arg(onMain ? QStringLiteral("main") : QStringLiteral("background")));
    QList<QBImportTableModelPtr> models;
    if (!m_dbc)
        return models;
    QBError error;
    const QList<QStringList> paths = MySQLTableLoader(m_dbc).loadTables(&error);
    if (!error.isNull()) {
        QBLog(QStringLiteral("[Import][MySQL] loadTables failed: code=%1 domain=%2 desc=%3")
                  .arg(QString::number(error.code()), error.domain(), error.localizedDescription()));
        QBLog(QStringLiteral("[Import][MySQL] elapsed %1s (early fail)").arg(mySQLImportSeconds(total), 0, 'f', 3));
        return models;
    }
    const qsizetype count = paths.size();
    QBLog(QStringLiteral("[Import][MySQL] discovered %1 tables in %2s")
                  .arg(QString::number(count), QString::number(mySQLImportSeconds(total), 'f', 3)));
    const qsizetype interval = count <= 200 ? 10 : 25;
    for (qsizetype index = 0; index < count; ++index) {
        QElapsedTimer timer;
        timer.start();
        const QStringList& path = paths.at(index);
        const QString joined = path.join(u'.');
        const qsizetype number = index + 1;
        const bool logged = number == 1 || number % interval == 0 || number == count;
        if (logged)
            QBLog(QStringLiteral("[Import][MySQL] [%1/%2] Loading columns for %3 \u2026")
                      .arg(QString::number(number), QString::number(count), joined));
        auto model = createImportTableModelWithPath(path);
        QBError columnsError;
        const auto columns = MySQLAlterColumnsLogic(path, m_dbc).loadColumns(&columnsError);
        if (!columnsError.isNull()) {
            QBLog(QStringLiteral("[Import][MySQL]   ERROR columns for %1: code=%2 domain=%3 desc=%4")
                      .arg(joined, QString::number(columnsError.code()), columnsError.domain(),
                           columnsError.localizedDescription()));
            continue;
        }
        for (const auto& column : columns) {
            auto columnModel = std::make_shared<QBImportTableColumnModel>();
            columnModel->setName(column->columnName());
            columnModel->setDataTypeDisplay(column->displayForColumnType());
            columnModel->setAllowsNulls(column->isNullable());
            columnModel->setIsPrimaryKey(column->isPrimaryKey());
            model->addColumn(columnModel);
        }
        models.append(model);
        if (logged)
            QBLog(QStringLiteral("[Import][MySQL] [%1/%2] %3 loaded: %4 columns in %5s")
                      .arg(QString::number(number), QString::number(count), joined, QString::number(columns.size()),
                           QString::number(mySQLImportSeconds(timer), 'f', 3)));
    }
    QBLog(QStringLiteral("[Import][MySQL] finished: %1 tables modeled in %2s")
              .arg(QString::number(models.size()), QString::number(mySQLImportSeconds(total), 'f', 3)));
    return models;
}

std::optional<QString> MySQLDatabaseImportHelper::rollbackWarningForTable(const QStringList& tablePath)
{
    if (!m_dbc || tablePath.isEmpty())
        return std::nullopt;
    std::optional<MySQLBulkInsertHelper::TableEngine> engine;
    QBError error;
    MorrowDatabaseConnectionPool::executeQuery(
        [&](const std::shared_ptr<MorrowDatabaseClient>& client, QBError* blockError) {
            engine = MySQLBulkInsertHelper::tableEngine(*client, tablePath, *m_dbc->escaper(), blockError);
        },
        QStringLiteral("MySQLDatabaseImportHelper:rollbackWarningForTable:"), m_dbc, &error);
    if (!error.isNull())
        QBLog(QStringLiteral("The engine of the import's table could not be read: %1").arg(error.localizedDescription()));
    if (!engine || engine->transactional)
        return std::nullopt;
    return MySQLBulkInsertHelper::cannotRollBackWarning(tablePath.last(), engine->name);
}
