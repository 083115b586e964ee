#pragma once

#include "MorrowPostgresCoreExport.h"
#include <MorrowCore/SQL/QBQuerySplitter.h>

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// Splits a PostgreSQL script as psql reads it: besides the SQL, a script
// (a plain pg_dump above all) holds what only psql reads, the data lines of
// a COPY … FROM stdin up to their "\." line and psql's own meta-commands
// (a line from a backslash where a statement would start). A COPY's data
// block is part of its statement's text, so that the client sends it through
// COPY; a meta-command line is a statement of its own, for the client to
// pass over or refuse. The SQL between them is split as the shared splitter
// splits it.
class MORROWPOSTGRESCORE_EXPORT PostgresQuerySplitter : public QBQuerySplitter {
public:
    using QBQuerySplitter::QBQuerySplitter;

    QList<QBQueryDetailsPointer> doSplitQuery(const QString& text) override;

    // A piece of a script by who reads it.
    struct ClientPart {
        enum class Kind { Sql, CopyData, MetaCommand };
        Kind kind = Kind::Sql;
        QBRange range{0, 0};
    };
    // The script's pieces in order, covering it whole. A COPY … FROM stdin's
    // data runs from the line after its statement through its "\." line; a
    // COPY with no such line after it has no data (a script this program
    // writes names stdin for copies it runs itself), but where the text may
    // go on (a piece of a file, textMayGoOn) its data runs to the text's end.
    // A meta-command runs to its line's end.
    static QList<ClientPart> clientParts(QStringView text);

    // A statement carrying its COPY data: the statement's SQL (up to its
    // line's end), the data lines (without the "\." line) and the line of
    // the statement's text (from 0) where the data starts.
    struct CopyBlock {
        QStringView command;
        QStringView data;
        qsizetype dataLine = 0;
    };
    static std::optional<CopyBlock> copyBlock(QStringView statement);

    // The meta-command a statement is ("\restrict"), with the rest of its
    // line in *arguments when given; empty for SQL.
    static QString metaCommand(QStringView statement, QString* arguments = nullptr);
    // Whether psql reads the meta-command with nothing to do on a server:
    // pg_dump's "\restrict KEY" and "\unrestrict KEY" guard only psql's own
    // meta-commands of the dump.
    static bool isPassedOver(const QString& metaCommand);
};
