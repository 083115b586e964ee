// The one ways, and the forbidden forms where they are no code: nothing here
// is a finding.
#include <QBCore/Concurrency/QBMainThreadDispatch.h>
#include <QBCore/Platform/QBError.h>
#include <QMessageBox>
#include <QPrintPreviewWidget>
#include <QPointer>
#include <QTimer>

// QFileDialog::getOpenFileName(nullptr); new QMessageBox; if (error) *error = x;
/* QTimer::singleShot(0, [] {}); using namespace std; */

namespace {

// Enumerators that CleanLookAlikes.cpp names too: scoped, or a class's own.
enum class CleanFormsColumn { Name, Type };

struct CleanFormsRow {
    enum Part { Key, Value };
};

QString cleanFormsText()
{
    return QStringLiteral("new QMessageBox(); QMessageBox::warning(); // using namespace std;");
}

} // namespace

bool cleanFormsRun(QObject* context, const QVariant& value, QBError* error = nullptr)
{
    using namespace std::chrono;
    QTimer::singleShot(0, context, [context] { context->deleteLater(); });
    QTimer::singleShot(250, Qt::CoarseTimer, context, [] {});
    fc_executeOnMainThread(QPointer<QObject>(context), [] {});
    QMetaObject::invokeMethod(context, "refresh");
    const QMessageBox::StandardButton pressed = QMessageBox::Yes;
    const QBError* seen = error;
    // A type dispatch that gives each type its own answer asks no "is it a number".
    switch (value.typeId()) {
    case QMetaType::Int:
        return value.toInt() > 0;
    case QMetaType::Double:
        return value.toDouble() > 0;
    default:
        break;
    }
    QBSetError(error, QBError::withDescription("CleanForms", 1, cleanFormsText()));
    return pressed == QMessageBox::Yes && seen;
}

void cleanFormsPreview(QWidget* parent, QPrinter* printer)
{
    // A preview widget in a window of one's own is no dialog, and a name
    // for a dialog's own type is no dialog made.
    auto* preview = new QPrintPreviewWidget(printer, parent);
    preview->updatePreview();
    using Button = QMessageBox::StandardButton;
    const Button chosen = Button::Ok;
    preview->setVisible(chosen == QMessageBox::Ok);
}
