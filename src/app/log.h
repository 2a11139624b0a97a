// The console log, vkconsole.log. Com_WriteLog, which the core calls, is declared in core/host.h.
#pragma once

// For good: nothing is logged or journaled afterwards.
void Com_CloseLogs();
