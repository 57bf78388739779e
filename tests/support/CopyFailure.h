#pragma once

#include "base/Failure.h"
#include "platform/FileCopier.h"

#include <QString>

// The description of the Failure copyTo throws, or a null string when it copies.
inline QString failureOf(FileCopier &copier, const QString &target)
{
    try {
        copier.copyTo(target);
    } catch (const Failure &failure) {
        return failure.description();
    }
    return {};
}
