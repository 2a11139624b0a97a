// From a gamestate to a running level: fetching what is missing, loading, and telling the server which packs were read.
// After any download the client says "donedl", and the server's answer, a fresh gamestate, begins all this again.
#pragma once

void CL_CheckLevelFiles();
void CL_FinishLevelLoad();

void CL_SendPureReport();

// Withdraws the last report.
void CL_SendVidRestartNotice();
