/*
 * Generates the SQL that recreates one table, or all tables of the document, and shows it
 * read-only with highlighting. The text is derived from the table and document pointers alone, so
 * it can be generated or copied before the view exists. The view, the highlighter and the
 * preferences observer are created together in loadView(), and methods that touch them return
 * early until then. A new table or document does not change the text by itself: reloadData() has
 * to follow.
 */
#include "SQLiteStuctureViewController.h"

#include "Document/SQLiteDocument.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <MorrowSQLite/Connection/SQLiteDatabaseConnectionDetails.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>
#include <MorrowSQLite/Schema/SQLiteTableManager.h>
#include <QBCore/Extensions/StringTrimmingAdditions.h>
#include <QBCore/Platform/QBNotificationCenter.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QVBoxLayout>

// Only stores the document; the widgets are made later, by loadView().
SQLiteStuctureViewController::SQLiteStuctureViewController(SQLiteDocument* document, QWidget* parent)
    : QBViewController(parent)
    , m_document(document)
{
}

SQLiteStuctureViewController::~SQLiteStuctureViewController()
{
    QBNotificationCenter::defaultCenter().removeObserver(m_preferencesObserver);
    // The highlighter and the text view hold a plain pointer to the document's completion helper,
    // and the highlighter is shared with the view. Both are detached so that neither keeps a
    // pointer this controller can no longer renew.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    if (m_structureTextView)
        m_structureTextView->setCompletionDelegate(nullptr);
}

void SQLiteStuctureViewController::loadView()
{
    m_structureTextView = new QBTextView(this);
    m_structureTextView->setObjectName(QStringLiteral("structureTextView"));
    m_structureTextView->setReadOnly(true);
    m_structureTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_structureTextView);

    // The highlighter is bound to the view's text document, so the view must exist first.
    m_highlighter = std::make_shared<SQLHighlighter>(m_structureTextView->document());
    m_structureTextView->setSyntaxHighlighter(m_highlighter);
    m_preferencesObserver = QBNotificationCenter::defaultCenter().addObserver(
        MorrowApplicationPreferences::notificationName(), this,
        [this](const QBNotification&) { applicationPreferencesChanged(); });

    auto* copy = new QAction(tr("Copy DDL"), this);
    copy->setObjectName(QStringLiteral("copyDDLAction"));
    connect(copy, &QAction::triggered, this, &SQLiteStuctureViewController::onCopyToKeyboard);
    addAction(copy);
    // Looks redundant but is needed: a setDocument() made before the view existed stored only the
    // pointer, so the completion helper is connected here.
    setDocument(m_document);
    reloadData();
}

QBTextView* SQLiteStuctureViewController::structureTextView()
{
    loadViewIfNeeded();
    return m_structureTextView;
}

SQLHighlighter* SQLiteStuctureViewController::highlighter()
{
    loadViewIfNeeded();
    return m_highlighter.get();
}

// The pointer is kept even when there is no view yet, and loadView() then completes the work. A
// null document clears the completion helper on both the view and the highlighter.
void SQLiteStuctureViewController::setDocument(SQLiteDocument* document)
{
    m_document = document;
    if (!m_structureTextView)
        return;
    QBTextViewCompletionDelegateHelper* helper = document ? document->completionHelper().get() : nullptr;
    m_structureTextView->setCompletionDelegate(helper);
    m_highlighter->setSqlDelegate(helper);
    applicationPreferencesChanged();
}

void SQLiteStuctureViewController::applicationPreferencesChanged()
{
    if (!m_structureTextView)
        return;
    const CoderThemePointer theme = CoderTheme::currentTheme();
    // Settings go to the highlighter first and highlight() runs last, so the text is coloured once
    // with the final theme and font.
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_highlighter->setTheme(theme);
    // Without a current theme the view keeps the font it has.
    if (theme)
        m_structureTextView->setFont(theme->font());
    m_structureTextView->highlight();
}

QString SQLiteStuctureViewController::structureForTable(const std::shared_ptr<SQLiteTable>& table) const
{
    if (!table)
        return QString();
    // createTableQueryForTable() fills these two lists through its pointer arguments, while the
    // table's own statements come back as the return value.
    QStringList triggers;
    QStringList indexes;
    const auto dbc = m_document ? m_document->dbcSQLite() : nullptr;
    const QStringList creates = SQLiteTableManager::createTableQueryForTable(table, false, &triggers, &indexes, dbc);
    QStringList trimmed;
    for (const QString& statement : creates)
        trimmed.append(QBString::stringByTrimmingLineBreaks(statement));
    // Statements of the table itself are separated by one line break; each index and then each
    // trigger follows after a blank line. A table with one index and one trigger gives the CREATE
    // TABLE text, a blank line, the index, a blank line, the trigger.
    QString text = trimmed.join(QStringLiteral("\r\n"));
    for (const QString& statement : indexes)
        text += QStringLiteral("\r\n\r\n") + QBString::stringByTrimmingLineBreaks(statement);
    for (const QString& statement : triggers)
        text += QStringLiteral("\r\n\r\n") + QBString::stringByTrimmingLineBreaks(statement);
    return text;
}

QString SQLiteStuctureViewController::generateStructure() const
{
    // A chosen table wins over the document's list. With neither a table nor a document the result
    // is an empty string.
    if (m_table)
        return structureForTable(m_table);
    QStringList parts;
    if (m_document) {
        for (const auto& table : m_document->tables())
            parts.append(structureForTable(table));
    }
    return parts.join(QStringLiteral("\r\n\r\n"));
}

void SQLiteStuctureViewController::reloadData()
{
    if (!m_structureTextView)
        return;
    // The second half of the test below catches a view whose content no longer matches
    // m_shownText: if the text is unchanged but the view is empty while the text is not, it is set
    // again.
    const QString text = generateStructure();
    // The view keeps its own line ends, so the text is compared with the one last shown.
    if (text != m_shownText || m_structureTextView->string().isEmpty() != text.isEmpty()) {
        m_shownText = text;
        m_structureTextView->setString(text);
    }
    // Runs even when the text was kept, so font, theme and colours are brought up to date on every
    // reload.
    applicationPreferencesChanged();
}

void SQLiteStuctureViewController::onCopyToKeyboard()
{
    // Generates from the current table rather than reading the view, so it also works before the
    // view is built and ignores any selection.
    QGuiApplication::clipboard()->setText(generateStructure());
}

#include "moc_SQLiteStuctureViewController.cpp"
