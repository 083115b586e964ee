#pragma once

#include "MorrowHelpersExport.h"

#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Debouncer;
class KeyView;
class QKeyEvent;
class QLabel;
class QPushButton;
class QVBoxLayout;

// Which navigation button of the expression preview is highlighted, and so
// which one Return and Space press.
enum class PreviewAction { none = 0, previous = 1, next = 2 };

// Shows what an import column's expression yields on the source rows, one
// row at a time, with the row's values beside it; Previous and Next (or the
// arrow keys, Return and Space) step through the rows.
class MORROWHELPERS_EXPORT ConfigureImportEvaluatorPreviewView : public QWidget {
    Q_OBJECT

public:
    static constexpr double evaluationDelay = 0.25;

    ConfigureImportEvaluatorPreviewView(bool enabled, const QString& expression, const QStringList& fieldNames,
                                        const QList<QVariantList>& dataRows, QWidget* parent = nullptr);
    ~ConfigureImportEvaluatorPreviewView() override;

    bool isPreviewEnabled() const { return m_enabled; }
    void setPreviewEnabled(bool enabled);
    const QString& expression() const { return m_expression; }
    // A new text is written to standard output and evaluated after the pause.
    void setExpression(const QString& expression);
    PreviewAction focusedActionButton() const { return m_focusedActionButton; }
    void setFocusedActionButton(PreviewAction action);
    // Called whenever the preview itself changes the highlighted button.
    void setOnFocusedActionButtonChanged(std::function<void(PreviewAction)> handler) { m_onFocusChanged = std::move(handler); }

    int currentRowIndex() const { return m_currentRowIndex; }
    // None while an evaluation is pending; else the result as ImportEvaluator
    // converts it (undefined an invalid value, null QBNull()).
    const std::optional<QVariant>& debouncedResult() const { return m_debouncedResult; }
    // "Processing...", "<NULL>" or the value as JavaScript writes it.
    QString resultText() const;
    QString positionText() const;

    void showPreviousRow();
    void showNextRow();
    // Return, Space, Left and Right; any other key is ignored.
    void handleKey(int key);
    // The current row's values by field name; empty outside the rows.
    QVariantMap currentRowVariables() const;
    void evaluateNow(const QString& expression);
    void scheduleEvaluation(const QString& expression);

    QPushButton* previousButton() const { return m_previousButton; }
    QPushButton* nextButton() const { return m_nextButton; }
    QLabel* resultLabel() const { return m_resultLabel; }
    QLabel* positionLabel() const { return m_positionLabel; }
    // One value box per field name.
    const QList<QLabel*>& valueLabels() const { return m_valueLabels; }
    KeyView* keyView() const { return m_keyView; }

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setCurrentRowIndex(int index);
    void setFocusedActionButtonNotifying(PreviewAction action);
    void refresh();

    bool m_enabled;
    QString m_expression;
    QStringList m_fieldNames;
    QList<QVariantList> m_dataRows;
    PreviewAction m_focusedActionButton = PreviewAction::none;
    std::function<void(PreviewAction)> m_onFocusChanged;
    int m_currentRowIndex = 0;
    std::unique_ptr<Debouncer> m_debouncer;
    std::optional<QVariant> m_debouncedResult;
    QString m_debouncedText;
    bool m_shown = false;

    QLabel* m_titleLabel;
    QLabel* m_resultLabel;
    QLabel* m_positionLabel;
    QList<QLabel*> m_valueLabels;
    QPushButton* m_previousButton;
    QPushButton* m_nextButton;
    KeyView* m_keyView;
};
