/*
 * Sets a variable in the process's environment, replacing any earlier value.
 */
#include "client/system.h"

#include <cstdlib>

void Sys_SetEnvironment(const char* name, const char* value)
{
    setenv(name, value, true);
}
