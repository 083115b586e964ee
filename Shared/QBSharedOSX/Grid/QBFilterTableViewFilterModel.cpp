/*
 * Joins the rows' descriptions into one text, separated by CRLF; a null row keeps its place as an
 * empty line.
 */
#include "QBFilterTableViewFilterModel.h"

#include "Grid/MorrowFilterEditorViewController.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>

#include <cstdlib>

QString QBFilterTableViewFilterModel::description() const
{
    QStringList parts;
    for (const auto& row : filters)
        parts.append(row ? row->description() : QString());
    return parts.join(QStringLiteral("\r\n"));
}
