// Console variables: named texts with their numeric readings, which are all of the engine's configuration.
// Records never move, so code keeps the pointer that Cvar_Get returns and reads it directly. Main thread only.
#pragma once

#include "core/command.h"

#include <cstdint>
#include <span>

constexpr int MAX_CVARS = 1024;
constexpr int MAX_CVAR_VALUE_STRING = 256;

// Modules pass these values.
enum cvarFlag_t : int32_t {
    CVF_SAVE = 0x001,       // written to the configuration file
    CVF_USERINFO = 0x002,   // sent to the server
    CVF_SERVERINFO = 0x004, // answered to queries
    CVF_SYSTEMINFO = 0x008, // copied to every client
    CVF_SETONCE = 0x010,    // only code and the command line may set it
    CVF_LATCHED = 0x020,    // a new value waits for the next Cvar_Get
    CVF_READONLY = 0x040,   // only code may set it
    CVF_USERMADE = 0x080,   // created by a set command
    CVF_TRANSIENT = 0x100,
    CVF_CHEAT = 0x200, // needs sv_cheats
    CVF_KEEP = 0x400,  // left alone by cvar_restart
};

struct cvarRecord_t {
    const char* name;
    const char* string;
    const char* defaultString;
    const char* latched; // null unless a value is waiting
    int32_t flags;
    bool modified; // the owner clears it
    int32_t modifiedCount;
    float value;
    int32_t integer;
    bool registered; // code may hold a pointer to it, so it is never removed
    bool serverMade; // created by a server's system information, which may therefore change it
    cvarRecord_t* next;
    cvarRecord_t* hashLink;
};

// A module's copy of a cvar.
struct moduleCvar_t {
    int32_t handle;
    int32_t modifiedCount;
    float value;
    int32_t integer;
    char string[MAX_CVAR_VALUE_STRING];
};
static_assert(sizeof(moduleCvar_t) == 272);

// Gathers the flags of every cvar that changes; each consumer clears its own bit.
inline int32_t cvar_modifiedFlags;

void Cvar_Startup();

// Registers a cvar: finds or creates it, adds the flags and applies a latched value.
cvarRecord_t* Cvar_Get(const char* name, const char* defaultValue, int32_t flags);

cvarRecord_t* Cvar_Find(const char* name);
float Cvar_ValueOf(const char* name);
int32_t Cvar_IntOf(const char* name);
const char* Cvar_TextOf(const char* name);
void Cvar_CopyText(const char* name, std::span<char> dest);
void Cvar_ForEachName(const nameVisitor_t& visit);

// Records left before creating one more is fatal.
int Cvar_FreeRecords();

// Whether the set would succeed; when it finds no record or no memory it is fatal.
bool Cvar_HasRoomFor(const char* name, const char* value);

// A null value means the default. Force overrides every protection. A missing cvar is created when there is a value.
cvarRecord_t* Cvar_Set2(const char* name, const char* value, bool force);
void Cvar_SetForced(const char* name, const char* value);
void Cvar_SetChecked(const char* name, const char* value);
void Cvar_SetNumber(const char* name, float value); // forced
void Cvar_RestoreDefault(const char* name);         // checked
void Cvar_ResetCheats();

// Shows or sets the cvar that the current command line names; false when it names none.
bool Cvar_TryCommand();

// Info strings of the cvars that have any of the flags; each form has its own buffer.
const char* Cvar_BuildInfo(int32_t flags);
const char* Cvar_BuildBigInfo(int32_t flags);
void Cvar_CopyInfo(int32_t flags, std::span<char> dest);

void Cvar_LinkModuleVar(moduleCvar_t* copy, const char* name, const char* defaultValue, int32_t flags);
void Cvar_Update(moduleCvar_t& copy);

// Hands over one "seta" line for each saved cvar.
void Cvar_SaveVars(const std::function<void(std::string_view line)>& write);
