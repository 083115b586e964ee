/*
 * Builds a form of CSV options filled from the user defaults and reads the answers back from its
 * widgets. The widgets are the only state: getters return what the form holds at the time of the
 * call, stored or not, and storeSettings alone writes to the defaults. An empty separator,
 * qualifier or decimal field is replaced by its usual character in the getters, while
 * storeSettings saves the text as it stands.
 */
#include "Grid/QBExportCSVViewController.h"

#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {
// Saved choices are found under these names; a renamed key would bring its option back to the
// default.
const QString kSeparator = QStringLiteral("QBExportCSVSeparator");
const QString kQualifier = QStringLiteral("QBExportCSVQualifier");
const QString kDecimal = QStringLiteral("QBExportCSVDecimalSeparator");
const QString kThousands = QStringLiteral("QBExportCSVThousandsSeparator");
const QString kIncludeNames = QStringLiteral("QBExportCSVIncludeColumnNames");
const QString kNullAsBlank = QStringLiteral("QBExportCSVNullAsBlank");

QString stored(const QString& key, const QString& fallback)
{
    // The test is for a stored value, not for a non-empty one, so the fallback does not depend on
    // the stored text.
    const QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    return defaults.hasStoredValue(key) ? defaults.stringForKey(key) : fallback;
}
} // namespace

QBExportCSVViewController::QBExportCSVViewController(QWidget* parent) : QWidget(parent)
{
    const QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    auto* form = new QFormLayout(this);
    auto field = [this](const QString& text) {
        auto* edit = new QLineEdit(text, this);
        // One character is all the getters take. The limit also shortens text already in the
        // field, so a stored "; " shows as ";".
        edit->setMaxLength(1);
        edit->setMaximumWidth(40);
        return edit;
    };
    m_separator = field(stored(kSeparator, QStringLiteral(",")));
    m_qualifier = field(stored(kQualifier, QStringLiteral("\"")));
    m_decimal = field(stored(kDecimal, QStringLiteral(".")));
    m_thousands = field(stored(kThousands, QString()));
    m_includeNames = new QCheckBox(QStringLiteral("Include column names"), this);
    // On unless the user has stored a choice, which is why presence is checked before the value.
    m_includeNames->setChecked(defaults.hasStoredValue(kIncludeNames) ? defaults.boolForKey(kIncludeNames) : true);
    m_nullAsBlank = new QCheckBox(QStringLiteral("Write NULL as an empty field"), this);
    m_nullAsBlank->setChecked(defaults.boolForKey(kNullAsBlank));
    form->addRow(QStringLiteral("Separator:"), m_separator);
    form->addRow(QStringLiteral("Qualifier:"), m_qualifier);
    form->addRow(QStringLiteral("Decimal separator:"), m_decimal);
    form->addRow(QStringLiteral("Thousands separator:"), m_thousands);
    form->addRow(QString(), m_includeNames);
    form->addRow(QString(), m_nullAsBlank);
}

void QBExportCSVViewController::storeSettings()
{
    QBUserDefaults& defaults = QBUserDefaults::standardUserDefaults();
    defaults.setObject(m_separator->text(), kSeparator);
    defaults.setObject(m_qualifier->text(), kQualifier);
    defaults.setObject(m_decimal->text(), kDecimal);
    defaults.setObject(m_thousands->text(), kThousands);
    defaults.setBool(m_includeNames->isChecked(), kIncludeNames);
    defaults.setBool(m_nullAsBlank->isChecked(), kNullAsBlank);
}

QChar QBExportCSVViewController::qualifier() const
{
    // front() needs a non-empty string, so the empty field is handled first.
    return m_qualifier->text().isEmpty() ? QChar(u'"') : m_qualifier->text().front();
}

QChar QBExportCSVViewController::seperator() const
{
    return m_separator->text().isEmpty() ? QChar(u',') : m_separator->text().front();
}

bool QBExportCSVViewController::includeColumnNames() const
{
    return m_includeNames->isChecked();
}

bool QBExportCSVViewController::nullAsBlankString() const
{
    return m_nullAsBlank->isChecked();
}

std::shared_ptr<QBNumberFormatter> QBExportCSVViewController::numberFormatter() const
{
    // Built anew on each call from the current fields; later edits do not reach a formatter
    // already handed out.
    auto formatter = std::make_shared<QBNumberFormatter>();
    formatter->setDecimalSeparator(m_decimal->text().isEmpty() ? QStringLiteral(".") : m_decimal->text());
    formatter->setGroupingSeparator(m_thousands->text());
    // A blank thousands field turns grouping off instead of leaving it on with an empty separator.
    formatter->setUsesGroupingSeparator(!m_thousands->text().isEmpty());
    return formatter;
}
