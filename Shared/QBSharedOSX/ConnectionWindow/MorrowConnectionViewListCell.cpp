#include "MorrowConnectionViewListCell.h"

#include "ConnectionWindow/QBConnectionColorView.h"
#include "ConnectionWindow/MorrowConnectionViewCellView.h"

#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCellView.h>
#include <QBSharedOSX/ConnectionWindow/MorrowConnectionViewCell.h>

#include <MorrowCore/Connections/SQLRecentConnection.h>
#include <QBCore/Platform/QBError.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <QApplication>
#include <QTextLayout>

namespace {

// The secondary lines' colour; on a selected row a paler shade of the
// selection's text, as grey would hardly show on the highlight.
QString greyColor(bool selected)
{
    const QPalette palette = QApplication::palette();
    if (selected) {
        const QColor text = palette.color(QPalette::HighlightedText);
        const QColor highlight = palette.color(QPalette::Highlight);
        const auto mix = [](int a, int b) { return (a * 3 + b) / 4; };
        return QColor(mix(text.red(), highlight.red()), mix(text.green(), highlight.green()), mix(text.blue(), highlight.blue()))
            .name();
    }
    const bool dark = palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
    return dark ? QStringLiteral("#9a9a9a") : QStringLiteral("#7a7a7a");
}

QString htmlLines(const QString& text)
{
    return text.toHtmlEscaped().replace(QStringLiteral("\r\n"), QStringLiteral("<br>")).replace(QLatin1Char('\n'), QStringLiteral("<br>"));
}

// A long status wrapped into the row's two lines, the second ending in an
// ellipsis when the text goes on: a label cut at its edge shows no sign of more.
QString twoLines(const QString& text, const QFont& font, int width)
{
    if (width <= 0)
        return text;
    const QFontMetrics metrics(font);
    QTextLayout layout(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\n'), QLatin1Char(' ')), font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    if (!first.isValid()) {
        layout.endLayout();
        return text;
    }
    first.setLineWidth(width);
    const QString whole = layout.text();
    const QString head = whole.mid(first.textStart(), first.textLength()).trimmed();
    const QString rest = whole.mid(first.textStart() + first.textLength()).trimmed();
    layout.endLayout();
    if (rest.isEmpty())
        return head;
    return head + QLatin1Char('\n') + metrics.elidedText(rest, Qt::ElideRight, width);
}

// The widest line of a text of "\r\n" or "\n" breaks.
int widestLine(const QString& text, const QFont& font)
{
    const QFontMetrics metrics(font);
    int widest = 0;
    for (const QString& line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n')))
        widest = qMax(widest, metrics.horizontalAdvance(line));
    return widest;
}

// The row's fixed parts: the margins, the icon and its gap, the gap after
// the name and the status icon.
constexpr int kListRowFixedWidth = 12 + 40 + 12 + 1 + 24 + 12;

} // namespace

MorrowConnectionViewListCell::MorrowConnectionViewListCell(QWidget* parent)
    : MorrowConnectionViewCell(new MorrowConnectionViewCellView(parent))
    , m_statusTextField(displayText(m_view))
    , m_detailsTextField(displayText(m_view))
{
    m_view->setFixedHeight(50);
    m_view->imageView = new QLabel(m_view);
    m_view->imageView->setFixedSize(40, 40);
    m_view->imageView->setScaledContents(true);
    m_view->imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->nameTextField = displayText(m_view);
    m_view->nameTextField->setAccessibleName(QStringLiteral("Server name-alias"));
    // The row's texts are markup of ours with every name and status escaped.
    for (QLabel* label : {m_view->nameTextField, m_statusTextField, m_detailsTextField})
        label->setTextFormat(Qt::RichText);
    m_view->statusImageView = new QLabel(m_view);
    m_view->statusImageView->setFixedSize(24, 24);
    m_view->statusImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_view->connectionColorView = new QBConnectionColorView(m_view);
    m_view->connectionColorView->setFixedSize(40, 4);

    // Icon 12 from the left with its colour bar under it; name 0.3 of the
    // width; status icon; status 0.333; details to 12 from the right. A name
    // wider than its share takes what the others leave (columnWidths).
    auto* row = new QHBoxLayout(m_view);
    m_row = row;
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(0);
    auto* iconColumn = new QVBoxLayout;
    iconColumn->setSpacing(0);
    iconColumn->addStretch();
    iconColumn->addWidget(m_view->imageView);
    iconColumn->addWidget(m_view->connectionColorView);
    iconColumn->addStretch();
    row->addLayout(iconColumn);
    row->addSpacing(12);
    row->addWidget(m_view->nameTextField, 30);
    row->addSpacing(1);
    row->addWidget(m_view->statusImageView, 0, Qt::AlignVCenter);
    row->addWidget(m_statusTextField, 33);
    row->addWidget(m_detailsTextField, 37);
    // A long error wraps instead of running under the details.
    m_statusTextField->setWordWrap(true);
    for (QLabel* label : {m_view->nameTextField, m_statusTextField, m_detailsTextField}) {
        label->setMinimumWidth(0);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // The columns follow the row's width, and the texts are cut to them: a
    // new width shares the row and cuts them again.
    m_view->installEventFilter(this);
}

bool MorrowConnectionViewListCell::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view && event->type() == QEvent::Resize && representedObject()
        && static_cast<QResizeEvent*>(event)->oldSize().width() != static_cast<QResizeEvent*>(event)->size().width())
        configureWithModel(representedObject());
    return MorrowConnectionViewCell::eventFilter(watched, event);
}

MorrowConnectionViewListCell::Columns MorrowConnectionViewListCell::columnsNeeded(const MorrowConnectionModel& model,
                                                                                  const QFont& font)
{
    Columns needed;
    needed.name = titleWidth(model, true, font);
    const QString name = namePlainText(model);
    if (const qsizetype lineBreak = name.indexOf(QStringLiteral("\r\n")); lineBreak >= 0)
        needed.name = qMax(needed.name, QFontMetrics(font).horizontalAdvance(name.mid(lineBreak + 2)));
    needed.status = widestLine(statusPlainText(model), font);
    needed.details = widestLine(detailsText(model), font);
    // A label lays its text out in fractions of a pixel and the row is
    // shared out in whole ones: a text given no more than its advance may
    // wrap or lose its last letter.
    constexpr int kLayoutSlack = 2;
    // The status keeps the row's margin from the details.
    constexpr int kGapBeforeDetails = 12;
    return {needed.name + kLayoutSlack, needed.status + kLayoutSlack + kGapBeforeDetails, needed.details + kLayoutSlack};
}

MorrowConnectionViewListCell::Columns MorrowConnectionViewListCell::columnWidths(int rowWidth, const Columns& needed)
{
    const int room = qMax(0, rowWidth - kListRowFixedWidth);
    Columns widths;
    widths.name = room * 30 / 100;
    widths.status = room * 333 / 1000;
    widths.details = room - widths.name - widths.status;
    if (needed.name <= widths.name)
        return widths;
    // The name takes what the status and the details leave, never less than its share.
    widths.name = qMax(widths.name, qMin(needed.name, room - needed.status - needed.details));
    const int rest = room - widths.name;
    const int spare = rest - needed.status - needed.details;
    widths.status = spare >= 0 ? needed.status + spare * 333 / 703 : rest * 333 / 703;
    widths.details = rest - widths.status;
    return widths;
}

QString MorrowConnectionViewListCell::statusPlainText(const MorrowConnectionModel& model)
{
    const auto status = model.pingStatus();
    if (model.looksUpWhenSelected() && !status)
        return sampleNotLookedUpText();
    if (isUnreachableSample(model))
        return unreachableSampleText();
    if (status && !status->error().isNull())
        return status->error().localizedDescription();
    if (status && !status->hostDisplay().isEmpty()) {
        if (model.recentConnection()->isFileBasedConnection())
            return QStringLiteral("File exists and read access is available.");
        return QStringLiteral("Online\r\n") + status->hostDisplay();
    }
    return QStringLiteral("Searching");
}

QString MorrowConnectionViewListCell::namePlainText(const MorrowConnectionModel& model)
{
    QString text = titlePlainText(model);
    if (model.isSampleConnection())
        return text;
    const auto connection = model.recentConnection();
    if (connection->isFileBasedConnection())
        return text + QStringLiteral("\r\n") + connection->localFileURL().value_or(QUrl()).toLocalFile();
    return text + QStringLiteral("\r\n") + model.serverHost();
}

QString MorrowConnectionViewListCell::detailsText(const MorrowConnectionModel& model)
{
    const auto connection = model.recentConnection();
    if (connection->isFileBasedConnection())
        return QString();
    const QString user = model.isSampleConnection() ? QStringLiteral("Sample user") : connection->username().value_or(QString());
    // Whether a password is kept, never the password.
    const bool hasPassword = !connection->password().value_or(QString()).isEmpty();
    QString text = QStringLiteral("User: %1\r\nPassword specified: %2").arg(user, hasPassword ? QStringLiteral("Yes") : QStringLiteral("No"));
    if (connection->readOnly())
        text = QStringLiteral("%1\nRead only").arg(text);
    return text;
}

void MorrowConnectionViewListCell::configureWithModel(const MorrowConnectionModelPtr& model)
{
    m_view->setAccessibleName(model->alias().value_or(model->serverHost()));
    m_columns = columnWidths(m_view->width(), m_listNeeded.value_or(columnsNeeded(*model, m_view->nameTextField->font())));
    // Stretches in proportion to the widths share the row out as they say
    // (the labels ask for no width of their own).
    m_row->setStretchFactor(m_view->nameTextField, qMax(1, m_columns.name));
    m_row->setStretchFactor(m_statusTextField, qMax(1, m_columns.status));
    m_row->setStretchFactor(m_detailsTextField, qMax(1, m_columns.details));
    const QString grey = greyColor(m_view->isSelected());
    const QString status = statusPlainText(*model);
    if (status.startsWith(QStringLiteral("Online\r\n")))
        m_statusTextField->setText(QStringLiteral("Online<br><span style=\"color:%1;\">%2</span>")
                                       .arg(grey, status.mid(8).toHtmlEscaped()));
    else if (status == u"Searching" || status == sampleNotLookedUpText() || status == unreachableSampleText())
        m_statusTextField->setText(QStringLiteral("<span style=\"color:%1;\">%2</span>").arg(grey, status.toHtmlEscaped()));
    else
        m_statusTextField->setText(htmlLines(twoLines(status, m_statusTextField->font(), m_columns.status)));
    // An unreachable sample's tip says why the lookup or the port failed.
    const auto result = model->pingStatus();
    if (isUnreachableSample(*model) && result && !result->error().isNull())
        m_view->setToolTip(result->error().localizedDescription());
    else
        m_view->setToolTip(status.contains(QStringLiteral("\r\n")) ? QString() : status);

    const int nameWidth = m_columns.name;
    QString name = attributedTitleStringForConnectionModel(*model, true, nameWidth, m_view->nameTextField->font());
    const QString full = namePlainText(*model);
    const qsizetype lineBreak = full.indexOf(QStringLiteral("\r\n"));
    if (lineBreak >= 0) {
        const QFontMetrics metrics(m_view->nameTextField->font());
        const QString second = metrics.elidedText(full.mid(lineBreak + 2), Qt::ElideRight, nameWidth);
        name += QStringLiteral("<br><span style=\"color:%1;\">%2</span>").arg(grey, second.toHtmlEscaped());
    }
    m_view->nameTextField->setText(name);
    m_detailsTextField->setText(htmlLines(detailsText(*model)));
}

#include "moc_MorrowConnectionViewListCell.cpp"
