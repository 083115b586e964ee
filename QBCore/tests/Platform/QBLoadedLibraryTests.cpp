#include "Platform/QBError.h"
#include "Platform/QBLoadedLibrary.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <zlib.h>

namespace {

// zlib is in the program anyway: opening it again only counts a reference.
struct LoadedLibraryCase {
    const char* soname;
    const char* function;
    bool opens;
    bool loads;
    // What the error names besides the library; empty when it loads.
    const char* reason;
};

} // namespace

TEST(QBLoadedLibrary, LoadsByTheTableOrNamesTheLibraryAndTheReason)
{
    const LoadedLibraryCase cases[] = {
        {"libz.so.1", "zlibVersion", true, true, ""},
        {"libmorrow-missing.so.9", "zlibVersion", false, false, "cannot open shared object file"},
        {"libz.so.1", "morrow_missing_function", true, false, "undefined symbol: morrow_missing_function"},
    };
    for (const LoadedLibraryCase& c : cases) {
        SCOPED_TRACE(std::string(c.soname) + " " + c.function);
        QBLoadedLibrary library(QStringLiteral("The compression library"), c.soname);
        decltype(&::zlibVersion) version = nullptr;
        int resolved = 0;
        const auto resolveAll = [&](QBLoadedLibrary::Resolver& resolve) {
            resolve(version, c.function);
            ++resolved;
        };
        for (int attempt = 0; attempt < 2; ++attempt) {
            QBError error;
            EXPECT_EQ(library.load(resolveAll, &error), c.loads);
            if (c.loads) {
                EXPECT_TRUE(error.isNull());
                ASSERT_NE(version, nullptr);
                EXPECT_STREQ(version(), ZLIB_VERSION);
                continue;
            }
            EXPECT_EQ(error.domain(), QBLoadedLibraryErrorDomain);
            const QString text = error.localizedDescription();
            EXPECT_TRUE(text.startsWith(QStringLiteral("The compression library (%1) could not be loaded: ")
                                            .arg(QString::fromLatin1(c.soname))))
                << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.reason))) << text.toStdString();
        }
        // Resolved on the first load only, and only when the library opened.
        EXPECT_EQ(resolved, c.opens ? 1 : 0);
    }
}

TEST(QBLoadedLibrary, AModuleOfTheProgramIsLookedForBesideItsLibraries)
{
    // This test program's libraries are the program's: QBCore is one of them.
    const QFileInfo module(QString::fromLocal8Bit(QBLoadedLibrary::ownModulePath("libQBCore.so")));
    EXPECT_TRUE(module.isAbsolute()) << module.filePath().toStdString();
    EXPECT_TRUE(module.exists()) << module.filePath().toStdString();
    QBLoadedLibrary library(QStringLiteral("The core"), QBLoadedLibrary::ownModulePath("libQBCore.so"));
    EXPECT_TRUE(library.load([](QBLoadedLibrary::Resolver&) {}));
}
