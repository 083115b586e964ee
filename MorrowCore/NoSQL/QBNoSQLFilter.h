#pragma once

#include "MorrowCoreExport.h"

#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

class QBError;

// One document-database query on its way from the filter form to the client.
class MORROWCORE_EXPORT QBNoSQLFilter {
public:
    // Names from the database down to the collection; the last names the collection.
    const QStringList& collectionPath() const { return m_collectionPath; }
    void setCollectionPath(const QStringList& value) { m_collectionPath = value; }
    const QString& sort() const { return m_sort; }
    void setSort(const QString& value) { m_sort = value; }
    const QString& filter() const { return m_filter; }
    void setFilter(const QString& value) { m_filter = value; }
    const QString& projection() const { return m_projection; }
    void setProjection(const QString& value) { m_projection = value; }
    // 0 asks for every document.
    quint64 limit() const { return m_limit; }
    void setLimit(quint64 value) { m_limit = value; }
    quint64 skip() const { return m_skip; }
    void setSkip(quint64 value) { m_skip = value; }
    const QString& userSpecifiedFilter() const { return m_userSpecifiedFilter; }
    void setUserSpecifiedFilter(const QString& value) { m_userSpecifiedFilter = value; }

    // A count typed in the filter form: empty means 0, otherwise only a
    // whole non-negative number. Anything else is refused with an error.
    static std::optional<quint64> countFromText(const QString& text, const QString& fieldName, QBError* error = nullptr);
    // Sets the limit from its form text; false with the error, leaving the limit as it was.
    bool setLimitText(const QString& text, QBError* error = nullptr);
    bool setSkipText(const QString& text, QBError* error = nullptr);

private:
    QStringList m_collectionPath;
    QString m_sort = QStringLiteral("");
    QString m_filter = QStringLiteral("");
    QString m_projection = QStringLiteral("");
    quint64 m_limit = 0;
    quint64 m_skip = 0;
    QString m_userSpecifiedFilter = QStringLiteral("");
};

// Menu items of the tree carry a filter as their represented object.
Q_DECLARE_METATYPE(QBNoSQLFilter)
