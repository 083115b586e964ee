#pragma once

#include <MorrowCore/Client/MorrowDBC.h>
#include <MorrowResources/Keywords/MorrowKeywordsHelper.h>

#include <QStringList>

// The details of a connector whose SQL dialect is one keyword list and one
// function list of MorrowResources: `Details::keywordsHelper()` (made once
// per process) answers the details' keywords, functions and both, so the
// connector names only its lists.
template <class Details>
class MorrowDialectDetails : public MorrowDBC {
public:
    QStringList sqlKeywords() const override { return Details::keywordsHelper().keywords(); }
    QStringList sqlFunctions() const override { return Details::keywordsHelper().functions(); }
    QStringList functionsAndKeywords() const override { return Details::keywordsHelper().functionsAndKeywords(); }
};
