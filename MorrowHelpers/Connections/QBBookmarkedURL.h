#pragma once

#include "MorrowHelpersExport.h"

#include <QUrl>

// A file location reached through its stored bookmark. The platform grants
// access for as long as this object lives; on Linux there is no sandbox
// scope to hold, so it only keeps the resolved location.
class MORROWHELPERS_EXPORT QBBookmarkedURL {
public:
    explicit QBBookmarkedURL(const QUrl& url);
    ~QBBookmarkedURL();
    QBBookmarkedURL() = delete;
    QBBookmarkedURL(const QBBookmarkedURL&) = delete;
    QBBookmarkedURL& operator=(const QBBookmarkedURL&) = delete;

    // The location, or an empty URL.
    const QUrl& resolvedURL() const { return m_url; }

private:
    const QUrl m_url;
};
