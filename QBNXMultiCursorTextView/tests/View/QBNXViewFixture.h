// A shown view with a fixed monospace font and a beep counter, for tests
// that drive it through its operations and through key and mouse events.
#pragma once

#include "QBNXMultiCursorTextView.h"

#include "QBNXTestSupport.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QTest>
#include <QTextBlock>

class QBNXBeepCountingView : public QBNXMultiCursorTextView {
public:
    int beeps = 0;
    void beep() override { ++beeps; }
    QPointF contentOffsetForTest() const { return contentOffset(); }
};

class QBNXViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = std::make_unique<QBNXBeepCountingView>();
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        view->setFont(font);
        view->setLineWrapMode(QPlainTextEdit::NoWrap);
        view->resize(640, 480);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    // The position of a column in a line (both from 0).
    qint64 at(int line, int column) const
    {
        return view->document()->findBlockByNumber(line).position() + column;
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.get(), key, modifiers);
    }

    std::unique_ptr<QBNXBeepCountingView> view;
};
