#pragma once

// True when this build is a development run (the KELVARRO_DEVELOPMENT_RUN
// build option, on for Debug builds); the built program answers false.
bool IsDevelopmentRun();
