/*
 * Compares the schemas of two SQLite databases in a sheet and shows both scripts, a merged text
 * and a list of the objects that differ. compareWithDocument sets both connections and opens the
 * sheet; its first show attaches the highlighters and starts the comparison in the background.
 * compareFinished then stores the result, fills the views and colours the differences, which are
 * coloured again when a highlighter reports that it is done. Two ways of counting meet here: the
 * diff counts script characters, where a line may end in "\r\n", while the views count one
 * character per line break. The stored highlight lists are already in displayed positions, but the
 * diff entries stay in script positions and must be converted before use.
 */
#include "Conversion/CompareDatabaseWindowController.h"

#include "Document/SQLiteDocument.h"

#include <MorrowCore/Highlighting/QBHighlightWordCacheHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableColumn.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>
#include <QBSharedOSX/Editor/QBHighlightableTextView.h>

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTextBlock>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Prefers the actual URL and falls back to the database URL when the first is not valid. A null
// connection gives an empty name.
QString fileNameOf(const CompareDatabaseWindowController::Dbc& dbc)
{
    if (!dbc)
        return QString();
    const QUrl url = dbc->actualURL().isValid() ? dbc->actualURL() : dbc->databaseURL();
    return QFileInfo(url.toLocalFile()).fileName();
}

QString kindText(SQLiteSchemaComparison::ObjectDifference::Kind kind)
{
    switch (kind) {
    case SQLiteSchemaComparison::ObjectDifference::Added:
        return QStringLiteral("Added");
    case SQLiteSchemaComparison::ObjectDifference::Removed:
        return QStringLiteral("Removed");
    // Changed leaves the switch and shares the final return, which also gives a result for a value
    // outside the enumeration.
    case SQLiteSchemaComparison::ObjectDifference::Changed:
        break;
    }
    return QStringLiteral("Changed");
}

// Where a position of one side's text lies in the merged text.
qint64 mergedOffset(const QList<MorrowDiffEntry>& entries, qint64 sidePosition, bool left)
{
    // Entries of the other side add to the merged length but not to this side's. With Equal "abc",
    // Delete "xy", Insert "Z", Equal "d", position 3 on the right is the "Z": the first entry
    // brings both counts to 3, the deletion raises merged to 5, and the insertion returns 5, its
    // place in "abcxyZd".
    const MorrowDiffEntry::Operation own = left ? MorrowDiffEntry::Delete : MorrowDiffEntry::Insert;
    qint64 side = 0;
    qint64 merged = 0;
    for (const MorrowDiffEntry& entry : entries) {
        const qint64 length = entry.text.size();
        if (entry.operation == MorrowDiffEntry::Equal || entry.operation == own) {
            // The strict comparison sends a position at the end of an entry on to the next entry
            // of this side, past any text of the other side between them. In the same example,
            // left position 5 is the "d" and gives 6, not 5.
            if (sidePosition < side + length)
                return merged + (sidePosition - side);
            side += length;
        }
        merged += length;
    }
    // A position at or past the end of the side's text lands at the end of the merged text.
    return merged;
}

// A negative position means that the statement was not found, and the view then stays where it is.
void scrollToPosition(QBHighlightableTextView* view, qint64 position)
{
    if (!view || position < 0)
        return;
    QTextCursor cursor(view->document());
    // characterCount includes the document's closing paragraph separator, so the last position a
    // cursor can take is one less.
    cursor.setPosition(int(std::min<qint64>(position, view->document()->characterCount() - 1)));
    view->setTextCursor(cursor);
    // The statement's first line at the top, not wherever the cursor lands.
    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    // Coming from the very bottom, the view has to scroll upwards and stops as soon as the
    // cursor's line appears at the top. A statement on the last page is already visible, so the
    // view stays at the bottom.
    view->ensureCursorVisible();
}

} // namespace

CompareDatabaseWindowController::CompareDatabaseWindowController(QWidget* parent)
    : QBWindowController(parent), m_merged(true)
{
    setWindowTitle(QStringLiteral("Compare Databases"));
    buildInterface();
}

CompareDatabaseWindowController::~CompareDatabaseWindowController()
{
    // The highlighters call back into this controller: they go first.
    for (const auto& highlighter : {m_leftHighlighter, m_rightHighlighter, m_mergedHighlighter}) {
        if (highlighter) {
            highlighter->setDelegate(nullptr);
            highlighter->setSqlDelegate(nullptr);
        }
    }
    // The views are deleted here, while this controller's members still exist. Left to the parent
    // widget, they would go only after the highlighter pointers had been destroyed.
    delete m_leftTextView;
    delete m_rightTextView;
    delete m_mergedTextView;
}

SQLiteDocument* CompareDatabaseWindowController::sqlDocument() const
{
    return m_sqlDocument;
}

void CompareDatabaseWindowController::setSqlDocument(SQLiteDocument* document)
{
    m_sqlDocument = document;
}

// shownHighlights recognises a deletion by this exact colour, so it must stay different from
// addColor.
QColor CompareDatabaseWindowController::deleteColor()
{
    static const QColor color = QColor::fromRgbF(1, 0, 0, 0.5);
    return color;
}

QColor CompareDatabaseWindowController::addColor()
{
    static const QColor color = QColor::fromRgbF(0, 1, 0, 0.5);
    return color;
}

// The callback gets the new controller, or null when the user chose nothing or the document went
// away while the panel was open. A null document returns at once without calling it.
void CompareDatabaseWindowController::beginCompareForDocument(
    SQLiteDocument* document, std::function<void(CompareDatabaseWindowController*)> shown)
{
    if (!document)
        return;
    QBOpenPanelOptions options;
    options.title = QStringLiteral("Choose an SQLite Database to compare with.");
    options.canChooseFiles = true;
    options.canChooseDirectories = false;
    options.allowsMultipleSelection = false;
    options.canCreateDirectories = true;
    // The panel can outlast the document, so the callback holds only a guarded pointer.
    const QPointer<SQLiteDocument> weakDocument(document);
    QBDialogProvider::shared().beginOpenPanel(
        document->windowForSheet(), options, [weakDocument, shown](const QStringList& paths) {
            if (paths.isEmpty() || !weakDocument) {
                if (shown)
                    shown(nullptr);
                return;
            }
            auto* controller = compareWithDocument(
                weakDocument, SQLiteSchemaComparison::detailsForComparedFile(QUrl::fromLocalFile(paths.first())));
            if (shown)
                shown(controller);
        });
}

// Returns null without a document or target. Otherwise the returned window deletes itself when
// closed, so a caller must not keep the plain pointer beyond that.
CompareDatabaseWindowController* CompareDatabaseWindowController::compareWithDocument(SQLiteDocument* document,
                                                                                      const Dbc& target)
{
    if (!document || !target)
        return nullptr;
    // The other file is read in place, never through a working copy, and never written.
    const QUrl url = target->databaseURL();
    // A target already marked read-only is used as it is; any other is replaced by new details
    // made from its URL.
    const Dbc readOnly = target->readOnly() != 0 ? target : SQLiteSchemaComparison::detailsForComparedFile(url);
    auto* controller = new CompareDatabaseWindowController();
    controller->setAttribute(Qt::WA_DeleteOnClose);
    controller->setSqlDocument(document);
    // Both connections must be set before the sheet begins: the first show starts the comparison
    // with them, and it runs only once.
    controller->setSourceDBC(document->dbcSQLite());
    controller->setTargetDBC(readOnly);
    controller->resize(1100, 760);
    controller->beginSheetModalForWindow(document->windowForSheet(), [](int) {});
    return controller;
}

void CompareDatabaseWindowController::buildInterface()
{
    auto* title = new QLabel(QStringLiteral("Schema comparison"), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.15);
    title->setFont(bold);
    m_statusLabel = new QLabel(QStringLiteral("Comparing…"), this);
    m_statusLabel->setObjectName(QStringLiteral("statusLabel"));
    auto* header = new QHBoxLayout();
    header->addWidget(title);
    header->addSpacing(12);
    header->addWidget(m_statusLabel, 1);

    m_differencesView = new QTreeWidget(this);
    m_differencesView->setObjectName(QStringLiteral("differencesView"));
    m_differencesView->setColumnCount(3);
    m_differencesView->setHeaderLabels({QStringLiteral("Change"), QStringLiteral("Type"), QStringLiteral("Name")});
    m_differencesView->setRootIsDecorated(false);
    m_differencesView->setUniformRowHeights(true);
    m_differencesView->setAlternatingRowColors(true);
    m_differencesView->header()->setStretchLastSection(true);
    // The row number serves as the index into m_differences. This holds because fillDifferences
    // adds the rows in list order and the tree is not sorted, so turning sorting on would need
    // another link between the two. The item is null when no row is current, as after clearing the
    // list.
    connect(m_differencesView, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item)
            showDifference(m_differencesView->indexOfTopLevelItem(item));
    });

    const auto makeView = [this](const QString& name) {
        auto* view = new QBHighlightableTextView(this);
        view->setObjectName(name);
        view->setReadOnly(true);
        view->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        // Without a current theme the view keeps its default font and palette.
        if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
            view->setFont(theme->font());
            QPalette palette = view->palette();
            palette.setColor(QPalette::Base, theme->backgroundColor());
            palette.setColor(QPalette::Text, theme->plainTextColor());
            view->setPalette(palette);
        }
        return view;
    };
    m_leftTextView = makeView(QStringLiteral("leftTextView"));
    m_rightTextView = makeView(QStringLiteral("rightTextView"));
    m_mergedTextView = makeView(QStringLiteral("mergedTextView"));

    const auto titled = [this](QLabel* label, QWidget* view) {
        auto* box = new QWidget(this);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(4);
        layout->addWidget(label);
        layout->addWidget(view, 1);
        return box;
    };
    m_leftTitle = new QLabel(QStringLiteral("This database"), this);
    m_rightTitle = new QLabel(QStringLiteral("Compared with"), this);
    auto* sides = new QSplitter(Qt::Horizontal, this);
    sides->addWidget(titled(m_leftTitle, m_leftTextView));
    sides->addWidget(titled(m_rightTitle, m_rightTextView));
    sides->setChildrenCollapsible(false);

    auto* mergedTitle = new QLabel(QStringLiteral("Merged (red: only in this database, green: only in the other file)"), this);
    auto* parts = new QSplitter(Qt::Vertical, this);
    parts->addWidget(m_differencesView);
    parts->addWidget(sides);
    parts->addWidget(titled(mergedTitle, m_mergedTextView));
    parts->setChildrenCollapsible(false);
    // Extra height is shared 1:3:3, so the two text areas grow three times as fast as the list.
    parts->setStretchFactor(0, 1);
    parts->setStretchFactor(1, 3);
    parts->setStretchFactor(2, 3);

    m_okButton = new QPushButton(QStringLiteral("OK"), this);
    m_okButton->setDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &CompareDatabaseWindowController::onOK);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    buttons->addWidget(m_okButton);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addWidget(parts, 1);
    layout->addLayout(buttons);
    resize(1100, 760);
}

// A window can be shown more than once; windowDidLoad lets only the first time through.
void CompareDatabaseWindowController::showEvent(QShowEvent* event)
{
    QBWindowController::showEvent(event);
    windowDidLoad();
}

void CompareDatabaseWindowController::windowDidLoad()
{
    if (m_loaded)
        return;
    m_loaded = true;
    m_leftTitle->setText(QStringLiteral("This database: %1").arg(fileNameOf(m_sourceDBC)));
    m_rightTitle->setText(QStringLiteral("Compared with: %1").arg(fileNameOf(m_targetDBC)));

    // The preference is read once, so a later change does not reach a window that is already open.
    const bool enabled = MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting();
    // The highlighters are attached while the views are still empty, so that the texts set in
    // compareFinished pass through them.
    const auto attach = [this, enabled](QBHighlightableTextView* view) {
        auto highlighter = std::make_shared<SQLHighlighter>(view->document());
        highlighter->setDelegate(this);
        highlighter->setSqlDelegate(this);
        highlighter->setEnabled(enabled);
        view->setSyntaxHighlighter(highlighter);
        return highlighter;
    };
    m_leftHighlighter = attach(m_leftTextView);
    m_rightHighlighter = attach(m_rightTextView);
    m_mergedHighlighter = attach(m_mergedTextView);

    // The result may arrive after the sheet has been closed and deleted; the guarded pointer then
    // drops it.
    const QPointer<CompareDatabaseWindowController> self(this);
    SQLiteSchemaComparison::compareInBackground(m_sourceDBC, m_targetDBC,
                                                [self](SQLiteSchemaComparison::Result result) {
                                                    if (self)
                                                        self->compareFinished(std::move(result));
                                                });
}

// Order matters: the highlight lists and m_finished are set before the texts, because a
// highlighter that finishes calls back into highlighterFinishedHighlighting, which needs both.
void CompareDatabaseWindowController::compareFinished(SQLiteSchemaComparison::Result result)
{
    m_failure = result.error.isNull() ? QString() : result.error.localizedDescription();
    m_diffArray = result.diffArray;
    m_differences = result.objects;
    m_mergedHighlights = displayHighlights(result.mergedText, result.mergedHighlights);
    m_leftHighlights = displayHighlights(result.sourceScript, result.leftHighlights);
    m_rightHighlights = displayHighlights(result.targetScript, result.rightHighlights);
    m_finished = true;
    // Setting the texts starts the highlighters, which colour the differences when they finish.
    m_mergedTextView->setPlainText(displayText(result.mergedText));
    m_leftTextView->setPlainText(displayText(result.sourceScript));
    m_rightTextView->setPlainText(displayText(result.targetScript));
    // Colouring off still shows the differences.
    highlightMerged();
    highlightSides();
    // Runs after m_finished and m_failure are set, since the status line is chosen from them.
    fillDifferences();
    Q_EMIT comparisonFinished();
}

// Only the pair is shortened; a lone "\r" stays. displayHighlights counts by the same rule, and
// the two must change together or the colours shift against the text.
QString CompareDatabaseWindowController::displayText(const QString& script)
{
    QString text = script;
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QList<SQLiteSchemaComparison::Highlight> CompareDatabaseWindowController::displayHighlights(
    const QString& script, const QList<SQLiteSchemaComparison::Highlight>& highlights)
{
    // pairsBefore[p]: the "\r\n" pairs whose "\n" lies before position p.
    QList<qint64> pairsBefore(script.size() + 1, 0);
    // For the script "a\r\nb" the counts are 0, 0, 0, 1, 1, so the "b" at 3 moves to 2. The extra
    // element at the end lets a highlight's end position equal the script's size.
    for (qsizetype p = 1; p <= script.size(); ++p) {
        const bool pairEnds = p >= 2 && script.at(p - 1) == u'\n' && script.at(p - 2) == u'\r';
        pairsBefore[p] = pairsBefore[p - 1] + (pairEnds ? 1 : 0);
    }
    const auto moved = [&](qint64 position) {
        // Clamping keeps the lookup inside the list when a highlight reaches beyond the script.
        position = std::clamp<qint64>(position, 0, script.size());
        return position - pairsBefore.at(position);
    };
    QList<SQLiteSchemaComparison::Highlight> shown;
    for (const SQLiteSchemaComparison::Highlight& highlight : highlights) {
        const qint64 from = moved(highlight.location);
        const qint64 to = moved(highlight.location + highlight.length);
        // A highlight that covers only the "\n" of a pair has no displayed length and is dropped.
        // In "a\r\nb", one at 1 with length 3 becomes 1 with length 2.
        if (to > from)
            shown.append({from, to - from, highlight.operation});
    }
    return shown;
}

void CompareDatabaseWindowController::fillDifferences()
{
    m_differencesView->clear();
    for (const SQLiteSchemaComparison::ObjectDifference& difference : m_differences) {
        // The constructor appends the item to the tree, which keeps row numbers equal to the
        // indexes showDifference expects.
        auto* item = new QTreeWidgetItem(m_differencesView, {kindText(difference.kind), difference.type, difference.name});
        QColor marker = difference.kind == SQLiteSchemaComparison::ObjectDifference::Added     ? addColor()
                        : difference.kind == SQLiteSchemaComparison::ObjectDifference::Removed ? deleteColor()
                                                                                             : QColor(255, 170, 0, 128);
        item->setBackground(0, marker);
    }
    // The name column is left out because the header stretches the last section.
    for (int column = 0; column < 2; ++column)
        m_differencesView->resizeColumnToContents(column);
    // The tests run from strongest to weakest: a failed comparison may also have an empty list,
    // and must show its error rather than say that the schemas are the same.
    if (!m_finished)
        m_statusLabel->setText(QStringLiteral("Comparing…"));
    else if (!m_failure.isEmpty())
        m_statusLabel->setText(m_failure);
    else if (m_differences.isEmpty())
        m_statusLabel->setText(QStringLiteral("The schemas are the same."));
    else if (m_differences.size() == 1)
        m_statusLabel->setText(QStringLiteral("1 table or view differs."));
    else
        m_statusLabel->setText(QStringLiteral("%1 tables or views differ.").arg(m_differences.size()));
}

// Finds the object by searching the displayed scripts for its SQL and scrolls each view to the
// first match. An object that exists on one side only has no SQL on the other, so its position
// there is -1 and that view does not move.
void CompareDatabaseWindowController::showDifference(int index)
{
    if (index < 0 || index >= m_differences.size())
        return;
    const SQLiteSchemaComparison::ObjectDifference& difference = m_differences.at(index);
    const QString left = m_leftTextView->toPlainText();
    const QString right = m_rightTextView->toPlainText();
    const qint64 leftAt = difference.sourceSQL.isEmpty() ? -1 : left.indexOf(displayText(difference.sourceSQL));
    const qint64 rightAt = difference.targetSQL.isEmpty() ? -1 : right.indexOf(displayText(difference.targetSQL));
    scrollToPosition(m_leftTextView, leftAt);
    scrollToPosition(m_rightTextView, rightAt);
    // The diff counts in script characters, the views in displayed ones.
    const QString merged = MorrowTextDiff::mergedText(m_diffArray);
    const auto toScript = [](const QString& script, qint64 shownAt) {
        qint64 pairs = 0;
        // i - pairs is the displayed position of script index i. For "a\r\nb" and displayed
        // position 2, the pair is counted once and the result is 3, the "b".
        for (qsizetype i = 0; i + 1 < script.size() && i - pairs < shownAt; ++i)
            if (script.at(i) == u'\r' && script.at(i + 1) == u'\n')
                ++pairs, ++i;
        return shownAt + pairs;
    };
    // The left side decides when it has a match; the right one is used otherwise, as for an object
    // found only in the other file.
    qint64 mergedAt = -1;
    if (leftAt >= 0)
        mergedAt = mergedOffset(m_diffArray, toScript(MorrowTextDiff::firstText(m_diffArray), leftAt), true);
    else if (rightAt >= 0)
        mergedAt = mergedOffset(m_diffArray, toScript(MorrowTextDiff::secondText(m_diffArray), rightAt), false);
    if (mergedAt >= 0) {
        // A highlight one character long is passed through displayHighlights just to convert the
        // position. The list comes back empty when that character has no displayed length, as at
        // the end of the text, and the unconverted position is used instead.
        const QList<SQLiteSchemaComparison::Highlight> at = displayHighlights(merged, {{mergedAt, 1, MorrowDiffEntry::Equal}});
        scrollToPosition(m_mergedTextView, at.isEmpty() ? mergedAt : at.first().location);
    }
}

void CompareDatabaseWindowController::onOK()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

void CompareDatabaseWindowController::highlighterFinishedHighlighting(QBSyntaxHighlighter* highlighter, QBRange)
{
    // Highlighters may finish before the comparison does, when there is nothing to colour yet.
    if (!m_finished)
        return;
    // The left highlighter triggers nothing by itself. Both sides are coloured when the right one
    // finishes, whose text compareFinished sets last.
    if (highlighter == m_mergedHighlighter.get()) {
        highlightMerged();
    } else if (highlighter == m_rightHighlighter.get()) {
        highlightSides();
        QBLog(QStringLiteral("Highlighter finished"));
    }
}

void CompareDatabaseWindowController::highlightMerged()
{
    applyHighlights(m_mergedTextView, m_mergedHighlights);
}

void CompareDatabaseWindowController::highlightSides()
{
    // The comparison leaves both lists empty when the right text is.
    applyHighlights(m_leftTextView, m_leftHighlights);
    applyHighlights(m_rightTextView, m_rightHighlights);
}

// Expects displayed positions. The new selections replace the view's whole list, so calling this
// repeatedly gives the same picture instead of stacking colours.
void CompareDatabaseWindowController::applyHighlights(QBHighlightableTextView* view,
                                                      const QList<SQLiteSchemaComparison::Highlight>& highlights)
{
    // Backgrounds as extra selections: the highlighter's own colouring of
    // the text never takes them off.
    QList<QTextEdit::ExtraSelection> selections;
    selections.reserve(highlights.size());
    QTextDocument* document = view->document();
    const int end = document->characterCount() - 1;
    for (const SQLiteSchemaComparison::Highlight& highlight : highlights) {
        // With the text "abc", end is 3: a highlight at 3 is skipped, and one at 2 with length 5
        // is cut to the single character "c".
        if (highlight.length <= 0 || highlight.location >= end)
            continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(document);
        selection.cursor.setPosition(int(highlight.location));
        selection.cursor.setPosition(int(std::min<qint64>(highlight.location + highlight.length, end)),
                                     QTextCursor::KeepAnchor);
        // Whatever is not a deletion gets the added colour.
        selection.format.setBackground(highlight.operation == MorrowDiffEntry::Delete ? deleteColor() : addColor());
        selections.append(selection);
    }
    view->setExtraSelections(selections);
}

// Reads the ranges back from the view's selections instead of the stored lists, so it reports them
// after cutting and skipping. The operation is derived from the background colour, and anything
// but the deletion colour is reported as an insertion.
QList<SQLiteSchemaComparison::Highlight> CompareDatabaseWindowController::shownHighlights(QBHighlightableTextView* view) const
{
    QList<SQLiteSchemaComparison::Highlight> shown;
    if (!view)
        return shown;
    for (const QTextEdit::ExtraSelection& selection : view->extraSelections()) {
        const qint64 start = selection.cursor.selectionStart();
        const qint64 length = selection.cursor.selectionEnd() - start;
        const auto operation =
            selection.format.background().color() == deleteColor() ? MorrowDiffEntry::Delete : MorrowDiffEntry::Insert;
        shown.append({start, length, operation});
    }
    return shown;
}

QList<QBHighlightWordCachePointer> CompareDatabaseWindowController::highlightCachesWithExtraDatabases(
    const QStringList& databases)
{
    QStringList list = databases;
    // The source database is put ahead of the requested ones, with an empty string in its place
    // when there is no connection or its name is null.
    list.prepend(m_sourceDBC && !m_sourceDBC->database().isNull() ? m_sourceDBC->database() : QStringLiteral(""));
    return QBHighlightWordCacheHelper::cachesForConnectionId(m_sourceDBC ? m_sourceDBC->connectionId() : QString(),
                                                             list);
}

// The names come from the open document alone and serve all three views, so a table found only in
// the compared file is not among them. Without a document the list is empty, not missing.
std::optional<QStringList> CompareDatabaseWindowController::tableNames()
{
    QStringList names;
    if (m_sqlDocument) {
        for (const auto& table : m_sqlDocument->tables())
            if (table)
                names.append(table->name());
    }
    return names;
}

std::optional<QStringList> CompareDatabaseWindowController::columnNames()
{
    QStringList names;
    // Columns of all tables go into one flat list, where a name used by several tables appears
    // once for each.
    if (m_sqlDocument) {
        for (const auto& table : m_sqlDocument->tables()) {
            if (!table)
                continue;
            for (const auto& column : table->columns())
                if (column)
                    names.append(column->name());
        }
    }
    return names;
}

std::optional<QStringList> CompareDatabaseWindowController::userFunctions()
{
    return QStringList();
}

std::optional<QStringList> CompareDatabaseWindowController::databaseNames()
{
    // Gives no value at all, which a caller testing the optional can tell apart from the empty
    // list of userFunctions.
    return std::nullopt;
}

#include "moc_CompareDatabaseWindowController.cpp"
