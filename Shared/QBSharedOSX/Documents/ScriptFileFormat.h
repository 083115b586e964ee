#pragma once

#include "QBSharedExport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QBError;

// How a script file was written: its encoding, whether it starts with a
// byte-order mark and how its lines end. A script is read into the editor
// with "\n" line ends and no mark, and written back in the form it was read
// in, so a file the user saves keeps every byte the user did not change.
class QBSHARED_EXPORT ScriptFileFormat {
public:
    // Detected: another encoding, named by detectedName (Shift_JIS, GB18030,
    // EUC-KR, windows-1251…), which ICU's detector found for the bytes.
    enum class Encoding { Utf8, Windows1252, Latin1, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Detected };
    enum class LineEnd { LF, CRLF, CR };

    // The text of the file's bytes, and the form they were in: UTF-16 or
    // UTF-32 when a byte-order mark says so (also when its NUL bytes fall
    // as ASCII text in UTF-16 or UTF-32 without a mark puts them), UTF-8
    // when the bytes are valid UTF-8, else the encoding ICU's detector names
    // when it is sure of it, it is no Latin-script code page and it gives
    // the bytes back,
    // else Windows-1252 when that gives the bytes back on writing, else
    // Latin-1 (which always does). False with the reason, and no text, for
    // bytes that are not a script's: a broken UTF-16 or UTF-32 file, or one
    // holding NUL, which no server takes in a statement and the editor
    // cannot show.
    static bool decode(const QByteArray& data, QString* text, ScriptFileFormat* format, QString* reason);
    // The text of the bytes in the encoding the user chose (a converter
    // name, as converterName() gives), and that form; false with the reason
    // when a byte has no character in it.
    static bool decodeAs(const QByteArray& data, const QString& converter, QString* text, ScriptFileFormat* format,
                         QBError* error = nullptr);
    // The encodings a user may reopen a script in, by converter name.
    static QStringList chosenEncodings();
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
    // The converter name of a detected encoding.
    QString detectedName;
    // False when the bytes were read in an encoding they might well not be
    // in (Windows-1252 where the detector named another script's): the tab
    // offers to reopen the file in another.
    bool sure = true;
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
