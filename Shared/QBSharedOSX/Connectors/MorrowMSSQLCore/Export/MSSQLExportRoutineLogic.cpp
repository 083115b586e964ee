/*
 * Writes the script of one view, function, procedure or type to the export file. The loaders
 * supply the drop and create texts, and both are gathered before anything is written, so a
 * definition that cannot be read leaves a comment instead of half a script. The result is false
 * when either reading or writing failed.
 */
#include "Export/MSSQLExportRoutineLogic.h"

#include "Scripts/MSSQLScriptQueryLoaders.h"
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Escaping/SQLEscaper.h>
#include <MorrowCore/Export/MorrowExportLogic.h>
#include <MorrowCore/Export/MorrowExportScriptWriter.h>
#include <MorrowCore/Export/MorrowExportTableLogic.h>
#include <QBCore/Platform/QBError.h>

#include <QIODevice>
#include <QStringList>

MSSQLExportRoutineLogic::MSSQLExportRoutineLogic(Kind kind, const QStringList& path, std::shared_ptr<MorrowDBC> dbc)
    : m_kind(kind)
    , m_path(path)
    , m_dbc(std::move(dbc))
{
}

MorrowExportObjectLogic::Factory MSSQLExportRoutineLogic::factory(Kind kind)
{
    // The kind is captured by value because the factory is used after this call has returned.
    // Settings and progress are ignored.
    return [kind](const QStringList& path, const std::shared_ptr<MorrowExportObjectSettings>&, const ProgressBlock&,
                  const std::shared_ptr<MorrowDBC>& dbc) {
        return std::make_shared<MSSQLExportRoutineLogic>(kind, path, dbc);
    };
}

// The list of later statements is left untouched: the whole script of the object goes straight
// into the file.
bool MSSQLExportRoutineLogic::doExport(QIODevice* fileHandle, QStringConverter::Encoding encoding, QStringList&,
                                       QBError* error)
{
    MorrowExportScriptWriter out(fileHandle, encoding, QStringLiteral("MSSQLExportRoutineLogic"));
    const QString path = SQLEscaper::commentText(m_path.join(u'.'));
    // Tested before the definition is asked for, since the server does not give out the text of an
    // encrypted procedure. The comment counts as a successful export unless writing it fails.
    if (m_kind == Kind::Procedure && MSSQLScriptQueryLoaders::isProcedureEncrypted(m_path, m_dbc)) {
        out.write(QStringLiteral("-- The stored procedure %1.%2 in database %3 is encrypted and could not be processed.\r\n\r\n")
                      .arg(SQLEscaper::commentText(m_path.value(0)), SQLEscaper::commentText(m_path.value(m_path.size() - 1)), SQLEscaper::commentText(m_dbc->database())));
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
        // The type's drop and create arrive as one text, so drop stays empty. A missing result
        // becomes an empty text; whether it was a failure is decided by createError.
        create = MSSQLScriptQueryLoaders::dropAndCreateType(m_path, m_dbc, true, &createError).value_or(QString());
        break;
    }
    if (!createError.isNull()) {
        // No DROP of an object the script could not create again.
        out.write(QStringLiteral("-- %1 could not be exported: its definition could not be read. Error: %2\r\n\r\n")
                      .arg(path, SQLEscaper::commentText(createError.localizedDescription())));
        // A failure to write the comment takes precedence over the read error, as it means that
        // the file itself is incomplete.
        if (out.failed(error))
            return false;
        QBSetError(error, createError);
        return false;
    }
    QString text = drop.isEmpty() ? QString() : MorrowExportScriptWriter::withBlankLine(drop);
    // The drop stands before the create in one text, so both go out in a single write.
    text = MorrowExportScriptWriter::withBlankLine(text + create);
    out.write(text);
    return !out.failed(error);
}
