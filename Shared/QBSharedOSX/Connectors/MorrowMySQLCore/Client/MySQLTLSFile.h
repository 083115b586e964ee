#pragma once

#include <QByteArray>
#include <QString>

class QBError;

// A private temporary copy of stored TLS bytes for the library to read:
// made in the user's runtime folder (0700) with O_EXCL and O_NOFOLLOW,
// readable by the user alone, a new name each time, removed when dropped.
class MySQLTLSFile {
public:
    MySQLTLSFile() = default;
    ~MySQLTLSFile();
    MySQLTLSFile(const MySQLTLSFile&) = delete;
    MySQLTLSFile& operator=(const MySQLTLSFile&) = delete;

    // False with the error when the file could not be written.
    bool write(const QByteArray& bytes, QBError* error = nullptr);
    const QString& path() const { return m_path; }

private:
    QString m_path;
};
