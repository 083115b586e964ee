#pragma once

#include "QBSharedExport.h"
#include <MorrowCore/Schema/MorrowFieldDetails.h>

#include <QList>
#include <QStringList>
#include <QWidget>

class QLabel;
class QLineEdit;

// A column of masked entry fields, one per question, each under its title,
// with an optional bold title above them all.
class QBSHARED_EXPORT MorrowDynamicFieldViewController : public QWidget {
    Q_OBJECT

public:
    MorrowDynamicFieldViewController(const QList<MorrowFieldDetails>& fields, const QString& title,
                                     QWidget* parent = nullptr);

    // The height the fields need: the last offset plus 10.
    int requiredHeight() const { return m_requiredHeight; }
    // The text of each field in order; an empty field answers the empty text.
    QStringList fieldValues() const;
    const QList<QLineEdit*>& inputTextFields() const { return m_inputFields; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutFields();

    QList<QLineEdit*> m_inputFields;
    QList<QLabel*> m_labels;
    QLabel* m_titleLabel = nullptr;
    QList<MorrowFieldDetails> m_fieldDetails;
    QString m_title;
    int m_requiredHeight = 0;
};
