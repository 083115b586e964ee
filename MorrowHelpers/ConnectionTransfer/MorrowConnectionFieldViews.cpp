/*
 * Turns one field value of a connection dictionary into its display text, tone, tooltip and
 * accessibility wording, and builds the small widgets that show them. The free functions hold the
 * wording and work from their arguments alone. ValueText takes its label from render and its hover
 * text from valueToolTip, and both row widgets wrap a ValueText. The rows decide from the key
 * whether the field is a password and hand that on as a flag. The widgets take their value in the
 * constructor and have no setter for it, so a changed value needs a new widget.
 */
#include "ConnectionTransfer/MorrowConnectionFieldViews.h"

#include <QBCore/Extensions/FontFixedPitch.h>
#include <QBCore/Extensions/VariantIsNumber.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QVBoxLayout>

namespace MorrowFieldValue {

namespace {

// The JSON reader of the platform hands Booleans over as numbers: they count
// as numbers here and read 1 and 0.
bool isNumber(const QVariant& value)
{
    return QBVariant::isNumber(value);
}

// A Boolean would read "true" through toString, so it is turned into 1 or 0 first. Floating-point
// values get up to 17 significant digits, enough to restore the same double: 3306.0 reads "3306",
// while 0.1 reads "0.10000000000000001".
QString numberText(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return QString::number(value.toDouble(), 'g', 17);
    return value.toString();
}

// A QStringList counts as well, since toList converts it and the item count can then be taken the
// same way for both kinds.
bool isList(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantList || value.typeId() == QMetaType::QStringList;
}

bool isMap(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap || value.typeId() == QMetaType::QVariantHash;
}

// Meant for values that isMap has accepted; a text or a number would give an empty map and so 0.
qsizetype mapSize(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantHash ? value.toHash().size() : value.toMap().size();
}

} // namespace

// The whole label is compared: "PASSWORD" matches, "Password hint" does not.
bool isPasswordLabel(const QString& label)
{
    return label.compare(QStringLiteral("Password"), Qt::CaseInsensitive) == 0;
}

// A password of 5 characters gives 5 bullets and one of 20 gives 12, so from 12 on the mask no
// longer tells the length.
QString maskedPassword(const QString& password)
{
    return QString(qMin<qsizetype>(password.size(), 12), QChar(0x2022));
}

// Text is tested before numbers, so the string "3306" stays text whatever isNumber says of it. A
// missing value and an empty text get different markers, and an empty password shows "<empty>"
// too. Containers show only their size here: three entries read "[Array: 3 items]".
Rendering render(const QVariant& value, bool isPassword)
{
    if (!value.isValid())
        return {QStringLiteral("<nil>"), Tone::Faint};
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text.isEmpty())
            return {QStringLiteral("<empty>"), Tone::Faint};
        return {isPassword ? maskedPassword(text) : text, Tone::Normal};
    }
    if (isNumber(value))
        return {numberText(value), Tone::Normal};
    if (isList(value))
        return {QStringLiteral("[Array: %1 items]").arg(value.toList().size()), Tone::Secondary};
    if (isMap(value))
        return {QStringLiteral("[Dictionary: %1 keys]").arg(mapSize(value)), Tone::Secondary};
    return {description(value), Tone::Secondary};
}

// Spells out the contents of containers as compact JSON, so a list of 1 and 2 reads [1,2]. An
// invalid value gives an empty string; render, accessibilityLabel and rowToolTip test for that
// case first and use a marker of their own.
QString description(const QVariant& value)
{
    if (!value.isValid())
        return QString();
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (isNumber(value))
        return numberText(value);
    if (isList(value) || isMap(value))
        return QString::fromUtf8(QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
    // A valid variant can still hold null, as one made from a JSON null does. Texts have returned
    // above, so an empty string is not reported as null.
    if (value.isNull() || value.typeId() == QMetaType::Nullptr)
        return QStringLiteral("<null>");
    return value.toString();
}

QString valueToolTip(const QString& fieldName, const QVariant& value, bool isPassword)
{
    return fieldName + QStringLiteral(": ") + (isPassword ? QStringLiteral("Hidden") : description(value));
}

// The password test comes first and returns on both of its paths, so a value under that key does
// not reach the branches below that append it.
QString accessibilityLabel(const QString& key, const QVariant& value)
{
    if (isPasswordLabel(key)) {
        if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
            return key + QStringLiteral(" password hidden");
        return key + QStringLiteral(" empty password");
    }
    if (!value.isValid())
        return key + QStringLiteral(" nil");
    if (value.typeId() == QMetaType::QString && !value.toString().isEmpty())
        return key + QLatin1Char(' ') + value.toString();
    if (isNumber(value))
        return key + QLatin1Char(' ') + numberText(value);
    if (isList(value))
        return key + QStringLiteral(" array with %1 items").arg(value.toList().size());
    if (isMap(value))
        return key + QStringLiteral(" dictionary with %1 keys").arg(mapSize(value));
    return key + QLatin1Char(' ') + description(value);
}

QString accessibilityHint(const QString& key)
{
    return QStringLiteral("Value for ") + key;
}

QString rowToolTip(const QString& key, const QVariant& value)
{
    QString shown;
    if (isPasswordLabel(key))
        shown = QStringLiteral("hidden");
    else if (!value.isValid())
        shown = QStringLiteral("nil");
    else
        shown = description(value);
    return key + QStringLiteral(":\n") + shown;
}

} // namespace MorrowFieldValue

namespace {

// Secondary and Faint start from the same palette colour; Faint then sets its opacity to one half.
// The return after the switch serves a value outside the three enumerators.
QColor toneColor(MorrowFieldValue::Tone tone)
{
    const QPalette palette = QApplication::palette();
    switch (tone) {
    case MorrowFieldValue::Tone::Normal:
        return palette.color(QPalette::WindowText);
    case MorrowFieldValue::Tone::Secondary:
        return palette.color(QPalette::PlaceholderText);
    case MorrowFieldValue::Tone::Faint: {
        QColor color = palette.color(QPalette::PlaceholderText);
        color.setAlphaF(0.5);
        return color;
    }
    }
    return palette.color(QPalette::WindowText);
}

// Scales the application font, so captions follow its size: 10 points become 8.5 by default and
// 7.8 at 0.78.
QFont captionFont(qreal scale = 0.85)
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * scale);
    return font;
}

} // namespace

ValueText::ValueText(const QString& fieldName, const QVariant& value, bool isPassword, bool monospaced, QWidget* parent)
    : QWidget(parent)
    , m_label(new QLabel(this))
{
    const MorrowFieldValue::Rendering rendering = MorrowFieldValue::render(value, isPassword);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_label, 1);
    // The fixed-pitch face takes over the caption's point size, so both variants of the widget
    // come out equally large.
    QFont font = monospaced ? QBFont::fixedPitchFont() : captionFont();
    if (monospaced)
        font.setPointSizeF(captionFont().pointSizeF());
    // The font must be set before the text is cut, because the cut to 360 pixels is measured with
    // the label's font metrics.
    m_label->setFont(font);
    QPalette palette = m_label->palette();
    palette.setColor(QPalette::WindowText, toneColor(rendering.tone));
    m_label->setPalette(palette);
    // One line, cut at the tail.
    m_label->setText(m_label->fontMetrics().elidedText(rendering.text, Qt::ElideRight, 360));
    // The label may hold a shortened text, so the whole rendering is kept beside it for text() to
    // return. For a masked password that is the bullets, not the password.
    m_label->setProperty("fullText", rendering.text);
    setToolTip(MorrowFieldValue::valueToolTip(fieldName, value, isPassword));
    m_label->setAccessibleName(QString());
}

QString ValueText::text() const
{
    return m_label->property("fullText").toString();
}

PillFieldRow::PillFieldRow(const QString& key, const QVariant& value, QWidget* parent)
    : QWidget(parent)
    , m_value(new ValueText(key, value, MorrowFieldValue::isPasswordLabel(key), false, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // The box has a fixed width and the stretch pushes the pill to its far end. Short and long
    // labels therefore end at the same place, and each value starts 88 + 8 = 96 pixels in.
    auto* pillBox = new QWidget(this);
    pillBox->setFixedWidth(88);
    auto* pillLayout = new QHBoxLayout(pillBox);
    pillLayout->setContentsMargins(0, 0, 0, 0);
    pillLayout->addStretch();
    auto* pill = new QLabel(key, pillBox);
    QFont font = captionFont(0.78);
    font.setWeight(QFont::DemiBold);
    pill->setFont(font);
    QColor accent = QApplication::palette().color(QPalette::Highlight);
    accent.setAlphaF(0.7);
    // HexArgb writes the colour as #AARRGGBB; the default form of name() would drop the alpha of
    // 0.7.
    pill->setStyleSheet(QStringLiteral("QLabel { color: white; background: %1; border-radius: 4px; padding: 2px 6px; }")
                            .arg(accent.name(QColor::HexArgb)));
    pillLayout->addWidget(pill);
    layout->addWidget(pillBox, 0, Qt::AlignVCenter);
    layout->addWidget(m_value, 1);
}

// Capitals are for the caption only. The key as given goes to the password test, the tooltips and
// the accessibility texts.
KeyValueRow::KeyValueRow(const QString& key, const QVariant& value, QWidget* parent)
    : QWidget(parent)
    , m_caption(new QLabel(key.toUpper(), this))
    , m_value(new ValueText(key, value, MorrowFieldValue::isPasswordLabel(key), true, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 1, 0, 1);
    layout->setSpacing(1);
    QFont font = captionFont(0.78);
    font.setWeight(QFont::DemiBold);
    m_caption->setFont(font);
    QPalette palette = m_caption->palette();
    palette.setColor(QPalette::WindowText, toneColor(MorrowFieldValue::Tone::Secondary));
    m_caption->setPalette(palette);
    m_caption->setToolTip(key + QStringLiteral(" field"));
    layout->addWidget(m_caption);
    layout->addWidget(m_value);
    // Built from the value itself rather than from the label, whose text may have been cut.
    setAccessibleName(MorrowFieldValue::accessibilityLabel(key, value));
    setAccessibleDescription(MorrowFieldValue::accessibilityHint(key));
    setToolTip(MorrowFieldValue::rowToolTip(key, value));
}

#include "moc_MorrowConnectionFieldViews.cpp"
