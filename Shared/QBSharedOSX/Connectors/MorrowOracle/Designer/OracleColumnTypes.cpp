#include "OracleColumnTypes.h"

#include <algorithm>
#include <iterator>

namespace {

struct OracleColumnType {
    const char16_t* name;
    unsigned facts;
};

using T = OracleColumnTypes;

constexpr OracleColumnType kTypes[] = {
    {u"NUMBER", T::Number},       {u"FLOAT", T::Number},      {u"BINARY_FLOAT", T::Number}, {u"BINARY_DOUBLE", T::Number},
    {u"DECIMAL", T::Number},      {u"NUMERIC", T::Number},    {u"INTEGER", T::Number},      {u"DOUBLE", T::Number},
    {u"REAL", T::Number},         {u"VARCHAR2", T::Text},     {u"NVARCHAR2", T::Text},      {u"CHAR", T::Text},
    {u"NCHAR", T::Text},          {u"VARCHAR", T::Text},      {u"CLOB", T::Text},           {u"NCLOB", T::Text},
    {u"LONG", T::Text},           {u"DATE", T::Moment},
};

} // namespace

bool OracleColumnTypes::has(QStringView type, Fact fact)
{
    // TIMESTAMP(6), TIMESTAMP WITH TIME ZONE and the like.
    if (fact == Moment && type.startsWith(u"TIMESTAMP"))
        return true;
    const qsizetype open = type.indexOf(u'(');
    const QStringView base = (open < 0 ? type : type.first(open)).trimmed();
    const auto found = std::find_if(std::begin(kTypes), std::end(kTypes),
                                    [&](const OracleColumnType& known) { return base == QStringView(known.name); });
    return found != std::end(kTypes) && (found->facts & fact) != 0;
}
