/*
 * Decides whether a text is a property list with an array at its root by checking syntax alone,
 * without building any values. hasArrayRoot looks at the first visible character and hands the
 * text either to an XML stream check or to a recursive descent parser for the old-style form. That
 * parser moves one shared position forward through the text; each parse method starts at its
 * construct's first character and stops just after its last, and a failure ends the whole parse.
 */
#include "Model/QBNXPropertyList.h"

#include <QSet>
#include <QString>
#include <QXmlStreamReader>

#include <cctype>

namespace {

// The XML form: <plist><array>…</array></plist>, well formed, plist elements only.
bool xmlHasArrayRoot(const QByteArray& utf8)
{
    static const QSet<QString> elements = {
        QStringLiteral("array"), QStringLiteral("dict"),    QStringLiteral("key"),  QStringLiteral("string"),
        QStringLiteral("integer"), QStringLiteral("real"),  QStringLiteral("true"), QStringLiteral("false"),
        QStringLiteral("date"),  QStringLiteral("data"),
    };
    QXmlStreamReader reader(utf8);
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("plist"))
        return false;
    if (!reader.readNextStartElement() || reader.name() != QLatin1String("array"))
        return false;
    // Counts open elements: plist and the root array are already open here.
    int depth = 2;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (!elements.contains(reader.name().toString()))
                return false;
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
            // Nothing may follow the root array inside the plist element.
            if (depth == 1) {
                // Answers false on reaching the end of plist, which is the good case. The outer
                // loop then reads on to the end of the document, so that errors after it still
                // show up in hasError().
                if (reader.readNextStartElement())
                    return false;
                depth = 0;
            }
        }
    }
    return !reader.hasError() && depth == 0;
}

// The old-style text form: ( … ), { key = value; }, "quoted", unquoted, <hex>.
class OldStyleParser {
public:
    explicit OldStyleParser(const QString& text) : m_text(text) {}

    bool parseDocumentWithArrayRoot()
    {
        skipSpace();
        if (peek() != u'(' || !parseValue())
            return false;
        skipSpace();
        return m_position == m_text.size() && !m_failed;
    }

private:
    // The 0 at the end of the text matches no delimiter, so callers need no bounds check of their
    // own.
    char16_t peek() const { return m_position < m_text.size() ? m_text.at(m_position).unicode() : 0; }

    void skipSpace()
    {
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position);
            if (c.isSpace()) {
                ++m_position;
            } else if (m_text.mid(m_position, 2) == QLatin1String("//")) {
                while (m_position < m_text.size() && m_text.at(m_position) != u'\n')
                    ++m_position;
            } else if (m_text.mid(m_position, 2) == QLatin1String("/*")) {
                const qsizetype end = m_text.indexOf(QLatin1String("*/"), m_position + 2);
                if (end < 0) {
                    m_failed = true;
                    m_position = m_text.size();
                    return;
                }
                m_position = end + 2;
            } else {
                return;
            }
        }
    }

    static bool isUnquoted(QChar c)
    {
        return c.isLetterOrNumber() || c == u'_' || c == u'$' || c == u'+' || c == u'/' || c == u':' || c == u'.'
            || c == u'-';
    }

    bool parseString()
    {
        if (peek() == u'"') {
            ++m_position;
            while (m_position < m_text.size()) {
                const QChar c = m_text.at(m_position++);
                // Skips the escaped character, so \" does not close the string. After a backslash
                // at the very end the position passes the size, which the loop condition handles.
                if (c == u'\\')
                    ++m_position;
                else if (c == u'"')
                    return true;
            }
            return false;
        }
        const qsizetype start = m_position;
        while (m_position < m_text.size() && isUnquoted(m_text.at(m_position)))
            ++m_position;
        return m_position > start;
    }

    bool parseValue()
    {
        // Arrays and dictionaries recurse through here, so the limit bounds stack use on deeply
        // nested input. The root counts as 1; level 512 passes and 513 is refused.
        if (++m_depth > 512)
            return false;
        skipSpace();
        bool ok = false;
        switch (peek()) {
        case u'(':
            ok = parseArray();
            break;
        case u'{':
            ok = parseDictionary();
            break;
        case u'<':
            ok = parseData();
            break;
        default:
            ok = parseString();
        }
        --m_depth;
        return ok && !m_failed;
    }

    bool parseArray()
    {
        ++m_position;
        skipSpace();
        if (peek() == u')') {
            ++m_position;
            return true;
        }
        for (;;) {
            if (!parseValue())
                return false;
            skipSpace();
            if (peek() == u')') {
                ++m_position;
                return true;
            }
            if (peek() != u',')
                return false;
            ++m_position;
            skipSpace();
            // One trailing comma is accepted: "(a, b,)" passes, but "(,)" fails because a value
            // must come before the comma.
            if (peek() == u')') {
                ++m_position;
                return true;
            }
        }
    }

    bool parseDictionary()
    {
        ++m_position;
        for (;;) {
            skipSpace();
            if (peek() == u'}') {
                ++m_position;
                return true;
            }
            if (!parseString())
                return false;
            skipSpace();
            if (peek() != u'=')
                return false;
            ++m_position;
            if (!parseValue())
                return false;
            skipSpace();
            // The semicolon is required after the last entry too: "{a = 1;}" passes and "{a = 1}"
            // does not.
            if (peek() != u';')
                return false;
            ++m_position;
        }
    }

    bool parseData()
    {
        ++m_position;
        while (m_position < m_text.size()) {
            const QChar c = m_text.at(m_position++);
            if (c == u'>')
                return true;
            // toLatin1 gives 0 for characters outside Latin-1, which is no hex digit, so they are
            // refused. The cast keeps values above 127 from reaching isxdigit as negative numbers.
            if (!c.isSpace() && !std::isxdigit(static_cast<unsigned char>(c.toLatin1())))
                return false;
        }
        return false;
    }

    // Held by reference: the string has to outlive the parser.
    const QString& m_text;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_failed = false;
};

} // namespace

bool QBNXPropertyList::hasArrayRoot(const QByteArray& utf8)
{
    const QString text = QString::fromUtf8(utf8);
    if (text.trimmed().isEmpty())
        return false;
    // An old-style data value also starts with '<', but as a root it is no array, so sending it to
    // the XML check still gives the right refusal.
    if (text.trimmed().startsWith(u'<'))
        return xmlHasArrayRoot(utf8);
    return OldStyleParser(text).parseDocumentWithArrayRoot();
}
