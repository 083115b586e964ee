/*
 * A tab document that keeps a table designer's view controller in its base class and answers
 * edited state and title from it, with no file form to save.
 */
#include "TableDesignerDocument.h"

#include "Designer/QBTableDesignerViewController.h"
#include "Tabs/TabModel.h"
#include <QBCore/Platform/QBError.h>

TableDesignerDocument::TableDesignerDocument(QObject* parent)
    : TabDocument(parent)
{
}

TableDesignerDocument::~TableDesignerDocument() = default;

QByteArray TableDesignerDocument::dataOfType(const QString&, QBError* error) const
{
    // The failure shows in the error, since the returned array is merely empty.
    QBSetError(error, QBError::withDescription(QStringLiteral("NSOSStatusErrorDomain"), -4,
                                               QStringLiteral("A table designer has no file form.")));
    return QByteArray();
}

bool TableDesignerDocument::readFromData(const QByteArray&, const QString&, QBError*)
{
    // Succeeds whatever the bytes are, and leaves them unread.
    return true;
}

bool TableDesignerDocument::isDocumentEdited() const
{
    const QBTableDesignerViewController* designer = viewController();
    // With no designer set, the document counts as unedited.
    return designer && designer->hasUnsavedChanges();
}

QBTableDesignerViewController* TableDesignerDocument::viewController() const
{
    // Null when the base holds no controller or one of another class, so callers check it.
    return qobject_cast<QBTableDesignerViewController*>(tabViewController());
}

void TableDesignerDocument::setViewController(QBTableDesignerViewController* controller)
{
    setTabViewController(controller);
}

QString TableDesignerDocument::tabTitle() const
{
    if (viewController() && viewController()->tabModel())
        return viewController()->tabModel()->title();
    return displayName();
}

#include "moc_TableDesignerDocument.cpp"
