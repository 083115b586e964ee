/*
 * Builds the form for a CSV virtual table's separator, encoding and name, and hands the choices
 * back as plain values. The widgets are made in loadView, which the widget accessors bring about
 * on first use; the const readers build nothing and answer with defaults until then. A chosen file
 * flows in through panelSelectionDidChange as a proposed table name, and panelValidateURL holds
 * the run back while that name is empty.
 */
#include "Operations/NewCSVVirtualTableViewController.h"

#include <QBCore/Platform/QBError.h>
#include <QBSharedOSX/Controls/MaxLengthFieldFormatter.h>

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>

NewCSVVirtualTableViewController::NewCSVVirtualTableViewController(QWidget* parent)
    : QBViewController(parent)
{
}

NewCSVVirtualTableViewController::~NewCSVVirtualTableViewController() = default;

void NewCSVVirtualTableViewController::loadView()
{
    auto* form = new QFormLayout(this);
    m_form = form;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setContentsMargins(0, 0, 0, 0);

    m_csvSeperatorComboBox = new QComboBox(this);
    m_csvSeperatorComboBox->setEditable(true);
    // Without this, Return in the editable box would add the typed character to the list.
    m_csvSeperatorComboBox->setInsertPolicy(QComboBox::NoInsert);
    // These words are compared by SQLiteCSVVirtualTable::seperatorForText, so they stay
    // untranslated; a word it does not know would give a comma.
    m_csvSeperatorComboBox->addItems({QStringLiteral("<Auto>"), QStringLiteral("Tab"), QStringLiteral("Semicolon"),
                                      QStringLiteral(",")});
    m_csvSeperatorComboBox->setCurrentIndex(0);
    // One typed character at most; the list's words are chosen, not typed.
    auto* formatter = new MaxLengthFieldFormatter(m_csvSeperatorComboBox);
    formatter->setMaximumLength(1);
    m_csvSeperatorComboBox->lineEdit()->setValidator(formatter);
    form->addRow(tr("Separator:"), m_csvSeperatorComboBox);

    m_exportCSVEncodingComboBox = new QComboBox(this);
    // The order is the contract, not the labels: the index travels as encodingIndex to copyAsUTF8,
    // where 1, 2 and 3 select ASCII, UTF-8 and UTF-16 and every other value detects.
    m_exportCSVEncodingComboBox->addItems({tr("Detect automatically"), tr("ASCII"), tr("UTF-8"), tr("UTF-16")});
    m_exportCSVEncodingComboBox->setCurrentIndex(0);
    form->addRow(tr("Encoding:"), m_exportCSVEncodingComboBox);

    m_tableNameTextField = new QLineEdit(this);
    m_tableNameTextField->setPlaceholderText(tr("Name of the new table"));
    form->addRow(tr("Table name:"), m_tableNameTextField);
}

QComboBox* NewCSVVirtualTableViewController::csvSeperatorComboBox()
{
    loadViewIfNeeded();
    return m_csvSeperatorComboBox;
}

QComboBox* NewCSVVirtualTableViewController::exportCSVEncodingComboBox()
{
    loadViewIfNeeded();
    return m_exportCSVEncodingComboBox;
}

QFormLayout* NewCSVVirtualTableViewController::formLayout()
{
    loadViewIfNeeded();
    return m_form;
}

QLineEdit* NewCSVVirtualTableViewController::tableNameTextField()
{
    loadViewIfNeeded();
    return m_tableNameTextField;
}

void NewCSVVirtualTableViewController::panelSelectionDidChange(const QString& filePath)
{
    if (filePath.isEmpty())
        return;
    // Cuts only the last extension: "sales.north.csv" proposes "sales.north". A file called ".csv"
    // leaves nothing, so the present name stays.
    const QString name = QFileInfo(filePath).completeBaseName();
    if (!name.isEmpty())
        tableNameTextField()->setText(name);
}

bool NewCSVVirtualTableViewController::panelValidateURL(const QString&, QBError* error)
{
    if (!tableName().isEmpty())
        return true;
    QBSetError(error, QBError::withDescription(QString(), 0, QStringLiteral("You must enter a table name.")));
    return false;
}

QString NewCSVVirtualTableViewController::seperatorText() const
{
    // Before the view is built this matches the list's first entry, so the separator is detected.
    return m_csvSeperatorComboBox ? m_csvSeperatorComboBox->currentText() : QStringLiteral("<Auto>");
}

int NewCSVVirtualTableViewController::encodingIndex() const
{
    return m_exportCSVEncodingComboBox ? m_exportCSVEncodingComboBox->currentIndex() : 0;
}

QString NewCSVVirtualTableViewController::tableName() const
{
    return m_tableNameTextField ? m_tableNameTextField->text() : QString();
}

#include "moc_NewCSVVirtualTableViewController.cpp"
