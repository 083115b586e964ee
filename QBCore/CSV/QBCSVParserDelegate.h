#pragma once

#include "QBCoreExport.h"

#include <QByteArrayView>
#include <QString>

class QBCSVParser;
class QBError;

// The events of a streaming CSV parse, in the order the parser sends them.
// Every event is optional.
class QBCORE_EXPORT QBCSVParserDelegate {
public:
    virtual ~QBCSVParserDelegate();

    virtual void parserDidBeginDocument(QBCSVParser& parser);
    // Lines count from 1.
    virtual void parserDidBeginLine(QBCSVParser& parser, quint64 lineNumber);
    // Fields count from 0 within their line.
    virtual void parserDidReadField(QBCSVParser& parser, const QString& field, qint64 index);
    // The field's UTF-8 bytes, valid during the call, before they become a
    // text: by default they are decoded and handed to parserDidReadField.
    virtual void parserDidReadFieldBytes(QBCSVParser& parser, QByteArrayView field, qint64 index);
    virtual void parserDidReadComment(QBCSVParser& parser, const QString& comment);
    virtual void parserDidEndLine(QBCSVParser& parser, quint64 lineNumber);
    virtual void parserDidEndDocument(QBCSVParser& parser);
    virtual void parserDidFailWithError(QBCSVParser& parser, const QBError& error);
};
