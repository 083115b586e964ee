/*
 * Stacks a wrapped label and a masked line edit for each field, placing them by hand instead of
 * with a Qt layout. The two lists are filled in step, so one index finds a label and its entry.
 * The layout pass runs at the end of the constructor and again on each resize event, and leaves
 * behind the height that the owner reads to size its window.
 */
#include "ConnectionWindow/MorrowDynamicFieldViewController.h"

#include <QLabel>
#include <QLineEdit>

MorrowDynamicFieldViewController::MorrowDynamicFieldViewController(const QList<MorrowFieldDetails>& fields,
                                                                   const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_fieldDetails(fields)
    , m_title(title)
{
    if (!m_title.isEmpty()) {
        m_titleLabel = new QLabel(m_title, this);
        QFont bold = m_titleLabel->font();
        bold.setBold(true);
        m_titleLabel->setFont(bold);
    }
    for (const MorrowFieldDetails& field : m_fieldDetails) {
        auto* label = new QLabel(field.title(), this);
        label->setWordWrap(true);
        m_labels.append(label);
        auto* entry = new QLineEdit(this);
        entry->setEchoMode(QLineEdit::Password);
        entry->setAttribute(Qt::WA_MacShowFocusRect, false);
        m_inputFields.append(entry);
    }
    layoutFields();
}

QStringList MorrowDynamicFieldViewController::fieldValues() const
{
    QStringList values;
    // A null text becomes an empty string that is not null, so isNull() is false for each value
    // returned.
    for (const QLineEdit* field : m_inputFields)
        values.append(field->text().isNull() ? QString(QLatin1String("")) : field->text());
    return values;
}

void MorrowDynamicFieldViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutFields();
}

void MorrowDynamicFieldViewController::layoutFields()
{
    // Offsets from the top, 10 inside each side.
    const int innerWidth = qMax(100, width() - 20);
    int offset = 10;
    if (m_titleLabel) {
        const int height = m_titleLabel->sizeHint().height();
        m_titleLabel->setGeometry(10, 10, innerWidth, height);
        // The title starts at 10, so this leaves 2 below it: a title 16 high ends at 26 and the
        // first label starts at 28.
        offset = height + 12;
    }
    for (qsizetype i = 0; i < m_inputFields.size(); ++i) {
        QLabel* label = m_labels.at(i);
        const int labelHeight = label->heightForWidth(innerWidth) > 0 ? label->heightForWidth(innerWidth)
                                                                      : label->sizeHint().height();
        label->setGeometry(10, offset, innerWidth, labelHeight);
        offset += labelHeight + 2;
        const int fieldHeight = m_inputFields.at(i)->sizeHint().height();
        m_inputFields.at(i)->setGeometry(10, offset, innerWidth, fieldHeight);
        offset += fieldHeight + 2;
    }
    // Without a title, one label 16 high and one entry 22 high take the offset from 10 to 28 to
    // 52, which gives 62.
    m_requiredHeight = offset + 10;
    setMinimumHeight(m_requiredHeight);
}

#include "moc_MorrowDynamicFieldViewController.cpp"
