/*
 * Holds the finding's values, set at construction and replaceable one by one, and offers them
 * through the general test result interface. Nothing here reads the disk or derives one value from
 * another, so code that changes one has to keep the others in step.
 */
#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Connections/MorrowConnectionTestResultProtocol.h>
#include <QBCore/Platform/QBError.h>

// The finding for a file-based connection: whether its file exists and can be read.
class MORROWHELPERS_EXPORT MorrowConnectionFileTesterResult : public MorrowConnectionTestResultProtocol {
public:
    MorrowConnectionFileTesterResult(QString path, bool exists, bool canRead, MorrowConnectionResultStatus resultStatus,
                                     QBError error);

    QString filePath() const { return m_filePath; }
    void setFilePath(const QString& value) { m_filePath = value; }
    bool exists() const { return m_exists; }
    // Changes this flag alone: after setExists(false), canRead() and the status still give their
    // earlier values.
    void setExists(bool value) { m_exists = value; }
    bool canRead() const { return m_canRead; }
    void setCanRead(bool value) { m_canRead = value; }
    QBError error() const override { return m_error; }
    void setError(const QBError& value) { m_error = value; }
    MorrowConnectionResultStatus connectionResultStatus() const override { return m_connectionResultStatus; }
    void setConnectionResultStatus(MorrowConnectionResultStatus value) { m_connectionResultStatus = value; }
    // The file's path.
    QString hostDisplay() const override { return m_filePath; }
    // A file finding is kept as it is.
    void clear() override {}

private:
    // Also the source of hostDisplay(), so setFilePath() changes both.
    QString m_filePath;
    // The flags have no default values; the constructor has to set them.
    bool m_exists;
    bool m_canRead;
    QBError m_error;
    MorrowConnectionResultStatus m_connectionResultStatus;
};
