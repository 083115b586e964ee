#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <QBSharedOSX/Tree/QBDatabaseTreeEntry.h>

#include <memory>
#include <variant>

class QLocale;
class SQLiteTable;
class SQLiteTableColumn;

// A row of the SQLite document's outline: a group header (no data), a table
// or view, or a column. The row's text, image, cell and height follow from
// the schema object it carries. Main thread only.
class MORROWSQLITEMACOS_EXPORT MorrowSQLiteDatabaseTreeEntry : public QBDatabaseTreeEntry {
public:
    using Data = std::variant<std::monostate, std::shared_ptr<SQLiteTable>, std::shared_ptr<SQLiteTableColumn>>;

    // Keys of the cell map prepareCell fills; the painter sets kCellIdentifierKey first.
    static inline const QString kCellIdentifierKey = QStringLiteral("cellIdentifier");
    static inline const QString kMainTextKey = QStringLiteral("mainTextField");
    static inline const QString kColumnNameKey = QStringLiteral("columnNameTextField");
    static inline const QString kColumnDetailsKey = QStringLiteral("columnDetailsTextField");

    MorrowSQLiteDatabaseTreeEntry() = default;

    static std::shared_ptr<MorrowSQLiteDatabaseTreeEntry> itemWithTitle(const QString& title, const QString& identifier);
    // The decimal formatter shared by every entry (digit grouping on).
    static const QLocale& numberFormatter();
    // "1 row", "1,234 rows", or "Loading rows" while the count is unknown.
    static QString rowCountText(const QVariant& rowCount);
    static bool isSystemTableName(const QString& name);

    QString className() const override { return QStringLiteral("MorrowSQLiteDatabaseTreeEntry"); }

    QString title() const { return m_title; }
    void setTitle(const QString& value) { m_title = value; }
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& value) { m_identifier = value; }
    const Data& data() const { return m_data; }
    void setData(const Data& value) { m_data = value; }
    bool hasData() const { return !std::holds_alternative<std::monostate>(m_data); }
    std::shared_ptr<SQLiteTable> table() const;
    std::shared_ptr<SQLiteTableColumn> column() const;

    QString displayName() const override { return m_title; }
    bool canHaveChildren() const override;
    const std::optional<QBDatabaseTreeEntryList>& childTreeEntries() const override;
    bool shouldShowOutlineCell() const override { return hasData(); }
    bool shouldSelectItem() const override { return hasData(); }
    QIcon image() const override;
    QString imageName() const;
    QString tableCellIdentifier() const override;
    double tableCellHeight() const override;
    bool prepareCell(QVariantMap* cell) override;
    std::optional<QString> dragDropString() const override;
    QString description() const;

private:
    QString m_title;
    QString m_identifier;
    Data m_data;
};

using MorrowSQLiteDatabaseTreeEntryPointer = std::shared_ptr<MorrowSQLiteDatabaseTreeEntry>;
