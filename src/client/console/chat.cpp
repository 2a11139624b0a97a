/*
 * Runs the chat line from opening to sending. A "messagemode" command chooses the target, empties
 * the field and flips CATCH_CHAT; keys then edit the field until Enter or Escape closes it, and
 * Enter queues the text as a reliable command. The target and the team flag are set on opening and
 * read again for the prompt and on sending.
 */
#include "client/console/chat.h"

#include "client/input/input.h"
#include "client/modules/cgame.h"
#include "client/screen/draw.h"
#include "client/state.h"

constexpr int EVERYONE = -1;

static int chatTarget = EVERYONE;
static bool teamChat;

static std::string_view prompt()
{
    return teamChat ? "say_team:" : "say:";
}

// A margin, the prompt and a space come first.
static int firstColumn()
{
    return static_cast<int>(prompt().size()) + 2;
}

static void toggleChat(int target, bool toTeam)
{
    chatTarget = target;
    teamChat = toTeam;
    // teamChat has to be set before this, as the prompt's length counts: on 80 columns "say:"
    // leaves 80 - 6 - 1 = 73. The assignment also discards the old text.
    chatField = {.widthInChars = std::max(cls.glInfo.screenWidth / SMALL_CHAR_WIDTH - firstColumn() - 1, 1)};
    // Flipped, not set, so the same command closes a line that is open.
    cls.catcherBits ^= CATCH_CHAT;
}

static void toggleChatWithPlayer(cgEntry_t question)
{
    if (!cgameModule)
        return;
    // An answer outside the client numbers opens nothing.
    if (const int player = CL_CallCGame(question); player >= 0 && player < MAX_CLIENTS)
        toggleChat(player, false);
    else
        chatTarget = EVERYONE;
}

void Chat_AddCommands()
{
    Cmd_AddCommand("messagemode", [] { toggleChat(EVERYONE, false); });
    Cmd_AddCommand("messagemode2", [] { toggleChat(EVERYONE, true); });
    Cmd_AddCommand("messagemode3", [] { toggleChatWithPlayer(CGENTRY_CrosshairPlayer); });
    Cmd_AddCommand("messagemode4", [] { toggleChatWithPlayer(CGENTRY_LastAttacker); });
}

static void sendMessage(const char* text)
{
    if (chatTarget != EVERYONE)
        CL_QueueReliableCommand(Com_Fmt("tell %i \"%s\"\n", chatTarget, text));
    else
        CL_QueueReliableCommand(Com_Fmt(teamChat ? "say_team \"%s\"\n" : "say \"%s\"\n", text));
}

void Chat_KeyDown(int key)
{
    const bool entered = key == KEY_ENTER || key == KEY_KP_ENTER;
    if (!entered && key != KEY_ESCAPE) {
        Field_KeyDownEvent(chatField, key);
        return;
    }

    // Copied because the field is reset before the text is sent.
    const editField_t typed = chatField;
    cls.catcherBits &= ~CATCH_CHAT;
    Field_Reset(chatField);
    if (entered && typed.buffer[0] && cls.state == CONN_ACTIVE)
        sendMessage(typed.buffer);
}

void Chat_Draw(int y)
{
    SCR_DrawSmallStringExt(SMALL_CHAR_WIDTH, y, prompt().data(), COLOR_WHITE, false, false);
    Field_DrawSmall(chatField, firstColumn() * SMALL_CHAR_WIDTH, y, true);
}
