// MIDI notes as keys. The messages arrive on a thread of the system's, which may not read cvars.
#include "platform/input/input.h"

#include "client/key_codes.h"
#include "core/print.h"
#include "platform/events.h"
#include "platform/input/backend.h"

#include <algorithm>

// This limits the table only; in_mididevice may still ask for a device beyond it.
constexpr int MAX_MIDI_DEVICES = 8;
constexpr int NOTE_OFF = 0x80;
constexpr int NOTE_ON = 0x90;
constexpr int MIDDLE_C = 60; // the first note that is a key

// IN_MidiMessage stays away from this state, which therefore needs no lock.
static struct {
    int deviceCount; // of those in the table
    midiDevice_t devices[MAX_MIDI_DEVICES];
    bool open;
} midi;

// Carries in_midichannel over to the system's thread. Relaxed order is enough, because no other
// data depends on the number.
static std::atomic<int> listeningChannel;

void IN_MidiFrame()
{
    // Copied every frame, so a new channel takes effect without opening the device again.
    listeningChannel.store(inputCvars.midiChannel->integer, std::memory_order_relaxed);
}

void IN_MidiStartup()
{
    if (inputCvars.midi->value == 0)
        return;

    midi.deviceCount = std::min(IN_MidiDeviceCount(), MAX_MIDI_DEVICES);
    for (int device = 0; device < midi.deviceCount; ++device)
        midi.devices[device] = IN_DescribeMidiDevice(device);

    // The channel must be stored before the device opens, since messages may come at once.
    IN_MidiFrame();
    const int chosen = inputCvars.midiDevice->integer;
    midi.open = IN_OpenMidi(chosen);
    if (!midi.open) {
        // The number comes from a cvar and may be negative or past the table, so it is checked
        // before it is used as an index.
        const bool listed = chosen >= 0 && chosen < midi.deviceCount;
        Com_Print("WARNING: could not open MIDI device %d: '%s'\n", chosen, listed ? midi.devices[chosen].name : "");
    }
}

void IN_MidiShutdown()
{
    if (midi.open)
        IN_CloseMidi();
    // Clearing the state after the close keeps a second shutdown from closing the device again.
    midi = {};
}

static void queueNote(int note, bool down)
{
    // Note 60 gives KEY_AUX1 and note 64 gives KEY_AUX1 + 4. Lower notes, and those past the last
    // key, are dropped.
    const int key = KEY_AUX1 + note - MIDDLE_C;
    if (key >= KEY_AUX1 && key < MAX_KEYS)
        Sys_QueKey(key, down);
}

static void IN_MidiNoteOff(int note)
{
    queueNote(note, false);
}

// A note struck with no velocity is how most instruments end one.
static void IN_MidiNoteOn(int note, int velocity)
{
    queueNote(note, velocity != 0);
}

void IN_MidiMessage(uint32_t message)
{
    const int kind = message & 0xF0;
    // The message counts channels from 0, the cvar from 1. 0x643C90 is a note-on for channel 1
    // with note 60 and velocity 100, and so presses KEY_AUX1.
    const int channel = (message & 0x0F) + 1;
    const int note = message >> 8 & 0xFF;
    if (channel != listeningChannel.load(std::memory_order_relaxed))
        return;
    if (kind == NOTE_ON)
        IN_MidiNoteOn(note, message >> 16 & 0xFF);
    else if (kind == NOTE_OFF)
        IN_MidiNoteOff(note);
}

// The settings are current, but the devices are those found at the last start-up, and none are
// listed if MIDI was off then.
void IN_MidiInfo_f()
{
    Com_Print("\nMIDI control:       %s\n", inputCvars.midi->integer != 0 ? "enabled" : "disabled");
    Com_Print("port:               %d\n", inputCvars.midiPort->integer);
    Com_Print("channel:            %d\n", inputCvars.midiChannel->integer);
    Com_Print("current device:     %d\n", inputCvars.midiDevice->integer);
    Com_Print("number of devices:  %d\n", midi.deviceCount);
    for (int number = 0; number < midi.deviceCount; ++number) {
        const midiDevice_t& device = midi.devices[number];
        Com_Print("%s", static_cast<float>(number) == inputCvars.midiDevice->value ? "***" : "...");
        Com_Print("device %2d:       %s\n", number, device.name);
        Com_Print("...manufacturer ID: 0x%hx\n", device.manufacturer);
        Com_Print("...product ID:      0x%hx\n", device.product);
        Com_Print("\n");
    }
}
