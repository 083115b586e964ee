#include "Export/MSSQLExportLogic.h"

#include "Designer/MSSQLDesignerLoaders.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Grid/MorrowExportScriptWriter.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QSet>
#include <QStringEncoder>

#include <algorithm>

MSSQLExportLogic::MSSQLExportLogic(std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportLogic(std::move(dbc))
{
}

std::shared_ptr<MorrowExportSchemaCreationLogic> MSSQLExportLogic::getSchemaCreationLogic()
{
    return std::make_shared<MSSQLExportSchemaCreationLogic>();
}

QString MSSQLExportSchemaCreationLogic::schemaCreationText(const QString& schema)
{
    QString literal = schema;
    literal.replace(u'\'', QStringLiteral("''"));
    QString bracketed = schema;
    bracketed.replace(u']', QStringLiteral("]]"));
    QString statement = QStringLiteral("CREATE SCHEMA [%1]").arg(bracketed);
    statement.replace(u'\'', QStringLiteral("''"));
    return QStringLiteral("IF NOT EXISTS (SELECT * FROM sys.schemas WHERE name = N'%1')\r\n\tEXEC sp_executesql "
                          "N'%2';\r\nGO\r\n\r\n")
        .arg(literal, statement);
}

void MSSQLExportSchemaCreationLogic::schemaCreationStringFromEntries(const QList<MorrowExportableEntryPtr>& entries,
                                                                    QIODevice* fileHandle,
                                                                    QStringConverter::Encoding targetEncoding)
{
    if (!fileHandle)
        return;
    QSet<QString> schemas;
    for (const MorrowExportableEntryPtr& entry : entries) {
        const QStringList parts = entry->name().split(u'.');
        if (parts.size() > 1)
            schemas.insert(parts.first());
    }
    QStringList sorted(schemas.cbegin(), schemas.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QString& schema : sorted) {
        if (schema.compare(QStringLiteral("dbo"), Qt::CaseInsensitive) == 0 ||
            schema.compare(QStringLiteral("sys"), Qt::CaseInsensitive) == 0)
            continue;
        QStringEncoder encoder(targetEncoding);
        const QByteArray bytes = encoder.encode(schemaCreationText(schema));
        // A schema the encoding cannot hold is left out rather than written wrong.
        if (encoder.hasError())
            continue;
        fileHandle->write(bytes);
    }
}

MSSQLExportTableLogic::MSSQLExportTableLogic(const QStringList& tablePath,
                                             std::shared_ptr<MorrowExportObjectSettings> settings,
                                             ProgressBlock progressBlock, std::shared_ptr<MorrowDBC> dbc)
    : MorrowExportTableLogic(tablePath, std::move(settings), std::move(progressBlock), std::move(dbc),
                             QStringLiteral("MSSQLExportTableLogic"))
{
}

MorrowExportObjectLogic::Factory MSSQLExportTableLogic::factory()
{
    return [](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>& settings,
              const ProgressBlock& progressBlock, const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MSSQLExportTableLogic>(path, settings, progressBlock, dbc);
    };
}

QString MSSQLExportTableLogic::dropStatement()
{
    return MSSQLScriptQueryLoaders::dropTable(m_tablePath, m_dbc);
}

QString MSSQLExportTableLogic::createStatement(QStringList& postScriptStatements, QBError* error)
{
    QStringList foreignKeys;
    QStringList triggers;
    QBError createError;
    const QString create =
        MSSQLDesignerLoaders::creationQueryForTable(m_tablePath, m_dbc, &foreignKeys, &triggers, &createError);
    if (!createError.isNull()) {
        QBSetError(error, createError);
        return QStringLiteral("-- The CREATE TABLE script of %1 could not be read. Error: %2\r\n")
            .arg(m_tablePath.join(u'.'), MorrowExportScriptWriter::commentText(createError));
    }
    postScriptStatements.append(foreignKeys);
    postScriptStatements.append(triggers);
    return create;
}

QString MSSQLExportTableLogic::snapshotStatement() const
{
    // The count and the rows agree: no row appears or goes between them.
    return QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE; BEGIN TRANSACTION");
}

QString MSSQLExportTableLogic::snapshotEndStatement() const
{
    // A pooled connection goes back with the server's default isolation.
    return QStringLiteral("COMMIT; SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
}

QString MSSQLExportTableLogic::rowsPrologue()
{
    QBError columnsError;
    const auto columns = MSSQLDesignerLoaders::loadColumns(m_tablePath, m_dbc, &columnsError);
    // Unknown columns count as an identity: the switch costs nothing where none is.
    const bool hasIdentity = !columnsError.isNull() || columns.isEmpty() ||
                             std::any_of(columns.cbegin(), columns.cend(),
                                         [](const auto& column) { return column->identity.has_value(); });
    if (!hasIdentity)
        return QString();
    return QStringLiteral("SET IDENTITY_INSERT %1 ON\r\n\r\n").arg(m_dbc->escaper()->escapeObjectPath(m_tablePath));
}

QString MSSQLExportTableLogic::rowsEpilogue()
{
    return QStringLiteral("SET IDENTITY_INSERT %1 OFF\r\n\r\n").arg(m_dbc->escaper()->escapeObjectPath(m_tablePath));
}

QString MSSQLExportTableLogic::literalWithLineBreaks(const QString& literal)
{
    // The pieces after a break stay Unicode literals like the first.
    const QString reopen = literal.startsWith(QStringLiteral("N'")) ? QStringLiteral("N'") : QStringLiteral("'");
    QString text = literal;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("' + CHAR(13) + CHAR(10) + ") + reopen);
    text.replace(QStringLiteral("\r"), QStringLiteral("' + CHAR(13) + ") + reopen);
    text.replace(QStringLiteral("\n"), QStringLiteral("' + CHAR(10) + ") + reopen);
    return text;
}

std::optional<QString> MSSQLExportTableLogic::valueLiteral(const MorrowEscapingProtocol& escaper,
                                                           const QVariant& value) const
{
    const std::optional<QString> literal = MorrowExportTableLogic::valueLiteral(escaper, value);
    if (!literal || value.metaType().id() != QMetaType::QString)
        return literal;
    return literalWithLineBreaks(*literal);
}

MSSQLExportRoutineLogic::MSSQLExportRoutineLogic(Kind kind, const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : m_kind(kind)
    , m_path(path)
    , m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory MSSQLExportRoutineLogic::factory(Kind kind)
{
    return [kind](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&, const ProgressBlock&,
                  const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MSSQLExportRoutineLogic>(kind, path, dbc);
    };
}

bool MSSQLExportRoutineLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("MSSQLExportRoutineLogic"));
    const QString path = m_path.join(u'.');
    if (m_kind == Kind::Procedure && MSSQLScriptQueryLoaders::isProcedureEncrypted(m_path, m_dbc)) {
        out.write(QStringLiteral("-- The stored procedure %1.%2 in database %3 is encrypted and could not be processed.\r\n\r\n")
                      .arg(m_path.value(0), m_path.value(m_path.size() - 1), m_dbc->database()));
        return !out.failed(error);
    }
    QString drop;
    QString create;
    QBError createError;
    switch (m_kind) {
    case Kind::View:
        drop = MSSQLScriptQueryLoaders::dropView(m_path, m_dbc);
        create = MSSQLScriptQueryLoaders::createView(m_path, m_dbc, &createError);
        break;
    case Kind::Function:
        drop = MSSQLScriptQueryLoaders::dropFunction(m_path, m_dbc);
        create = MSSQLScriptQueryLoaders::createFunction(m_path, m_dbc, &createError);
        break;
    case Kind::Procedure:
        drop = MSSQLScriptQueryLoaders::dropProcedure(m_path, m_dbc);
        create = MSSQLScriptQueryLoaders::createProcedure(m_path, m_dbc, &createError);
        break;
    case Kind::Type:
        create = MSSQLScriptQueryLoaders::dropAndCreateType(m_path, m_dbc, true, &createError).value_or(QString());
        break;
    }
    if (!createError.isNull()) {
        // No DROP of an object the script could not create again.
        out.write(QStringLiteral("-- %1 could not be exported: its definition could not be read. Error: %2\r\n\r\n")
                      .arg(path, MorrowExportScriptWriter::commentText(createError)));
        if (out.failed(error))
            return false;
        QBSetError(error, createError);
        return false;
    }
    QString text = drop.isEmpty() ? QString() : MorrowExportScriptWriter::withBlankLine(drop);
    text = MorrowExportScriptWriter::withBlankLine(text + create);
    out.write(text);
    return !out.failed(error);
}
