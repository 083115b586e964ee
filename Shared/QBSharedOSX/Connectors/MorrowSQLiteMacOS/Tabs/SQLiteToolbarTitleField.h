#pragma once

#include "MorrowSQLiteMacOSExport.h"
#include <MorrowSQLiteMacOS/Tabs/SQLiteToolbarPreferences.h>
#include <QBSharedOSX/Windows/QBViewController.h>

#include <QPoint>

class SQLiteToolbarTitleField;

// The title, with its icon and a folder part in the secondary colour,
// drawn centred vertically through VerticalCenterTextFieldCell. A click
// or a context click asks its owner for the path menu.
class MORROWSQLITEMACOS_EXPORT SQLiteToolbarTitleField : public QWidget {
    Q_OBJECT

public:
    explicit SQLiteToolbarTitleField(QWidget* parent = nullptr);
    void setTitle(const QIcon& icon, const QString& text, int secondaryLength);
    QString text() const { return m_text; }
    int secondaryLength() const { return m_secondaryLength; }
    QString placeholder() const { return QStringLiteral("Untitled Database"); }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void clicked();
    // A context click: its owner opens the title's menu there.
    void menuRequested(const QPoint& globalPosition);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QIcon m_icon;
    QString m_text;
    int m_secondaryLength = 0;
};
