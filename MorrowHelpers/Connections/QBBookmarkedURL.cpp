/*
 * Keeps a constant copy of the URL it is given.
 */
#include "QBBookmarkedURL.h"

QBBookmarkedURL::QBBookmarkedURL(const QUrl& url)
    : m_url(url)
{
}

QBBookmarkedURL::~QBBookmarkedURL() = default;
