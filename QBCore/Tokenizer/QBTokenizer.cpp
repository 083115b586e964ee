#include "QBTokenizer.h"

#include "Logging/QBLogHelper.h"
#include "Tokenizer/QBTokenizerEnumerator.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

namespace {

QString className(const std::type_info& type)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type.name());
    std::free(demangled);
    return name;
}

} // namespace

QBTokenizer::~QBTokenizer() = default;

QList<QBTokenizerTokenPointer> QBTokenizer::allTokens()
{
    auto* enumerator = dynamic_cast<QBTokenizerEnumerator*>(this);
    if (!enumerator) {
        const QString message = QStringLiteral("%1:%2 must be overridden in a subclass/category")
                                    .arg(className(typeid(*this)), QStringLiteral("allTokens"));
        QBLogHelper::sharedInstance().logMessage(message);
        qFatal("%s", qPrintable(message));
    }
    QList<QBTokenizerTokenPointer> tokens;
    enumerator->enumerateTokensWithBlock([&tokens](const QBTokenizerTokenPointer& token, quint64, bool&) {
        tokens.append(token);
    });
    return tokens;
}
