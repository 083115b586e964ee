#pragma once

#include "MorrowHelpersExport.h"

#include <MorrowHelpers/Controls/ImportSource/ConfigureImportEvaluatorPreviewView.h>
#include <MorrowHelpers/Import/QBImportColumnMapping.h>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class HighlightingTextEditor;
class ImportEvaluator;
class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

// Where an import column's value comes from, as the source editor offers it.
enum class InputMode { field, expression };
MORROWHELPERS_EXPORT QString inputModeRawValue(InputMode mode);
MORROWHELPERS_EXPORT std::optional<InputMode> inputModeFromRawValue(const QString& rawValue);

// The editor of one import mapping's source: a source field from a list, or a
// JavaScript expression with colouring, a validity badge, tips and a preview
// over the real rows. Every change replaces the mapping's source in place
// (a mode switch at once, text and field changes 250 ms after the last one)
// and then calls the update action.
class MORROWHELPERS_EXPORT ConfigureImportFieldSourceView : public QWidget {
    Q_OBJECT

public:
    using OnUpdate = std::function<void(const QBImportColumnMappingPtr&)>;
    static constexpr int mappingUpdateDelayMilliseconds = 250;

    ConfigureImportFieldSourceView(const QString& fieldHeaderTitle, const QStringList& fields,
                                   const QList<QVariantList>& dataRows, QBImportColumnMappingPtr mapping,
                                   OnUpdate onUpdate, QWidget* parent = nullptr);
    ~ConfigureImportFieldSourceView() override;

    InputMode inputMode() const { return m_inputMode; }
    // Either choice button.
    void selectMode(InputMode mode);
    const QString& selectedCSVField() const { return m_selectedCSVField; }
    void setSelectedCSVField(const QString& field);
    const QString& expressionText() const { return m_expressionText; }
    // As when the editor hands on its text.
    void setExpressionText(const QString& text);
    bool isExpressionValid() const { return m_isExpressionValid; }
    const QString& expressionResultType() const { return m_expressionResultType; }
    PreviewAction focusedActionButton() const { return m_focusedActionButton; }
    void setFocusedActionButton(PreviewAction action);
    bool hasPendingUpdate() const;

    void applySourceToMapping();
    void validateExpression(const QString& text);
    // A sample value for each field, guessed from its name.
    static QVariantMap sampleVariables(const QStringList& fields);

    const QBImportColumnMappingPtr& mapping() const { return m_mapping; }
    QPushButton* fieldChoice() const { return m_fieldChoice; }
    QPushButton* expressionChoice() const { return m_expressionChoice; }
    QComboBox* fieldList() const { return m_fieldList; }
    HighlightingTextEditor* editor() const { return m_editor; }
    QWidget* badge() const { return m_badge; }
    QLabel* badgeValidLabel() const { return m_badgeValid; }
    // Null while the mode is field.
    ConfigureImportEvaluatorPreviewView* preview() const { return m_preview; }

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void scheduleMappingUpdate();
    void refresh();
    void placeBadge();

    QString m_fieldHeaderTitle;
    QStringList m_fields;
    QList<QVariantList> m_dataRows;
    QBImportColumnMappingPtr m_mapping;
    OnUpdate m_onUpdate;
    InputMode m_inputMode;
    QString m_selectedCSVField;
    QString m_expressionText;
    PreviewAction m_focusedActionButton = PreviewAction::none;
    std::unique_ptr<ImportEvaluator> m_evaluator;
    bool m_isExpressionValid = true;
    QString m_expressionResultType = QStringLiteral("String");
    bool m_validatedOnShow = false;

    QTimer* m_cancellable;
    QPushButton* m_fieldChoice;
    QPushButton* m_expressionChoice;
    QComboBox* m_fieldList;
    QLabel* m_expressionLabel;
    HighlightingTextEditor* m_editor;
    QWidget* m_editorFrame;
    QWidget* m_badge;
    QLabel* m_badgeType;
    QLabel* m_badgeValid;
    QWidget* m_rightPart;
    ConfigureImportEvaluatorPreviewView* m_preview = nullptr;
};

// For callers that hold the mapping as a plain object: the editor as a ready
// widget, for a popover's content. The caller keeps it alive while shown.
class MORROWHELPERS_EXPORT ConfigureInputSourceUIViewBridge {
public:
    static QWidget* makeConfigureSourceValueViewWithFieldHeaderTitle(
        const QString& fieldHeaderTitle, const QStringList& fields, const QList<QVariantList>& dataRows,
        const QBImportColumnMappingPtr& mapping, const ConfigureImportFieldSourceView::OnUpdate& onUpdate,
        QWidget* parent = nullptr);
};
