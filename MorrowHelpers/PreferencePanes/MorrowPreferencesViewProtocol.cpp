#include "MorrowPreferencesViewProtocol.h"

#include <QFormLayout>
#include <QFrame>
#include <QLabel>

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
    rows->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    rows->setLabelAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    column->addWidget(frame);
    return rows;
}

void makeSecondary(QWidget* widget)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, palette.color(QPalette::PlaceholderText));
    palette.setColor(QPalette::Text, palette.color(QPalette::PlaceholderText));
    widget->setPalette(palette);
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
