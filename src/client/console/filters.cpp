#include "client/console/filters.h"

#include "core/cvar.h"
#include "core/print.h"
#include "core/text.h"

#include <algorithm>
#include <pcre2.h>
#include <utility>

constexpr int FILTER_COUNT = 20;

// The whole match and nine groups. A match that fills more does not count.
constexpr uint32_t MATCH_PAIRS = 10;

// One past the length of "Failed to compile ".
constexpr int CARET_COLUMN = 19;

namespace {

struct filter_t {
    cvarRecord_t* cvar;
    pcre2_code* pattern; // null while the cvar is empty
};

} // namespace

static filter_t filters[FILTER_COUNT];

// Made once, so that matching allocates nothing.
static pcre2_match_data* matchData;

void Con_RegisterFilterCvars()
{
    for (int i = 0; i < FILTER_COUNT; i++)
        filters[i].cvar = Cvar_Get(Com_Fmt("con_filter%i", i), "", CVF_SAVE);
}

// Null after printing why not.
static pcre2_code* compile(const char* text)
{
    int error;
    PCRE2_SIZE offset;
    const auto source = reinterpret_cast<PCRE2_SPTR>(text);
    if (pcre2_code* pattern = pcre2_compile(source, PCRE2_ZERO_TERMINATED, 0, &error, &offset, nullptr))
        return pattern;

    PCRE2_UCHAR reason[256] = {};
    pcre2_get_error_message(error, reason, std::size(reason));
    Com_Print("Failed to compile %c%s\n", RAW_TEXT_TOGGLE, text);
    Com_Print("%c%*c %s\n", RAW_TEXT_TOGGLE, static_cast<int>(offset) + CARET_COLUMN, '^', reason);
    return nullptr;
}

static void recompile(filter_t& filter)
{
    pcre2_code_free(std::exchange(filter.pattern, nullptr));
    if (!*filter.cvar->string)
        return;
    if (!matchData)
        matchData = pcre2_match_data_create(MATCH_PAIRS, nullptr);
    filter.pattern = compile(filter.cvar->string);
    if (!filter.pattern)
        Cvar_SetForced(filter.cvar->name, "");
}

void Con_UpdateFilters()
{
    for (filter_t& filter : filters) {
        if (filter.cvar->modified)
            recompile(filter);
        filter.cvar->modified = false;
    }
}

bool Con_HasFilters()
{
    return std::ranges::any_of(filters, &filter_t::pattern);
}

bool Con_IsFiltered(std::string_view line)
{
    const auto subject = reinterpret_cast<PCRE2_SPTR>(line.data());
    return std::ranges::any_of(filters, [&](const filter_t& filter) {
        return filter.pattern && pcre2_match(filter.pattern, subject, line.size(), 0, 0, matchData, nullptr) > 0;
    });
}

void Con_PrintPcreVersion_f()
{
    char version[64] = {}; // the library asks for 24
    pcre2_config(PCRE2_CONFIG_VERSION, version);
    Com_Print("%s\n", version);
}
