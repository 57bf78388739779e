#pragma once

#include <QString>
#include <QStringList>

// The open-file dialog's filter text, "description|pattern" pairs joined
// by "|" (a pattern may list several, separated by ";"), as Qt name filters
// "description (pattern ...)". Patterns keep their Windows meaning: "*.*"
// is every file, also one without a dot; letters match in either case, so
// "*.txt" finds "LIST.TXT" too; "[" is a plain character.
// A final description without a pattern is left out.
QStringList DialogNameFilters(const QString &filter);

// One Windows pattern in the form above.
QString DialogPattern(const QString &windowsPattern);
