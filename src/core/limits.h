// Sizes and names that several subsystems, files and peers agree on. Text sizes count the terminator.
#pragma once

constexpr char ENGINE_VERSION[] = "brakk 1.08";
constexpr char ENGINE_PLATFORM[] = "win-x86";
constexpr char ENGINE_DATE[] = "Mar 28 2010";
constexpr int PROTOCOL_VERSION = 68;

constexpr int MAX_VKPATH = 64;  // a game path
constexpr int MAX_OSPATH = 256; // an operating-system path
constexpr int MAX_STRING_CHARS = 1024;
constexpr int BIG_STRING_CHARS = 8192;
constexpr int MAX_PRINT_CHARS = 4096;

constexpr int MAX_CLIENTS = 64;
constexpr int ENTITY_NUMBER_BITS = 10;
constexpr int MAX_ENTITIES = 1 << ENTITY_NUMBER_BITS;
constexpr int ENTITYNUM_NONE = MAX_ENTITIES - 1;
constexpr int ENTITYNUM_WORLD = MAX_ENTITIES - 2;
constexpr int MAX_CONFIGSTRINGS = 1024;
constexpr int MAX_GAMESTATE_CHARS = 16000; // all config strings together
constexpr int MAX_AREA_MASK_BYTES = 32;    // one bit for each map area, in a snapshot and in a view
