#include "ExportPanelCSVViewController.h"

#include "Controls/MaxLengthFieldFormatter.h"

#include <QBSharedOSX/Export/ExportImportViewController.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QVBoxLayout>
#include <QLineEdit>

ExportPanelCSVViewController::ExportPanelCSVViewController(QWidget* parent) : ExportImportViewController(parent) {}

void ExportPanelCSVViewController::addOptions(QVBoxLayout* layout)
{
    m_exportCSVHeaders = new QCheckBox(tr("Include column names as the first row"), this);
    m_exportCSVHeaders->setChecked(true);
    m_csvSeperatorComboBox = new QComboBox(this);
    m_csvSeperatorComboBox->setEditable(true);
    m_csvSeperatorComboBox->addItems({QStringLiteral(","), QStringLiteral(";"), QStringLiteral("|")});
    // Tab moves the focus, so a tab is only ever picked: the list names it,
    // the field then holds the one tab character.
    m_csvSeperatorComboBox->addItem(tr("Tab"), QStringLiteral("\t"));
    m_csvSeperatorComboBox->setInsertPolicy(QComboBox::NoInsert);
    // Completing a one-character field would only offer the word "Tab".
    m_csvSeperatorComboBox->setCompleter(nullptr);
    // Wide enough for the list's longest name, "Tab", beside its arrow.
    m_csvSeperatorComboBox->setMinimumContentsLength(4);
    m_csvSeperatorComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    connect(m_csvSeperatorComboBox, &QComboBox::activated, this, [this](int index) {
        const QString character = m_csvSeperatorComboBox->itemData(index).toString();
        if (!character.isEmpty())
            m_csvSeperatorComboBox->lineEdit()->setText(character);
    });
    m_exportNullsAsEmpotyStringButtonCell = new QCheckBox(tr("Export NULL as empty field"), this);
    auto* form = new QFormLayout;
    // A one-character field does not need the panel's width.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    form->addRow(tr("Field separator:"), m_csvSeperatorComboBox);
    layout->addWidget(m_exportCSVHeaders);
    layout->addLayout(form);
    layout->addWidget(m_exportNullsAsEmpotyStringButtonCell);
}

void ExportPanelCSVViewController::viewDidLoad()
{
    auto* formatter = new MaxLengthFieldFormatter(m_csvSeperatorComboBox);
    formatter->setMaximumLength(1);
    m_csvSeperatorComboBox->setValidator(formatter);
}

bool ExportPanelCSVViewController::exportNullAsEmptyString() const
{
    return m_exportNullsAsEmpotyStringButtonCell && m_exportNullsAsEmpotyStringButtonCell->isChecked();
}

#include "moc_ExportPanelCSVViewController.cpp"
