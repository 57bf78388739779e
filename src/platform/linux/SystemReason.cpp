/*
 * Turns a system error number into its message text, through Qt's qt_error_string.
 */
#include "platform/SystemReason.h"

QString SystemReason(unsigned long error)
{
    return qt_error_string(int(error));
}
