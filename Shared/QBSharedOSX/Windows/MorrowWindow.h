#pragma once

#include "QBSharedExport.h"

#include <QMainWindow>

// A window that does not show its title text itself: it keeps its title for
// menus, the window list and the window manager, and shows what it needs in
// its own content (the main window's title field).
class QBSHARED_EXPORT MorrowWindow : public QMainWindow {
    Q_OBJECT

public:
    enum class TitleVisibility { Visible, Hidden };

    explicit MorrowWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    // A window of the given content rectangle.
    MorrowWindow(const QRect& contentRect, Qt::WindowFlags flags, QWidget* parent = nullptr);
    ~MorrowWindow() override;

    TitleVisibility titleVisibility() const { return m_titleVisibility; }
    void setTitleVisibility(TitleVisibility visibility) { m_titleVisibility = visibility; }

private:
    void customInit();

    TitleVisibility m_titleVisibility = TitleVisibility::Visible;
};
