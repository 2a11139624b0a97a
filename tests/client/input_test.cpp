/*
 * Drives the client's input path from key, mouse and axis events to a finished command in the
 * ring, and from the ring to the packets a scripted server receives. The frame clock is set by
 * hand, so moves and angles can be predicted exactly. One helper builds commands without sending
 * them; the other runs the paced sender and measures by the growth of the outgoing sequence
 * number.
 */
#include "client/input/input.h"
#include "tests/client/desk.h"

namespace {

struct Input : clientTest_t {
    void SetUp() override
    {
        start();
        server = &client->joinScriptedServer();
        client->frames(2);
    }

    // Runs the text, then builds the command of a frame of 100 ms that begins at time 5000.
    inputCmd_t commandAfter(std::string_view text)
    {
        // A release without a key number frees the button whichever keys held it, so nothing held
        // in the last case reaches this one.
        engine.run("-forward; -back; -left; -right; -moveleft; -moveright; -moveup; -movedown; -lookup; -lookdown; "
                   "-strafe; -speed; -attack; -button4; -button14; -mlook");
        com_frameTime = 4800;
        // Two empty frames bring the time to 5000 and use up old presses and mouse motion. One is
        // not enough with m_filter, which averages a frame with the one before.
        nextCommand(100);
        nextCommand(100);
        cl.aimAngles = {};
        cls.frameMsec = 100;
        engine.run(text);
        return nextCommand(100);
    }

    static inputCmd_t nextCommand(int msec)
    {
        com_frameTime += msec;
        CL_AddUserCommand();
        return cl.cmdRing[cl.cmdCount];
    }

    int64_t packetsIn(int frames, int msec)
    {
        const int64_t before = conn.channel.outSequence;
        for (int frame = 0; frame < frames; frame++) {
            cls.clientTime += msec;
            CL_SendCommandsIfDue();
        }
        return conn.channel.outSequence - before;
    }

    scriptedServer_t* server;
};

} // namespace

TEST_F(Input, ButtonsMouseAndJoystickBecomeCommands)
{
    Cmd_AddCommand("mouse", [] { CL_MouseMoveEvent(VK_atoi(Cmd_Arg(1)), VK_atoi(Cmd_Arg(2)), 0); });
    Cmd_AddCommand("axis", [] { CL_JoystickEvent(VK_atoi(Cmd_Arg(1)), VK_atoi(Cmd_Arg(2)), 0); });

    // Keys count for the share of the frame they are held: 5010 to 5035 is 25 of 100 ms, and 127 *
    // 0.25 gives 31. Turning keys make 14 degrees a frame, or 21 with +speed. A mouse count turns
    // 0.11 degrees; with cl_mouseAccel 2, moving 300 by 400 is 5 counts per ms and triples that,
    // so 300 give 99. Cvars and axis values last into later cases: the final 2 to the right still
    // comes from axis 0.
    const struct {
        const char* text;
        int forward, right, up, buttons;
        float pitch, yaw;
    } cases[] = {
        {"+forward 1 5000; +moveleft 2 5050; +moveup", 127, -63, 127},
        {"+back 1 5010; -back 1 5035", -31},
        {"+back 1 5010; -back 1", -63},
        {"+forward 1 5000; +forward 2 5020; -forward 1 5030; -forward 3 5030", 127},
        {"+speed 1 5000; +movedown 2 5000; +left 3 5000", 0, 0, -64, 16, 0, 21},
        {"+right 1 5050; +lookup 2 5000", 0, 0, 0, 0, -14, -7},
        {"+strafe; +right 1 5000; +moveright 2 5000", 0, 127},
        {"+attack 1 5010; -button0 1 5020; +button4; +button14", 0, 0, 0, 1 | 1 << 14},
        {"mouse 60 0; mouse 40 -50", 0, 0, 0, 0, -5.5, -11},
        {"mouse 0 99999", 0, 0, 0, 0, 90},
        {"+strafe; mouse 8 -400", 127, 10},
        {"cl_freelook 0; mouse 0 8", -10},
        {"+mlook; mouse 0 10", 0, 0, 0, 0, 1.1},
        {"cl_freelook 1; cl_mouseAccel 2; mouse 300 400", 0, 0, 0, 0, 90, -99},
        {"cl_mouseAccel 0; m_filter 1; mouse 100 0", 0, 0, 0, 0, 0, -5.5},
        {"axis 0 2; axis 1 -500; axis 2 9", -128, 0, 9, 0, 0, 28},
        {"+strafe; +mlook; axis 1 1; axis 2 0", 0, 2, 0, 0, 14},
    };
    for (const auto& [text, forward, right, up, buttons, pitch, yaw] : cases) {
        const inputCmd_t cmd = commandAfter(text);
        EXPECT_THAT((std::array<int, 4>{cmd.moveForward, cmd.moveRight, cmd.moveUp, cmd.buttonBits}),
                    ElementsAre(forward, right, up, buttons))
            << text;
        EXPECT_NEAR(cl.aimAngles[PITCH], pitch, 0.001) << text;
        EXPECT_NEAR(cl.aimAngles[YAW], yaw, 0.001) << text;
    }
    EXPECT_EQ(dropText([] { CL_JoystickEvent(6, 0, 0); }), "CL_JoystickEvent: bad axis 6");
    // Two keys can hold a button at once. Key 1 again changes nothing, and key 3 finds both places
    // taken.
    EXPECT_EQ(engine.run("+back 1 1; +back 1 2; +back 2 3; +back 3 4"), "Three keys down for a button!\n");
}

TEST_F(Input, CommandsCarryTheViewAndTheClientsState)
{
    commandAfter("+attack 1 5010; -attack 1 5020");
    cl.aimAngles = {-90, 360 * 65536 + 180, 0};
    cl.moduleCmdValue = 7;
    cl.serverTime = 123456;
    CL_KeyPressEvent('k', true, 0);
    // In steps of 360 / 65536 degrees the yaw is 2^32 + 32768, of which the low 16 bits are kept;
    // -90 wraps to 49152. The previous command has already used up the attack.
    EXPECT_EQ(nextCommand(0), (inputCmd_t{123456, {49152, 32768, 0}, 2048, 7}));

    cls.catcherBits = CATCH_CHAT;
    cl.snap.playerState.delta_angles[PITCH] = 8192;
    engine.run("centerview");
    // While the chat catches keys just the value 2 is sent, though k is still held.
    EXPECT_EQ(nextCommand(10).buttonBits, 2);
    // centerview cancels the server's offset: 8192 * 360 / 65536 is 45.
    EXPECT_EQ(cl.aimAngles[PITCH], -45);
}

TEST_F(Input, PacketsArePaced)
{
    // A packet waits for the first frame that completes its interval: 66 ms become 17 frames of 4
    // ms, and 250 / 17 gives 14. Likewise 50 ms during a download become 13 frames, so 19 packets.
    const auto packetsInASecond = [this](const char* settings) {
        engine.run(settings);
        conn.lastSendTime = cls.clientTime;
        return packetsIn(250, 4);
    };
    EXPECT_EQ(packetsInASecond("cl_maxpackets 25"), 25);
    EXPECT_EQ(packetsInASecond("cl_maxpackets 200; cl_packetdup 9"), 125);
    EXPECT_STREQ(Cvar_TextOf("cl_maxpackets"), "125");
    EXPECT_STREQ(Cvar_TextOf("cl_packetdup"), "5");
    EXPECT_EQ(packetsInASecond("cl_maxpackets 0"), 14); // 15 a second, in frames of 4 ms

    scriptedNetwork.peersAreLocal = true;
    EXPECT_EQ(packetsInASecond(""), 250);
    cls.state = CONN_CONNECTED;
    EXPECT_EQ(packetsInASecond(""), 1);
    VK_strncpyz(conn.dlTempPath, "x.tmp");
    EXPECT_EQ(packetsInASecond(""), 19);
    conn.demoPlaying = true;
    EXPECT_EQ(packetsInASecond(""), 0);
}

TEST_F(Input, RepeatedCommandsOutliveALostPacket)
{
    for (const int repeats : {0, 1}) {
        Cvar_SetNumber("cl_packetdup", repeats);
        server->receive();
        const size_t before = server->moves.size();
        // The middle packet is lost. With one repeat the third carries its command again, so 3
        // arrive instead of 2.
        for (const float loss : {0, 1, 0}) {
            scriptedNetwork.loss = loss;
            cl.serverTime += 50;
            cl.moduleCmdValue++;
            packetsIn(1, 50);
        }
        server->receive();
        EXPECT_EQ(server->moves.size() - before, 2u + repeats);
        EXPECT_EQ(server->moves.back(), cl.cmdRing[cl.cmdCount]);
    }

    server->moves.clear();
    // Eight more than a packet takes: the oldest are left out and the newest 32 go.
    for (int i = 0; i < 40; i++, cl.serverTime++)
        nextCommand(1);
    EXPECT_EQ(printedBy(CL_SendUserPacket), "MAX_PACKET_USERCMDS\n");
    server->receive();
    EXPECT_EQ(server->moves.size(), 32u);
    EXPECT_EQ(server->moves.back(), cl.cmdRing[cl.cmdCount]);
}

TEST_F(Input, MoreReliableCommandsThanAMessageHoldsAllArrive)
{
    std::vector<std::string> expected = server->clientCommands;
    for (char letter = 'A'; letter < 'A' + 40; letter++)
        CL_QueueReliableCommand(expected.emplace_back(1000, letter));
    client->frames(20);
    EXPECT_TRUE(server->clientCommands == expected);

    // No frame runs in between, so nothing is acknowledged and the 65th command finds all 64
    // places taken.
    for (int i = 0; i < 64; i++)
        CL_QueueReliableCommand("x");
    EXPECT_EQ(dropText([] { CL_QueueReliableCommand("x"); }), "Client command overflow");
}
