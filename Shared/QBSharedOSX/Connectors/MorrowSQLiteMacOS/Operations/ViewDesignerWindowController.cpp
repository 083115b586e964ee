/*
 * Builds and runs the sheet in which a view's SELECT is edited. The constructor lays out the
 * widgets and sets up font, highlighter and preference notices; the opener then supplies the view
 * and the document, and the latter rewires highlighting and completion. Save turns the text into a
 * CREATE VIEW statement and gives the document a block that produces the replacement table object.
 * The sheet closes when the success callback runs, while the error callback just allows another
 * Save.
 */
#include "Operations/ViewDesignerWindowController.h"

#include "Document/SQLiteDocument.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <MorrowSQLite/Schema/SQLiteTable.h>

#include <MorrowCore/Autocomplete/QBTextViewCompletionDelegateHelper.h>
#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowCore/Preferences/MorrowApplicationPreferences.h>
#include <MorrowCore/SQL/SQLHighlighter.h>
#include <MorrowCore/Theme/CoderTheme.h>
#include <QBSharedOSX/Editor/QBTextView.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

ViewDesignerWindowController::ViewDesignerWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_codeTextView(new QBTextView(this))
    , m_viewNameTextField(new QLineEdit(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_saveButton(new QPushButton(tr("Save"), this))
{
    setWindowTitle(tr("View Designer"));
    auto* layout = new QVBoxLayout(this);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("View name:"), this));
    m_viewNameTextField->setReadOnly(true);
    nameRow->addWidget(m_viewNameTextField, 1);
    layout->addLayout(nameRow);
    layout->addWidget(new QLabel(tr("SELECT statement of the view:"), this));
    layout->addWidget(m_codeTextView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    buttons->addWidget(m_saveButton);
    layout->addLayout(buttons);
    // Return belongs to the editor.
    for (QPushButton* button : {m_cancelButton, m_saveButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &ViewDesignerWindowController::onCancel);
    connect(m_saveButton, &QPushButton::clicked, this, &ViewDesignerWindowController::onAccept);
    resize(720, 480);
    // Runs last because it needs the editor made above. No document is set yet, so this first
    // wiring passes null delegates; setSqlDocument wires again.
    windowDidLoad();
}

// The editor is a child widget, deleted by the base class after this class's members are gone. It
// would then still hold raw pointers to a released completion helper, so the links are cut here
// first.
ViewDesignerWindowController::~ViewDesignerWindowController()
{
    m_codeTextView->setPreferencesDelegate(nullptr);
    // highlighter() hands out the shared pointer, so the highlighter may outlive this window and
    // must not keep the helper's address.
    if (m_highlighter)
        m_highlighter->setSqlDelegate(nullptr);
    m_codeTextView->setCompletionDelegate(nullptr);
}

void ViewDesignerWindowController::windowDidLoad()
{
    // The user's editor font; the system's fixed-pitch one at the system size without a theme.
    if (const CoderThemePointer theme = CoderTheme::currentTheme()) {
        m_codeTextView->setFont(theme->font());
    } else {
        QFont font = QBFont::fixedPitchFont();
        font.setPointSizeF(QApplication::font().pointSizeF());
        m_codeTextView->setFont(font);
    }
    m_codeTextView->setPreferencesDelegate(&MorrowApplicationPreferences::sharedInstance());
    // Must exist before the wiring below, which uses m_highlighter without a null check.
    m_highlighter = std::make_shared<SQLHighlighter>(m_codeTextView->document());
    m_codeTextView->setSyntaxHighlighter(m_highlighter);
    wireEditorToDocument();
    QPointer<ViewDesignerWindowController> self(this);
    auto& center = QBNotificationCenter::defaultCenter();
    m_preferencesObservation = QBNotificationObservation(
        center, center.addObserver(MorrowApplicationPreferences::notificationName(), this, [self](const QBNotification&) {
            if (self)
                self->applicationPreferencesChanged();
        }));
}

// Runs once during construction and again at each setSqlDocument, so it must cope with a null
// document as well as with a replaced one.
void ViewDesignerWindowController::wireEditorToDocument()
{
    // The member keeps the helper alive, since the highlighter and the editor are given its bare
    // address.
    m_completionHelper = m_sqlDocument ? m_sqlDocument->completionHelper() : nullptr;
    // Without a connection the highlighter keeps the parser options it had.
    if (const std::shared_ptr<MorrowDBC> dbc = m_sqlDocument ? m_sqlDocument->dbc() : nullptr)
        m_highlighter->setSqlPreParsingOptions(dbc->createPreParserOptions());
    m_highlighter->setSqlDelegate(m_completionHelper.get());
    m_codeTextView->setCompletionDelegate(m_completionHelper.get());
    applicationPreferencesChanged();
}

void ViewDesignerWindowController::applicationPreferencesChanged()
{
    // Callable from outside and from a notice, so it does not rely on the highlighter being there.
    if (!m_highlighter)
        return;
    // The switch is applied even when there is no current theme; in that case the highlighter
    // keeps its earlier colours.
    m_highlighter->setEnabled(MorrowApplicationPreferences::sharedInstance().enableSyntaxHighlighting());
    if (const CoderThemePointer theme = CoderTheme::currentTheme())
        m_highlighter->setTheme(theme);
}

// A null table clears both the name and the editor, and Save then does nothing.
void ViewDesignerWindowController::setTable(const std::shared_ptr<SQLiteTable>& table)
{
    m_table = table;
    m_viewNameTextField->setText(table ? table->name() : QString());
    // Nothing to show when the stored text cannot be split: the user writes the SELECT anew.
    const std::optional<QString> select = table ? table->origionalSQLViewStatement() : std::nullopt;
    m_codeTextView->setString(select.value_or(QString()));
}

void ViewDesignerWindowController::setSqlDocument(SQLiteDocument* document)
{
    m_sqlDocument = document;
    wireEditorToDocument();
}

QString ViewDesignerWindowController::viewStatement(const SQLiteTable& view, const QString& selectText)
{
    // The two-argument arg() fills both places in one pass, so a SELECT containing text such as
    // LIKE '%1' is left as typed. With a quoted name of "v" and the text SELECT 1, the result is
    // CREATE VIEW "v" AS, a line break, then SELECT 1.
    return QStringLiteral("CREATE VIEW %1 AS\r\n%2").arg(view.nameForQuery(), selectText);
}

void ViewDesignerWindowController::onAccept()
{
    m_codeTextView->invalidateAutocomplete();
    // m_saving stays set from here until one of the two callbacks runs, so a second click cannot
    // start another update meanwhile. The document pointer turns null if the document is
    // destroyed, and the sheet then stays open.
    if (!m_table || !m_sqlDocument || m_saving)
        return;
    // Taken here: the block runs on a worker.
    const std::shared_ptr<SQLiteTable> view = m_table;
    const QString statement = viewStatement(*view, m_codeTextView->toPlainText());
    m_saving = true;
    QPointer<ViewDesignerWindowController> self(this);
    // The block captures the view and the finished statement by value and touches no widget, so it
    // does not depend on this window still existing.
    m_sqlDocument->updateTable(
        view, QStringLiteral("Updating view"),
        [view, statement](QVariantMap*) {
            // Changes go to a copy, so m_table still describes the existing view if the update
            // fails.
            std::shared_ptr<SQLiteTable> copy = view->copyTable();
            // The copy's name is a fresh random one, whereas the statement was built earlier from
            // the view's own name and still carries it.
            copy->setName(QUuid::createUuid().toString(QUuid::WithoutBraces));
            copy->setOrigionalSQL(statement);
            return copy;
        },
        [self] {
            if (!self)
                return;
            // Reset before the sheet ends, so the window is not left marked as saving if it is
            // used again.
            self->m_saving = false;
            self->endSheetWithReturnCode(QBModalResponseOK);
        },
        [self](const QBError&) {
            // The document shows the error; the edited text stays for another try.
            if (self)
                self->m_saving = false;
        });
}

void ViewDesignerWindowController::onCancel()
{
    m_codeTextView->invalidateAutocomplete();
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_ViewDesignerWindowController.cpp"
