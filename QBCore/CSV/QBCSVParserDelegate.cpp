/*
 * Gives the events empty defaults, except that raw field bytes are decoded and passed on as text.
 */
#include "QBCSVParserDelegate.h"

QBCSVParserDelegate::~QBCSVParserDelegate() = default;

void QBCSVParserDelegate::parserDidBeginDocument(QBCSVParser&) {}
void QBCSVParserDelegate::parserDidBeginLine(QBCSVParser&, quint64) {}
void QBCSVParserDelegate::parserDidReadField(QBCSVParser&, const QString&, qint64) {}
// The parser sends fields here, so an override that skips this call also skips the decoding and
// parserDidReadField.
void QBCSVParserDelegate::parserDidReadFieldBytes(QBCSVParser& parser, QByteArrayView field, qint64 index)
{
    parserDidReadField(parser, QString::fromUtf8(field), index);
}
void QBCSVParserDelegate::parserDidReadComment(QBCSVParser&, const QString&) {}
void QBCSVParserDelegate::parserDidEndLine(QBCSVParser&, quint64) {}
void QBCSVParserDelegate::parserDidEndDocument(QBCSVParser&) {}
void QBCSVParserDelegate::parserDidFailWithError(QBCSVParser&, const QBError&) {}
