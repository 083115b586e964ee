#pragma once

#include "MorrowCoreExport.h"
#include <MorrowCore/QueryLoaders/QBQueryLoader.h>

#include <QByteArray>
#include <QUrl>

// A loader of a script file in whatever encoding it was written.
class MORROWCORE_EXPORT MorrowFileQueryLoader : public QBQueryLoader {
public:
    explicit MorrowFileQueryLoader(const QUrl& fileURL);

    // The file's text; nothing and the error when it cannot be read. A file
    // that cannot be decoded gives a comment saying so.
    std::optional<QString> loadQuery(QBError* error = nullptr) override;
    // UTF-8, else Windows-1252, else the encoding detected from its first
    // bytes, decoded without loss; nothing when none fits. Empty data gives "".
    static std::optional<QString> stringForData(const QByteArray& data);

    const QUrl& fileURL() const { return m_fileURL; }

private:
    const QUrl m_fileURL;
};
