#pragma once

#include <QString>

// The system's own words for an error code: an errno value on Linux, a
// GetLastError() value on Windows.
QString SystemReason(unsigned long error);
