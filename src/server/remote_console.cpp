#include "server/remote_console.h"

#include "core/host.h"
#include "core/print.h"
#include "server/state.h"

// Among all senders together, which is what slows the guessing of the password.
constexpr uint32_t REMOTE_COMMAND_MSEC = 500;
constexpr int CAPTURE_CHARS = 1008;

// Outside svs, which a command may clear.
static struct {
    std::optional<int32_t> lastAcceptedTime;
    netAddress_t rconReplyAddress;
} remote;

static void SV_SendRedirectedOutput(const char* text)
{
    NET_SendOOBText(SIDE_SERVER, remote.rconReplyAddress, "print\n%s", text);
}

namespace {

// Sends all that is printed during its life to one address, also when an error ends that life.
class replyCapture_t {
public:
    explicit replyCapture_t(const netAddress_t& to)
    {
        remote.rconReplyAddress = to;
        Com_RedirectStart(buffer, SV_SendRedirectedOutput);
    }
    replyCapture_t(const replyCapture_t&) = delete;
    ~replyCapture_t() { Com_RedirectStop(); }

private:
    char buffer[CAPTURE_CHARS];
};

} // namespace

static bool takeTurn()
{
    const int32_t now = Com_TimeMsec();
    if (remote.lastAcceptedTime &&
        static_cast<uint32_t>(Math_WrapSub(now, *remote.lastAcceptedTime)) < REMOTE_COMMAND_MSEC)
        return false;
    remote.lastAcceptedTime = now;
    return true;
}

// The request's own text behind its password, so that the command keeps its quotes.
static commandText_t commandOfRequest()
{
    std::string_view rest = Cmd_LineText();
    const auto skipBlanks = [&] {
        while (!rest.empty() && VK_isblank(rest.front()))
            rest.remove_prefix(1);
    };
    for (const std::string_view word : {Cmd_Arg(0), Cmd_Arg(1)}) {
        skipBlanks();
        const bool quoted = rest.starts_with('"');
        const size_t start = rest.find(word, quoted);
        if (start == std::string_view::npos)
            return {};
        rest.remove_prefix(std::min(start + word.size() + quoted, rest.size()));
    }
    skipBlanks();
    return commandText_t(rest);
}

void SV_RunRemoteCommand(const netAddress_t& from)
{
    if (!takeTurn())
        return;

    const std::string_view password = sv_rconPassword->string;
    const bool valid = !password.empty() && password == Cmd_Arg(1);
    if (valid)
        Com_Print("Rcon from %s:\n%s\n", NET_AddressText(from).c_str(), Cmd_Arg(2));
    else
        Com_Print("Bad rcon from %s:\n%s\n", NET_AddressText(from).c_str(), Cmd_Arg(2));

    const replyCapture_t capture(from);
    if (password.empty())
        Com_Print("No rconpassword set on the server.\n");
    else if (!valid)
        Com_Print("Bad rconpassword.\n");
    else
        Cmd_RunLine(commandOfRequest().c_str());
}
