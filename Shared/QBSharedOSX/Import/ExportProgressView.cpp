/*
 * Lays out the progress sheet and keeps it in step with an ExportProgressState. Each changed()
 * signal and each resize leads to refresh(), which sets the text, bar and button afresh from the
 * state. A click goes the other way: it calls the state's cancel(), whose signal comes back and
 * disables the button. The state is not owned here and must outlive the view's use of it.
 */
#include "ExportProgressView.h"
#include "ExportProgressState.h"

#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBDispatch.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <syslog.h>

#include <cmath>
#include <algorithm>

ExportProgressView::ExportProgressView(ExportProgressState* progressState, QWidget* parent)
    : QWidget(parent)
    , m_progressState(progressState)
{
    setMinimumWidth(500);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(20, 20, 20, 20);
    stack->setSpacing(16);
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    m_icon = new QLabel(this);
    m_icon->setFixedSize(64, 64);
    QIcon icon = QIcon::fromTheme(QStringLiteral("AppIcon128"));
    if (icon.isNull())
        icon = QIcon::fromTheme(QStringLiteral("AppIcon"));
    if (icon.isNull())
        icon = QApplication::windowIcon();
    m_icon->setPixmap(icon.pixmap(QSize(64, 64)));
    top->addWidget(m_icon, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(8);
    m_label = new QLabel(this);
    // The size is given in the platform's points, which are logical pixels here.
    QFont font = m_label->font();
    font.setPixelSize(13);
    m_label->setFont(font);
    m_label->setWordWrap(true);
    // The label asks for no width of its own, so a long text cannot widen the sheet; twoLineText()
    // fits the text to the width instead.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    texts->addWidget(m_label);
    m_progressBar = new QProgressBar(this);
    m_progressBar->setTextVisible(false);
    texts->addWidget(m_progressBar);
    top->addLayout(texts, 1);
    stack->addLayout(top);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    m_cancelButton = new QPushButton(this);
    m_cancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    bottom->addWidget(m_cancelButton);
    stack->addLayout(bottom);
    connect(m_cancelButton, &QPushButton::clicked, this, [this] {
        if (!m_progressState->cancelledFlag())
            m_progressState->cancel();
    });
    connect(m_progressState, &ExportProgressState::changed, this, &ExportProgressView::refresh);
    refresh();
}

// Measures character by character until the line is full, then cuts at the last space seen. If 12
// characters fit, "Exporting orders now" stops at index 12, cuts at the space at 9 and continues
// at 10 with "orders now".
QString ExportProgressView::twoLineText(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width <= 0)
        return text;
    // Break at spaces where the label would, and elide the second line.
    QString result;
    int start = 0;
    for (int line = 0; line < 2 && start < text.size(); ++line) {
        if (line == 1) {
            result += metrics.elidedText(text.mid(start), Qt::ElideRight, width);
            return result;
        }
        int end = start;
        int lastBreak = -1;
        while (end < text.size() && metrics.horizontalAdvance(text.mid(start, end - start + 1)) <= width) {
            if (text.at(end).isSpace())
                lastBreak = end;
            ++end;
        }
        if (end >= text.size())
            return result + text.mid(start);
        // A first word too long for the line has no space to break at, so it is cut where it
        // overflows and no character is skipped.
        const int cut = lastBreak > start ? lastBreak : end;
        result += text.mid(start, cut - start) + QLatin1Char('\n');
        start = lastBreak > start ? cut + 1 : cut;
    }
    // Reached only for an empty text, as the second line returns from inside the loop.
    return result;
}

void ExportProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

void ExportProgressView::refresh()
{
    m_label->setText(twoLineText(m_progressState->label(), m_label->fontMetrics(), m_label->width()));
    const double progress = m_progressState->progress();
    // NaN needs its own test because every comparison with it is false. A range of 0 to 0 is Qt's
    // busy bar.
    if (std::isnan(progress) || progress < 0) {
        m_progressBar->setRange(0, 0);
    } else {
        m_progressBar->setRange(0, 1000);
        // Tenths of a percent: 45.67 becomes 457 of 1000, and anything above 100 stays at 1000.
        m_progressBar->setValue(int(std::lround(std::min(progress, 100.0) * 10)));
    }
    const bool cancelled = m_progressState->cancelledFlag();
    m_cancelButton->setText(cancelled ? tr("Cancelling...") : tr("Cancel"));
    m_cancelButton->setEnabled(!cancelled);
}

#include "moc_ExportProgressView.cpp"
