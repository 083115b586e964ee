/*
 * Builds the widgets that the MySQL designer's pages and sheets share, and wraps an alert and a
 * connection copy for them. The parts returned by mySQLDesignerPage are what
 * mySQLDesignerShowError takes later to swap the grid for a message. No state is kept here: the
 * widgets belong to their Qt parents, and the returned structs carry bare pointers, valid only
 * while the page or sheet lives.
 */
#include "MySQLDesignerGrid.h"

#include <MorrowMySQLCore/Connection/MySQLDatabaseConnectionDetails.h>
#include <QBSharedOSX/Designer/MorrowSegmentedControl.h>
#include <QBSharedOSX/Dialogs/QBDialogProvider.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

MySQLDesignerPageParts mySQLDesignerPage(QWidget* page, QWidget* grid, const QString& itemName)
{
    MySQLDesignerPageParts parts;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    parts.segments = new MorrowSegmentedControl({QStringLiteral("+"), QStringLiteral("\u2212")},
                                                {QObject::tr("Add %1").arg(itemName), QObject::tr("Remove %1").arg(itemName)},
                                                page);
    header->addWidget(parts.segments);
    header->addStretch(1);
    parts.progress = new QProgressBar(page);
    // An empty range makes Qt draw a moving busy bar, which fits a load whose length is not known.
    parts.progress->setRange(0, 0);
    parts.progress->setTextVisible(false);
    parts.progress->setFixedSize(60, 12);
    parts.progress->hide();
    header->addWidget(parts.progress);
    layout->addLayout(header);
    layout->addWidget(grid, 1);
    parts.error = new QLabel(page);
    parts.error->setWordWrap(true);
    parts.error->setAlignment(Qt::AlignCenter);
    parts.error->hide();
    // The error label has the same stretch as the grid, so whichever of the two is visible fills
    // the page below the header.
    layout->addWidget(parts.error, 1);
    // Segment 0 adds and segment 1 removes; both stay off until the page enables them.
    parts.segments->setEnabled(false, 0);
    parts.segments->setEnabled(false, 1);
    return parts;
}

// Nothing here leads back from this state: a page that loads again has to hide the label and show
// and enable its grid itself.
void mySQLDesignerShowError(const MySQLDesignerPageParts& parts, QWidget* grid, const QString& text)
{
    grid->setEnabled(false);
    grid->hide();
    parts.segments->setEnabled(false, 0);
    parts.segments->setEnabled(false, 1);
    parts.progress->hide();
    parts.error->setText(text);
    parts.error->show();
}

MySQLDesignerSheetButtons mySQLDesignerSheetButtons(QWidget* sheet, QBoxLayout* layout, bool acceptIsDefault)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    MySQLDesignerSheetButtons buttons{new QPushButton(QObject::tr("Cancel"), sheet), new QPushButton(QObject::tr("OK"), sheet)};
    for (QPushButton* button : {buttons.cancel, buttons.accept}) {
        // Push buttons in a dialog are auto-default and would take Return when focused. With that
        // off, Return goes to OK, or to neither button when acceptIsDefault is false.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    buttons.accept->setDefault(acceptIsDefault);
    layout->addLayout(row);
    return buttons;
}

// The alert is given the top-level window around the parent, so a nested widget may be passed;
// without a parent the window is null.
void mySQLDesignerAlert(QWidget* parent, const QString& message, const QString& information)
{
    QBAlert alert;
    alert.messageText = message;
    alert.informativeText = information;
    alert.buttons = {QObject::tr("OK")};
    QBDialogProvider::shared().beginAlert(parent ? parent->window() : nullptr, alert, nullptr);
}

std::shared_ptr<MySQLDatabaseConnectionDetails> mySQLDesignerOwnCopy(const std::shared_ptr<MorrowDBC>& dbc)
{
    // The result is also null when the copy is not a MySQL connection, because the dynamic cast
    // then fails.
    return dbc ? std::dynamic_pointer_cast<MySQLDatabaseConnectionDetails>(dbc->copyWithZone()) : nullptr;
}

