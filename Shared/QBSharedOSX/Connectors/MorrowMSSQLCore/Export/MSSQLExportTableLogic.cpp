/*
 * Supplies the SQL Server statements that the general table export asks for: drop and create, the
 * transaction around reading the rows, the identity switch around inserting them, and the literals
 * of their values. Definitions come from the designer and script loaders through the connection
 * kept in the base class.
 */
#include "Export/MSSQLExportTableLogic.h"

#include "Designer/MSSQLDesignerLoaders.h"
#include "Escaping/MSSQLEscaper.h"
#include "Scripts/MSSQLScriptQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <MorrowHelpers/Connections/MorrowEscapingProtocol.h>
#include <QBCore/Platform/QBError.h>

#include <QStringList>

#include <algorithm>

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
    // A local error shows the failure even when the caller passed no error pointer.
    QBError createError;
    const QString create =
        MSSQLDesignerLoaders::creationQueryForTable(m_tablePath, m_dbc, &foreignKeys, &triggers, &createError);
    if (!createError.isNull()) {
        QBSetError(error, createError);
        // The comment takes the place of the CREATE TABLE text, and the keys and triggers are not
        // handed on, since they would refer to a table the script does not create.
        return QStringLiteral("-- The CREATE TABLE script of %1 could not be read. Error: %2\r\n")
            .arg(SQLEscaper::commentText(m_tablePath.join(u'.')), SQLEscaper::commentText(createError.localizedDescription()));
    }
    // Kept apart from the CREATE text so they can run later: a key needs its target table to
    // exist, and a trigger would fire on the inserted rows. Keys come before triggers.
    postScriptStatements.append(foreignKeys);
    postScriptStatements.append(triggers);
    return create;
}

// The locks last until the transaction ends, so snapshotEndStatement() has to follow on the same
// connection.
QString MSSQLExportTableLogic::snapshotStatement() const
{
    // The rows are one state of the table: none appears or goes while they are read.
    return QStringLiteral("SET TRANSACTION ISOLATION LEVEL SERIALIZABLE; BEGIN TRANSACTION");
}

// COMMIT does not reset the isolation level, which belongs to the session.
QString MSSQLExportTableLogic::snapshotEndStatement() const
{
    // A pooled connection goes back with the server's default isolation.
    return QStringLiteral("COMMIT; SET TRANSACTION ISOLATION LEVEL READ COMMITTED");
}

// SQL Server refuses explicit values for an identity column unless this switch is on. Columns that
// were read and hold no identity give an empty prologue.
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

// A session can have the switch on for one table at a time, so it must be off before the next
// table's rows.
QString MSSQLExportTableLogic::rowsEpilogue()
{
    return QStringLiteral("SET IDENTITY_INSERT %1 OFF\r\n\r\n").arg(m_dbc->escaper()->escapeObjectPath(m_tablePath));
}

std::optional<QString> MSSQLExportTableLogic::valueLiteral(const MorrowEscapingProtocol& escaper,
                                                           const QVariant& value) const
{
    const std::optional<QString> literal = MorrowExportTableLogic::valueLiteral(escaper, value);
    // Only texts can hold line breaks that need rewriting; a missing literal and other types pass
    // through as the base wrote them.
    if (!literal || value.metaType().id() != QMetaType::QString)
        return literal;
    return MSSQLEscaper::literalWithLineBreaks(*literal);
}
