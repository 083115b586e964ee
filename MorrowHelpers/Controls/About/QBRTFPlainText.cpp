#include "Controls/About/QBRTFPlainText.h"

#include <QList>
#include <QStringDecoder>

#include <cctype>

namespace QBRTFPlainText {

std::optional<QString> plainText(const QByteArray& rtf)
{
    if (!rtf.trimmed().startsWith("{\\rtf"))
        return std::nullopt;
    static const QList<QByteArray> skippedDestinations = {"fonttbl", "colortbl", "stylesheet", "info", "pict",
                                                          "header", "footer", "expandedcolortbl", "listtable",
                                                          "listoverridetable", "generator", "themedata"};
    QString out;
    QByteArray pendingBytes; // \'hh runs, decoded together (cp1252)
    auto flushBytes = [&] {
        if (pendingBytes.isEmpty())
            return;
        QStringDecoder decoder("windows-1252");
        out += decoder.isValid() ? decoder(pendingBytes) : QString::fromLatin1(pendingBytes);
        pendingBytes.clear();
    };
    // Per group: whether its text is skipped, and how many characters follow \uN.
    struct Group { bool skip = false; int unicodeSkip = 1; };
    QList<Group> groups{Group{}};
    int charactersToSkip = 0;
    int depth = 0;
    const qsizetype n = rtf.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = rtf.at(i);
        if (c == '{') {
            flushBytes();
            groups.append(groups.last());
            ++depth;
            // "{\*\dest" is an ignorable destination.
            if (i + 2 < n && rtf.at(i + 1) == '\\' && rtf.at(i + 2) == '*')
                groups.last().skip = true;
            continue;
        }
        if (c == '}') {
            flushBytes();
            if (groups.size() > 1)
                groups.removeLast();
            --depth;
            continue;
        }
        if (c == '\r' || c == '\n')
            continue;
        Group& group = groups.last();
        if (c != '\\') {
            if (charactersToSkip > 0) {
                --charactersToSkip;
                continue;
            }
            if (!group.skip) {
                flushBytes();
                out += QLatin1Char(c);
            }
            continue;
        }
        if (i + 1 >= n)
            break;
        const char next = rtf.at(i + 1);
        if (next == '\\' || next == '{' || next == '}') {
            if (!group.skip) {
                flushBytes();
                out += QLatin1Char(next);
            }
            ++i;
            continue;
        }
        if (next == '\'') {
            if (i + 3 < n) {
                bool ok = false;
                const int value = rtf.mid(i + 2, 2).toInt(&ok, 16);
                if (charactersToSkip > 0)
                    --charactersToSkip;
                else if (ok && !group.skip)
                    pendingBytes.append(char(value));
            }
            i += 3;
            continue;
        }
        if (next == '~' || next == '_' || next == '-' || next == '*') {
            if (!group.skip && next == '~') {
                flushBytes();
                out += QChar(0x00A0);
            }
            ++i;
            continue;
        }
        // A control word: letters, an optional signed number, an optional space.
        qsizetype j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(rtf.at(j))))
            ++j;
        const QByteArray word = rtf.mid(i + 1, j - i - 1);
        qsizetype k = j;
        if (k < n && (rtf.at(k) == '-' || std::isdigit(static_cast<unsigned char>(rtf.at(k)))))
            ++k;
        while (k < n && std::isdigit(static_cast<unsigned char>(rtf.at(k))))
            ++k;
        const QByteArray number = rtf.mid(j, k - j);
        if (k < n && rtf.at(k) == ' ')
            ++k;
        i = k - 1;
        if (word.isEmpty()) {
            continue;
        }
        if (skippedDestinations.contains(word)) {
            group.skip = true;
            continue;
        }
        if (group.skip)
            continue;
        if (word == "par" || word == "line") {
            flushBytes();
            out += QLatin1Char('\n');
        } else if (word == "tab") {
            flushBytes();
            out += QLatin1Char('\t');
        } else if (word == "uc") {
            group.unicodeSkip = number.toInt();
        } else if (word == "u") {
            flushBytes();
            int code = number.toInt();
            if (code < 0)
                code += 65536;
            out += QChar(char16_t(code));
            charactersToSkip = group.unicodeSkip;
        }
    }
    flushBytes();
    if (depth != 0)
        return std::nullopt;
    return out;
}

} // namespace QBRTFPlainText
