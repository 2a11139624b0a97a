// The system calls that both of the client's modules have, each under its own number.
#pragma once

#include "core/cvar.h"
#include "renderer/scene_types.h"
#include "vm/syscall.h"

enum clientModule_t { MODULE_UI, MODULE_CGAME };

vmSyscalls_t CL_CommonSyscalls(clientModule_t module);

// Runs the module's shutdown entry and destroys it, even if that entry raises an error. With the last of the two
// modules go the files and scripts that they left open.
void CL_UnloadModule(vm_t*& module, int shutdownEntry);

// The vertexes of several polygons that follow one another.
void CL_AddModulePolys(int32_t shader, int32_t vertexCount, vmPointer_t<const polyVertex_t> vertexes,
                       int32_t polyCount);

// Links a module's copy of a cvar, creating the cvar when there is none.
void CL_RegisterModuleCvar(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags);
