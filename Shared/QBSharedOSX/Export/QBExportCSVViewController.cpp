/*
 * Builds the form of CSV options and turns its boxes into the characters and the number formatter
 * an export asks for. Loading the view creates the controls and then fills them from the stored
 * dictionary. The controls are the only state: the accessors read the current text anew through
 * characterForText, and storeSettings saves those same answers as character codes. A code of 0
 * stands for none, both in the dictionary and in the two number separators.
 */
#include "Export/QBExportCSVViewController.h"

#include <MorrowCore/Preferences/QBNumberFormatter.h>
#include <QBCore/Logging/QBLogHelper.h>
#include <QBCore/Platform/QBUserDefaults.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

namespace {

// These strings are the keys inside the stored dictionary, used for writing and for reading.
// Changing one, even its spelling, makes settings saved earlier look absent, and an absent
// character key reads as 0.
const QString kSeparator = QStringLiteral("separtor");
const QString kQualifier = QStringLiteral("qualifier");
const QString kDecimal = QStringLiteral("decimalSeparator");
const QString kThousands = QStringLiteral("thousandsSeparator");
const QString kIncludeNames = QStringLiteral("includeColumnNames");
const QString kNullsAsBlank = QStringLiteral("exportNullsAsBlankString");

struct NamedCharacter {
    char16_t code;
    const char* title;
};
// Pairs a character code with its menu title, so that a stored 9 comes back as "Tab" and not as an
// invisible character in the box. The titles must match the words used in loadView and
// characterForText.
constexpr NamedCharacter kNamedCharacters[] = {{0, "None"},          {9, "Tab"},           {32, "Space"},
                                               {34, "Double quote"}, {39, "Single quote"}, {44, "Comma"},
                                               {46, "Period"},       {59, "Semicolon"},    {124, "Pipe"}};

// Which character a box's text means, per box: a single character is
// itself; an empty text or "None" is the box's empty answer; each title is
// read as the table of the options view gives it.
enum class Box { Separator, Qualifier, Decimal, Thousands };

QChar characterForText(const QString& text, Box box)
{
    // This comes before any title is compared, so one typed character is taken literally in every
    // box: "^" as separator gives '^'.
    if (text.size() == 1)
        return text.front();
    const auto is = [&text](const char* word) { return text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0; };
    const bool number = box == Box::Decimal || box == Box::Thousands;
    if (text.isEmpty() || is("None")) {
        // A CSV file needs a separator and a qualifier, so an empty box or "None" gives the comma
        // and the double quote there. The two number boxes may really be empty and answer 0, which
        // numberFormatter tests for.
        switch (box) {
        case Box::Separator:
            return u',';
        case Box::Qualifier:
            return u'"';
        default:
            return QChar(0);
        }
    }
    switch (box) {
    case Box::Separator:
        if (is("Tab"))
            return u'\t';
        if (is("Semicolon"))
            return u';';
        if (is("Pipe"))
            return u'|';
        return u',';
    case Box::Qualifier:
        // Any longer text except "Single quote" means the double quote, so a mistyped title still
        // yields a qualifier.
        return is("Single quote") ? QChar(u'\'') : QChar(u'"');
    case Box::Decimal:
    case Box::Thousands:
        if (number && is("Period"))
            return box == Box::Decimal ? QChar(u'.') : QChar(u',');
        if (is("Space"))
            return u' ';
        return u',';
    }
    return u',';
}

QComboBox* makeBox(QWidget* parent, const QStringList& titles)
{
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(titles);
    // A typed character or a title; titles may be longer than one character.
    box->setInsertPolicy(QComboBox::NoInsert);
    // Twelve characters is the length of "Double quote" and "Single quote", the longest titles the
    // boxes hold.
    box->setMinimumContentsLength(12);
    return box;
}

// Reads one saved character code. A missing key gives 0, which restoreComboBox treats as none. The
// mask keeps the low 16 bits so that the value fits a QChar: 65580 becomes 44, the comma.
QChar storedCharacter(const QVariantMap& stored, const QString& key)
{
    return QChar(char16_t(stored.value(key, 0).toLongLong() & 0xFFFF));
}

} // namespace

QBExportCSVViewController::QBExportCSVViewController(QWidget* parent) : QBViewController(parent)
{
    // The accessors use the control pointers without a null check, so the view has to exist before
    // the constructor returns. Virtual calls made from here reach this class's overrides, not
    // those of a class derived from it.
    loadViewIfNeeded();
}

QBExportCSVViewController::~QBExportCSVViewController() = default;

void QBExportCSVViewController::loadView()
{
    m_includeColumnNamesButton = new QCheckBox(tr("Include column names"), this);
    m_nullAsBlankStringButton = new QCheckBox(tr("Export NULL as empty field"), this);
    // The titles are left untranslated because characterForText and titleForCharacter compare
    // these exact words. The first entry matters too: a box without "None" falls back to it when
    // the stored code is 0, so the separator returns to "Comma" and the qualifier to "Double
    // quote".
    m_seperatorComboBox = makeBox(this, {QStringLiteral("Comma"), QStringLiteral("Semicolon"), QStringLiteral("Tab"),
                                         QStringLiteral("Pipe"), QStringLiteral("Space")});
    m_qualifierComboBox = makeBox(this, {QStringLiteral("Double quote"), QStringLiteral("Single quote")});
    m_decimalSeparatorComboBox = makeBox(this, {QStringLiteral("Period"), QStringLiteral("Comma"), QStringLiteral("None")});
    m_thousandsSeparatorComboBox =
        makeBox(this, {QStringLiteral("Comma"), QStringLiteral("Period"), QStringLiteral("Space"), QStringLiteral("None")});
    auto* form = new QFormLayout(this);
    form->setLabelAlignment(Qt::AlignRight);
    form->addRow(tr("Field separator:"), m_seperatorComboBox);
    form->addRow(tr("Text qualifier:"), m_qualifierComboBox);
    form->addRow(tr("Decimal separator:"), m_decimalSeparatorComboBox);
    form->addRow(tr("Thousands separator:"), m_thousandsSeparatorComboBox);
    form->addRow(QString(), m_includeColumnNamesButton);
    form->addRow(QString(), m_nullAsBlankStringButton);
}

void QBExportCSVViewController::viewDidLoad()
{
    restoreSettings();
}

void QBExportCSVViewController::restoreSettings()
{
    const QString where = QStringLiteral("%1:%2").arg(QStringLiteral("QBExportCSVViewController"), QStringLiteral("restoreSettings"));
    QBLog(where);
    const QVariant stored = QBUserDefaults::standardUserDefaults().objectForKey(settingsKey);
    QChar separator = u',';
    QChar qualifier = u'"';
    QChar decimal = u'.';
    // Grouped numbers read back as text: none until the user chooses one.
    QChar thousands = QChar(0);
    bool includeNames = true;
    bool nullsAsBlank = false;
    // Anything but a map, including no value at all, leaves the defaults above in force.
    if (stored.metaType().id() == QMetaType::QVariantMap) {
        QBLog(QStringLiteral("%1 - loading existing settings.").arg(where));
        const QVariantMap values = stored.toMap();
        // Once a dictionary exists, the defaults above no longer apply to the characters: a
        // missing code replaces them with 0. The two check boxes below test for their key first
        // and so keep their defaults.
        separator = storedCharacter(values, kSeparator);
        qualifier = storedCharacter(values, kQualifier);
        decimal = storedCharacter(values, kDecimal);
        thousands = storedCharacter(values, kThousands);
        includeNames = values.contains(kIncludeNames) ? values.value(kIncludeNames).toBool() : true;
        nullsAsBlank = values.contains(kNullsAsBlank) ? values.value(kNullsAsBlank).toBool() : false;
    } else {
        QBLog(QStringLiteral("%1 - no existing settings found. Using defaults.").arg(where));
    }
    m_includeColumnNamesButton->setChecked(includeNames);
    m_nullAsBlankStringButton->setChecked(nullsAsBlank);
    restoreComboBox(m_seperatorComboBox, separator);
    restoreComboBox(m_qualifierComboBox, qualifier);
    restoreComboBox(m_decimalSeparatorComboBox, decimal);
    restoreComboBox(m_thousandsSeparatorComboBox, thousands);
}

void QBExportCSVViewController::storeSettings()
{
    QBLog(
        QStringLiteral("%1").arg(QStringLiteral("%1:%2").arg(QStringLiteral("QBExportCSVViewController"), QStringLiteral("storeSettings"))));
    // Saves the interpreted characters, not the texts of the boxes. "Tab" and "tab" are both
    // stored as 9, and both come back as the item "Tab". The flags are stored as 1 or 0 and read
    // again with toBool().
    const QVariantMap values{{kIncludeNames, includeColumnNames() ? 1 : 0},
                             {kNullsAsBlank, nullAsBlankString() ? 1 : 0},
                             {kSeparator, int(seperator().unicode())},
                             {kQualifier, int(qualifier().unicode())},
                             {kDecimal, int(decimalSeparator().unicode())},
                             {kThousands, int(thousandsSeparator().unicode())}};
    QBUserDefaults::standardUserDefaults().setObject(values, settingsKey);
}

QString QBExportCSVViewController::titleForCharacter(QChar value)
{
    for (const NamedCharacter& named : kNamedCharacters) {
        if (named.code == value.unicode())
            return QString::fromLatin1(named.title);
    }
    return QString();
}

void QBExportCSVViewController::restoreComboBox(QComboBox* comboBox, QChar value)
{
    if (value.unicode() == 0) {
        // The attempt to select "None" already writes that word into the box even when no such
        // item exists. Going to the first item then puts a real choice back in its place.
        if (!selectMenuItemWithTitle(QStringLiteral("None"), comboBox) && comboBox->count() > 0)
            comboBox->setCurrentIndex(0);
        return;
    }
    const QString title = titleForCharacter(value);
    if (!title.isEmpty() && selectMenuItemWithTitle(title, comboBox))
        return;
    // Reached when the character has no title or the box does not list it, and it overwrites any
    // title the failed selection left behind. A space in the decimal box, for example, first shows
    // "Space" and then " ", which characterForText reads back as the space itself.
    comboBox->setEditText(QString(value));
}

// Selects the matching item and also puts the title in the edit field. The field is changed even
// when nothing matches, so a caller that gets false has to set the text it wants. The box may not
// be null when a title is given; only the search accepts null.
bool QBExportCSVViewController::selectMenuItemWithTitle(const QString& title, QComboBox* comboBox)
{
    const int index = indexOfTitle(title, comboBox);
    if (index >= 0)
        comboBox->setCurrentIndex(index);
    if (!title.isEmpty())
        comboBox->setEditText(title);
    return index >= 0;
}

int QBExportCSVViewController::indexOfTitle(const QString& title, const QComboBox* comboBox)
{
    // A null box ends the loop before its first step and gives -1.
    for (int index = 0; comboBox && index < comboBox->count(); ++index) {
        const QString text = comboBox->itemText(index);
        if (text.size() == title.size() && text.compare(title, Qt::CaseInsensitive) == 0)
            return index;
    }
    return -1;
}

bool QBExportCSVViewController::includeColumnNames() const
{
    return m_includeColumnNamesButton->isChecked();
}

bool QBExportCSVViewController::nullAsBlankString() const
{
    return m_nullAsBlankStringButton->isChecked();
}

QChar QBExportCSVViewController::seperator() const
{
    return characterForText(m_seperatorComboBox->currentText(), Box::Separator);
}

QChar QBExportCSVViewController::qualifier() const
{
    return characterForText(m_qualifierComboBox->currentText(), Box::Qualifier);
}

QChar QBExportCSVViewController::decimalSeparator() const
{
    return characterForText(m_decimalSeparatorComboBox->currentText(), Box::Decimal);
}

QChar QBExportCSVViewController::thousandsSeparator() const
{
    return characterForText(m_thousandsSeparatorComboBox->currentText(), Box::Thousands);
}

std::shared_ptr<QBNumberFormatter> QBExportCSVViewController::numberFormatter() const
{
    // Without a separator of the user's, numbers are written as the database
    // gave them.
    if (thousandsSeparator().unicode() == 0 && decimalSeparator() == QChar(u'.'))
        return nullptr;
    // The separators are copied into a new formatter on each call, so later changes in the boxes
    // do not reach one already handed out. With "Comma" as decimal separator and "None" for
    // thousands, it gets "," and grouping stays off.
    auto formatter = std::make_shared<QBNumberFormatter>();
    const QChar decimal = decimalSeparator();
    formatter->setDecimalSeparator(decimal.unicode() == 0 ? QString() : QString(decimal));
    const QChar thousands = thousandsSeparator();
    // Grouping is switched off as well as given an empty separator when the thousands box answers
    // 0.
    formatter->setUsesGroupingSeparator(thousands.unicode() != 0);
    formatter->setGroupingSeparator(thousands.unicode() == 0 ? QString() : QString(thousands));
    formatter->setGroupingSize(3);
    formatter->setUsesSignificantDigits(true);
    formatter->setMaximumSignificantDigits(100);
    // No limit on fraction digits: a double never has more than this many.
    formatter->setMaximumFractionDigits(340);
    return formatter;
}

QCheckBox* QBExportCSVViewController::includeColumnNamesButton() const
{
    return m_includeColumnNamesButton;
}
QCheckBox* QBExportCSVViewController::nullAsBlankButton() const
{
    return m_nullAsBlankStringButton;
}
QComboBox* QBExportCSVViewController::seperatorComboBox() const
{
    return m_seperatorComboBox;
}
QComboBox* QBExportCSVViewController::qualifierComboBox() const
{
    return m_qualifierComboBox;
}
QComboBox* QBExportCSVViewController::decimalSeparatorComboBox() const
{
    return m_decimalSeparatorComboBox;
}
QComboBox* QBExportCSVViewController::thousandsSeparatorComboBox() const
{
    return m_thousandsSeparatorComboBox;
}

#include "moc_QBExportCSVViewController.cpp"
