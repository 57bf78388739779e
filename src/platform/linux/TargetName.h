#pragma once

#include <QString>

// Why `name` cannot be handed to the system unchanged as a copy's target;
// empty when it can. The system stops at a NUL, and text that does not
// survive encoding would name some other file, so such names are refused
// rather than shortened or altered.
QString TargetNameProblem(const QString &name);
