/*
 * Reports the development-run setting from the generated configuration header.
 */
#include "ui/startup/DevelopmentRun.h"

#include "kelvarro_config.h"

bool IsDevelopmentRun()
{
    return KELVARRO_DEVELOPMENT_RUN != 0;
}
