#pragma once

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

class MorrowDBC;

// The interface case of the conformance suite: a connector's interface
// registration provides every required interface operation of QBShared's
// list, under its key's signature, and each makes its object (the tree
// root, the context helper on a tree panel, the connection, create-table
// and designer windows) offscreen. A connector's interface test program
// instantiates it:
//
//   INSTANTIATE_TEST_SUITE_P(SQLite, MorrowInterfaceConformance,
//                            ::testing::Values(sqliteInterfaceTarget()),
//                            MorrowInterfaceConformance::targetName);
struct MorrowInterfaceConformanceTarget {
    std::string name;
    // The connector's interface registration call (registerMorrow<Engine>UI()).
    std::function<void()> registerInterface;
    // Fresh details, of the class the connection type's saved connections make.
    std::function<std::shared_ptr<MorrowDBC>()> makeDetails;
    // The path of a table of those details, for the designer window.
    QStringList tablePath;
    // The connector has a create-table window and a designer; without one,
    // its operation answers no window.
    bool makesCreateTableWindow = true;
    bool makesDesignerWindow = true;
    // Whether the connector must answer every operation of the kit's bases a
    // command reaches (the scripted stand-in answers only what its tests use).
    bool answersEveryCommand = true;
};

class MorrowInterfaceConformance : public ::testing::TestWithParam<MorrowInterfaceConformanceTarget> {
public:
    static std::string targetName(const ::testing::TestParamInfo<MorrowInterfaceConformanceTarget>& info)
    {
        return info.param.name;
    }

protected:
    void SetUp() override;

    const MorrowInterfaceConformanceTarget& target() const { return GetParam(); }
    std::shared_ptr<MorrowDBC> m_dbc;
};

inline void PrintTo(const MorrowInterfaceConformanceTarget& target, std::ostream* out)
{
    *out << target.name;
}
