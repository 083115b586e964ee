/*
 * Builds the sheet for schema grouping and delimiter in code and hands the chosen values back
 * through its members. The constructor seeds both the members and the controls, which are
 * independent afterwards: calling a setter does not change what a control shows. Accept reads the
 * controls, stores their values in the members and then ends the sheet, while Cancel ends it with
 * the members untouched.
 */
#include "ConnectionWindow/OracleConnectionAdvancedWindowController.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The sheet's fixed width, its margins included.
constexpr int oracleAdvancedSheetWidth = 402;
// Shared by the picker and the delimiter field, which keeps them equally wide.
constexpr int oracleAdvancedControlWidth = 140;

} // namespace

OracleConnectionAdvancedWindowController::OracleConnectionAdvancedWindowController(qint64 schemaGroupingType,
                                                                                   const QString& delimiter, QWidget* parent)
    : QBWindowController(parent)
    , m_schemaGroupingType(schemaGroupingType)
    , m_delimiter(delimiter)
{
    setObjectName(QStringLiteral("OracleConnectionAdvancedWindowController"));
    setWindowTitle(tr("Advanced Settings"));

    auto* caption = new QLabel(tr("Connection preferences:"), this);
    // The font is changed on a copy and has to be set back on the label. The factor makes a
    // 13-point font about 11 points.
    QFont bold = caption->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 0.85);
    caption->setFont(bold);
    caption->setForegroundRole(QPalette::PlaceholderText);

    m_grouping = new QComboBox(this);
    m_grouping->setObjectName(QStringLiteral("schemaGroupingPopUpButton"));
    m_grouping->addItem(QStringLiteral("Automatically"), qint64(0));
    // The separator takes an index of its own, giving Automatically 0, Yes 2 and No 3. Indexes are
    // therefore not the stored values: No sits at index 3 but carries 1, so selections go through
    // the item data.
    m_grouping->insertSeparator(1);
    m_grouping->addItem(QStringLiteral("Yes"), qint64(2));
    m_grouping->addItem(QStringLiteral("No"), qint64(1));
    m_grouping->setFixedWidth(oracleAdvancedControlWidth);
    // A value that no item carries, such as 7, gives -1 and selects Automatically. The member
    // keeps the 7 until Accept replaces it with 0.
    const int selected = m_grouping->findData(schemaGroupingType);
    m_grouping->setCurrentIndex(selected >= 0 ? selected : 0);
    auto* groupingRow = new QHBoxLayout;
    groupingRow->addWidget(new QLabel(tr("Group schemas in database tree:"), this));
    groupingRow->addStretch(1);
    groupingRow->addWidget(m_grouping);

    auto* help = new QLabel(tr("If more than one schema exists, automatically will create separate schema nodes for each "
                               "individual schema. Otherwise, no schema nodes will be created unless the value is set to Yes."),
                            this);
    QFont small = help->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    help->setFont(small);
    help->setForegroundRole(QPalette::PlaceholderText);
    help->setAlignment(Qt::AlignHCenter);
    help->setWordWrap(true);

    m_delimiterField = new QLineEdit(delimiter, this);
    m_delimiterField->setObjectName(QStringLiteral("delimiterTextField"));
    m_delimiterField->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_delimiterField->setFixedWidth(oracleAdvancedControlWidth);
    auto* delimiterRow = new QHBoxLayout;
    delimiterRow->addStretch(1);
    delimiterRow->addWidget(new QLabel(tr("Delimiter:"), this));
    delimiterRow->addWidget(m_delimiterField);

    m_cancel = new QPushButton(tr("Cancel"), this);
    m_accept = new QPushButton(tr("Accept"), this);
    // Keeps Cancel from becoming the default button when it takes the focus, so that Return stays
    // with Accept.
    m_cancel->setAutoDefault(false);
    m_accept->setDefault(true);
    connect(m_cancel, &QPushButton::clicked, this, &OracleConnectionAdvancedWindowController::onCancel);
    connect(m_accept, &QPushButton::clicked, this, &OracleConnectionAdvancedWindowController::onAccept);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_accept);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    layout->addWidget(caption);
    layout->addLayout(groupingRow);
    layout->addWidget(help);
    layout->addLayout(delimiterRow);
    layout->addLayout(buttons);
    // As wide as the sheet is meant to be and exactly as tall as its content.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setFixedWidth(oracleAdvancedSheetWidth);
    // The wrapped help text needs a definite width for its height to be worked out, since the
    // layout sizes the sheet from its content. With margins of 12 on both sides this would be 402
    // - 24 = 378.
    help->setMinimumWidth(oracleAdvancedSheetWidth - layout->contentsMargins().left() - layout->contentsMargins().right());
}

OracleConnectionAdvancedWindowController::~OracleConnectionAdvancedWindowController() = default;

void OracleConnectionAdvancedWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

// Reads the picker's item data, not its index or label, and takes the delimiter without trimming
// it or filling in a default.
void OracleConnectionAdvancedWindowController::onAccept()
{
    onAcceptWithSchemaGroupingType(m_grouping->currentData().toLongLong(), m_delimiterField->text());
}

void OracleConnectionAdvancedWindowController::onAcceptWithSchemaGroupingType(qint64 schemaGroupingType, const QString& delimiter)
{
    // Both values are stored before the sheet ends, because the connection window's callback reads
    // them from this object.
    m_schemaGroupingType = schemaGroupingType;
    m_delimiter = delimiter;
    endSheetWithReturnCode(QBModalResponseOK);
}

#include "moc_OracleConnectionAdvancedWindowController.cpp"
