#pragma once

#include "MorrowHelpersExport.h"

#include <QVariant>
#include <QWidget>

class QLabel;

// How one field of a connection dictionary reads on screen and to assistive
// technology. A password is never shown in clear: neither its text, its
// tooltip nor the accessibility label holds it.
namespace MorrowFieldValue {

enum class Tone { Normal, Secondary, Faint };

struct Rendering {
    QString text;
    Tone tone = Tone::Normal;
};

// A label names a password when it equals "Password" ignoring case.
MORROWHELPERS_EXPORT bool isPasswordLabel(const QString& label);
// One bullet per character, at most 12.
MORROWHELPERS_EXPORT QString maskedPassword(const QString& password);
MORROWHELPERS_EXPORT Rendering render(const QVariant& value, bool isPassword);
// The value's generic description: texts as they are, numbers in decimal,
// lists and maps by their size.
MORROWHELPERS_EXPORT QString description(const QVariant& value);
MORROWHELPERS_EXPORT QString valueToolTip(const QString& fieldName, const QVariant& value, bool isPassword);
MORROWHELPERS_EXPORT QString accessibilityLabel(const QString& key, const QVariant& value);
MORROWHELPERS_EXPORT QString accessibilityHint(const QString& key);
MORROWHELPERS_EXPORT QString rowToolTip(const QString& key, const QVariant& value);

} // namespace MorrowFieldValue

// The value of one field, rendered as MorrowFieldValue says.
class MORROWHELPERS_EXPORT ValueText : public QWidget {
    Q_OBJECT

public:
    ValueText(const QString& fieldName, const QVariant& value, bool isPassword, bool monospaced, QWidget* parent = nullptr);
    QString text() const;
    QLabel* label() const { return m_label; }

private:
    QLabel* m_label;
};

// A field of an importable row: the label in an accent pill, then the value.
class MORROWHELPERS_EXPORT PillFieldRow : public QWidget {
    Q_OBJECT

public:
    PillFieldRow(const QString& key, const QVariant& value, QWidget* parent = nullptr);
    ValueText* valueText() const { return m_value; }

private:
    ValueText* m_value;
};

// A field of an unsupported row: the label in capitals over the value in a
// monospaced face; one accessible element.
class MORROWHELPERS_EXPORT KeyValueRow : public QWidget {
    Q_OBJECT

public:
    KeyValueRow(const QString& key, const QVariant& value, QWidget* parent = nullptr);
    ValueText* valueText() const { return m_value; }
    QLabel* keyCaption() const { return m_caption; }

private:
    QLabel* m_caption;
    ValueText* m_value;
};
