#pragma once

#include "MorrowHelpersExport.h"

#include <QBCore/Platform/QBError.h>

#include <QColor>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

#include <optional>

class QFormLayout;

// What every pane of the settings window offers: take over the edited
// values, reset them to the pane's defaults, and say whether they may be
// applied at all.
class MORROWHELPERS_EXPORT MorrowPreferencesViewProtocol {
public:
    virtual ~MorrowPreferencesViewProtocol();

    virtual void applyChanges() = 0;
    virtual void applyDefaults() = 0;
    // An error describing invalid input, or none when the values may be applied.
    virtual std::optional<QBError> validationError() const = 0;
    // True: the host shows the pane in a vertical scroll view. A pane that
    // does not answer (none) counts as scrollable.
    virtual std::optional<bool> isScrollable() const { return std::nullopt; }
};

// A delegate held weakly: when the object behind it is a QObject, a
// destroyed delegate reads as none. A plain object is held as given.
template <class T>
class QBWeakDelegate {
public:
    void reset(T* delegate)
    {
        m_object = dynamic_cast<QObject*>(delegate);
        m_plain = m_object ? nullptr : delegate;
    }
    T* get() const { return m_object ? dynamic_cast<T*>(m_object.data()) : m_plain; }

private:
    QPointer<QObject> m_object;
    T* m_plain = nullptr;
};

// The base of the panes whose contents are a form over a model: the pane is
// its own view, and the form it hosts can be replaced (restoring defaults
// builds a fresh one).
class MORROWHELPERS_EXPORT MorrowPreferencePane : public QWidget, public MorrowPreferencesViewProtocol {
    Q_OBJECT

public:
    explicit MorrowPreferencePane(QWidget* parent = nullptr);
    ~MorrowPreferencePane() override;

    // Loads the contents first when needed.
    QWidget* view();
    bool isViewLoaded() const { return m_loaded; }
    void loadViewIfNeeded();
    // The form shown now; null before loading.
    QWidget* hostingController() const { return m_hosted; }

protected:
    // Builds the model and the form, and hands the form to setHostedView.
    virtual void loadView() = 0;
    // The previous form, if any, is removed and destroyed.
    void setHostedView(QWidget* form);

private:
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_hosted;
    bool m_loaded = false;
};

// The grouped forms of the panes: titled sections, one under the other.
namespace MorrowPreferenceForm {

// A form widget with a vertical column for its sections.
MORROWHELPERS_EXPORT QWidget* makeForm(QVBoxLayout** column);
// A titled, framed section at the end of the column; its rows go into the
// returned layout.
MORROWHELPERS_EXPORT QFormLayout* addSection(QVBoxLayout* column, const QString& title);
// A caption: small text in the secondary colour.
MORROWHELPERS_EXPORT QWidget* makeCaption(const QString& text);
// Text in the secondary colour.
MORROWHELPERS_EXPORT void makeSecondary(QWidget* widget);
MORROWHELPERS_EXPORT QColor secondaryColor(const QPalette& palette);
// A row holding the widgets at their natural width, left-aligned.
MORROWHELPERS_EXPORT QWidget* makeRow(const QList<QWidget*>& widgets, int spacing = 6);
// The form inside a vertical scroll view that fills the widget.
MORROWHELPERS_EXPORT void hostScrolling(QWidget* host, QWidget* form);
// A form that fills the widget as it is, without scrolling; returns its column.
MORROWHELPERS_EXPORT QVBoxLayout* hostForm(QWidget* host);

} // namespace MorrowPreferenceForm
