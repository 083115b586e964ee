/*
 * Ties the abstract power assertion to its logind implementation, one new instance per call.
 */
#include "QBPowerAssertion.h"

#include "QBLogindPowerAssertion.h"

QBPowerAssertion::~QBPowerAssertion() = default;

std::shared_ptr<QBPowerAssertion> QBPowerAssertion::createSystemAssertion()
{
    return std::make_shared<QBLogindPowerAssertion>();
}
