#pragma once

#include "QBSharedExport.h"
#include <QBSharedOSX/NoSQL/FilterEntryModel.h>
#include <QBSharedOSX/NoSQL/SortEntryModel.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>

// The model of one NoSQL tab's filter form: the three query documents, the
// two counts as typed, the builders' conditions and sort fields, and which
// builder is open. The builders write the filter and sort documents; a text
// typed by hand is never read back. Every property tells its observers
// before it changes (aboutToChange) and after (changed), with its name.
// Main thread only.
class QBSHARED_EXPORT NoSQLFilterViewModel : public QObject {
    Q_OBJECT

public:
    using FetchColumns = std::function<QStringList()>;
    // Field and direction pairs of a sort document.
    using FetchSortEntries = std::function<QList<QStringList>(const QString& sort)>;

    explicit NoSQLFilterViewModel(QObject* parent = nullptr);
    ~NoSQLFilterViewModel() override;

    QString filter() const { return m_filter; }
    void setFilter(const QString& value);
    QString projection() const { return m_projection; }
    void setProjection(const QString& value);
    QString sort() const { return m_sort; }
    void setSort(const QString& value);
    QString skip() const { return m_skip; }
    void setSkip(const QString& value);
    QString limit() const { return m_limit; }
    void setLimit(const QString& value);
    bool showFilterPopover() const { return m_showFilterPopover; }
    void setShowFilterPopover(bool value);
    bool showSortPopover() const { return m_showSortPopover; }
    void setShowSortPopover(bool value);
    bool showProjectionPopover() const { return m_showProjectionPopover; }
    void setShowProjectionPopover(bool value);

    const QList<FilterEntryPointer>& filterEntries() const { return m_filterEntries; }
    void setFilterEntries(const QList<FilterEntryPointer>& entries);
    void appendFilterEntry(const FilterEntryPointer& entry);
    // Removes every entry with the id.
    void removeFilterEntry(const QUuid& id);
    bool filterMatchAll() const { return m_filterMatchAll; }
    void setFilterMatchAll(bool value);
    const QList<SortEntryPointer>& sortEntries() const { return m_sortEntries; }
    void setSortEntries(const QList<SortEntryPointer>& entries);
    void appendSortEntry(const SortEntryPointer& entry);
    void removeSortEntry(const QUuid& id);
    const QStringList& availableColumns() const { return m_availableColumns; }
    void setAvailableColumns(const QStringList& value);

    // Replacing a callback tells no observer.
    FetchColumns fetchColumns() const { return m_fetchColumns; }
    void setFetchColumns(FetchColumns callback) { m_fetchColumns = std::move(callback); }
    FetchSortEntries fetchSortEntries() const { return m_fetchSortEntries; }
    void setFetchSortEntries(FetchSortEntries callback) { m_fetchSortEntries = std::move(callback); }

    // Refreshes the offered names, adds one empty condition when there is
    // none, and opens the filter builder.
    virtual void openFilterPopover();
    virtual void buildFilterJSON();
    // Rebuilds the sort fields from the sort text, then opens the builder.
    virtual void openSortPopover();
    virtual void openProjectionPopover();
    virtual void buildSortJSON();

    // The filter document of the conditions: "{}" without a selected one.
    static QString filterJSON(const QList<FilterEntryPointer>& entries, bool matchAll);
    static QString sortJSON(const QList<SortEntryPointer>& entries);
    // The text as JSON string contents: quote, backslash and controls escaped.
    static QString escapeJSONString(const QString& text);
    // Whether the text, written bare, is a JSON number.
    static bool isJSONNumber(const QString& text);
    // The text with the regular expression's metacharacters escaped, so it
    // matches itself.
    static QString escapeRegularExpression(const QString& text);

Q_SIGNALS:
    void aboutToChange(const QString& property);
    void changed(const QString& property);

private:
    template <typename T>
    void assign(T& field, const T& value, const QString& name);
    QStringList columnsFromHost() const;

    QString m_filter = QStringLiteral("{}");
    QString m_projection = QStringLiteral("{}");
    QString m_sort = QStringLiteral("{}");
    QString m_skip = QStringLiteral("0");
    QString m_limit = QStringLiteral("1000");
    bool m_showFilterPopover = false;
    bool m_showSortPopover = false;
    bool m_showProjectionPopover = false;
    QList<FilterEntryPointer> m_filterEntries;
    bool m_filterMatchAll = true;
    QList<SortEntryPointer> m_sortEntries;
    QStringList m_availableColumns;
    FetchColumns m_fetchColumns;
    FetchSortEntries m_fetchSortEntries;
};
