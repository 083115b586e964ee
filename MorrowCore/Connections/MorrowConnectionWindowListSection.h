#pragma once

#include "MorrowCoreExport.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

// One section of the connection list, built from a connection group.
class MORROWCORE_EXPORT MorrowConnectionWindowListSection {
public:
    MorrowConnectionWindowListSection(QString sectionId, QString sectionTitle, bool isSampleServers, bool isCollapsed);

    bool isSampleServers() const { return m_isSampleServers; }
    void setIsSampleServers(bool value) { m_isSampleServers = value; }
    bool isCollapsed() const { return m_isCollapsed; }
    QString sectionId() const { return m_sectionId; }
    // The empty text when made without one.
    QString sectionTitle() const { return m_sectionTitle; }
    QVariantList& entries() { return m_entries; }
    const QVariantList& entries() const { return m_entries; }
    void setEntries(const QVariantList& entries) { m_entries = entries; }

    // The same identifier, title and flags, and a list of its own with the same entries.
    std::shared_ptr<MorrowConnectionWindowListSection> copy() const;

private:
    bool m_isSampleServers;
    bool m_isCollapsed;
    QString m_sectionId;
    QString m_sectionTitle;
    QVariantList m_entries;
};
