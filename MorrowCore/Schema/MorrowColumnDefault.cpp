/*
 * Creates each default choice on first use and returns the same object from then on, so that an
 * address identifies a choice for as long as the program runs.
 */
#include "MorrowColumnDefault.h"

MorrowColumnDefaultModel::MorrowColumnDefaultModel(const QString& description)
    : m_description(description)
{
}

const MorrowColumnDefaultModel& MorrowColumnDefault::defaultUnspecified()
{
    static const MorrowColumnDefaultModel model(QStringLiteral("No default"));
    return model;
}

const MorrowColumnDefaultModel& MorrowColumnDefault::defaultNull()
{
    static const MorrowColumnDefaultModel model(QStringLiteral("NULL"));
    return model;
}

const MorrowColumnDefaultModel& MorrowColumnDefault::defaultEmptyString()
{
    static const MorrowColumnDefaultModel model(QStringLiteral("Empty string"));
    return model;
}
