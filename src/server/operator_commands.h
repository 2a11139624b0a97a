// The server's console commands. They stay registered whether a server runs or not.
#pragma once

void SV_RegisterOperatorCommands();
