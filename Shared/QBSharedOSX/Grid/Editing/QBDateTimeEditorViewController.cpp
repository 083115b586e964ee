/*
 * Shows one date and time in a calendar and a text field and hands the accepted value back through
 * a save block. loadView() fills both from the date, zone and read-only flag set before it, and
 * from then on dateTimeChanged() carries a change in one over to the other. The button, an
 * activated calendar day and Return all lead to onAccept().
 */
#include "Grid/Editing/QBDateTimeEditorViewController.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QBDateTimeEditorViewController::QBDateTimeEditorViewController(QWidget* parent) : QBViewController(parent) {}

QBDateTimeEditorViewController::~QBDateTimeEditorViewController() = default;

void QBDateTimeEditorViewController::loadView()
{
    m_labelTextField = new QLabel(this);
    m_visualDatePicker = new QCalendarWidget(this);
    m_textDatePicker = new QDateTimeEdit(this);
    m_textDatePicker->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    m_acceptButton = new QPushButton(QStringLiteral("Accept"), this);
    connect(m_acceptButton, &QPushButton::clicked, this, [this] { onAccept(); });

    if (m_dateTime) {
        // Both widgets show the wall-clock time of the chosen zone: 23:30 UTC appears as 01:30 on
        // the next day in a zone two hours ahead.
        const QDateTime local = m_dateTime->toTimeZone(m_timeZone);
        m_visualDatePicker->setSelectedDate(local.date());
        m_textDatePicker->setDateTime(local);
    } else {
        m_labelTextField->setText(QStringLiteral("Existing date is null"));
        m_textDatePicker->setDateTime(QDateTime::currentDateTime().toTimeZone(m_timeZone));
    }
    if (m_isReadOnly) {
        // This comes after the date branch, so in read-only mode the text replaces the notice
        // about a null date.
        m_labelTextField->setText(QStringLiteral("Read-only"));
        m_visualDatePicker->setEnabled(false);
        m_textDatePicker->setEnabled(false);
        m_acceptButton->hide();
    }
    // Connected after the initial values are in place, so filling the widgets does not count as a
    // change by the user.
    connect(m_visualDatePicker, &QCalendarWidget::selectionChanged, this, [this] { dateTimeChanged(m_visualDatePicker); });
    connect(m_textDatePicker, &QDateTimeEdit::dateTimeChanged, this, [this] { dateTimeChanged(m_textDatePicker); });
    connect(m_visualDatePicker, &QCalendarWidget::activated, this, [this] {
        if (!m_isReadOnly)
            onAccept();
    });
    // The keyboard starts in the text field: digits type the date.
    setFocusProxy(m_textDatePicker);

    auto* buttons = new QHBoxLayout();
    buttons->addWidget(m_labelTextField, 1);
    buttons->addWidget(m_acceptButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_visualDatePicker);
    layout->addWidget(m_textDatePicker);
    layout->addLayout(buttons);
}

void QBDateTimeEditorViewController::keyPressEvent(QKeyEvent* event)
{
    // Return in either picker is Accept; the pickers pass it on.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !m_isReadOnly) {
        event->accept();
        onAccept();
        return;
    }
    QBViewController::keyPressEvent(event);
}

void QBDateTimeEditorViewController::dateTimeChanged(QWidget* sender)
{
    // Setting the other picker emits its change signal, which leads back here; the flag ends that
    // echo.
    if (m_syncing)
        return;
    m_syncing = true;
    m_hasChanged = true;
    if (sender == m_visualDatePicker) {
        // The time of day is kept: with 2024-03-05 14:20:00 in the field, a click on 9 March gives
        // 2024-03-09 14:20:00.
        QDateTime value = m_textDatePicker->dateTime();
        value.setDate(m_visualDatePicker->selectedDate());
        m_textDatePicker->setDateTime(value);
    } else {
        m_visualDatePicker->setSelectedDate(m_textDatePicker->date());
    }
    m_syncing = false;
}

void QBDateTimeEditorViewController::onAccept()
{
    // The calendar holds the date; the time comes from the field beside it.
    QDateTime value = m_textDatePicker->dateTime();
    value.setDate(m_visualDatePicker->selectedDate());
    // Stored before the block runs, because the block reads the result through dateTime().
    m_dateTime = value;
    if (m_saveBlock)
        m_saveBlock();
}

#include "moc_QBDateTimeEditorViewController.cpp"
