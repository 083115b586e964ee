/*
 * Lays out a form of two editable combo boxes and three check boxes, and answers for the user's
 * choices straight from those widgets. No choice is copied into a field or announced by a signal,
 * so a getter tells the state at the moment of the call. The CSV import reads them once a file is
 * picked and hands the values to its background reader.
 */
#include "ImportPanelCSVViewController.h"

#include "Controls/MaxLengthFieldFormatter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

ImportPanelCSVViewController::ImportPanelCSVViewController(QWidget* parent)
    : QWidget(parent)
{
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_exportCSVEncodingComboBox = new QComboBox(this);
    m_exportCSVEncodingComboBox->setEditable(true);
    m_exportCSVEncodingComboBox->setInsertPolicy(QComboBox::NoInsert);
    // The order must match EncodingIndex, because encodingIndex() returns a position in this list.
    m_exportCSVEncodingComboBox->addItems({tr("Detect automatically"), tr("ASCII"), tr("UTF-8"), tr("UTF-16")});
    m_exportCSVEncodingComboBox->setCurrentIndex(automaticEncoding);
    form->addRow(tr("Encoding:"), m_exportCSVEncodingComboBox);

    // Left untranslated because QBCSVImportHelper::seperatorForOption compares the text with these
    // literals; a word it does not know becomes a comma.
    const QStringList words = {QStringLiteral("<Auto>"), QStringLiteral("Tab"), QStringLiteral("Semicolon"),
                               QStringLiteral("Pipe")};
    m_csvSeperatorComboBox = new QComboBox(this);
    m_csvSeperatorComboBox->setEditable(true);
    m_csvSeperatorComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_csvSeperatorComboBox->addItems(words);
    m_csvSeperatorComboBox->setCurrentIndex(0);
    // One typed character at most; the list's words are chosen, not typed.
    auto* formatter = new MaxLengthFieldFormatter(m_csvSeperatorComboBox);
    formatter->setMaximumLength(1);
    // lineEdit() is null until the box is editable, so this must follow setEditable(true).
    m_csvSeperatorComboBox->lineEdit()->setValidator(formatter);
    form->addRow(tr("Separator:"), m_csvSeperatorComboBox);

    m_csvFirstRowContainsColumnNames = new QCheckBox(tr("First row contains column names"), this);
    m_csvFirstRowContainsColumnNames->setChecked(true);
    form->addRow(QString(), m_csvFirstRowContainsColumnNames);
    m_treatEmptyStringsAsNullButton = new QCheckBox(tr("Treat empty strings as NULL"), this);
    m_treatEmptyStringsAsNullButton->setChecked(false);
    form->addRow(QString(), m_treatEmptyStringsAsNullButton);
    m_treatNullTextsAsNullButton = new QCheckBox(tr("Treat NULL texts as NULL"), this);
    m_treatNullTextsAsNullButton->setToolTip(
        tr("Fields reading NULL or <NULL>, in any letter case, are imported as NULL in every column that allows it."));
    m_treatNullTextsAsNullButton->setChecked(true);
    form->addRow(QString(), m_treatNullTextsAsNullButton);
}

bool ImportPanelCSVViewController::treatNullTextsAsNull() const
{
    return m_treatNullTextsAsNullButton->isChecked();
}

bool ImportPanelCSVViewController::treatEmptyStringsAsNull() const
{
    return m_treatEmptyStringsAsNullButton->isChecked();
}

// Looks the text up exactly and by case: "UTF-8" gives 2, "utf-8" gives -1. currentIndex() would
// not do, as it can stay on the old entry while the user types.
int ImportPanelCSVViewController::encodingIndex() const
{
    // An edited text that names no entry is no selection.
    const int index = m_exportCSVEncodingComboBox->findText(m_exportCSVEncodingComboBox->currentText());
    return index;
}

QString ImportPanelCSVViewController::seperatorText() const
{
    return m_csvSeperatorComboBox->currentText();
}

bool ImportPanelCSVViewController::firstRowContainsColumnNames() const
{
    return m_csvFirstRowContainsColumnNames->isChecked();
}

#include "moc_ImportPanelCSVViewController.cpp"
