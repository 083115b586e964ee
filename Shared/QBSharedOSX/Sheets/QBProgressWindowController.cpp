#include "QBProgressWindowController.h"

#include <QBCore/QBCoreConstants.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int iconSide = 64;

// The application's own icon: from the icon theme, else the one the
// program set on itself; null when neither exists.
QPixmap applicationIcon(int side)
{
    QIcon icon = QIcon::fromTheme(QBApplicationIdentifier);
    if (icon.isNull())
        icon = QApplication::windowIcon();
    return icon.isNull() ? QPixmap() : icon.pixmap(side, side);
}

} // namespace

QBProgressWindowController::QBProgressWindowController(QWidget* parent)
    : QBWindowController(parent)
    , m_progressIndicator(new QProgressBar(this))
    , m_label(new QLabel(this))
    , m_appIconImageView(new QLabel(this))
    , m_cancelButton(new QPushButton(tr("Cancel"), this))
    , m_updateTimer(new QTimer(this))
{
    setWindowTitle(tr("Progress"));
    m_label->setWordWrap(true);
    m_label->setMinimumWidth(340);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    m_appIconImageView->setFixedSize(iconSide, iconSide);
    m_appIconImageView->setAlignment(Qt::AlignCenter);
    m_progressIndicator->setTextVisible(false);
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->hide();
    connect(m_cancelButton, &QPushButton::clicked, this, &QBProgressWindowController::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancelButton);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(10);
    texts->addStretch(1);
    texts->addWidget(m_label);
    texts->addWidget(m_progressIndicator);
    texts->addLayout(buttons);
    texts->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(16);
    layout->addWidget(m_appIconImageView, 0, Qt::AlignTop);
    layout->addLayout(texts, 1);

    m_updateTimer->setInterval(updateIntervalMilliseconds);
    connect(m_updateTimer, &QTimer::timeout, this, &QBProgressWindowController::onTimerTick);
    // Ended (even before it was ever shown): nothing more to show.
    connect(this, &QDialog::finished, this, &QBProgressWindowController::stopUpdates);
    windowDidLoad();
}

QBProgressWindowController::~QBProgressWindowController() = default;

void QBProgressWindowController::windowDidLoad()
{
    // An animated bar until the first tick says otherwise.
    m_progressIndicator->setRange(0, 0);
    m_progressIndicator->setValue(0);
    {
        std::lock_guard lock(m_mutex);
        if (m_hasLabelString)
            m_label->setText(m_labelString);
    }
    const QPixmap icon = applicationIcon(iconSide);
    m_appIconImageView->setPixmap(icon);
    m_appIconImageView->setVisible(!icon.isNull());
    m_updateTimer->start();
}

void QBProgressWindowController::setLabelString(const QString& label)
{
    setLabelString(label, true);
}

void QBProgressWindowController::setLabelString(const QString& label, bool resetProgress)
{
    std::lock_guard lock(m_mutex);
    m_hasBeenModified = true;
    m_labelString = label;
    m_hasLabelString = true;
    m_resetProgress = resetProgress;
}

void QBProgressWindowController::setProgress(double percent)
{
    std::lock_guard lock(m_mutex);
    m_hasBeenModified = true;
    m_progress = percent;
}

void QBProgressWindowController::setProgress(double percent, const QString& label)
{
    std::lock_guard lock(m_mutex);
    m_hasBeenModified = true;
    m_progress = percent;
    m_labelString = label;
    m_hasLabelString = true;
}

void QBProgressWindowController::onTimerTick()
{
    bool resetProgress = false;
    bool hasLabel = false;
    QString labelString;
    double progress = 0;
    {
        // Only copied under the lock: the workers never wait on the controls.
        std::lock_guard lock(m_mutex);
        if (!m_hasBeenModified)
            return;
        resetProgress = m_resetProgress;
        hasLabel = m_hasLabelString;
        labelString = m_labelString;
        progress = m_progress;
        m_hasBeenModified = false;
        m_resetProgress = false;
        m_hasLabelString = false;
        m_labelString.clear();
    }
    if (resetProgress) {
        m_progressIndicator->setRange(0, 0);
    } else {
        m_progressIndicator->setRange(0, 100);
        m_progressIndicator->setValue(qRound(qBound(0.0, progress, 100.0)));
    }
    if (hasLabel)
        m_label->setText(labelString);
}

void QBProgressWindowController::stopUpdates()
{
    m_updateTimer->stop();
}

bool QBProgressWindowController::isUpdateTimerActive() const
{
    return m_updateTimer->isActive();
}

void QBProgressWindowController::setCancelBlock(std::function<void()> block)
{
    m_cancelBlock = std::move(block);
    m_cancelButton->setVisible(bool(m_cancelBlock));
}

void QBProgressWindowController::reject()
{
    if (const std::function<void()> block = std::exchange(m_cancelBlock, nullptr)) {
        m_cancelButton->setEnabled(false);
        block();
    }
}

void QBProgressWindowController::showEvent(QShowEvent* event)
{
    // What was set before it showed is there at once, not at the first tick.
    onTimerTick();
    QBWindowController::showEvent(event);
}

void QBProgressWindowController::hideEvent(QHideEvent* event)
{
    // Ended or closed: nothing is shown any more.
    stopUpdates();
    QBWindowController::hideEvent(event);
}

#include "moc_QBProgressWindowController.cpp"
