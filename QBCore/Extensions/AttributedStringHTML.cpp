/*
 * Turns styled text into an HTML fragment. htmlString walks the runs in order, escapes each with
 * textToHtml and wraps it in a coloured span, while font families open and close preformatted
 * blocks around the spans. On request the finished markup is laid out by libxml2.
 */
#include "AttributedStringHTML.h"

#include "Extensions/ColorHex.h"
#include "Text/QBStyledText.h"

#include <QColor>
#include <QGuiApplication>
#include <QHash>
#include <QPalette>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <mutex>

namespace QBAttributedString {

namespace {

// Takes the first entry of the family list, else the single family property. A null result tells
// htmlString that the run names no family.
QString fontFamily(const QTextCharFormat& format)
{
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty())
            return families.first();
    }
    if (format.hasProperty(QTextFormat::FontFamily))
        return format.property(QTextFormat::FontFamily).toString();
    return QString();
}

// The root element written out formatted, or the text itself when it is no XML.
QString prettyPrinted(const QString& html)
{
    static std::once_flag initialised;
    // libxml2 wants its global setup done before several threads parse at once.
    std::call_once(initialised, [] { xmlInitParser(); });

    const QByteArray bytes = html.toUtf8();
    // Never loads DTDs or anything from the network, and substitutes no entities.
    xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr, "UTF-8",
                                       XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!document)
        return html;
    // Stays the answer when there is no root or the dump fails.
    QString result = html;
    if (xmlNodePtr root = xmlDocGetRootElement(document)) {
        xmlBufferPtr buffer = xmlBufferCreate();
        // The last argument asks for indented output. fromUtf8 copies the bytes, so the buffer can
        // be freed right after.
        if (buffer && xmlNodeDump(buffer, document, root, 0, 1) >= 0)
            result = QString::fromUtf8(reinterpret_cast<const char*>(xmlBufferContent(buffer)), xmlBufferLength(buffer));
        xmlBufferFree(buffer);
    }
    xmlFreeDoc(document);
    return result;
}

} // namespace

QString textToHtml(const QString& text)
{
    QString html = text;
    html.remove(u'\r');
    // Must come first: the entities put in below contain ampersands, which would otherwise be
    // escaped a second time.
    html.replace(u'&', QStringLiteral("&amp;"));
    html.replace(u'<', QStringLiteral("&lt;"));
    html.replace(u'>', QStringLiteral("&gt;"));
    html.replace(u'"', QStringLiteral("&quot;"));
    html.replace(u'\'', QStringLiteral("&#039;"));
    // Must follow the angle brackets, or the line-break tag itself would be escaped and show as
    // text.
    html.replace(u'\n', QStringLiteral("<br />"));
    return html;
}

QString htmlString(const QBStyledText& text, const QString& backgroundColor, bool prettyPrint)
{
    // The meta element is closed at the very end, so it encloses everything and gives the XML
    // parser a single root.
    QString html = QStringLiteral("<meta charset='utf-8'>");
    html += backgroundColor.isNull() ? QStringLiteral("<div>")
                                     : QStringLiteral("<div style=\"background-color: %1\">").arg(backgroundColor);
    // Holds the style of the preformatted block now open; empty until a run names a family.
    std::optional<QString> openStyle;
    QHash<quint64, QString> hexByColor;
    const QColor standardTextColor = QGuiApplication::palette().color(QPalette::Text);

    for (const QBStyledText::Run& run : text.runs()) {
        // Cut out before escaping, because run ranges count characters of the unescaped text.
        const QString escaped = textToHtml(text.string().mid(run.range.location, run.range.length));
        const QColor color =
            run.format.hasProperty(QTextFormat::ForegroundBrush) ? run.format.foreground().color() : standardTextColor;
        const QString family = fontFamily(run.format);
        if (!family.isNull()) {
            const QString style = QStringLiteral("font-family: %1;").arg(family);
            // Runs in Courier, courier and Arial open two blocks: the second run differs only in
            // case and stays in the first block, the third closes it and opens its own. A run
            // without a family stays in whatever block is open.
            if (!openStyle || openStyle->compare(style, Qt::CaseInsensitive) != 0) {
                if (openStyle)
                    html += QStringLiteral("</pre>");
                openStyle = style;
                html += QStringLiteral("<pre style=\"%1 \">").arg(style);
            }
        }
        // Each distinct colour is converted to hexadecimal once per call, then looked up.
        const quint64 key = color.rgba64();
        auto hex = hexByColor.constFind(key);
        if (hex == hexByColor.cend())
            hex = hexByColor.insert(key, QBColor::hexadecimalValue(color));
        html += QStringLiteral("<span style=\"color: %1;\">").arg(*hex) + escaped + QStringLiteral("</span>");
    }
    // The last block is still open here and must close before the div does, or the nesting would
    // not parse as XML.
    if (openStyle)
        html += QStringLiteral("</pre>");
    html += QStringLiteral("</div></meta>");
    return prettyPrint ? prettyPrinted(html) : html;
}

} // namespace QBAttributedString
