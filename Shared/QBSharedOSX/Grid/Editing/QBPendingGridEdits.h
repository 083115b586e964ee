#pragma once

#include "QBSharedExport.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class QBResultSetEditController;
class QWidget;

// Edited cells and new rows of result grids not yet applied to the
// database: unsaved work wherever a tab, a window or the application is
// about to go. A window's grids are found under its widget, so every kind
// of tab and window answers the same way. Main thread only.
class QBSHARED_EXPORT QBPendingGridEdits : public QObject {
    Q_OBJECT

public:
    // Tells whenever any grid's pending changes change.
    static QBPendingGridEdits& shared();
    void notifyChanged(QBResultSetEditController* grid);

    // The grids under the widget (the widget's own included) that hold
    // pending changes.
    static QList<QBResultSetEditController*> under(QWidget* root);
    // Every grid under the widget that edits, pending changes or not.
    static QList<QBResultSetEditController*> allUnder(QWidget* root);
    // Their pending updates and inserted rows, summed.
    static quint64 countOf(const QList<QBResultSetEditController*>& grids);

    enum class Answer { Apply, Discard, Cancel };
    // The question before the grids' pending changes would go with what
    // closes ("the tab", "the window", "quitting"): Apply, Discard or Cancel.
    static constexpr int applyResponse = 1000;
    static constexpr int discardResponse = 1001;
    static constexpr int cancelResponse = 1002;
    // Asks on the sheet parent when the grids hold changes, then applies
    // (one grid after the other) or discards them; the answer is true when
    // nothing pending is left and what closes may go on. Without pending
    // changes it answers true at once.
    static void settle(const QList<QBResultSetEditController*>& grids, QWidget* sheetParent, const QString& closing,
                       const std::function<void(bool mayGoOn)>& answer);
    // Applies the grids' changes one after the other; false at the first
    // that fails (its error is shown by the grid), the rest stay pending.
    static void applyAll(const QList<QBResultSetEditController*>& grids, const std::function<void(bool applied)>& done);
    static void discardAll(const QList<QBResultSetEditController*>& grids);

Q_SIGNALS:
    void changed(QBResultSetEditController* grid);

private:
    QBPendingGridEdits() = default;
};
