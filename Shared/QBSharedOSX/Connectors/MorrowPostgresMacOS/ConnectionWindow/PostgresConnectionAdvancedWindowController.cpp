/*
 * Lets the user choose the session time zone and the schema grouping. The constructor builds the
 * controls and selects the given values before it connects any signal, so showing them does not
 * change them. After that a new zone selection is written at once into the sheet's own copy of the
 * session parameters, while the grouping is worked out from its pop-up when asked for. The search
 * only hides rows in the pop-up's list and touches neither the selection nor the parameters. OK
 * and Cancel just end the sheet with their code, and the opener reads the results through the
 * accessors.
 */
#include "ConnectionWindow/PostgresConnectionAdvancedWindowController.h"
#include <QBCore/Extensions/StringDiacriticFolding.h>

#include <QBSharedOSX/ConnectionWindow/QBTimeZoneModel.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListView>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QVBoxLayout>

namespace {

const QString kDefaultZoneTitle = QStringLiteral("default");

// LIKE: "*" and "?" match any character, "/" in zone names included (the
// wildcard conversion stops them at "/", so it stands aside for the match).
bool matchesLike(const QString& title, const QString& pattern)
{
    const auto slashAside = [](QString text) { return text.replace(u'/', QChar(0x1F)); };
    // The converted expression is anchored at both ends, so the pattern has to cover the whole
    // title and callers add "*" where other text may stand. Title and pattern get the same folding
    // and the same "/" replacement, or they could not meet.
    const QRegularExpression expression(QRegularExpression::wildcardToRegularExpression(slashAside(QBString::foldedForSearch(pattern))));
    return expression.match(slashAside(QBString::foldedForSearch(title))).hasMatch();
}

} // namespace

PostgresConnectionAdvancedWindowController::PostgresConnectionAdvancedWindowController(qint64 schemaGroupingType,
                                                                                       const QVariantMap& sessionParameters,
                                                                                       QWidget* parent)
    : QBWindowController(parent)
    , m_sessionParameters(sessionParameters)
{
    setWindowTitle(tr("Advanced Settings"));
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(tr("Search time zones"));
    m_search->setClearButtonEnabled(true);
    m_timezone = new QComboBox(this);
    m_timezone->setMaxVisibleItems(20);
    m_grouping = new QComboBox(this);
    m_grouping->addItems({QStringLiteral("Automatically"), QStringLiteral("No"), QStringLiteral("Yes")});
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addRow(tr("Time zone:"), m_timezone);
    form->addRow(QString(), m_search);
    form->addRow(tr("Group schemas:"), m_grouping);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &PostgresConnectionAdvancedWindowController::onAccept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PostgresConnectionAdvancedWindowController::onCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(460);

    // "default", then headings that choose nothing.
    m_timezone->addItem(kDefaultZoneTitle);
    m_timezone->insertSeparator(1);
    m_timezone->addItem(tr("Zones by offset from GMT"));
    // Disabled so that the heading cannot be picked as if it were a zone.
    if (auto* model = qobject_cast<QStandardItemModel*>(m_timezone->model()))
        model->item(2)->setEnabled(false);
    // The fixed items are now 0 "default", 1 separator, 2 heading and 3 separator. The zones start
    // at index 4, which fixedZoneItems has to equal.
    m_timezone->insertSeparator(3);
    for (const QBTimeZoneModel& zone : QBTimeZoneModel::allZones())
        m_timezone->addItem(zone.display);
    m_timezone->setCurrentIndex(0);
    const QString stored = m_sessionParameters.value(timezoneKey).toString();
    if (!stored.isEmpty()) {
        // Without a trailing "*" the title must end in the stored name: "*Europe/Rome" finds
        // "(GMT+01:00) Europe/Rome". The first match wins. If none is found the pop-up stays on
        // "default", but the stored parameter is kept until the selection changes.
        for (int index = fixedZoneItems; index < m_timezone->count(); ++index) {
            if (matchesLike(m_timezone->itemText(index), u'*' + stored)) {
                m_timezone->setCurrentIndex(index);
                break;
            }
        }
    }
    // The value doubles as the item's index; one outside 0 to 2 shows as "Automatically".
    m_grouping->setCurrentIndex(schemaGroupingType >= 0 && schemaGroupingType <= 2 ? int(schemaGroupingType) : 0);
    connect(m_timezone, &QComboBox::currentIndexChanged, this, &PostgresConnectionAdvancedWindowController::timezoneSelectionChanged);
    connect(m_search, &QLineEdit::textChanged, this, &PostgresConnectionAdvancedWindowController::filterTimezones);
}

qint64 PostgresConnectionAdvancedWindowController::schemaGroupingType() const
{
    // The titles are added without tr(), so these comparisons hold in any interface language.
    // Translating them in the constructor alone would make each choice return 0.
    const QString title = m_grouping->currentText();
    if (title.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0)
        return 2;
    if (title.compare(QStringLiteral("No"), Qt::CaseInsensitive) == 0)
        return 1;
    return 0;
}

void PostgresConnectionAdvancedWindowController::timezoneSelectionChanged()
{
    const QString title = m_timezone->currentText();
    // "default" is stored as the absence of the key, not as a value.
    if (title.compare(kDefaultZoneTitle, Qt::CaseInsensitive) == 0) {
        m_sessionParameters.remove(timezoneKey);
        return;
    }
    // The zone name is what follows the first ") ". In "(GMT+01:00) Europe/Rome" that is found at
    // 10, so the name starts at 12. A title without it leaves the parameter as it was.
    const qsizetype at = title.indexOf(QStringLiteral(") "));
    if (m_timezone->currentIndex() >= fixedZoneItems && at >= 0)
        m_sessionParameters.insert(timezoneKey, title.mid(at + 2));
}

void PostgresConnectionAdvancedWindowController::filterTimezones()
{
    auto* view = qobject_cast<QListView*>(m_timezone->view());
    if (!view || m_timezone->count() <= fixedZoneItems)
        return;
    const QString text = m_search->text();
    // Stars on both sides let the text match anywhere in the title. An empty search shows each
    // zone again.
    const QString pattern = u'*' + text + u'*';
    for (int index = fixedZoneItems; index < m_timezone->count(); ++index)
        view->setRowHidden(index, !text.isEmpty() && !matchesLike(m_timezone->itemText(index), pattern));
}

bool PostgresConnectionAdvancedWindowController::isZoneHidden(int index) const
{
    const auto* view = qobject_cast<QListView*>(m_timezone->view());
    return view && view->isRowHidden(index);
}

void PostgresConnectionAdvancedWindowController::onAccept()
{
    endSheetWithReturnCode(QBModalResponseOK);
}

void PostgresConnectionAdvancedWindowController::onCancel()
{
    endSheetWithReturnCode(QBModalResponseCancel);
}

#include "moc_PostgresConnectionAdvancedWindowController.cpp"
