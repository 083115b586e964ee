#pragma once

#include "MorrowHelpersExport.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

// A group a connection can be imported into. A group the importer still has
// to create has the identifier "__new__:" followed by its name and isNew set.
class MORROWHELPERS_EXPORT MorrowImportConnectionGroup {
public:
    MorrowImportConnectionGroup(const QString& name, const QString& connectionGroupId, qint64 entriesCount);

    QString name() const { return m_name; }
    QString connectionGroupId() const { return m_connectionGroupId; }
    qint64 entriesCount() const { return m_entriesCount; }
    bool isNew() const { return m_isNew; }
    void setIsNew(bool value) { m_isNew = value; }

private:
    QString m_name;
    QString m_connectionGroupId;
    qint64 m_entriesCount;
    bool m_isNew = false;
};

// Groups are shared by reference: one group chosen for several connections is one object.
using MorrowImportConnectionGroupPtr = std::shared_ptr<MorrowImportConnectionGroup>;

// One connection chosen for import, with its target group.
class MORROWHELPERS_EXPORT MorrowImportResultEntry {
public:
    MorrowImportResultEntry(const MorrowImportConnectionGroupPtr& connectionGroup, const QVariantMap& entryDetails);
    MorrowImportConnectionGroupPtr connectionGroup() const { return m_connectionGroup; }
    QVariantMap entryDetails() const { return m_entryDetails; }

private:
    MorrowImportConnectionGroupPtr m_connectionGroup;
    QVariantMap m_entryDetails;
};

enum class MorrowImportDecision { Import, Skip };

namespace MorrowImportDecisionText {
MORROWHELPERS_EXPORT QString rawValue(MorrowImportDecision decision);
// Exactly "Import" or "Skip"; anything else gives none.
MORROWHELPERS_EXPORT std::optional<MorrowImportDecision> fromRawValue(const QString& text);
} // namespace MorrowImportDecisionText

// One connection under review. Equal items have the same id, decision and
// group object; the dictionary takes no part.
struct MORROWHELPERS_EXPORT MorrowConnectionImportItem {
    QString connectionId;
    QVariantMap data;
    MorrowImportDecision decision = MorrowImportDecision::Import;
    MorrowImportConnectionGroupPtr selectedGroup;

    // None for a dictionary without a text "connectionId".
    static std::optional<MorrowConnectionImportItem> make(const QVariantMap& data,
                                                          const QList<MorrowImportConnectionGroupPtr>& groups);
    bool operator==(const MorrowConnectionImportItem& other) const;
};

MORROWHELPERS_EXPORT size_t qHash(const MorrowConnectionImportItem& item, size_t seed = 0);

// The review state of one import: the importable connections in display
// order, those of unsupported types apart, the filter text, and the
// per-connection decisions and groups. Lives on the main thread; every
// change is announced by changed().
class MORROWHELPERS_EXPORT MorrowImportConnectionsViewModel : public QObject {
    Q_OBJECT

public:
    struct Counts {
        qsizetype total = 0;
        qsizetype importCount = 0;
        qsizetype skipCount = 0;
        qsizetype invalidCount = 0;
    };

    MorrowImportConnectionsViewModel(const QList<QVariantMap>& connections, const QSet<QString>& validTypes,
                                     const QList<MorrowImportConnectionGroupPtr>& groups, QObject* parent = nullptr);

    const QList<MorrowConnectionImportItem>& items() const { return m_items; }
    const QList<MorrowConnectionImportItem>& invalidItems() const { return m_invalidItems; }
    const QSet<QString>& validTypes() const { return m_validTypes; }
    const QList<MorrowImportConnectionGroupPtr>& availableGroups() const { return m_availableGroups; }
    bool isPresented() const { return m_isPresented; }
    void setIsPresented(bool value);
    QString searchText() const { return m_searchText; }
    void setSearchText(const QString& text);

    // The row's element of items, written back through the row.
    void setItem(qsizetype position, const MorrowConnectionImportItem& item);

    QList<qsizetype> filteredItemIndices() const;
    QList<MorrowConnectionImportItem> filteredInvalidItems() const;
    bool isSearching() const;
    Counts counts() const;
    void setDecisionForAll(MorrowImportDecision decision);
    QList<MorrowImportResultEntry> makeImportResult() const;

Q_SIGNALS:
    void changed();
    void presentedChanged(bool presented);

private:
    QString query() const;

    QList<MorrowConnectionImportItem> m_items;
    QList<MorrowConnectionImportItem> m_invalidItems;
    QSet<QString> m_validTypes;
    QList<MorrowImportConnectionGroupPtr> m_availableGroups;
    bool m_isPresented = true;
    QString m_searchText;
};
