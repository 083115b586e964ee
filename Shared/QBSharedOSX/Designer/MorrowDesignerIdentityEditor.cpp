/*
 * Builds a form of a switch, an optional pop-up and two number fields, and reads it back as
 * Values. loadView makes the controls, viewDidLoad fills them from m_opened, and onButtonToggled
 * applies the rules that tie the numbers to the switch, again whenever the switch or a number's
 * check box changes. m_opened is not written after construction, so values() can be compared with
 * it to see what differs.
 */
#include "Designer/MorrowDesignerIdentityEditor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <tuple>

// Only keeps its arguments; the control pointers stay null until loadView has run.
MorrowDesignerIdentityEditor::MorrowDesignerIdentityEditor(const Options& options, const Values& values,
                                                           const QString& readOnlyMessage, QWidget* parent)
    : QBViewController(parent)
    , m_options(options)
    , m_opened(values)
    , m_readOnlyMessage(readOnlyMessage)
{
}

MorrowDesignerIdentityEditor::~MorrowDesignerIdentityEditor() = default;

void MorrowDesignerIdentityEditor::loadView()
{
    m_isIdentityButton = new QCheckBox(m_options.switchTitle, this);
    connect(m_isIdentityButton, &QCheckBox::toggled, this, [this] { onButtonToggled(); });
    if (!m_options.forms.isEmpty()) {
        m_formPopupButton = new QComboBox(this);
        m_formPopupButton->addItems(m_options.forms);
    }
    // Made in the order Tab goes through them.
    QLayout* rows = nullptr;
    // Both branches hand an unparented layout to rows, which the outer layout adopts below.
    if (m_options.optionalNumbers) {
        // Each number behind its check box, in a grid under the switch.
        auto* grid = new QGridLayout;
        grid->addWidget(m_isIdentityButton, 0, 0, 1, 2);
        // Row 0 is the switch. With a form row the numbers land in rows 2 and 3, without one in
        // rows 1 and 2.
        int row = 1;
        if (m_formPopupButton) {
            grid->addWidget(new QLabel(m_options.formTitle, this), row, 0);
            grid->addWidget(m_formPopupButton, row++, 1);
        }
        // The tuples hold the addresses of the members, because the members are still null here
        // and the loop assigns them.
        for (auto [button, field, title] : {std::tuple{&m_firstNumberButton, &m_firstNumberField, m_options.firstTitle},
                                            std::tuple{&m_secondNumberButton, &m_secondNumberField, m_options.secondTitle}}) {
            *button = new QCheckBox(title, this);
            (*button)->setChecked(true);
            // Connected after the box is ticked, so building it does not run the rules.
            connect(*button, &QCheckBox::toggled, this, [this] { onButtonToggled(); });
            *field = new QLineEdit(this);
            grid->addWidget(*button, row, 0);
            grid->addWidget(*field, row++, 1);
        }
        rows = grid;
    } else {
        m_firstNumberField = new QLineEdit(this);
        m_secondNumberField = new QLineEdit(this);
        auto* form = new QFormLayout;
        form->addRow(m_isIdentityButton);
        if (m_formPopupButton)
            form->addRow(m_options.formTitle, m_formPopupButton);
        form->addRow(m_options.firstTitle, m_firstNumberField);
        form->addRow(m_options.secondTitle, m_secondNumberField);
        rows = form;
    }
    m_readOnlyMessageTextField = new QLabel(this);
    m_readOnlyMessageTextField->setWordWrap(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->addLayout(rows);
    layout->addWidget(m_readOnlyMessageTextField);
    // With the width fixed, a long wrapped message makes the popover taller, not wider.
    setFixedWidth(m_options.width);
}

void MorrowDesignerIdentityEditor::viewDidLoad()
{
    m_firstNumberField->setText(m_opened.first);
    m_secondNumberField->setText(m_opened.second);
    if (m_formPopupButton)
        m_formPopupButton->setCurrentIndex(m_opened.form);
    // The number boxes get their opened states before the switch does, so the rules run with the
    // switch still off and put no 1 into a field yet.
    for (auto [button, on] : {std::pair{m_firstNumberButton, m_opened.firstOn}, std::pair{m_secondNumberButton, m_opened.secondOn}}) {
        if (button) {
            button->setEnabled(false);
            button->setChecked(on);
        }
    }
    m_isIdentityButton->setChecked(m_opened.on);
    // setChecked emits toggled only on a change. A switch opened off was off already, so the rules
    // have to be run by hand.
    onButtonToggled();
    // Has to follow onButtonToggled, which would enable controls again by the switch's state.
    if (!m_readOnlyMessage.isEmpty()) {
        for (QWidget* control : std::initializer_list<QWidget*>{m_isIdentityButton, m_formPopupButton, m_firstNumberButton,
                                                               m_firstNumberField, m_secondNumberButton, m_secondNumberField})
            if (control)
                control->setEnabled(false);
        m_readOnlyMessageTextField->setText(m_readOnlyMessage);
        QPalette palette = m_readOnlyMessageTextField->palette();
        palette.setColor(QPalette::WindowText, QColor(0xd7, 0x3a, 0x2f));
        m_readOnlyMessageTextField->setPalette(palette);
        m_readOnlyMessageTextField->show();
    } else {
        m_readOnlyMessageTextField->hide();
    }
    // Comes last because the message label, shown or hidden, changes the height needed.
    adjustSize();
}

void MorrowDesignerIdentityEditor::onButtonToggled()
{
    // The second field is made last of the controls used here, so once it exists the others do
    // too.
    if (!m_isIdentityButton || !m_secondNumberField)
        return;
    const bool on = m_isIdentityButton->isChecked();
    if (on) {
        // An empty number is filled even when its own check box is off. Switching off again leaves
        // the text in place.
        if (m_secondNumberField->text().isEmpty())
            m_secondNumberField->setText(QStringLiteral("1"));
        if (m_firstNumberField->text().isEmpty())
            m_firstNumberField->setText(QStringLiteral("1"));
    }
    if (!m_options.optionalNumbers)
        return;
    if (m_formPopupButton)
        m_formPopupButton->setEnabled(on);
    for (auto [button, field] : {std::pair{m_firstNumberButton, m_firstNumberField}, std::pair{m_secondNumberButton, m_secondNumberField}}) {
        button->setEnabled(on);
        // A field needs both the switch and its own box: with the switch on and the second box
        // off, the box can be clicked but its field is disabled.
        field->setEnabled(button->isEnabled() && button->isChecked());
    }
}

MorrowDesignerIdentityEditor::Values MorrowDesignerIdentityEditor::values() const
{
    // The controls exist only after loading, so a call before the popover is shown has to load
    // them first.
    const_cast<MorrowDesignerIdentityEditor*>(this)->loadViewIfNeeded();
    Values values;
    values.on = m_isIdentityButton->isChecked();
    values.form = m_formPopupButton ? m_formPopupButton->currentIndex() : 0;
    // Without a check box the number counts as on, whatever firstOn was at opening.
    values.firstOn = !m_firstNumberButton || m_firstNumberButton->isChecked();
    values.first = m_firstNumberField->text();
    values.secondOn = !m_secondNumberButton || m_secondNumberButton->isChecked();
    values.second = m_secondNumberField->text();
    return values;
}

#include "moc_MorrowDesignerIdentityEditor.cpp"
