/*
 * Converts between raw records in memory and braced text of field names and values, guided by a
 * table that gives each field's name, offset, type and limits. Reading looks up each name, picks a
 * reader by the field's kind, and checks numbers against their range before storing them at the
 * computed address. Writing walks the same table in order and builds the whole text before it goes
 * to the file. Both directions recurse for nested structures and share the same element offsets. A
 * failed read stops at once and leaves the fields already stored in the record.
 */
#include "botlib/script/structure.h"

#include "core/numeric.h"
#include "core/text.h"

#include <cstring>

// The type also carries flags for arrays, bounds and unsignedness, which have to be masked off
// before comparing kinds.
static int kindOf(const fieldDesc_t& field)
{
    return field.type & FIELD_KIND_MASK;
}

static int elementCount(const fieldDesc_t& field)
{
    return field.type & FIELD_ARRAY ? field.arraySize : 1;
}

// Elements lie back to back. A float array at offset 8 has its element 3 at 8 + 3 * 4 = 20, while
// a char array at offset 10 has its element 2 at 12.
static size_t elementOffset(const fieldDesc_t& field, int index)
{
    size_t size = kindOf(field) == FIELD_CHAR ? 1 : kindOf(field) == FIELD_STRING ? FIELD_STRING_SIZE : 4;
    if (kindOf(field) == FIELD_STRUCT && field.subStructure)
        size = field.subStructure->size;
    return field.offset + static_cast<size_t>(index) * size;
}

// Copies bytes because the address comes from a table and need not be aligned for T. T decides how
// many bytes are written, so it must match the field. The result is true so that callers can
// return it directly.
template <typename T>
static bool store(char* element, T value)
{
    std::memcpy(element, &value, sizeof value);
    return true;
}

template <typename T>
static T fetch(const char* element)
{
    T value;
    std::memcpy(&value, element, sizeof value);
    return value;
}

// Both limits belong to the range, and a field without FIELD_BOUNDED accepts every value.
static bool isOutOfBounds(const fieldDesc_t& field, double value)
{
    return (field.type & FIELD_BOUNDED) && (value < field.minimum || value > field.maximum);
}

// A number written as a float is refused for integer and character fields, even when its fraction
// is zero. With a minimum of 0.1f, the double 0.1 would fall just below the limit, while its float
// equals it.
static bool storeFloat(const scriptSource_t& source, const fieldDesc_t& field, char* element, double value)
{
    // Compared as it will be stored, so that a bound like 0.1 can be reached.
    const auto stored = static_cast<float>(value);
    if (kindOf(field) != FIELD_FLOAT)
        Src_Error(source, "unexpected float");
    else if (isOutOfBounds(field, stored))
        Src_Error(source, "float out of range [%f, %f]", field.minimum, field.maximum);
    else
        return store(element, stored);
    return false;
}

static bool storeInteger(const scriptSource_t& source, const fieldDesc_t& field, char* element, int32_t value)
{
    // A float field also takes whole numbers, so 3 is stored as 3.0f.
    if (kindOf(field) == FIELD_FLOAT) {
        if (!isOutOfBounds(field, value))
            return store(element, static_cast<float>(value));
        Src_Error(source, "value %d out of range [%f, %f]", value, field.minimum, field.maximum);
        return false;
    }

    // An integer field takes four bytes but accepts 16-bit values: -32768 to 32767, or 0 to 65535
    // when unsigned. A character accepts -128 to 127, or 0 to 255.
    const int valueCount = kindOf(field) == FIELD_CHAR ? 1 << 8 : 1 << 16;
    int lowest = field.type & FIELD_UNSIGNED ? 0 : -valueCount / 2;
    int highest = lowest + valueCount - 1;
    if (field.type & FIELD_BOUNDED) {
        // Limits can narrow the range of the type but not widen it: a signed character bounded by
        // 0 and 200 accepts 0 to 127.
        lowest = Math_FloatToInt(std::max(static_cast<float>(lowest), field.minimum));
        highest = Math_FloatToInt(std::min(static_cast<float>(highest), field.maximum));
    }
    if (value < lowest || value > highest) {
        Src_Error(source, "value %d out of range [%d, %d]", value, lowest, highest);
        return false;
    }
    return kindOf(field) == FIELD_CHAR ? store(element, static_cast<char>(value)) : store(element, value);
}

static bool Struct_ReadNumber(scriptSource_t& source, const fieldDesc_t& field, char* element)
{
    scriptToken_t token;
    if (!Src_ExpectAny(source, token))
        return false;

    // Remembered now, because the number behind the minus is read into the same token.
    const bool isNegative = token.is(PUNCT_MINUS);
    // An unsigned field refuses even the minus, so this test comes before the one that lets it
    // through.
    if (token.type == TOK_PUNCTUATION && (field.type & FIELD_UNSIGNED)) {
        Src_Error(source, "expected unsigned value, found %s", token.text.c_str());
        return false;
    }
    if (token.type == TOK_PUNCTUATION && !isNegative) {
        Src_Error(source, "unexpected punctuation %s", token.text.c_str());
        return false;
    }
    if (isNegative && !Src_ExpectAny(source, token))
        return false;
    if (token.type != TOK_NUMBER) {
        Src_Error(source, "expected number, found %s", token.text.c_str());
        return false;
    }

    // The way the number was written picks the path, not the kind of the field; each path then
    // checks the kind.
    if (token.subtype & NUM_FLOAT)
        return storeFloat(source, field, element, isNegative ? -token.floatvalue : token.floatvalue);
    return storeInteger(source, field, element, static_cast<int32_t>(isNegative ? 0 - token.intvalue : token.intvalue));
}

static bool Struct_ReadChar(scriptSource_t& source, const fieldDesc_t& field, char* element)
{
    scriptToken_t token;
    if (!Src_ExpectAny(source, token))
        return false;
    if (token.type == TOK_LITERAL) {
        // An empty literal stores zero. A literal is stored directly, without the range check that
        // numbers get.
        const std::string_view characters = Tok_StripApostrophes(token.text);
        return store(element, characters.empty() ? '\0' : characters[0]);
    }
    // The token may be a minus or a number, and Struct_ReadNumber has to see it from its start.
    Src_UnreadLast(source);
    return Struct_ReadNumber(source, field, element);
}

static bool Struct_ReadString(scriptSource_t& source, char* element)
{
    scriptToken_t token;
    if (!Src_ExpectType(source, TOK_STRING, 0, token))
        return false;
    // The quotes are removed before copying, so they take no room in the field.
    VK_strncpyz({element, FIELD_STRING_SIZE}, Tok_StripQuotes(token.text));
    return true;
}

// The element's address is already complete here. Nesting follows the description's sub
// structures, so the script cannot choose its depth.
static bool readElement(scriptSource_t& source, const fieldDesc_t& field, char* element)
{
    switch (kindOf(field)) {
    case FIELD_CHAR: return Struct_ReadChar(source, field, element);
    case FIELD_STRING: return Struct_ReadString(source, element);
    case FIELD_STRUCT:
        if (field.subStructure)
            return Struct_Read(source, *field.subStructure, element);
        Src_Error(source, "BUG: no sub structure defined");
        return false;
    default: return Struct_ReadNumber(source, field, element);
    }
}

// A full array ends at the separator behind its last element, even when that is a comma.
static bool readArray(scriptSource_t& source, const fieldDesc_t& field, char* record)
{
    if (!Src_ExpectText(source, "{"))
        return false;
    // The closing brace is looked for before each element, which permits an empty array and, while
    // there is room, a comma behind the last value. Elements that are not given keep what the
    // record held.
    for (int index = 0; index < field.arraySize && !Src_CheckText(source, "}"); index++) {
        scriptToken_t separator;
        if (!readElement(source, field, record + elementOffset(field, index)) || !Src_ExpectAny(source, separator))
            return false;
        if (separator.is(PUNCT_CLOSE_BRACE))
            break;
        if (!separator.is(PUNCT_COMMA)) {
            Src_Error(source, "expected a comma, found %s", separator.text.c_str());
            return false;
        }
    }
    return true;
}

static const fieldDesc_t* Struct_FindField(std::span<const fieldDesc_t> fields, std::string_view name)
{
    const auto found = std::ranges::find(fields, name, &fieldDesc_t::name);
    return found != fields.end() ? &*found : nullptr;
}

// Fields may come in any order, and a repeated one overwrites the earlier value. Fields that are
// not named stay untouched, so the caller has to fill in defaults beforehand. The record must be
// as large as the description says.
bool Struct_Read(scriptSource_t& source, const structDesc_t& description, void* record)
{
    if (!Src_ExpectText(source, "{"))
        return false;
    char* const bytes = static_cast<char*>(record);
    // The end of the text before the closing brace is reported here and makes the read fail.
    for (scriptToken_t token; Src_ExpectAny(source, token);) {
        if (token.is(PUNCT_CLOSE_BRACE))
            return true;
        const fieldDesc_t* const field = Struct_FindField(description.fields, token.text);
        if (!field) {
            Src_Error(source, "unknown structure field %s", token.text.c_str());
            break;
        }
        // An array gets the start of the record because elementOffset adds the field's offset; a
        // single element gets it added here.
        if (!(field->type & FIELD_ARRAY ? readArray(source, *field, bytes)
                                        : readElement(source, *field, bytes + field->offset)))
            break;
    }
    return false;
}

// Without the zeros that end its fraction, or a point that would end it.
static void Struct_WriteFloat(std::string& out, float value)
{
    // The largest float prints 39 digits before the point and six behind it, which fits with sign
    // and terminator.
    char digits[64];
    VK_snprintf(digits, "%f", value);
    out += digits;
    // The point stops the search, so zeros of the whole part survive: 1.500000 becomes 1.5, and
    // 100.000000 becomes "100." and then 100.
    out.erase(out.find_last_not_of('0') + 1);
    if (out.ends_with('.'))
        out.pop_back();
}

// Declared ahead because it and writeElement call each other for nested structures.
static void Struct_WriteBody(std::string& out, const structDesc_t& description, const char* record, size_t depth);

static void writeElement(std::string& out, const fieldDesc_t& field, const char* element, size_t depth)
{
    switch (kindOf(field)) {
    case FIELD_CHAR: out += std::to_string(static_cast<signed char>(*element)); break; // signed, as files have it
    case FIELD_INT: out += std::to_string(fetch<int32_t>(element)); break;
    case FIELD_FLOAT: Struct_WriteFloat(out, fetch<float>(element)); break;
    case FIELD_STRING: out.append("\"").append(VK_FieldText({element, FIELD_STRING_SIZE})).append("\""); break;
    default:
        if (field.subStructure)
            Struct_WriteBody(out, *field.subStructure, element, depth + 1);
    }
}

static void Struct_WriteBody(std::string& out, const structDesc_t& description, const char* record, size_t depth)
{
    out.append(depth, '\t').append("{\r\n");
    for (const fieldDesc_t& field : description.fields) {
        const bool isArray = field.type & FIELD_ARRAY;
        out.append(depth + 1, '\t').append(field.name).append(isArray ? "\t{" : "\t");
        // Every element is written, including those that a script never set, so an array of three
        // comes out as {1,0,0} when one value was given over zeros.
        for (int index = 0; index < elementCount(field); index++) {
            out.append(index > 0 ? "," : "");
            writeElement(out, field, record + elementOffset(field, index), depth);
        }
        out.append(isArray ? "}\r\n" : "\r\n");
    }
    out.append(depth, '\t').append("}\r\n");
}

// The lines already end in "\r\n", so on Windows the file should be open in binary mode, or each
// would gain another carriage return. True means that the stream took all bytes; buffered data can
// still fail when it is flushed or closed, which is left to the caller.
bool Struct_Write(FILE* file, const structDesc_t& description, const void* record)
{
    std::string text;
    Struct_WriteBody(text, description, static_cast<const char*>(record), 0);
    return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}
