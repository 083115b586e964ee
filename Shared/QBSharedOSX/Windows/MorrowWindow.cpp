#include "MorrowWindow.h"

MorrowWindow::MorrowWindow(QWidget* parent, Qt::WindowFlags flags)
    : QMainWindow(parent, flags)
{
    customInit();
}

MorrowWindow::MorrowWindow(const QRect& contentRect, Qt::WindowFlags flags, QWidget* parent)
    : QMainWindow(parent, flags)
{
    setGeometry(contentRect);
    customInit();
}

MorrowWindow::~MorrowWindow() = default;

void MorrowWindow::customInit()
{
    setTitleVisibility(TitleVisibility::Hidden);
}

#include "moc_MorrowWindow.cpp"
