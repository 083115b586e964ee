#include "Controls/DatabasePicker/MultiLevelPickerModel.h"

#include "Controls/DatabasePicker/SQLDatabaseGroup.h"

#include <QCoreApplication>

#include <cstdio>

MultiLevelPickerModel::MultiLevelPickerModel(const QList<SQLDatabaseItemPtr>& rootItems,
                                             const std::optional<QStringList>& identifiers,
                                             SelectionCallback onSelectionChanged, SizeCallback onSizeChanged,
                                             CloseCallback onClose)
    : m_rootItems(rootItems)
    , m_onSelectionChanged(std::move(onSelectionChanged))
    , m_onSizeChanged(std::move(onSizeChanged))
    , m_onClose(std::move(onClose))
{
    if (identifiers) {
        print(QStringLiteral("Building initial selection path for identifiers: [%1]").arg(identifiers->join(QStringLiteral(", "))));
        QList<SQLDatabaseItemPtr> level = rootItems;
        for (const QString& identifier : *identifiers) {
            QStringList levelIdentifiers;
            for (const SQLDatabaseItemPtr& item : std::as_const(level))
                levelIdentifiers.append(item->itemIdentifier());
            print(QStringLiteral("Looking for: %1 in [%2]").arg(identifier, levelIdentifiers.join(QStringLiteral(", "))));
            SQLDatabaseItemPtr found;
            for (const SQLDatabaseItemPtr& item : std::as_const(level))
                if ((found = item->itemWithIdentifier(identifier)))
                    break;
            if (!found) {
                print(QStringLiteral("Failed to find: %1").arg(identifier));
                break;
            }
            print(QStringLiteral("Found match: %1").arg(found->itemName()));
            m_selectionPath.append(found);
            level = found->children();
            if (level.isEmpty())
                break;
        }
    }
    print(QStringLiteral("Initial path: [%1]").arg(names(m_selectionPath).join(QStringLiteral(", "))));
}

void MultiLevelPickerModel::print(const QString& line)
{
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
}

QStringList MultiLevelPickerModel::names(const QList<SQLDatabaseItemPtr>& items)
{
    QStringList list;
    for (const SQLDatabaseItemPtr& item : items)
        list.append(item->itemName());
    return list;
}

SQLDatabaseItemPtr MultiLevelPickerModel::rootItem() const
{
    if (!m_selectionPath.isEmpty())
        return m_selectionPath.first();
    return m_rootItems.isEmpty() ? nullptr : m_rootItems.first();
}

int MultiLevelPickerModel::columnCount() const
{
    const auto group = std::dynamic_pointer_cast<SQLDatabaseGroup>(rootItem());
    return group ? int(group->levelTitles().size()) + 1 : 1;
}

QStringList MultiLevelPickerModel::columnTitles() const
{
    QStringList titles{QStringLiteral("Server")};
    if (const auto group = std::dynamic_pointer_cast<SQLDatabaseGroup>(rootItem()))
        titles += group->levelTitles();
    return titles;
}

QList<SQLDatabaseItemPtr> MultiLevelPickerModel::itemsOfColumn(int level) const
{
    QList<SQLDatabaseItemPtr> items;
    if (level == 0)
        items = m_rootItems;
    else if (level > 0 && m_selectionPath.size() >= level)
        items = m_selectionPath.at(level - 1)->children();
    if (level != m_focusedColumn || m_filterText.isEmpty())
        return items;
    QList<SQLDatabaseItemPtr> matching;
    for (const SQLDatabaseItemPtr& item : std::as_const(items))
        if (item->itemName().contains(m_filterText, Qt::CaseInsensitive))
            matching.append(item);
    return matching;
}

QString MultiLevelPickerModel::emptyColumnMessage(int level) const
{
    const QStringList titles = columnTitles();
    if (m_selectionPath.size() < level && level > 0)
        return QCoreApplication::translate("MultiLevelPickerView", "Select a %1 first").arg(titles.value(level - 1));
    return QCoreApplication::translate("MultiLevelPickerView", "No %1s found").arg(titles.value(level).toLower());
}

bool MultiLevelPickerModel::isInPath(const SQLDatabaseItemPtr& item) const
{
    return m_selectionPath.contains(item);
}

double MultiLevelPickerModel::calculateTotalWidth(int count)
{
    return 2 * horizontalPadding + columnWidth * count + columnLeadingPadding * (count - 1);
}

double MultiLevelPickerModel::calculateTotalHeight(int count)
{
    return count == 1 ? 300 : 255;
}

QSizeF MultiLevelPickerModel::calculateTotalSize() const
{
    const int count = columnCount();
    return QSizeF(calculateTotalWidth(count), calculateTotalHeight(count));
}

void MultiLevelPickerModel::didAppear()
{
    m_focusedColumn = 0;
    m_footerWidth = calculateTotalWidth(columnCount()) - 30;
    const QSizeF size = calculateTotalSize();
    if (m_onSizeChanged)
        m_onSizeChanged(size.width(), size.height());
}

void MultiLevelPickerModel::select(const SQLDatabaseItemPtr& item, int level)
{
    if (m_selectionPath.size() > level)
        m_selectionPath.resize(level);
    m_selectionPath.append(item);
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_selectionPath);
    m_footerWidth = calculateTotalWidth(columnCount()) - 30;
    const QSizeF size = calculateTotalSize();
    if (m_onSizeChanged)
        m_onSizeChanged(size.width(), size.height());
}

void MultiLevelPickerModel::setFocus(int level)
{
    if (level != m_focusedColumn)
        m_filterText.clear();
    m_focusedColumn = level;
}

void MultiLevelPickerModel::focusColumn(int level)
{
    if (level >= 0 && level < columnCount())
        setFocus(level);
}

void MultiLevelPickerModel::clearColumn(int level)
{
    const int countBefore = columnCount();
    if (m_selectionPath.size() > level)
        m_selectionPath.resize(level);
    if (m_onSelectionChanged)
        m_onSelectionChanged(m_selectionPath);
    setFocus(level);
    if (columnCount() == countBefore) {
        print(QStringLiteral("Column count did not change. Not going to resize."));
        return;
    }
    print(QStringLiteral("Column count changed. Going to resize."));
    m_footerWidth = calculateTotalWidth(columnCount()) - 30;
    const QSizeF size = calculateTotalSize();
    if (m_onSizeChanged)
        m_onSizeChanged(size.width(), size.height());
}

void MultiLevelPickerModel::singleClick(const SQLDatabaseItemPtr& item, int level)
{
    print(QStringLiteral("Single clicked item"));
    select(item, level);
    focusColumn(level);
}

void MultiLevelPickerModel::doubleClick(const SQLDatabaseItemPtr& item, int level)
{
    print(QStringLiteral("Double clicked item"));
    select(item, level);
    if (performClose)
        performClose();
}

void MultiLevelPickerModel::moveSelection(int delta)
{
    const QList<SQLDatabaseItemPtr> items = itemsOfColumn(m_focusedColumn);
    if (items.isEmpty())
        return;
    const qsizetype index = m_selectionPath.size() > m_focusedColumn ? items.indexOf(m_selectionPath.at(m_focusedColumn)) : -1;
    qsizetype target;
    if (index < 0)
        target = 0;
    else if (delta > 0)
        target = index + 1 < items.size() ? index + 1 : -1;
    else
        target = index >= 1 ? index - 1 : -1;
    if (target >= 0)
        select(items.at(target), m_focusedColumn);
}

void MultiLevelPickerModel::keyDown(Key key)
{
    switch (key) {
    case Key::Left:
        if (m_focusedColumn > 0)
            setFocus(m_focusedColumn - 1);
        break;
    case Key::Right:
        if (m_focusedColumn < m_selectionPath.size() && !m_selectionPath.at(m_focusedColumn)->children().isEmpty())
            setFocus(m_focusedColumn + 1);
        break;
    case Key::Down:
        moveSelection(+1);
        break;
    case Key::Up:
        moveSelection(-1);
        break;
    case Key::Return:
    case Key::Space: {
        const QList<SQLDatabaseItemPtr> items = itemsOfColumn(m_focusedColumn);
        if (!items.isEmpty()) {
            SQLDatabaseItemPtr chosen = items.first();
            for (const SQLDatabaseItemPtr& item : items)
                if (isInPath(item)) {
                    chosen = item;
                    break;
                }
            select(chosen, m_focusedColumn);
        }
        if (m_onClose)
            m_onClose();
        break;
    }
    case Key::Escape:
        if (m_onClose)
            m_onClose();
        break;
    case Key::Backspace:
        if (!m_filterText.isEmpty())
            m_filterText.chop(1);
        break;
    }
}

void MultiLevelPickerModel::typeText(const QString& text)
{
    m_filterText += text;
    // The best match is selected at once, as arrow keys do.
    const QList<SQLDatabaseItemPtr> items = itemsOfColumn(m_focusedColumn);
    if (!items.isEmpty() && !(m_selectionPath.size() > m_focusedColumn && items.contains(m_selectionPath.at(m_focusedColumn))))
        select(items.first(), m_focusedColumn);
}
