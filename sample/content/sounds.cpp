// Sounds, all made of sine waves. The jump has its pitch to itself, so that a test can find it in a recording.
#include "sample/content/content.h"
#include "tools/sound/wav_writer.h"

#include <algorithm>
#include <cmath>

// Builds each sound as a list of 16-bit samples in memory and hands it to the pack as a WAV file.
// tone gives a plain wave, pluck shapes it, and tune strings plucked notes together. The rate is
// the writer's own default, so lengths and pitches agree with the file.
constexpr int RATE = wavStyle_t().rate;

static samples_t tone(double hertz, double seconds, double amplitude)
{
    return sineSamples(static_cast<int>(seconds * RATE), RATE / hertz, amplitude);
}

// Rises quickly and dies away.
static samples_t pluck(double hertz, double seconds, double amplitude)
{
    samples_t samples = tone(hertz, seconds, amplitude);
    for (size_t i = 0; i < samples.size(); i++) {
        const double passed = static_cast<double>(i) / static_cast<double>(samples.size());
        // Full strength comes after a thirtieth of the note, and halfway through a quarter is
        // left. Both ends are near silence, so notes can be joined without a click.
        samples[i] = static_cast<int16_t>(samples[i] * std::min(passed * 30, 1.0) * (1 - passed) * (1 - passed));
    }
    return samples;
}

static samples_t tune(std::initializer_list<double> pitches, double secondsEach, double amplitude)
{
    samples_t samples;
    for (const double hertz : pitches) {
        const samples_t note = pluck(hertz, secondsEach, amplitude);
        samples.insert(samples.end(), note.begin(), note.end());
    }
    return samples;
}

static bytes_t stereoWav(const samples_t& mono)
{
    samples_t samples;
    for (const int16_t sample : mono)
        samples.insert(samples.end(), 2, sample);
    return writeWav(samples, {.channels = 2});
}

void addSounds(packWriter_t& pack)
{
    constexpr double F3 = 174.6, G3 = 196, A3 = 220, B3 = 246.9, C4 = 261.6, D4 = 293.7, E4 = 329.6, G4 = 392;
    pack.add("sound/jump.wav", writeWav(pluck(700, 0.2, 16000)));
    pack.add("sound/feedback/hit.wav", writeWav(tune({1320, 1760}, 0.1, 10000)));
    // One second holds exactly 110 waves, so the sound can be looped without a jump.
    pack.add("sound/hum.wav", writeWav(tone(110, 1, 8000)));
    pack.add("music/theme.wav",
             stereoWav(tune({A3, C4, E4, C4, F3, A3, C4, A3, C4, E4, G4, E4, G3, B3, D4, B3}, 0.5, 6000)));
}
