/*
 * Loads named lists of phrases and hands out one phrase of a list by chance. The phrases are read
 * as chat messages, so they may hold references of their own, and the caller has to expand the
 * result further. Loading replaces the whole set, and only once a file has been read without
 * error.
 */
#include "botlib/ai/chat/random_strings.h"

#include "botlib/ai/chance.h"
#include "botlib/ai/chat/message_syntax.h"
#include "botlib/log.h"
#include "botlib/services.h"

namespace {

struct randomGroup_t {
    botString_t name;
    botVector_t<botString_t> strings;
};

using randomGroups_t = botVector_t<randomGroup_t>;

} // namespace

static botLasting_t<randomGroups_t> randomStrings;

static bool readGroup(botFileReader_t& reader, randomGroups_t& groups)
{
    if (reader.token.type != TOK_NAME)
        return reader.fail("unknown random %s", reader.token.text.c_str());
    auto name = reader.keep(reader.token.text);
    // Once one step fails, those after it are skipped and strings stays null, so a group is added
    // only when complete.
    auto strings = name && reader.expect("=") && reader.expect("{") ? BotReadMessages(reader) : std::nullopt;
    if (strings)
        groups.push_back({std::move(*name), std::move(*strings)});
    return strings.has_value();
}

void BotLoadRandomStrings(const char* fileName)
{
    botFileReader_t reader(fileName);
    if (!reader)
        return;
    // Collected apart, so that a file with an error leaves the earlier lists in use.
    randomGroups_t groups;
    if (!reader.readEach([&] { return readGroup(reader, groups); }))
        return;
    randomStrings.value = std::move(groups);
    BotLibPrint(BOTPRINT_MESSAGE, "loaded %s\n", fileName);
}

void BotFreeRandomStrings()
{
    randomStrings.value = randomGroups_t();
}

const char* BotRandomString(std::string_view name)
{
    for (const randomGroup_t& group : randomStrings.value) {
        // The first list with the name decides, even when it is empty and a later one is not.
        // BotRandomIndex is not called with zero. The pointer belongs to the list and is good
        // until the lists are loaded anew or freed.
        if (group.name == name)
            return group.strings.empty() ? nullptr : group.strings[BotRandomIndex(group.strings.size())].c_str();
    }
    return nullptr;
}

void BotDumpRandomStrings()
{
    for (const randomGroup_t& group : randomStrings.value) {
        BotLog_Print("%s = {", group.name.c_str());
        for (const char* separator = ""; const botString_t& text : group.strings)
            BotLog_Print("%s\"%s\"", std::exchange(separator, ", "), text.c_str());
        BotLog_Print("}\n");
    }
}
