#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/Client/QBQueryDetails.h>

#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringDecoder>

#include <functional>
#include <memory>

class MorrowDBC;
class QBError;
class QBQuerySplitter;

// Hands out the statements of a script file in order, a piece of the file at
// a time, so a script of any size runs in bounded memory. Each piece is split
// by the connection's own splitter; the last statement of a piece waits for
// the next piece, since it may go on there. A "DELIMITER" line stays in force
// across pieces.
class MORROWCORE_EXPORT QBScriptFileReader {
public:
    QBScriptFileReader(const QString& path, const std::shared_ptr<MorrowDBC>& dbc, qint64 pieceBytes = 1 << 20);

    // The file's encoding by its converter's name ("UTF-8", "UTF-16LE",
    // "windows-1252"...); UTF-8 unless set. A byte-order mark at the start is
    // no part of the text. False for a name no converter has.
    bool setEncoding(const QString& name);
    // Statements split as a run in a query tab splits them (their text as it
    // stands in the script), rather than trimmed.
    void setSplitForExecution(bool forExecution) { m_splitForExecution = forExecution; }
    // The next statements, their line offsets counted from the file's first
    // line; none at the end of the file. False with the error when the file
    // cannot be read, holds bytes that are no text in its encoding or a NUL
    // (which no server takes in a statement), or the connection has no
    // splitter.
    bool next(QList<QBQueryDetailsPointer>* statements, QBError* error = nullptr);
    // The same statements as the engine's own client sends them to the
    // server: the DELIMITER lines (outside PostgreSQL, read as the splitter
    // reads them) taken out, each statement's own delimiter, when it is not
    // ";", cut from its end, and a statement of nothing else left out.
    bool nextToRun(QStringList* texts, QBError* error = nullptr);
    // The file's line (from 0) the statement of text index of nextToRun's
    // last answer was split at: its text may begin with line breaks of it.
    quint64 lineOfRun(qsizetype index) const { return index < m_handed.size() ? m_handed.at(index).line : 0; }
    // How much of the file has been read, from 0 to 1.
    double fractionRead() const;
    // Told the fraction read after each piece read, on the reading thread,
    // also while next() reads on through a long statement or comment.
    void setProgressHandler(std::function<void(double)> handler) { m_progress = std::move(handler); }
    // Whether strings are read with backslash escapes, as the connection's
    // splitter starts (a MySQL session without NO_BACKSLASH_ESCAPES).
    bool backslashEscapes();
    // The session that runs the statements reads strings the other way from
    // the statement at the index of nextToRun's last answer on, as a
    // script's own SET of its mode makes it, and as the engine's own client
    // follows: the statements after that one are read again so, and the
    // rest of that answer is not to be run.
    void readOnAfter(qsizetype index, bool backslashEscapes);

private:
    bool readPiece(qint64 bytes, QBError* error);
    bool makeSplitter(QBError* error);

    QFile m_file;
    const std::shared_ptr<MorrowDBC> m_dbc;
    // Made at the first read and kept for every piece.
    std::shared_ptr<QBQuerySplitter> m_splitter;
    const qint64 m_pieceBytes;
    std::function<void(double)> m_progress;
    QStringDecoder m_decoder{QStringDecoder::Utf8};
    QString m_encodingName = QStringLiteral("UTF-8");
    bool m_splitForExecution = false;
    bool m_opened = false;
    // Line feeds in the file before m_pending.
    qint64 m_linesBefore = 0;
    // The file's line (from 0) where m_lastText's own text starts.
    qint64 m_lastTextLine = 0;
    bool m_atEnd = false;
    // Text read but not yet handed out: from the start of a statement on.
    QString m_pending;
    // The delimiter line that puts the splitter back in the state it had
    // where m_pending starts; empty while the delimiter is ";".
    QString m_delimiterLine;
    // The delimiter in force after the statements nextToRun handed out.
    QString m_runDelimiter = QStringLiteral(";");
    // The text next() split last, and for each text of nextToRun's last
    // answer where the statements after it start there (-1: in m_pending)
    // and the delimiter in force after it.
    QString m_lastText;
    struct Handed {
        qsizetype restart;
        QString delimiter;
        quint64 line;
    };
    QList<Handed> m_handed;
    // Whether m_lastText ran to the end of the file.
    bool m_atEndSplit = false;
};
