/*
 * Implements the base behaviour of the database tree's nodes: creating them by class name, saving
 * and restoring them, loading their children, and building their menus. A locked registry maps
 * class names to factories, which is how a stored tree or a copy gets back the right subclasses.
 * Children are loaded on a background queue and attached on the main thread, one load at a time
 * per node. Nodes reach the view through a weakly held delegate, which also supplies the context
 * helper that answers the menus. Nodes have to be owned by a shared pointer, as much of the code
 * calls shared_from_this.
 */
#include "QBDatabaseTreeEntry.h"

#include "MorrowDatabaseTreeStandardEntries.h"
#include "QBDatabaseTreeContextHelper.h"
#include "QBDatabaseTreeSearchScope.h"
#include "QBDatabaseTreeEntryErrorDetails.h"
#include <QBSharedOSX/Import/QBCSVImportHelper.h>
#include <QBSharedOSX/Tree/QBDatabaseTreeMenuRouting.h>

#include <MorrowCore/Autocomplete/QBAutocompleteHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Client/MorrowDatabaseClient.h>
#include <MorrowCore/Client/MorrowDatabaseNotificationHelper.h>
#include <MorrowCore/Pool/MorrowDatabaseConnectionPool.h>
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Concurrency/QBSemaphore.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBCore/Extensions/StringCaseInsensitiveEquality.h>

#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>

#include <mutex>

QBDatabaseTreeEntryProtocol::~QBDatabaseTreeEntryProtocol() = default;
QBDatabaseTreeEntryServerProtocol::~QBDatabaseTreeEntryServerProtocol() = default;
QBDatabaseTreeEntryDatbaseProtocol::~QBDatabaseTreeEntryDatbaseProtocol() = default;
QBDatabaseTreeEntryHasSQLObjectTypeProtocol::~QBDatabaseTreeEntryHasSQLObjectTypeProtocol() = default;

namespace {

// The mutex guards the factories once the registry is built. Building it needs no lock, because
// the initialisation of a function's static runs once, with other threads waiting.
struct EntryClassRegistry {
    std::mutex mutex;
    QHash<QString, QBDatabaseTreeEntry::Factory> factories;
};

EntryClassRegistry& registry()
{
    // Never freed, so entries can still be created by name while other static objects are being
    // destroyed at exit.
    static EntryClassRegistry* registry = [] {
        auto* made = new EntryClassRegistry;
        made->factories.insert(QStringLiteral("QBDatabaseTreeEntry"),
                               [] { return QBDatabaseTreeEntry::create<QBDatabaseTreeEntry>(); });
        // The standard classes are inserted straight into the new object. Going through
        // registerEntryClass would call registry() again while its static is still being
        // initialised.
        registerStandardTreeEntryClasses([made](const QString& name, QBDatabaseTreeEntry::Factory factory) {
            made->factories.insert(name, std::move(factory));
        });
        return made;
    }();
    return *registry;
}

} // namespace

QBDatabaseTreeEntry::QBDatabaseTreeEntry() = default;
// Defined here, where QBSemaphore is a complete type, because destroying the unique_ptr that holds
// one needs that.
QBDatabaseTreeEntry::~QBDatabaseTreeEntry() = default;

// A name registered twice keeps the later factory, so a standard class can be replaced under its
// own name.
void QBDatabaseTreeEntry::registerEntryClass(const QString& className, Factory factory)
{
    EntryClassRegistry& classes = registry();
    std::lock_guard lock(classes.mutex);
    classes.factories.insert(className, std::move(factory));
}

// Gives null for a name that was never registered, so callers have to test the result.
QBDatabaseTreeEntryPointer QBDatabaseTreeEntry::createEntryOfClass(const QString& className)
{
    Factory factory;
    {
        EntryClassRegistry& classes = registry();
        std::lock_guard lock(classes.mutex);
        // The factory is copied out and called after the lock is released; one that creates or
        // registers entries itself would otherwise deadlock.
        factory = classes.factories.value(className);
    }
    return factory ? factory() : nullptr;
}

// Restores a whole subtree, as the initialisation goes down through the stored children. The root
// comes back without a parent or a delegate being set here; the caller sets the delegate, which
// then reaches the children too.
QBDatabaseTreeEntryPointer QBDatabaseTreeEntry::treeEntryFromDictionaryRepresentation(const QVariantMap& dictionary,
                                                                                      const std::shared_ptr<MorrowDBC>& dbc)
{
    QBDatabaseTreeEntryPointer entry = createEntryOfClass(dictionary.value(QStringLiteral("entryClass")).toString());
    if (entry)
        entry->initWithDictionaryRepresentation(dictionary, dbc);
    return entry;
}

namespace {

// Our own small drawings, used when the icon theme has none of the kind.
QIcon drawnTreeImage(const QString& name)
{
    // The table also decides which names have a drawing at all: one that is not listed gets a null
    // icon.
    static const QHash<QString, QColor> tints = {
        {QStringLiteral("DatabaseTree-Database"), QColor(0x3c, 0x8d, 0xde)}, {QStringLiteral("DatabaseTree-Table"), QColor(0x4f, 0xa3, 0x6b)},
        {QStringLiteral("DatabaseTree-View"), QColor(0x8e, 0x6b, 0xc9)},     {QStringLiteral("DatabaseTree-Column"), QColor(0x9a, 0x9a, 0x9a)},
        {QStringLiteral("DatabaseTree-Folder"), QColor(0xd9, 0xa4, 0x41)},   {QStringLiteral("DatabaseTree-Error"), QColor(0xd9, 0x4c, 0x41)},
        {QStringLiteral("DatabaseTree-Schema"), QColor(0x5d, 0x8a, 0xa8)},   {QStringLiteral("DatabaseTree-Tree"), QColor(0x8a, 0x8a, 0x8a)},
        {QStringLiteral("DatabaseTree-Search"), QColor(0x8a, 0x8a, 0x8a)},   {QStringLiteral("DatabaseTree-Function"), QColor(0xc0, 0x6b, 0x3a)},
        {QStringLiteral("DatabaseTree-StoredProcedure"), QColor(0xc0, 0x6b, 0x3a)},
        {QStringLiteral("DatabaseTree-Server-Postgres"), QColor(0x33, 0x67, 0x91)},
        {QStringLiteral("DatabaseTree-MaterializedView"), QColor(0x6b, 0x5b, 0xb0)},
        {QStringLiteral("DatabaseTree-PK"), QColor(0xd9, 0xa4, 0x41)},       {QStringLiteral("DatabaseTree-Index"), QColor(0x3a, 0x9a, 0x9a)},
        {QStringLiteral("DatabaseTree-Trigger"), QColor(0xc9, 0x5b, 0x8a)},  {QStringLiteral("DatabaseTree-UserType"), QColor(0x6b, 0x8e, 0x23)},
        {QStringLiteral("DatabaseTree-UserEnumeration"), QColor(0x8b, 0x7d, 0x3a)},
        {QStringLiteral("DatabaseTree-UserEnumerationEntry"), QColor(0xa8, 0x9f, 0x6a)},
        {QStringLiteral("DatabaseTree-UserSequence"), QColor(0x4a, 0x7a, 0xb8)},
        {QStringLiteral("DatabaseTree-Server-MySQL"), QColor(0x2f, 0x6f, 0x95)},
        {QStringLiteral("DatabaseTree-User"), QColor(0x5d, 0x8a, 0xa8)},      {QStringLiteral("DatabaseTree-SuperUser"), QColor(0xc9, 0x5b, 0x41)},
        {QStringLiteral("DatabaseTree-Server-Oracle"), QColor(0xc7, 0x4a, 0x34)},
        {QStringLiteral("DatabaseTree-Server-Snowflake"), QColor(0x29, 0xa3, 0xd9)},
        {QStringLiteral("DatabaseTree-Server-MongoDB"), QColor(0x3f, 0x8f, 0x4a)},
        {QStringLiteral("DatabaseTree-Server-ClickHouse"), QColor(0xd9, 0xa8, 0x1e)},
        {QStringLiteral("DatabaseTree-Server-SQLite"), QColor(0x4a, 0x86, 0xb8)},
        {QStringLiteral("DatabaseTree-Server-MSSQL"), QColor(0xb0, 0x3a, 0x2e)},
        {QStringLiteral("DatabaseTree-Package"), QColor(0x8a, 0x6d, 0x3b)},
        {QStringLiteral("DatabaseTree-FK"), QColor(0x3a, 0x7a, 0xc0)},
    };
    if (!tints.contains(name))
        return QIcon();
    const QColor tint = tints.value(name);
    // The coordinates below are all laid out for this 32 by 32 square.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(tint.darker(130), 2));
    painter.setBrush(tint);
    if (name == u"DatabaseTree-Database" || name.startsWith(u"DatabaseTree-Server-")) {
        // A cylinder: the body and the bottom ellipse come first, and the lighter lid last, so
        // that it covers the body's upper edge.
        painter.drawRect(QRectF(6, 8, 20, 17));
        painter.drawEllipse(QRectF(6, 20, 20, 8));
        painter.setBrush(tint.lighter(130));
        painter.drawEllipse(QRectF(6, 4, 20, 8));
    } else if (name == u"DatabaseTree-Table" || name == u"DatabaseTree-View" || name == u"DatabaseTree-MaterializedView") {
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(4, 6, 24, 20), 2, 2);
        // The header band runs from y = 7 to 12, which is where the vertical column line starts,
        // so that line does not cut through the header.
        painter.fillRect(QRectF(5, 7, 22, 5), tint);
        painter.drawLine(QPointF(4, 18), QPointF(28, 18));
        painter.drawLine(QPointF(14, 12), QPointF(14, 26));
    } else if (name == u"DatabaseTree-PK" || name == u"DatabaseTree-FK") {
        painter.drawEllipse(QRectF(4, 9, 13, 13));
        painter.drawRect(QRectF(16, 14, 12, 4));
        painter.drawRect(QRectF(22, 18, 3, 5));
    } else if (name == u"DatabaseTree-User" || name == u"DatabaseTree-SuperUser") {
        painter.drawEllipse(QRectF(11, 4, 10, 10));
        // Qt counts these angles in sixteenths of a degree, so 180 * 16 is a half turn: the upper
        // half of the ellipse makes the shoulders.
        painter.drawChord(QRectF(5, 16, 22, 20), 0, 180 * 16);
    } else if (name == u"DatabaseTree-StoredProcedure") {
        painter.drawEllipse(QRectF(7, 7, 18, 18));
    } else if (name == u"DatabaseTree-UserEnumerationEntry") {
        painter.drawEllipse(QRectF(11, 11, 10, 10));
    } else if (name == u"DatabaseTree-Column") {
        painter.drawRoundedRect(QRectF(11, 5, 10, 22), 2, 2);
    } else if (name == u"DatabaseTree-Folder" || name == u"DatabaseTree-Schema") {
        QPainterPath path;
        path.moveTo(4, 9);
        path.lineTo(12, 9);
        path.lineTo(15, 12);
        path.lineTo(28, 12);
        path.lineTo(28, 26);
        path.lineTo(4, 26);
        path.closeSubpath();
        painter.drawPath(path);
    } else if (name == u"DatabaseTree-Error") {
        painter.drawEllipse(QRectF(5, 5, 22, 22));
        // The exclamation mark is a short line with a point under it. The round cap is what makes
        // the single point show as a dot.
        painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(16, 10), QPointF(16, 17));
        painter.drawPoint(QPointF(16, 22));
    } else if (name == u"DatabaseTree-Search") {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(tint, 3));
        painter.drawEllipse(QRectF(6, 6, 14, 14));
        painter.drawLine(QPointF(18, 18), QPointF(26, 26));
    } else if (name == u"DatabaseTree-Tree") {
        painter.setPen(QPen(tint, 3, Qt::SolidLine, Qt::RoundCap));
        // The first line starts at x = 6 and the other two at 12, so they look like children
        // indented under a parent.
        for (const int y : {8, 16, 24})
            painter.drawLine(QPointF(y == 8 ? 6 : 12, y), QPointF(26, y));
    } else {
        // Names that have a tint but no shape of their own, such as DatabaseTree-Index, are told
        // apart by colour alone.
        painter.drawRoundedRect(QRectF(7, 7, 18, 18), 4, 4);
    }
    // Painting has to end before the pixmap is copied into the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

// Looks in three places in turn: a bundled SVG, the desktop's icon theme for the few names mapped
// above, then a drawing. A name unknown to all three gives a null icon, not an error.
QIcon QBDatabaseTreeEntry::databaseTreeImageNamed(const QString& name)
{
    static const QHash<QString, QString> themeNames = {
        {QStringLiteral("DatabaseTree-Database"), QStringLiteral("network-server-database")},
        {QStringLiteral("DatabaseTree-Folder"), QStringLiteral("folder")},
        {QStringLiteral("DatabaseTree-Error"), QStringLiteral("dialog-error")},
        {QStringLiteral("DatabaseTree-Search"), QStringLiteral("edit-find")},
    };
    const QString resource = QStringLiteral(":/QBShared/Tree/%1.svg").arg(name);
    if (QFile::exists(resource))
        return QIcon(resource);
    const QString theme = themeNames.value(name);
    if (!theme.isEmpty() && QIcon::hasThemeIcon(theme))
        return QIcon::fromTheme(theme);
    // Drawings are made once; QIcon shares them.
    static QHash<QString, QIcon> drawn;
    // Pixmaps belong to the main thread; entries ask for their images there.
    if (!QBDispatch::isMainThread())
        return QIcon();
    // The hash has no lock; the main-thread test above is what keeps its use to one thread. The
    // null icon of an unknown name is stored as well, so it is not worked out again.
    auto found = drawn.find(name);
    if (found == drawn.end())
        found = drawn.insert(name, drawnTreeImage(name));
    return *found;
}

// Orders names for display. Names with fewer dots come first whatever their letters, so "users"
// stands before "app.accounts"; only names with equally many dots are compared further.
bool QBDatabaseTreeEntry::displayNameLessThan(const QString& first, const QString& second)
{
    const qsizetype firstParts = first.count(u'.');
    const qsizetype secondParts = second.count(u'.');
    if (firstParts != secondParts)
        return firstParts < secondParts;
    // Ignoring case, with runs of digits compared by value (t2 before t10),
    // whatever the locale's collation offers.
    qsizetype a = 0;
    qsizetype b = 0;
    while (a < first.size() && b < second.size()) {
        // Numbers are compared only where both names have a digit at the current position. A digit
        // against a letter falls through to the plain character comparison.
        if (first.at(a).isDigit() && second.at(b).isDigit()) {
            qsizetype aEnd = a;
            qsizetype bEnd = b;
            while (aEnd < first.size() && first.at(aEnd).isDigit())
                ++aEnd;
            while (bEnd < second.size() && second.at(bEnd).isDigit())
                ++bEnd;
            // Compare the runs without their leading zeros: longer is larger, else digit by digit.
            QStringView aRun = QStringView(first).mid(a, aEnd - a);
            QStringView bRun = QStringView(second).mid(b, bEnd - b);
            // Stops at one character, so "007" becomes "7" and "000" stays "0" instead of becoming
            // empty.
            while (aRun.size() > 1 && aRun.front() == u'0')
                aRun = aRun.mid(1);
            while (bRun.size() > 1 && bRun.front() == u'0')
                bRun = bRun.mid(1);
            // Comparing text and not converted numbers means that a very long run of digits cannot
            // overflow. For 2 against 10 the lengths 1 and 2 already decide.
            if (aRun.size() != bRun.size())
                return aRun.size() < bRun.size();
            if (const int order = aRun.compare(bRun); order != 0)
                return order < 0;
            // Equal values step over both runs whole, even if their lengths differ: for "t02" and
            // "t2" the positions become 3 and 2.
            a = aEnd;
            b = bEnd;
            continue;
        }
        const QChar x = first.at(a).toCaseFolded();
        const QChar y = second.at(b).toCaseFolded();
        if (x != y)
            return x < y;
        ++a;
        ++b;
    }
    // One name has run out, and the one with less left goes first: "tab" has 0 characters left
    // against 2 for "table". If both are used up the answer is false in either direction, as a
    // sort requires of equal names.
    return (first.size() - a) < (second.size() - b);
}

QBDatabaseTreeEntryList QBDatabaseTreeEntry::sortEntries(const QBDatabaseTreeEntryList& entries)
{
    QBDatabaseTreeEntryList sorted = entries;
    // Stable, because names can tie, such as "Users" and "users" or "t02" and "t2"; these keep the
    // order in which they came. The entries must not be null, as both are dereferenced.
    std::stable_sort(sorted.begin(), sorted.end(), [](const QBDatabaseTreeEntryPointer& a, const QBDatabaseTreeEntryPointer& b) {
        return displayNameLessThan(a->displayName(), b->displayName());
    });
    return sorted;
}

// Fills an entry that has just been created, and its children recursively. The entry must already
// be owned by a shared pointer, since it hands itself to the children as their parent.
void QBDatabaseTreeEntry::initWithDictionaryRepresentation(const QVariantMap& dictionary,
                                                           const std::shared_ptr<MorrowDBC>& dbc)
{
    // The entry takes a copy of the connection details, and each child in turn copies from this
    // entry's.
    setDbc(dbc ? dbc->copyWithZone() : nullptr);
    m_isSelected = dictionary.value(QStringLiteral("selected")).toBool();
    m_expanded = dictionary.value(QStringLiteral("expanded")).toBool();
    setDisplayName(dictionary.value(QStringLiteral("displayName")).toString());
    m_details = dictionary.value(QStringLiteral("details")).toString();
    if (dictionary.contains(QStringLiteral("searchResult")))
        m_searchResult = QBDatabaseTreeEntrySearchResult::fromDictionary(dictionary.value(QStringLiteral("searchResult")).toMap());
    // A missing list means that the children were never loaded, which differs from an empty one:
    // without a list loadChildrenAsync will load, while an empty list counts as loaded.
    if (!dictionary.contains(QStringLiteral("children"))) {
        m_children.reset();
        return;
    }
    QBDatabaseTreeEntryList children;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    for (const QVariant& value : dictionary.value(QStringLiteral("children")).toList()) {
        const QVariantMap childDictionary = value.toMap();
        QBDatabaseTreeEntryPointer child =
            createEntryOfClass(childDictionary.value(QStringLiteral("entryClass")).toString());
        // A child whose class is not registered is left out together with its subtree; its
        // siblings are still restored.
        if (!child)
            continue;
        child->initWithDictionaryRepresentation(childDictionary, m_dbc);
        child->setParent(self);
        // Set after the child has been initialised, since setDelegate also passes the delegate on
        // to the children that exist by then.
        child->setDelegate(weakDelegate());
        children.append(child);
    }
    m_children = children;
}

// The connection is not written here, which is why restoring an entry takes one as a separate
// argument. The children are written only if they were loaded, so an unread list is still unread
// after restoring.
QVariantMap QBDatabaseTreeEntry::dictionaryRepresentation() const
{
    QVariantMap dictionary{{QStringLiteral("entryClass"), className()},
                           {QStringLiteral("displayName"), displayName().isNull() ? QString(QStringLiteral("")) : displayName()},
                           {QStringLiteral("details"), details().isNull() ? QString(QStringLiteral("")) : details()},
                           {QStringLiteral("expanded"), m_expanded},
                           {QStringLiteral("selected"), m_isSelected}};
    if (m_searchResult)
        dictionary.insert(QStringLiteral("searchResult"), m_searchResult->dictionaryRepresentation());
    if (const auto& children = childTreeEntries()) {
        QVariantList list;
        quint64 index = 0;
        for (const QBDatabaseTreeEntryPointer& child : *children) {
            QVariantMap childDictionary = child->dictionaryRepresentation();
            childDictionary.insert(QStringLiteral("index"), index++);
            list.append(childDictionary);
        }
        dictionary.insert(QStringLiteral("children"), list);
    }
    return dictionary;
}

// Copies by writing the entry to a dictionary and reading it back, so the copy has the same
// registered class and includes the loaded children. It gets the delegate but no parent. The
// result is null if the class name is not registered.
QBDatabaseTreeEntryPointer QBDatabaseTreeEntry::copy() const
{
    QBDatabaseTreeEntryPointer made = createEntryOfClass(className());
    if (!made)
        return nullptr;
    made->initWithDictionaryRepresentation(dictionaryRepresentation(), dbc());
    made->setDelegate(weakDelegate());
    // The copy gets a search result object of its own, made from this one directly and not through
    // the dictionary.
    if (m_searchResult)
        made->setSearchResult(std::make_shared<QBDatabaseTreeEntrySearchResult>(*m_searchResult));
    return made;
}

// Only builds the entry and points it at this one as its parent. Putting it among the children is
// left to the caller, as loadChildrenAsync does.
QBDatabaseTreeEntryPointer QBDatabaseTreeEntry::createErrorDetailsTreeEntry(const QBError& error)
{
    auto entry = create<QBDatabaseTreeEntryErrorDetails>();
    entry->setErrorDetails(error);
    entry->setDbc(dbc());
    entry->setParent(shared_from_this());
    entry->setDelegate(weakDelegate());
    return entry;
}

// The base has nothing to load. As in loadChildrenAsync, false means that no load is under way.
bool QBDatabaseTreeEntry::loadEntriesAsync(bool)
{
    return false;
}

QBSemaphore& QBDatabaseTreeEntry::loadSemaphore()
{
    if (!m_loadSemaphore)
        m_loadSemaphore = std::make_unique<QBSemaphore>(className(), 1);
    return *m_loadSemaphore;
}

// Returns true while a load is under way, whether this call started it or an earlier one did, and
// false if the children are already there. The loader runs on a background thread, so it should
// build new entries and leave this one's children alone; parents, delegates and sorting follow on
// the main thread.
bool QBDatabaseTreeEntry::loadChildrenAsync(bool force, ChildLoader loader,
                                            std::function<QBDatabaseTreeEntryList(const QBDatabaseTreeEntryList&)> sort,
                                            LoadErrorDisplay errorDisplay)
{
    // An empty list counts as loaded too. Only force reads it again.
    if (childTreeEntries() && !force)
        return false;
    // Does not wait: a non-zero result means that another load holds the semaphore. This call's
    // loader is then dropped and the running load's result serves both callers, even if force was
    // given.
    if (loadSemaphore().wait(QBDispatchTimeNow) != 0)
        return true;
    // Set before the delegate is told, so a view that looks at the entry in that callback already
    // finds it loading.
    m_isLoadingAsync = true;
    const QBDatabaseTreeEntryPointer self = shared_from_this();
    if (auto reportTo = delegate())
        reportTo->databaseTreeEntryDidBeginLoading(self);
    // The worker holds the entry weakly, so a long query does not keep alive an entry that has
    // left the tree. The loader still runs to its end, and its result is then thrown away.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = self;
    QBDispatch::globalQueue(QBDispatch::QualityOfService::Default)->async([weakSelf, loader = std::move(loader),
                                                                           sort = std::move(sort), errorDisplay] {
        QBError error;
        QBDatabaseTreeEntryList loaded = loader(&error);
        // The hand-over does not wait: a worker never blocks on the main thread.
        fc_executeOnMainThread([weakSelf, loaded = std::move(loaded), error, sort, errorDisplay] {
            const QBDatabaseTreeEntryPointer entry = weakSelf.lock();
            // With the entry gone there are no children to set, no delegate to tell and no
            // semaphore to release.
            if (!entry)
                return;
            // value_or treats a list that was never read as empty, so a first load that fails
            // shows its error whichever display was asked for.
            const bool showError = !error.isNull() && (errorDisplay == LoadErrorDisplay::ReplaceChildren ||
                                                       entry->childTreeEntries().value_or(QBDatabaseTreeEntryList()).isEmpty());
            if (showError) {
                // The error entry becomes the only child, so whatever the loader managed to read
                // before it failed is not shown.
                entry->setChildTreeEntries(QBDatabaseTreeEntryList{entry->createErrorDetailsTreeEntry(error)});
            } else {
                for (const QBDatabaseTreeEntryPointer& child : loaded) {
                    // The loader's entries know neither their parent nor the delegate yet; both
                    // are set before the list becomes visible as this entry's children.
                    child->setParent(entry);
                    child->setDelegate(entry->weakDelegate());
                }
                // Without a sort of its own the list is ordered by display name.
                entry->setChildTreeEntries(sort ? sort(loaded) : sortEntries(loaded));
            }
            entry->m_isLoadingAsync = false;
            if (auto reportTo = entry->delegate())
                reportTo->databaseTreeEntryDidFinishLoading(entry);
            // Released last, so no second load can start before this one's children are set and
            // the delegate has been told. A new early return above this line would block all later
            // loads of the entry.
            entry->loadSemaphore().signal();
        });
    });
    return true;
}

bool QBDatabaseTreeEntry::poolExecuteQuery(const QueryBlock& block, const QString& queryIdentifier,
                                           const std::shared_ptr<MorrowDBC>& dbc, QBError* error, bool allowPooled,
                                           const std::shared_ptr<MorrowDatabaseClientDelegate>& sshDelegate)
{
    MorrowPoolRunOptions options;
    options.allowPooled = allowPooled;
    options.sshDelegate = sshDelegate;
    return MorrowDatabaseConnectionPool::executeQuery(block, queryIdentifier, dbc, error, options);
}

// Runs the block in a pooled connection and tries once more if the error calls for a reconnect.
// The block may therefore run twice, and must not leave results of the first attempt that the
// second would add to.
bool QBDatabaseTreeEntry::executeQueryBlock(const QueryBlock& block, const QString& queryIdentifier,
                                            const std::shared_ptr<MorrowDBC>& dbc, QBError* error, bool allowPooled)
{
    // Callers may pass no error, yet the retry below depends on one, so a local error takes its
    // place.
    QBError local;
    QBError* out = error ? error : &local;
    std::shared_ptr<MorrowDatabaseClientDelegate> sshDelegate;
    if (auto reportTo = delegate())
        sshDelegate = reportTo->sshDelegateForDBC(dbc);
    bool result = poolExecuteQuery(block, queryIdentifier, dbc, out, allowPooled, sshDelegate);
    // Cleared before the second attempt, so that a success does not come back with the first
    // attempt's error. The second attempt's error stands as it is: there is no third.
    if (!out->isNull() && MorrowDatabaseClient::shouldReconnectFromError(*out)) {
        *out = QBError();
        result = poolExecuteQuery(block, queryIdentifier, dbc, out, allowPooled, sshDelegate);
    }
    return result;
}

// Can be called from any thread. On the main thread the child is gone when this returns; from a
// worker the removal is only queued, and the children may still include it for a while.
void QBDatabaseTreeEntry::removeChild(const QBDatabaseTreeEntryPointer& child)
{
    if (QBDispatch::isMainThread()) {
        removeChildOnMainThread(child);
        return;
    }
    // Never waits for the main thread, which may itself be waiting on the pool.
    const std::weak_ptr<QBDatabaseTreeEntry> weakSelf = weak_from_this();
    // The child is held strongly, so it lives until the removal runs, while the parent is held
    // weakly and may be gone by then.
    fc_executeOnMainThread([weakSelf, child] {
        if (const QBDatabaseTreeEntryPointer self = weakSelf.lock())
            self->removeChildOnMainThread(child);
    });
}

void QBDatabaseTreeEntry::removeChildOnMainThread(const QBDatabaseTreeEntryPointer& child)
{
    const auto& children = childTreeEntries();
    // Also makes a repeated removal harmless: the second finds no such child, and the delegate is
    // not told again.
    if (!children || !child || !children->contains(child))
        return;
    // The delegate is told while the child is still in the list, so it can still find the child's
    // position.
    if (auto reportTo = delegate())
        reportTo->databaseTreeRemoveEntry(child, shared_from_this());
    // Read again and not taken from above, since the delegate's callback may have changed the
    // list.
    QBDatabaseTreeEntryList remaining = *childTreeEntries();
    remaining.removeAll(child);
    setChildTreeEntries(remaining);
}

// Goes down to the children first and then drops the link to the parent. The list of children
// itself is left in place.
void QBDatabaseTreeEntry::cleanup()
{
    if (const auto& children = childTreeEntries()) {
        for (const QBDatabaseTreeEntryPointer& child : *children)
            child->cleanup();
    }
    m_parent.reset();
}

// Gives the entry itself if it has no parent. Each step holds its node strongly, so the chain
// cannot vanish during the climb.
QBDatabaseTreeEntryPointer QBDatabaseTreeEntry::rootParentNode()
{
    QBDatabaseTreeEntryPointer node = shared_from_this();
    while (QBDatabaseTreeEntryPointer up = node->parent())
        node = up;
    return node;
}

std::weak_ptr<QBDatabaseTreeEntryProtocol> QBDatabaseTreeEntry::weakDelegate() const
{
    // A worker may ask for the delegate while the main thread sets it, so both go through the
    // mutex. What is returned is a weak copy, and each caller has to lock it and test the result.
    std::lock_guard lock(m_delegateMutex);
    return m_delegate;
}

void QBDatabaseTreeEntry::setDelegate(const std::weak_ptr<QBDatabaseTreeEntryProtocol>& delegate)
{
    {
        // The lock covers just this entry's own field and is released before the walk, so no two
        // entries' mutexes are held at once.
        std::lock_guard lock(m_delegateMutex);
        m_delegate = delegate;
    }
    if (const auto& children = childTreeEntries()) {
        for (const QBDatabaseTreeEntryPointer& child : *children)
            child->setDelegate(delegate);
    }
}

void QBDatabaseTreeEntry::setDelegate(const std::weak_ptr<QBDatabaseTreeEntryProtocol>& delegate, bool recursivly)
{
    setDelegate(delegate);
    if (recursivly) {
        if (const auto& children = childTreeEntries()) {
            for (const QBDatabaseTreeEntryPointer& child : *children)
                child->setDelegate(delegate, true);
        }
    }
}

void QBDatabaseTreeEntry::setIsSelected(bool selected, bool recursivly)
{
    m_isSelected = selected;
    if (!recursivly)
        return;
    // Reaches only children that are loaded; a list still unread is not loaded for this.
    if (const auto& children = childTreeEntries()) {
        for (const QBDatabaseTreeEntryPointer& child : *children)
            child->setIsSelected(selected, true);
    }
}

// Offers the notification to this entry and then to its loaded descendants, whether or not this
// entry acted on it. The interfaces an entry implements decide what it answers: additions go to
// those that can add objects, removals to those that stand for an SQL object.
void QBDatabaseTreeEntry::recursivlyProcessNotification(const QBNotification& notification)
{
    if (notification.name == MorrowDatabaseNotificationHelper::objectAddedNotificationName()
        && dynamic_cast<MorrowDatabaseTreeEntryAddsObjectProtocol*>(this)) {
        handleAddObjectNotification(notification);
    } else if (notification.name == MorrowDatabaseNotificationHelper::objectRemovedNotificationName()
               && dynamic_cast<QBDatabaseTreeEntryHasSQLObjectTypeProtocol*>(this)) {
        handleRemoveObjectNotification(notification);
    }
    // The children as they stood before: a removal below does not disturb the walk.
    const QBDatabaseTreeEntryList children = childTreeEntries().value_or(QBDatabaseTreeEntryList());
    for (const QBDatabaseTreeEntryPointer& child : children)
        child->recursivlyProcessNotification(notification);
}

namespace {

// Whether an object made or dropped on the details is one of the entry's:
// the same details, or (details without a password never compare equal)
// the same saved connection, server, account and database.
bool treeEntryNotificationConcerns(const MorrowDBC& object, const MorrowDBC& mine)
{
    if (object.isEqualToDatabaseConnectionDetails(mine))
        return true;
    // Two empty ids would compare equal, so an empty one is ruled out first. A database missing on
    // either side counts as a match: "shop" agrees with "shop" and with an empty name, but not
    // with "crm".
    return !object.connectionId().isEmpty() && object.connectionId() == mine.connectionId()
           && object.passwordAudience() == mine.passwordAudience()
           && (object.database() == mine.database() || object.database().isEmpty() || mine.database().isEmpty());
}

} // namespace

// Adds a newly made object to this entry's list if the notification comes from the same connection
// and the entry can add objects.
void QBDatabaseTreeEntry::handleAddObjectNotification(const QBNotification& notification)
{
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    auto* adds = dynamic_cast<MorrowDatabaseTreeEntryAddsObjectProtocol*>(this);
    if (!object || !adds || !object->dbc() || !m_dbc || !treeEntryNotificationConcerns(*object->dbc(), *m_dbc))
        return;
    // A list not read yet reads the new object with all the others when it
    // opens: one added now would stand for the whole list.
    if (!childTreeEntries())
        return;
    bool alreadyExists = false;
    // addObject decides whether the object belongs in this list; the delegate hears of it only if
    // an entry comes back.
    if (QBDatabaseTreeEntryPointer added = adds->addObject(object->objectPath(), qint32(object->objectType()), &alreadyExists)) {
        if (auto reportTo = delegate())
            reportTo->databaseTreeAddEntry(added, shared_from_this());
    }
}

// Removes this entry from its parent if the dropped object is the one it stands for. Connection,
// object type and path all have to agree.
void QBDatabaseTreeEntry::handleRemoveObjectNotification(const QBNotification& notification)
{
    const auto object = MorrowDatabaseNotificationHelper::fromNotificationObject(notification.object);
    auto* typed = dynamic_cast<QBDatabaseTreeEntryHasSQLObjectTypeProtocol*>(this);
    if (!object || !typed || !object->dbc() || !m_dbc || !treeEntryNotificationConcerns(*object->dbc(), *m_dbc))
        return;
    // Kinds of objects can share a name, so the path alone is not enough: dropping an index must
    // not take away a table called the same.
    if (typed->SQLObjectType() != qint32(object->objectType()))
        return;
    const QStringList path = typed->SQLObjectPath();
    bool remove = QBIsStringArrayEqual(path, object->objectPath());
    // A drop without a schema names the object alone, while the entry's path includes the schema.
    // With "public" among the default schemas, a dropped "users" matches the entry "public",
    // "users", but not one under "archive".
    if (!remove && object->objectPath().size() == 1) {
        for (const QString& schema : m_dbc->defaultSchemas()) {
            if (QBIsStringArrayEqual(path, QStringList{schema, object->objectPath().first()})) {
                remove = true;
                break;
            }
        }
    }
    if (!remove)
        return;
    // When the notification comes through the parent's walk, the walk's copied list still holds
    // this entry, so the use of m_dbc after the removal remains valid.
    if (QBDatabaseTreeEntryPointer up = parent())
        up->removeChild(shared_from_this());
    // The suggestions are asked for anew, so that the dropped object does not linger in them. This
    // happens even if the entry had no parent to be removed from.
    if (const std::shared_ptr<QBAutocompleteHelper> helper = m_dbc->sharedAutocompleteHelper())
        helper->debounceRequestEntriesForDBC(m_dbc);
}

// A double click opens or closes an entry that can have children; on the others this does nothing.
void QBDatabaseTreeEntry::onDoubleClicked()
{
    if (!canHaveChildren())
        return;
    if (auto reportTo = delegate())
        reportTo->toggleTreeNodeExpanded(shared_from_this());
}

void QBDatabaseTreeEntry::cmdDown()
{
    QApplication::beep();
}

void QBDatabaseTreeEntry::cmdRight()
{
    QApplication::beep();
}

void QBDatabaseTreeEntry::copyToClipboard()
{
    QApplication::beep();
}

// Builds the whole menu just to see whether it has items, then discards it. An override of menu()
// should therefore have no lasting effect. The menu has no parent here, so the unique_ptr is what
// frees it.
bool QBDatabaseTreeEntry::hasMenu()
{
    std::unique_ptr<QMenu> made(menu(nullptr));
    return made && !made->actions().isEmpty();
}

// Null stands for "no menu", and hasMenu accepts it as such.
QMenu* QBDatabaseTreeEntry::menu(QWidget*)
{
    return nullptr;
}

std::shared_ptr<QBDatabaseTreeSearchScope> QBDatabaseTreeEntry::searchScope()
{
    return nullptr;
}

// Asks the delegate for the helper on first need and remembers it. If none was given, the next
// call asks again, so an entry used before its delegate is set recovers later. The result may be
// null.
QObject* QBDatabaseTreeEntry::contextHelper()
{
    if (m_internalContextHelper)
        return m_internalContextHelper;
    if (!m_dbc) {
        QBLog(QStringLiteral("ContextHelper called before database connection details were set."));
        return nullptr;
    }
    if (auto reportTo = delegate())
        m_internalContextHelper = reportTo->databaseTreeContextHelperForEntry(shared_from_this());
    return m_internalContextHelper;
}

// False tells the caller that nothing was opened: there was no helper, or it was of another class,
// for which qobject_cast gives null.
bool QBDatabaseTreeEntry::alterTableInDesigner()
{
    auto* helper = qobject_cast<QBDatabaseTreeContextHelper*>(contextHelper());
    if (!helper)
        return false;
    helper->alterTable(QVariant::fromValue(shared_from_this()));
    return true;
}

// Connects nothing: the item carries the action's name, its data and perhaps its target as
// properties, to be read by whoever runs the menu. If withTarget is set but there is no helper,
// the property is simply left out.
QAction* QBDatabaseTreeEntry::makeResponderChainMenuItem(const QString& title, const QByteArray& action,
                                                         const QVariant& representedObject, QObject* parent, bool withTarget)
{
    auto* item = new QAction(title, parent);
    item->setProperty("action", action);
    item->setData(representedObject);
    if (withTarget) {
        if (QObject* target = contextHelper())
            item->setProperty("target", QVariant::fromValue(target));
    }
    return item;
}

// The path travels as the item's data, which exportTableAsCSV and exportTableAsJSON read back with
// toStringList. The actions have the menu as their parent and are deleted with it.
QMenu* QBDatabaseTreeEntry::makeTableExportMenu(const QStringList& tablePath, QWidget* parent)
{
    auto* menu = new QMenu(QStringLiteral("Export"), parent);
    for (const MorrowTableExport::Format format : MorrowTableExport::formats())
        menu->addAction(makeMenuItem(MorrowTableExport::menuTitle(format), QBDatabaseTreeContextHelper::exportHandler(format),
                                     QVariant(tablePath), menu));
    return menu;
}

// Stores the call in the item's "handler" property and does not connect it to the triggered
// signal, so the menu's owner has to read the property and call it with the sender.
QAction* QBDatabaseTreeEntry::makeHandlerMenuItem(const QString& title, const QVariant& representedObject, QObject* parent,
                                                  QObject* helper, std::function<void(QObject* helper, const QVariant& sender)> call)
{
    auto* item = new QAction(title, parent);
    item->setData(representedObject);
    // Without the helper the item answers nothing: a menu that disables its
    // unanswered items disables it.
    if (!helper) {
        item->setProperty("handler", QVariant::fromValue(QBDatabaseTreeMenuHandler{}));
        return item;
    }
    // A menu outliving its helper calls nothing.
    const QPointer<QObject> weakHelper(helper);
    // The weak pointer is tested when the item is chosen and not when it is made, as the helper
    // can go in between.
    item->setProperty("handler", QVariant::fromValue(QBDatabaseTreeMenuHandler{[weakHelper, call = std::move(call)](const QVariant& sender) {
                          if (weakHelper)
                              call(weakHelper.data(), sender);
                      }}));
    return item;
}

// The item is always made, and only hidden for a search result, so callers can add it without
// testing for null.
QAction* QBDatabaseTreeEntry::refreshMenuItem(QObject* parent)
{
    QAction* item = makeMenuItem(QStringLiteral("Refresh"), &QBDatabaseTreeContextHelper::refreshDatabaseTreeItem, QVariant::fromValue(shared_from_this()), parent);
    item->setVisible(!m_isSearchResult);
    return item;
}

// Marks the item with a property and returns the same item, so the call can be wrapped around the
// one that makes it.
QAction* QBDatabaseTreeEntry::withoutServer(QAction* item)
{
    item->setProperty(withoutServerProperty, true);
    return item;
}

QAction* QBDatabaseTreeEntry::connectMenuItem(QObject* parent)
{
    return withoutServer(makeMenuItem(QStringLiteral("Connect..."), &QBDatabaseTreeContextHelper::openConnectionDialog, QVariant(), parent));
}

QAction* QBDatabaseTreeEntry::disconnectMenuItem(QObject* parent)
{
    return withoutServer(makeMenuItem(QStringLiteral("Disconnect"), &QBDatabaseTreeContextHelper::disconnectFromServer,
                                      QVariant::fromValue(shared_from_this()), parent));
}

QAction* QBDatabaseTreeEntry::closeConnectionsMenuItem(QObject* parent)
{
    return withoutServer(makeMenuItem(QStringLiteral("Close open connections"), &QBDatabaseTreeContextHelper::closeOpenConnections,
                                      QVariant::fromValue(shared_from_this()), parent));
}

QAction* QBDatabaseTreeEntry::newQueryMenuItem(QObject* parent)
{
    return makeMenuItem(QStringLiteral("New query"), &QBDatabaseTreeContextHelper::addQueryTab, QString(QStringLiteral("")), parent);
}

// Offers the formats listed for the tree, and SQL after them. The import handlers ignore the entry
// passed here as data and work on the selected one, so the menu has to be opened for the selected
// entry.
QMenu* QBDatabaseTreeEntry::importMenuItem(QWidget* parent)
{
    auto* submenu = new QMenu(QObject::tr("Import"), parent);
    const QVariant self = QVariant::fromValue(shared_from_this());
    // importHandler gives null for a format it does not handle, so a format added to this list
    // needs a case there as well.
    for (const QBCSVImportHelper::Format format : QBCSVImportHelper::formats(QBCSVImportHelper::Menu::ServerTree))
        submenu->addAction(makeMenuItem(QStringLiteral("From %1...").arg(QBCSVImportHelper::formatName(format)),
                                        QBDatabaseTreeContextHelper::importHandler(format), self, submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("From SQL..."), &QBDatabaseTreeContextHelper::importFromSQL, self, submenu));
    return submenu;
}

// The three items share one query loader. The query window also needs a tab title, so it gets a
// model that wraps the loader, while the file and clipboard items get the loader itself. Each
// handler depends on finding exactly that type in the item's data.
QMenu* QBDatabaseTreeEntry::createScriptToOptionsMenu(const QString& title, const QString& tabTitle,
                                                      const std::shared_ptr<QBQueryLoader>& queryLoader, QWidget* parent)
{
    auto* submenu = new QMenu(title, parent);
    auto model = std::make_shared<QBDatabaseTreeNewTableQueryLoaderModel>();
    model->queryLoader = queryLoader;
    model->tabTitle = tabTitle;
    submenu->addAction(makeMenuItem(QStringLiteral("New query window"), &QBDatabaseTreeContextHelper::addQueryTabWithQueryLoader,
                                    QVariant::fromValue(model), submenu));
    submenu->addSeparator();
    submenu->addAction(makeMenuItem(QStringLiteral("File"), &QBDatabaseTreeContextHelper::exportQueryToFileWithQueryLoader,
                                    QVariant::fromValue(queryLoader), submenu));
    submenu->addAction(makeMenuItem(QStringLiteral("Clipboard"), &QBDatabaseTreeContextHelper::exportQueryToClipboardWithQueryLoader,
                                    QVariant::fromValue(queryLoader), submenu));
    return submenu;
}
