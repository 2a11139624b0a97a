// Fills a plain record from a script, or writes one out, by a table that describes its fields:
//     { name "rocket" damage 100 spread { 0.5, 1, 2 } }
#pragma once

#include "botlib/script/source.h"

#include <cstdio>

// A field's type is one kind with any of the flags.
constexpr int FIELD_CHAR = 1;
constexpr int FIELD_INT = 2; // stored in 32 bits, but limited to 16
constexpr int FIELD_FLOAT = 3;
constexpr int FIELD_STRING = 4; // a char[FIELD_STRING_SIZE]
constexpr int FIELD_STRUCT = 6;
constexpr int FIELD_KIND_MASK = 0xFF;

constexpr int FIELD_ARRAY = 0x100;
constexpr int FIELD_BOUNDED = 0x200;
constexpr int FIELD_UNSIGNED = 0x400;

constexpr size_t FIELD_STRING_SIZE = 80;

struct structDesc_t;

struct fieldDesc_t {
    const char* name;
    size_t offset;
    int type;
    int arraySize;
    float minimum, maximum;
    const structDesc_t* subStructure;
};

struct structDesc_t {
    size_t size;
    std::span<const fieldDesc_t> fields;
};

// Fields that the script does not name keep their values, as does whatever was stored before an error.
bool Struct_Read(scriptSource_t& source, const structDesc_t& description, void* record);

bool Struct_Write(FILE* file, const structDesc_t& description, const void* record);
