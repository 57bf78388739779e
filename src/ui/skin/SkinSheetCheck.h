#pragma once

#include <QString>

// Qt hands a broken style sheet back with a vague warning and ignores all of
// it, so the skin component checks the outline itself before using a sheet:
// comments and strings closed, braces paired and not nested, every block led
// by a selector, nothing but comments outside the blocks.
// Throws Failure saying what is wrong and on which line.
void CheckSkinSheet(QStringView sheet);
