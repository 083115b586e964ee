/*
 * Asks for a location and a length in two text fields and keeps them as a character range.
 * Accepting parses both fields, clamps the values, stores the range and ends the dialog with code
 * 1; cancelling leaves the stored range as it was and ends with 0.
 */
#include "Editor/QBSelectTextRangeWindowController.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QBSelectTextRangeWindowController::QBSelectTextRangeWindowController(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Select Range"));
    setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->addWidget(new QLabel(tr("Location:"), this));
    m_location = new QLineEdit(this);
    layout->addWidget(m_location);
    layout->addWidget(new QLabel(tr("Length:"), this));
    m_length = new QLineEdit(this);
    layout->addWidget(m_length);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    auto* accept = new QPushButton(tr("Accept"), this);
    accept->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(accept);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QBSelectTextRangeWindowController::onCancel);
    connect(accept, &QPushButton::clicked, this, &QBSelectTextRangeWindowController::accept);
    resize(317, 143);
}

qint64 QBSelectTextRangeWindowController::parseField(const QString& text)
{
    if (text.isEmpty())
        return 0;
    // One leading sign is skipped for the digit check but stays in the converted text: "-5" gives
    // -5 and "+12" gives 12. A sign alone gives 0.
    qsizetype start = (text.at(0) == u'+' || text.at(0) == u'-') ? 1 : 0;
    if (start == text.size())
        return 0;
    // The conversion would ignore surrounding spaces, so the digits are checked here and " 5"
    // reads as 0.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text.at(i) < u'0' || text.at(i) > u'9')
            return 0;
    }
    bool ok = false;
    const qint64 value = text.toLongLong(&ok, 10);
    // Digits too many for 64 bits fail the conversion and also read as 0.
    return ok ? value : 0;
}

void QBSelectTextRangeWindowController::onCancel()
{
    done(0);
}

void QBSelectTextRangeWindowController::onAcceptWithLocation(qint64 location, qint64 length)
{
    // Stored before done(), which emits the finished signals, so a slot that reads selectedRange()
    // there sees the new range. Fields "-5" and "12" give location 0 and length 12.
    m_selectedRange = QBRange{std::max<qint64>(location, 0), std::max<qint64>(length, 0)};
    // done() rather than accept(), which is overridden to lead back here.
    done(1);
}

void QBSelectTextRangeWindowController::accept()
{
    onAcceptWithLocation(parseField(m_location->text()), parseField(m_length->text()));
}

#include "moc_QBSelectTextRangeWindowController.cpp"
