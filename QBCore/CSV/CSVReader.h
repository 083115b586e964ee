#pragma once

#include "QBCoreExport.h"
#include <QBCore/CSV/QBCSVParserDelegate.h>

#include <QList>
#include <QStringList>

#include <functional>

// Collects the rows of a CSV document while a QBCSVParser walks it, and
// reports the rows, a failure or the progress through its blocks, on the
// parsing thread. One reader serves one document at a time.
class QBCORE_EXPORT CSVReader : public QBCSVParserDelegate {
public:
    using SuccessBlock = std::function<void(const QList<QStringList>& rows)>;
    using FailureBlock = std::function<void(const QBError& error)>;
    using ProgressBlock = std::function<void(double bytesRead)>;

    CSVReader() = default;

    // The widest row's field count minus one; kept across documents.
    qint64 maxCSVRow() const { return m_maxCSVRow; }

    const SuccessBlock& successBlock() const { return m_successBlock; }
    void setSuccessBlock(SuccessBlock block) { m_successBlock = std::move(block); }
    const FailureBlock& failureBlock() const { return m_failureBlock; }
    void setFailureBlock(FailureBlock block) { m_failureBlock = std::move(block); }
    const ProgressBlock& progressBlock() const { return m_progressBlock; }
    void setProgressBlock(ProgressBlock block) { m_progressBlock = std::move(block); }

    void parserDidBeginDocument(QBCSVParser& parser) override;
    void parserDidBeginLine(QBCSVParser& parser, quint64 lineNumber) override;
    void parserDidReadField(QBCSVParser& parser, const QString& field, qint64 index) override;
    void parserDidReadComment(QBCSVParser& parser, const QString& comment) override;
    void parserDidEndLine(QBCSVParser& parser, quint64 lineNumber) override;
    void parserDidEndDocument(QBCSVParser& parser) override;
    void parserDidFailWithError(QBCSVParser& parser, const QBError& error) override;

private:
    QList<QStringList> m_csvLines;
    QStringList m_tempCSVField;
    qint64 m_maxCSVRow = 0;
    SuccessBlock m_successBlock;
    FailureBlock m_failureBlock;
    ProgressBlock m_progressBlock;
};
