#include "MorrowPreferencesViewProtocol.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>

MorrowPreferencesViewProtocol::~MorrowPreferencesViewProtocol() = default;

MorrowPreferencePane::MorrowPreferencePane(QWidget* parent)
    : QWidget(parent)
{
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
}

MorrowPreferencePane::~MorrowPreferencePane() = default;

QWidget* MorrowPreferencePane::view()
{
    loadViewIfNeeded();
    return this;
}

void MorrowPreferencePane::loadViewIfNeeded()
{
    if (m_loaded)
        return;
    m_loaded = true;
    loadView();
}

void MorrowPreferencePane::setHostedView(QWidget* form)
{
    m_loaded = true;
    if (m_hosted) {
        m_layout->removeWidget(m_hosted);
        m_hosted->hide();
        m_hosted->deleteLater();
    }
    m_hosted = form;
    if (form)
        m_layout->addWidget(form);
}

namespace MorrowPreferenceForm {

QWidget* makeForm(QVBoxLayout** column)
{
    auto* form = new QWidget;
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 0, 20, 20);
    layout->setSpacing(16);
    *column = layout;
    return form;
}

QVBoxLayout* hostForm(QWidget* host)
{
    QVBoxLayout* column = nullptr;
    QWidget* form = makeForm(&column);
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(form);
    return column;
}

QFormLayout* addSection(QVBoxLayout* column, const QString& title)
{
    auto* heading = new QLabel(title);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);
    column->addWidget(heading);
    auto* frame = new QFrame;
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setAutoFillBackground(true);
    frame->setBackgroundRole(QPalette::AlternateBase);
    auto* rows = new QFormLayout(frame);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(frame);
    return rows;
}

QColor secondaryColor(const QPalette& palette)
{
    // Halfway between the text and its background reads as secondary in
    // light and dark palettes alike.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor back = palette.color(QPalette::Window);
    return QColor((text.red() + back.red()) / 2, (text.green() + back.green()) / 2, (text.blue() + back.blue()) / 2);
}

void makeSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, secondaryColor(palette));
    palette.setColor(QPalette::Text, secondaryColor(palette));
    widget->setPalette(palette);
}

QWidget* makeRow(const QList<QWidget*>& widgets, int spacing)
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget);
    layout->addStretch(1);
    return row;
}

void hostScrolling(QWidget* host, QWidget* form)
{
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(form);
    auto* outer = new QVBoxLayout(host);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
}

QWidget* makeCaption(const QString& text)
{
    auto* caption = new QLabel(text);
    caption->setWordWrap(true);
    QFont font = caption->font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    caption->setFont(font);
    makeSecondary(caption);
    return caption;
}

} // namespace MorrowPreferenceForm

#include "moc_MorrowPreferencesViewProtocol.cpp"
