/*
 * Works out how one outline row looks and behaves from the schema object it holds. The variant's
 * alternative picks the branch: nothing held means a group header, otherwise a table or a column.
 * tableCellIdentifier chooses the cell kind, tableCellHeight derives the height from that choice,
 * and prepareCell expects the same kind back in the cell map before it writes texts. Preferences
 * are read again on every call, so a changed setting takes effect the next time a row is queried.
 */
#include "MorrowSQLiteDatabaseTreeEntry.h"

#include "Tree/SQLiteDatabaseTreeEntries.h"
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>

#include <QLocale>

namespace {

const QString kHeaderCell = QStringLiteral("MorrowSQLiteHeaderTableCellView");
const QString kGeneralCell = QStringLiteral("MorrowGeneralTableCellView");
const QString kColumnDetailsCell = QStringLiteral("MorrowColumnDetailsTableCellView");

} // namespace

std::shared_ptr<MorrowSQLiteDatabaseTreeEntry> MorrowSQLiteDatabaseTreeEntry::itemWithTitle(const QString& title,
                                                                                          const QString& identifier)
{
    // The data stays std::monostate here, so the new entry counts as a group header until setData
    // gives it a table or column.
    auto entry = QBDatabaseTreeEntry::create<MorrowSQLiteDatabaseTreeEntry>();
    entry->setTitle(title);
    entry->setIdentifier(identifier);
    return entry;
}

const QLocale& MorrowSQLiteDatabaseTreeEntry::numberFormatter()
{
    // Built once on first use. Clearing OmitGroupSeparator forces digit grouping on even if the
    // default locale has it turned off.
    static const QLocale formatter = [] {
        QLocale locale;
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
        return locale;
    }();
    return formatter;
}

QString MorrowSQLiteDatabaseTreeEntry::rowCountText(const QVariant& rowCount)
{
    if (!rowCount.isValid() || rowCount.isNull())
        return QStringLiteral("Loading rows");
    const qlonglong count = rowCount.toLongLong();
    // Only exactly 1 drops the plural: 0 gives "0 rows".
    return QStringLiteral("%1 row%2").arg(numberFormatter().toString(count), count == 1 ? QString() : QStringLiteral("s"));
}

bool MorrowSQLiteDatabaseTreeEntry::isSystemTableName(const QString& name)
{
    // Lower-casing first makes the prefix test ignore case: "SQLITE_Stat1" matches, while
    // "my_sqlite_x" does not because the prefix is not at the start.
    return name.toLower().startsWith(QStringLiteral("sqlite_"));
}

std::shared_ptr<SQLiteTable> MorrowSQLiteDatabaseTreeEntry::table() const
{
    if (const auto* table = std::get_if<std::shared_ptr<SQLiteTable>>(&m_data))
        return *table;
    return nullptr;
}

std::shared_ptr<SQLiteTableColumn> MorrowSQLiteDatabaseTreeEntry::column() const
{
    if (const auto* column = std::get_if<std::shared_ptr<SQLiteTableColumn>>(&m_data))
        return *column;
    return nullptr;
}

bool MorrowSQLiteDatabaseTreeEntry::canHaveChildren() const
{
    // For a table the preference alone decides, without looking at the columns.
    if (table())
        return MorrowApplicationPreferences::sharedInstance().displayColumnsInTreeView();
    // Calls the base version on purpose, so the override's preference check is bypassed. An unset
    // list and an empty one both mean no children.
    const auto& children = QBDatabaseTreeEntry::childTreeEntries();
    return children && !children->isEmpty();
}

const std::optional<QBDatabaseTreeEntryList>& MorrowSQLiteDatabaseTreeEntry::childTreeEntries() const
{
    // The function returns a reference, so the empty result has to outlive the call.
    static const std::optional<QBDatabaseTreeEntryList> none;
    if (table() && !MorrowApplicationPreferences::sharedInstance().displayColumnsInTreeView())
        return none;
    return QBDatabaseTreeEntry::childTreeEntries();
}

QString MorrowSQLiteDatabaseTreeEntry::imageName() const
{
    if (table())
        return QStringLiteral("DatabaseTree-Table");
    if (const auto column = this->column())
        return column->isPrimaryKey() ? QStringLiteral("PrimaryKey") : QStringLiteral("tableColumn");
    return QString();
}

QIcon MorrowSQLiteDatabaseTreeEntry::image() const
{
    // The shared tree's drawings stand for the column images.
    QString name = imageName();
    if (name == u"PrimaryKey")
        name = QStringLiteral("DatabaseTree-PK");
    else if (name == u"tableColumn")
        name = QStringLiteral("DatabaseTree-Column");
    if (name.isEmpty())
        return QIcon();
    const QIcon image = databaseTreeImageNamed(name);
    // Only the key image has a drawn substitute; another image that fails to load is returned as a
    // null icon.
    return image.isNull() && name == u"DatabaseTree-PK" ? SQLiteDatabaseTreeEntries::drawnKeyImage() : image;
}

QString MorrowSQLiteDatabaseTreeEntry::tableCellIdentifier() const
{
    if (const auto table = this->table()) {
        // System tables keep the one-line cell even when row counts are enabled.
        if (isSystemTableName(table->name()))
            return kGeneralCell;
        return MorrowApplicationPreferences::sharedInstance().enableTableRowCounts() ? kColumnDetailsCell : kGeneralCell;
    }
    if (column())
        return kColumnDetailsCell;
    return kHeaderCell;
}

double MorrowSQLiteDatabaseTreeEntry::tableCellHeight() const
{
    return tableCellIdentifier() == kGeneralCell ? 22 : 30;
}

// Fills the map for the cell kind it names and returns false, writing nothing, when that kind does
// not fit the held data.
bool MorrowSQLiteDatabaseTreeEntry::prepareCell(QVariantMap* cell)
{
    if (!cell)
        return false;
    const QString kind = cell->value(kCellIdentifierKey).toString();
    if (!hasData()) {
        if (kind != kHeaderCell)
            return false;
        cell->insert(kMainTextKey, displayName());
        return true;
    }
    if (const auto table = this->table()) {
        if (kind == kColumnDetailsCell) {
            cell->insert(kColumnNameKey, displayName());
            // An unreadable count leaves the details blank, since "Loading rows" would announce a
            // number that is not coming.
            cell->insert(kColumnDetailsKey, table->rowCountUnreadable() ? QString() : rowCountText(table->rowCount()));
            return true;
        }
        if (kind == kGeneralCell) {
            cell->insert(kMainTextKey, displayName());
            return true;
        }
        return false;
    }
    const auto column = this->column();
    if (!column || kind != kColumnDetailsCell)
        return false;
    // Builds text such as "PK, varchar(20), not null" for a primary key of type VARCHAR with
    // length 20.
    QStringList parts;
    if (column->isPrimaryKey())
        parts.append(QStringLiteral("PK"));
    if (column->dataType().isEmpty()) {
        parts.append(QStringLiteral("unknown"));
    } else {
        QString type = column->dataType();
        if (!column->dataTypeLength().isEmpty())
            type += QStringLiteral("(%1)").arg(column->dataTypeLength());
        parts.append(type.toLower());
    }
    parts.append(column->allowsNulls() ? QStringLiteral("allows nulls") : QStringLiteral("not null"));
    cell->insert(kColumnNameKey, displayName());
    cell->insert(kColumnDetailsKey, parts.join(QStringLiteral(", ")));
    return true;
}

std::optional<QString> MorrowSQLiteDatabaseTreeEntry::dragDropString() const
{
    if (!hasData())
        return std::nullopt;
    return m_title;
}

QString MorrowSQLiteDatabaseTreeEntry::description() const
{
    // The four-argument arg() substitutes in a single pass, so a "%1" inside a title is left as it
    // is.
    return QStringLiteral("<%1: %2 | identifier = %3 | title = %4 >")
        .arg(className(), QStringLiteral("0x%1").arg(quintptr(this), 0, 16), m_identifier, m_title);
}
