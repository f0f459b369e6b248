#pragma once
// The one reset of the program-wide settings state: the start-up folders and values,
// the settings read from the settings folder (main, binary, line patterns, paper
// sizes, scale list), the point work buffer and the global string pool. Tests call it
// so that no state leaks from one test into the next; InitSettingsFolder then runs
// again.

void ResetEnvironmentState();
