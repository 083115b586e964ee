/*
 * Checks that a SQL script read from a file in pieces gives the same statements as the script
 * taken whole. The tests write a script to a temporary folder, open a reader on it with a chosen
 * piece size and call next() or nextToRun() until it answers true with an empty list, which marks
 * the script's end; false means an error. Piece sizes go from one byte, which cuts inside
 * characters, delimiters and line ends, up to 1 MB, which takes a short script in one read. What
 * is expected comes from the in-memory splitter, or is written out where the text to run differs
 * from the script's.
 */
#include "SQL/QBScriptFileReader.h"
#include "SQL/QBQuerySplitter.h"

#include <QBCore/Platform/QBError.h>
#include <Scripted/ScriptedClient.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Leading "DELIMITER" lines: the reader repeats the one in force at a piece's start.
QString withoutDelimiterLine(const QString& statement)
{
    // Without the multiline option "^" matches only at the start of the text, so a DELIMITER line
    // further down stays and would show up as a difference. The "+" takes several such lines in a
    // row. The match is case-sensitive: a lower-case "delimiter" line is not removed.
    static const QRegularExpression line(QStringLiteral("^(\\s*DELIMITER [^\\n]*\\n)+"));
    // remove() changes the string it is called on, hence the copy of the const argument.
    return QString(statement).remove(line).trimmed();
}

// The script written to a file of the folder; its path.
QString readerScriptFile(const QTemporaryDir& folder, const QString& script)
{
    // The name is the same on each call, so a second script written to the same folder replaces
    // the first.
    const QString path = folder.filePath(QStringLiteral("script.sql"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(script.toUtf8());
    // The QFile closes as the function returns, so the whole script is on disk before a reader
    // opens the path.
    return path;
}

// The reference the pieces are measured against: the connection's own splitter given the script in
// one go, with leading DELIMITER lines taken off as they are from the reader's statements.
QStringList wholeSplit(const std::shared_ptr<ScriptedDBC>& dbc, const QString& script)
{
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(script);
    QStringList texts;
    for (const QBQueryDetailsPointer& details : splitter->splitQueries())
        texts << withoutDelimiterLine(details->targetQuery());
    return texts;
}

} // namespace

TEST(QBScriptFileReader, PiecesOfAnySizeHandOutTheStatementsOfTheWholeScript)
{
    // Each line holds something a cut can damage: a CRLF, a two-byte and a four-byte UTF-8
    // character, semicolons in a comment and in strings, a string over two lines, and "$$" both as
    // the delimiter and inside a string. The comment belongs to the INSERT after it and the
    // DELIMITER lines to the statements after them, which makes six statements.
    const QString script = QStringLiteral(
        "CREATE TABLE t (a TEXT);\r\n"
        "INSERT INTO t VALUES ('caf\u00e9; \U0001F600 and more text');\n"
        "-- a comment; with a semicolon\n"
        "INSERT INTO t VALUES ('two\nlines;');\n"
        "DELIMITER $$\n"
        "CREATE TRIGGER g AFTER INSERT ON t BEGIN SELECT 1; SELECT 2; END$$\n"
        "INSERT INTO t VALUES ('in $$ mode')$$\n"
        "DELIMITER ;\n"
        "SELECT 'last';");
    QTemporaryDir folder;
    const QString path = readerScriptFile(folder, script);

    const auto dbc = std::make_shared<ScriptedDBC>();
    const QStringList expected = wholeSplit(dbc, script);
    ASSERT_EQ(expected.size(), 6) << expected.join(u'|').toStdString();
    // One byte splits the é and the emoji between reads, 3 and 17 fall at odd places in words and
    // delimiters, and 1 << 20 (1,048,576) is more than the file holds.
    for (const qint64 pieceBytes : {qint64(1), qint64(3), qint64(17), qint64(64), qint64(1) << 20}) {
        SCOPED_TRACE(pieceBytes);
        QBScriptFileReader reader(path, dbc, pieceBytes);
        QStringList read;
        QList<QBQueryDetailsPointer> statements;
        QBError error;
        // The first call has to come before the test for an empty list. The loop also relies on
        // next() replacing the list's content: statements left from the call before would be
        // counted twice, and the loop would not end.
        do {
            ASSERT_TRUE(reader.next(&statements, &error)) << error.localizedDescription().toStdString();
            for (const QBQueryDetailsPointer& details : statements)
                read << withoutDelimiterLine(details->targetQuery());
        } while (!statements.isEmpty());
        // Joining with "|" compares number, order and text at once, and std::string makes a
        // failure readable in the test's output.
        EXPECT_EQ(read.join(u'|').toStdString(), expected.join(u'|').toStdString());
        EXPECT_EQ(reader.fractionRead(), 1.0);
    }
}

// A comment (or a statement) of many pieces is split again as it grows, in
// pieces that grow with it: a few splits, not one per piece, and the progress
// moves while the reader reads on through it.
TEST(QBScriptFileReader, ALongCommentIsReadInGrowingPiecesWithTheProgressMovingThroughIt)
{
    // The 400 lines come to 19,090 bytes with no statement end among them, since their semicolons
    // are inside the comment. The three SELECTs add 30 bytes.
    QString script;
    for (int line = 0; line < 400; ++line)
        script += QStringLiteral("-- line %1 of a long comment; with a semicolon\n").arg(line);
    script += QStringLiteral("SELECT 1;\nSELECT 2;\nSELECT 3;\n");
    QTemporaryDir folder;
    const QString path = readerScriptFile(folder, script);
    const auto dbc = std::make_shared<ScriptedDBC>();
    QBScriptFileReader reader(path, dbc, 64);
    QList<double> reported;
    // Set before the first next(), because that one call reads through the whole comment and its
    // reports are the ones looked at below.
    reader.setProgressHandler([&](double fraction) { reported.append(fraction); });
    QList<QBQueryDetailsPointer> statements;
    QBError error;
    ASSERT_TRUE(reader.next(&statements, &error)) << error.localizedDescription().toStdString();
    // An empty list would mean the end of the script, so next() has to read on over pieces that
    // complete no statement instead of returning with nothing.
    ASSERT_FALSE(statements.isEmpty());
    // 20,000 bytes in pieces of 64: hundreds of splits of the growing text
    // when each read took one piece.
    EXPECT_LT(reported.size(), 20);
    // 19,120 bytes in fixed pieces of 64 would take 299 reads. Pieces that doubled would take
    // nine: eight give 64 * 255 = 16,320 bytes, nine give 64 * 511 = 32,704. The bounds of 3 and
    // 20 leave room for other ways of growing.
    ASSERT_GE(reported.size(), 3);
    EXPECT_GT(reported.at(1), reported.at(0));
    EXPECT_LT(reported.at(1), 1.0) << "the progress stood still until the comment's end";
    QStringList read;
    do {
        // The statements of the first call are taken before next() is called again and replaces
        // them. The first one carries the 400 comment lines in front, so only its last line,
        // "SELECT 1;", is kept.
        for (const QBQueryDetailsPointer& details : statements)
            read << details->targetQuery().trimmed().section(u'\n', -1);
        ASSERT_TRUE(reader.next(&statements, &error));
    } while (!statements.isEmpty());
    EXPECT_EQ(read, (QStringList{QStringLiteral("SELECT 1;"), QStringLiteral("SELECT 2;"), QStringLiteral("SELECT 3;")}));
    EXPECT_EQ(reported.last(), 1.0);
}

// Opening a reader on a missing path reports nothing by itself; the failure comes from the first
// next(). If that answered true with an empty list, a caller could not tell a missing file from a
// script without statements. The message has to hold the path.
TEST(QBScriptFileReader, AMissingFileIsAnErrorNotAnEmptyScript)
{
    QBScriptFileReader reader(QStringLiteral("/nonexistent/script.sql"), std::make_shared<ScriptedDBC>());
    QList<QBQueryDetailsPointer> statements;
    QBError error;
    EXPECT_FALSE(reader.next(&statements, &error));
    EXPECT_TRUE(error.localizedDescription().contains(QStringLiteral("/nonexistent/script.sql")));
}

// What the server gets of a script with DELIMITER lines, as the engine's own
// client sends it, whatever the pieces it is read in.
TEST(QBScriptFileReader, StatementsToRunCarryNoDelimiterLineNorTheirOwnDelimiter)
{
    // The first trigger has the delimiter ";;" inside a string, where it must not cut, and a space
    // before the real one. The script also mixes CRLF with LF and writes one DELIMITER word in
    // lower case.
    const QString script = QStringLiteral(
        "SET @a = 1;\r\n"
        "DELIMITER ;;\r\n"
        "CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET @b = ';; x'; SELECT 1; END ;;\r\n"
        "DELIMITER ;\n"
        "delimiter $$\n"
        "CREATE PROCEDURE p() BEGIN SELECT 1; END$$\n"
        "SELECT 2$$\n"
        "DELIMITER ;\n"
        "SELECT 'last';\n");
    // A statement ended by ";" keeps it, as in "SET @a = 1;". One ended by another delimiter loses
    // it together with the blank before it: "END ;;" becomes "END", while the ';; x' in the string
    // stays as written.
    const QStringList expected = {
        QStringLiteral("SET @a = 1;"),
        QStringLiteral("CREATE TRIGGER g BEFORE INSERT ON t FOR EACH ROW BEGIN SET @b = ';; x'; SELECT 1; END"),
        QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 1; END"),
        QStringLiteral("SELECT 2"),
        QStringLiteral("SELECT 'last';"),
    };
    QTemporaryDir folder;
    const QString path = readerScriptFile(folder, script);
    const auto dbc = std::make_shared<ScriptedDBC>();
    // With one-byte pieces the two characters of ";;" and "$$" arrive in separate reads, so a
    // delimiter has to be recognised across the cut.
    for (const qint64 pieceBytes : {qint64(1), qint64(5), qint64(40), qint64(1) << 20}) {
        SCOPED_TRACE(pieceBytes);
        QBScriptFileReader reader(path, dbc, pieceBytes);
        QStringList read;
        QStringList texts;
        QBError error;
        do {
            ASSERT_TRUE(reader.nextToRun(&texts, &error)) << error.localizedDescription().toStdString();
            read += texts;
        } while (!texts.isEmpty());
        EXPECT_EQ(read.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

// A script that switches how its session reads backslashes in strings (a
// MySQL script's SET of NO_BACKSLASH_ESCAPES) is read on after the switch as
// the session now reads it, whatever the pieces and delimiters.
TEST(QBScriptFileReader, StatementsAfterAModeSwitchAreReadInTheNewMode)
{
    // The same characters mean different things in the two modes. Plain, 'a\' is a whole string
    // and the semicolon after it ends the statement. With backslash escapes, \' is a quote inside
    // the string, so 'b\';' is one string and the statement runs on to the semicolon after 'c'.
    // Read plain, that statement would be cut off as SELECT 'b\'; instead.
    const QString script = QStringLiteral(
        "SELECT 'a\\';\n"
        "SET MODE backslashes;\n"
        "SELECT 'b\\';', 'c';\n"
        "DELIMITER $$\n"
        "CREATE PROCEDURE p() BEGIN SELECT 'd\\'$$'; END$$\n"
        "SET MODE plain$$\n"
        "SELECT 'e\\'$$\n"
        "DELIMITER ;\n"
        "SELECT 'last';\n");
    const QStringList expected = {
        QStringLiteral("SELECT 'a\\';"),
        QStringLiteral("SET MODE backslashes;"),
        QStringLiteral("SELECT 'b\\';', 'c';"),
        QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 'd\\'$$'; END"),
        QStringLiteral("SET MODE plain"),
        QStringLiteral("SELECT 'e\\'"),
        QStringLiteral("SELECT 'last';"),
    };
    QTemporaryDir folder;
    const QString path = readerScriptFile(folder, script);
    const auto dbc = std::make_shared<ScriptedDBC>();
    for (const qint64 pieceBytes : {qint64(1), qint64(7), qint64(40), qint64(1) << 20}) {
        SCOPED_TRACE(pieceBytes);
        QBScriptFileReader reader(path, dbc, pieceBytes);
        // A new reader starts in the plain mode, which is also where the imitated session below
        // starts. If the two differed, the first statement would already set off a switch.
        EXPECT_FALSE(reader.backslashEscapes());
        QStringList ran;
        QStringList texts;
        QBError error;
        bool backslashes = false;
        do {
            ASSERT_TRUE(reader.nextToRun(&texts, &error)) << error.localizedDescription().toStdString();
            // The session: a SET of its mode switches how it reads what follows.
            for (qsizetype index = 0; index < texts.size(); ++index) {
                // The switching statement itself counts as run before the reader is told;
                // readOnAfter() concerns only what comes after it.
                ran.append(texts.at(index));
                if (texts.at(index).startsWith(QStringLiteral("SET MODE ")))
                    backslashes = texts.at(index).startsWith(QStringLiteral("SET MODE backslashes"));
                // Compared with the reader's own mode, so a SET that changes nothing does not make
                // it read again.
                if (backslashes != reader.backslashEscapes()) {
                    // The list may hold statements after this index that were split in the old
                    // mode; a 1 MB piece takes the whole script at once.
                    reader.readOnAfter(index, backslashes);
                    // The rest of the list must be left alone: the reader hands those statements
                    // out again in the new mode, and running them here too would run them twice.
                    // The list is still not empty, so the outer loop goes on.
                    break;
                }
            }
        } while (!texts.isEmpty());
        EXPECT_EQ(ran.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
}

// Statements read a piece at a time keep the lines they have in the file, in
// the file's encoding; bytes that are no text in it, or a NUL, stop the
// reading with the line, never a statement with a replacement character.
TEST(QBScriptFileReader, StatementsKeepTheirFileLinesAndBadBytesStopTheReading)
{
    // Nine lines with four statements: the two-line INSERT has two comment lines before it and a
    // line break inside its string, so a line count that missed either would put SELECT 3 on the
    // wrong line.
    const QString script = QStringLiteral("-- head\nCREATE TABLE t (a TEXT);\n\nINSERT INTO t VALUES ('caf\u00e9');\n"
                                          "-- two\n-- comments\nINSERT INTO t VALUES ('a\nb');\nSELECT 3;\n");
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("wide.sql"));
    {
        // The inner scope closes the file, which writes out what is still buffered before a reader
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder(QStringConverter::Utf16LE);
        // The byte order mark is written by hand in front of the encoded text. It must not reach
        // the first statement: trimmed() does not remove it, so it would show as a difference from
        // the split of the plain script.
        file.write(QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(script)));
    }
    const auto dbc = std::make_shared<ScriptedDBC>();
    const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
    splitter->setQueryToSplit(script);
    QStringList expected;
    for (const QBQueryDetailsPointer& details : splitter->splitQueries())
        expected << QStringLiteral("%1:%2").arg(details->lineNumberOffset()).arg(details->targetQuery().trimmed());
    ASSERT_EQ(expected.size(), 4) << expected.join(u'|').toStdString();
    // A UTF-16 unit is two bytes, so sizes 1 and 3 leave half a unit at the end of a read, which
    // has to wait for the next one.
    for (const qint64 pieceBytes : {qint64(1), qint64(3), qint64(16), qint64(1) << 20}) {
        SCOPED_TRACE(pieceBytes);
        QBScriptFileReader reader(path, dbc, pieceBytes);
        // The encoding is set before the first next(), since the bytes already read would have
        // been decoded in another one.
        ASSERT_TRUE(reader.setEncoding(QStringLiteral("UTF-16LE")));
        QStringList read;
        QList<QBQueryDetailsPointer> statements;
        QBError error;
        do {
            ASSERT_TRUE(reader.next(&statements, &error)) << error.localizedDescription().toStdString();
            for (const QBQueryDetailsPointer& details : statements)
                read << QStringLiteral("%1:%2").arg(details->lineNumberOffset()).arg(details->targetQuery().trimmed());
        } while (!statements.isEmpty());
        EXPECT_EQ(read.join(u'|').toStdString(), expected.join(u'|').toStdString());
    }
    // The byte FF occurs nowhere in UTF-8. The second text needs its length given, because a
    // QByteArray made from a plain C string would end at the NUL, after 18 of the 22 bytes.
    const struct {
        QByteArray bytes;
        const char* said;
    } bad[] = {
        {QByteArray("SELECT 1;\nSELECT 2;\nSELECT '\xFF';\n"), "no UTF-8 text on line 3."},
        {QByteArray("SELECT 1;\nSELECT '\0';\n", 22), "NUL character on line 2"},
    };
    for (const auto& file : bad) {
        SCOPED_TRACE(file.said);
        const QString badPath = folder.filePath(QStringLiteral("bad.sql"));
        QFile out(badPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate) && out.write(file.bytes) == file.bytes.size());
        out.close();
        QBScriptFileReader reader(badPath, dbc, 4);
        QList<QBQueryDetailsPointer> statements;
        QBError error;
        bool read = true;
        QStringList handed;
        // Two ways out: an error leaves read false, the end of the script leaves it true with an
        // empty list. Statements before the bad bytes may have been handed out by then, so they
        // are collected and looked at.
        while (read && (read = reader.next(&statements, &error)) && !statements.isEmpty()) {
            for (const QBQueryDetailsPointer& details : statements)
                handed << details->targetQuery();
        }
        EXPECT_FALSE(read);
        EXPECT_TRUE(error.localizedDescription().contains(QString::fromLatin1(file.said)))
            << error.localizedDescription().toStdString();
        // U+FFFD is what a decoder puts in place of bytes it cannot read; finding it here would
        // mean a damaged statement had been handed out to run.
        EXPECT_FALSE(handed.join(QString()).contains(QChar(0xFFFD)));
        EXPECT_FALSE(handed.join(QString()).contains(QChar(u'\0')));
    }
}

// A script's lines end in LFs, CRs or CRLFs: each statement read from the
// file keeps its line either way, in pieces of any size, a CRLF cut between
// two pieces (the 1 MB ones a run reads too) counting once, and an error
// names its line.
TEST(QBScriptFileReader, StatementsKeepTheirLinesWhateverTheLineEnds)
{
    const QStringList lines = {QStringLiteral("SELECT 1;"), QString(), QStringLiteral("-- two"),
                               QStringLiteral("-- comments"), QStringLiteral("INSERT INTO t VALUES ('a"),
                               QStringLiteral("b');"), QStringLiteral("SELECT 3;")};
    // A first line that puts the CRLF after the first statement across the
    // first megabyte's end.
    const QString padding = QStringLiteral("-- ") + QString((1 << 20) - 3 - 12, u'p');
    const auto dbc = std::make_shared<ScriptedDBC>();
    // Brings each statement to a form that is the same for the three line ends. CRLF has to be
    // replaced before the single CR, or it would turn into two line breaks. Only the last 40
    // characters are kept, so the megabyte of padding stays out of the comparison and of failure
    // messages.
    const auto linesOf = [](const QList<QBQueryDetailsPointer>& statements, QStringList* read) {
        for (const QBQueryDetailsPointer& details : statements) {
            QString text = details->targetQuery().trimmed();
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
            *read << QStringLiteral("%1:%2").arg(details->lineNumberOffset()).arg(text.right(40));
        }
    };
    // With CR alone, the "--" comments have to end at the CR; otherwise they would swallow the
    // INSERT after them and fewer than three statements would be read.
    const struct {
        const char* name;
        QString lineEnd;
    } forms[] = {{"LF", QStringLiteral("\n")}, {"CR", QStringLiteral("\r")}, {"CRLF", QStringLiteral("\r\n")}};
    const struct {
        const char* name;
        QStringList lines;
        QList<qint64> pieces;
    } scripts[] = {
        {"short", lines, {1, 2, 7, 1 << 20}},
        {"over a megabyte", QStringList{padding} + lines, {1 << 20}},
    };
    QTemporaryDir folder;
    for (const auto& script : scripts) {
        // What the splitter makes of the text as the editor has it.
        const std::shared_ptr<QBQuerySplitter> splitter = dbc->createQuerySplitter(true);
        // Joined with LF once for each script; the three forms of the file are all held against
        // this one result, line numbers included.
        splitter->setQueryToSplit(script.lines.join(u'\n') + u'\n');
        QStringList expected;
        linesOf(splitter->splitQueries(), &expected);
        ASSERT_EQ(expected.size(), 3) << expected.join(u'|').toStdString();
        const QString nul = QStringLiteral("NUL character on line %1").arg(script.lines.size() + 1);
        for (const auto& form : forms) {
            const QString text = script.lines.join(form.lineEnd) + form.lineEnd;
            if (script.lines.first() == padding && form.lineEnd.size() == 2) {
                // The padding has 1,048,576 - 12 characters and its CRLF two, so "SELECT 1;"
                // starts at 1,048,566 and the CR after its nine characters is at 1,048,575, the
                // last byte of the first piece. The LF opens the second. Changing the padding or
                // the first statement moves the cut, and this check then fails. Characters equal
                // bytes here because the text is ASCII.
                ASSERT_EQ(text.indexOf(QStringLiteral("SELECT 1;")) + 9, (1 << 20) - 1);
            }
            for (const qint64 pieceBytes : script.pieces) {
                SCOPED_TRACE(std::string(script.name) + " " + form.name + " " + std::to_string(pieceBytes));
                QBScriptFileReader reader(readerScriptFile(folder, text), dbc, pieceBytes);
                QStringList read;
                QList<QBQueryDetailsPointer> statements;
                QBError error;
                do {
                    ASSERT_TRUE(reader.next(&statements, &error)) << error.localizedDescription().toStdString();
                    linesOf(statements, &read);
                } while (!statements.isEmpty());
                EXPECT_EQ(read.join(u'|').toStdString(), expected.join(u'|').toStdString());
                // A NUL on the line after them stops the reading there.
                QBScriptFileReader stopped(readerScriptFile(folder, text + QStringLiteral("SELECT '\0';") + form.lineEnd), dbc,
                                           pieceBytes);
                bool ok = true;
                // The statements before the NUL were compared above, so they are dropped here;
                // only how the reading ends matters.
                while ((ok = stopped.next(&statements, &error)) && !statements.isEmpty()) {
                }
                EXPECT_FALSE(ok);
                EXPECT_TRUE(error.localizedDescription().contains(nul)) << error.localizedDescription().toStdString();
            }
        }
    }
}
