#pragma once

#include <QList>
#include <QString>

// One field of a prompt built from a list of questions: its title.
class MorrowFieldDetails {
public:
    explicit MorrowFieldDetails(QString title)
        : m_title(std::move(title))
    {
    }
    const QString& title() const { return m_title; }

private:
    QString m_title;
};
