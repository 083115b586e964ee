/*
 * Defines the out-of-line virtual destructor of the abstract fingerprint store.
 */
#include "QBChilkatSSHFingerprintDelegate.h"

QBChilkatSSHFingerprintDelegate::~QBChilkatSSHFingerprintDelegate() = default;
