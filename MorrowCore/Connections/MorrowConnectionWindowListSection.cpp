/*
 * Builds a section of the connection list and copies it.
 */
#include "MorrowConnectionWindowListSection.h"

// A null title becomes an empty one here. Entries start out empty.
MorrowConnectionWindowListSection::MorrowConnectionWindowListSection(QString sectionId, QString sectionTitle,
                                                                     bool isSampleServers, bool isCollapsed)
    : m_isSampleServers(isSampleServers)
    , m_isCollapsed(isCollapsed)
    , m_sectionId(std::move(sectionId))
    , m_sectionTitle(sectionTitle.isNull() ? QStringLiteral("") : std::move(sectionTitle))
{
}

std::shared_ptr<MorrowConnectionWindowListSection> MorrowConnectionWindowListSection::copy() const
{
    auto section = std::make_shared<MorrowConnectionWindowListSection>(m_sectionId, m_sectionTitle, m_isSampleServers,
                                                                       m_isCollapsed);
    // The constructor takes no entries, so they are carried over here; the list's data is shared
    // until either side changes it.
    section->m_entries = m_entries;
    return section;
}
