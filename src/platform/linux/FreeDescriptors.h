#pragma once

// How many more files this process may open now: its open-file limit less
// every descriptor it holds, whoever opened it. 0 when it cannot tell.
long FreeDescriptors();
