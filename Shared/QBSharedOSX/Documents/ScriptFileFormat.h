#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QString>

// How a script file was written: its encoding, whether it starts with a
// byte-order mark and how its lines end. A script is read into the editor
// with "\n" line ends and no mark, and written back in the form it was read
// in, so a file the user saves keeps every byte the user did not change.
class QBSHARED_EXPORT ScriptFileFormat {
public:
    enum class Encoding { Utf8, Windows1252, Latin1, Utf16LE, Utf16BE, Utf32LE, Utf32BE };
    enum class LineEnd { LF, CRLF, CR };

    // The text of the file's bytes, and the form they were in: UTF-16 or
    // UTF-32 when a byte-order mark says so (UTF-16 also when its NUL bytes
    // fall in every other place, as ASCII text in UTF-16 without a mark
    // does), UTF-8 when the bytes are valid UTF-8, else Windows-1252 when
    // that gives the bytes back on writing, else Latin-1 (which always
    // does). False with the reason, and no text, for bytes that are not a
    // script's: a broken UTF-16 or UTF-32 file, or one holding NUL, which no
    // server takes in a statement and the editor cannot show.
    static bool decode(const QByteArray& data, QString* text, ScriptFileFormat* format, QString* reason);
    // The form of a file told from its first bytes alone, for a file read a
    // piece at a time (one too large for the editor): a mark or the NUL
    // pattern of UTF-16 as decode() tells them, else UTF-8 when these bytes
    // are UTF-8 (a character cut at their end included), else Windows-1252
    // or Latin-1 as decode() chooses. A later byte that is no text in it is
    // the reader's error.
    static ScriptFileFormat ofStart(const QByteArray& start);
    // The name QStringDecoder knows the encoding by ("UTF-8", "UTF-16LE",
    // "windows-1252", "ISO-8859-1"...).
    QString converterName() const;
    // The editor's text in this form. A text the encoding cannot hold is
    // written as UTF-8 (so no character is lost) and representable says so.
    QByteArray encode(const QString& text, bool* representable = nullptr) const;
    // What the status bar shows: "UTF-8", "UTF-8 with BOM", "Windows-1252",
    // "Latin-1", "UTF-16 LE" (with its mark; "… without BOM" without) and so
    // on, then "LF", "CRLF" or "CR".
    QString encodingName() const;
    QString lineEndName() const;

    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    // The first line end in the file says how all its lines end.
    LineEnd lineEnd = LineEnd::LF;
    // Bytes that are not UTF-8 as a whole and yet hold UTF-8 sequences of
    // two bytes or more, as a dump writes UTF-8 text beside raw BLOB bytes:
    // read in another encoding, that text and those values are other
    // characters than the file's, and a run sends them changed. The line
    // (from 1) of the first byte UTF-8 refuses; 0 for any other file.
    qint64 mixedUtf8Line = 0;
    bool operator==(const ScriptFileFormat&) const = default;
};
