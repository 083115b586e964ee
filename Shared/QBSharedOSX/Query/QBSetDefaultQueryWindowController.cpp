/*
 * Builds a sheet with a SQL editor for one object's default query, fills it from the stored query
 * and writes the text back when the user accepts. The constructor lays out the widgets and then
 * runs windowDidLoad, which wires one completion helper into both the editor and the highlighter
 * and loads the text. Both take that helper as a raw pointer, so the destructor detaches it before
 * the members go. onAccept and onCancel end the sheet with different return codes, and onAccept
 * stores the text first.
 */
#include "Query/QBSetDefaultQueryWindowController.h"

#include "Editor/QBTextView.h"
#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/QueryLoaders/SQLDefaultQueryActionHelper.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QBSetDefaultQueryWindowController::QBSetDefaultQueryWindowController(const QStringList& objectPath,
                                                                     const std::shared_ptr<MorrowDBC>& dbc, QWidget* parent)
    : QBWindowController(parent)
    , m_objectPath(objectPath)
    , m_dbc(dbc)
{
    setWindowTitle(tr("Default Query"));
    resize(640, 400);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 12);
    auto* caption = new QLabel(tr("Default query of:"), this);
    m_objectPathLabel = new QLabel(this);
    m_objectPathLabel->setObjectName(QStringLiteral("objectPathLabel"));
    QFont bold = m_objectPathLabel->font();
    bold.setBold(true);
    m_objectPathLabel->setFont(bold);
    m_objectPathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* header = new QHBoxLayout();
    header->addWidget(caption);
    header->addWidget(m_objectPathLabel, 1);
    layout->addLayout(header);
    m_editor = new QBTextView(this);
    layout->addWidget(m_editor, 1);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    m_cancelButton = new QPushButton(tr("Cancel"), this);
    m_acceptButton = new QPushButton(tr("Accept"), this);
    m_acceptButton->setDefault(true);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_acceptButton);
    layout->addLayout(buttons);
    connect(m_acceptButton, &QPushButton::clicked, this, &QBSetDefaultQueryWindowController::onAccept);
    connect(m_cancelButton, &QPushButton::clicked, this, &QBSetDefaultQueryWindowController::onCancel);
    // Comes last because windowDidLoad uses m_editor and m_objectPathLabel, which must exist by
    // then.
    windowDidLoad();
}

QBSetDefaultQueryWindowController::~QBSetDefaultQueryWindowController()
{
    // The members are destroyed before the QWidget base deletes its children, so the editor
    // outlives m_completionHelper. Without these two resets the editor and the highlighter could
    // be left with a pointer to a deleted helper.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    m_editor->setCompletionDelegate(nullptr);
}

void QBSetDefaultQueryWindowController::windowDidLoad()
{
    // The method is public and the constructor has already run it; a second run would replace the
    // helper and highlighter and overwrite what the user has typed with the stored query.
    if (m_loaded)
        return;
    m_loaded = true;
    m_completionHelper = std::make_shared<QBTextViewCompletionDelegateHelper>();
    m_completionHelper->setDbc(m_dbc);
    m_editor->setCompletionDelegate(m_completionHelper.get());
    m_editor->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    m_highlighter = std::make_shared<SQLHighlighter>(m_editor->document());
    // The parser options come from the connection, so without one the highlighter keeps the
    // options it was made with.
    if (m_dbc)
        m_highlighter->setSqlPreParsingOptions(m_dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    m_editor->setSyntaxHighlighter(m_highlighter);
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        m_editor->setFont(theme->font());
    if (m_dbc) {
        // No stored query and an empty one are treated alike: the editor stays blank.
        const std::optional<QString> query = SQLDefaultQueryActionHelper::queryForObject(m_objectPath, *m_dbc);
        if (query && !query->isEmpty())
            m_editor->setString(*query);
    }
    // A path of "shop", "public" and "orders" is shown as "shop.public.orders".
    m_objectPathLabel->setText(m_objectPath.join(QLatin1Char('.')));
}

void QBSetDefaultQueryWindowController::onAccept()
{
    // Without a connection there is nothing to store the query under, yet the sheet still ends
    // with the OK code.
    if (m_dbc)
        SQLDefaultQueryActionHelper::setQuery(m_editor->string(), m_objectPath, *m_dbc);
    endSheetWithReturnCode(QBModalResponseOK);
}

void QBSetDefaultQueryWindowController::onCancel()
{
    endSheetWithReturnCode(0);
}

#include "moc_QBSetDefaultQueryWindowController.cpp"
