/*
 * Hands out one instance, made on the first call.
 */
#include "QBHardwareKeyboardManager.h"

QBHardwareKeyboardManager& QBHardwareKeyboardManager::sharedInstance()
{
    static QBHardwareKeyboardManager instance;
    return instance;
}
