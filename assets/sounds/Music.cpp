/*
 * Renders a looping 16-bar piece from a fixed score into exactly `sampleCount` samples. Each bar
 * holds a chord, melody text, drum patterns and arpeggio and crash flags. The add functions walk
 * the score, synthesise every note or drum hit as its own Signal and pass it to a Renderer. The
 * Renderer spreads the score's sixteenth-note grid evenly over the whole buffer and wraps any tail
 * to the start, so the buffer loops with no gap. makeMusic runs the four parts into one Renderer,
 * then takes and normalises the mix.
 */
#include "Music.h"

#include <array>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sound {

namespace {

// 16 bars of 16 steps make 256 grid steps over the whole buffer; for the built-in 518744 samples
// that is 2026.34375 samples, about 0.0919 s at 22050 Hz, per step.
constexpr int barCount = 16;
constexpr int stepsPerBar = 16; // sixteenth notes

// The harmony of a bar: the bass note, the lowest arpeggio note and whether the chord is minor.
struct Chord {
    int bass;
    int arpeggio;
    bool minor;
};

// MIDI numbers as parseNote gives them (A4 = 69). In every chord the arpeggio root is 12 above the
// bass note, one octave.
constexpr Chord Am{45, 57, true};
constexpr Chord F{41, 53, false};
constexpr Chord C{48, 60, false};
constexpr Chord G{43, 55, false};
// Major, so its arpeggio third is 52 + 4 = 56, the G# the last two melody bars use.
constexpr Chord E{40, 52, false};

// Drum hits of one bar, one character a sixteenth: x hit, o open hi-hat, . nothing.
struct Drums {
    std::string_view kick;
    std::string_view snare;
    std::string_view hat;
};

// Each pattern must have at least 16 characters, since addDrums reads indexes 0 to 15. Any
// character but 'x' is silent, and 'o' counts only in the hat line.
constexpr Drums verse{"x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.o."};
constexpr Drums verseFill{"x.....x.x.......", "....x.......xxxx", "x.x.x.x.x.x.x.x."};
constexpr Drums chorus{"x...x...x...x...", "....x.......x...", "xxxxxxxxxxxxxxox"};
constexpr Drums chorusFill{"x...x...x.......", "....x...x.x.xxxx", "xxxxxxxxxxxxxxxx"};

// One bar of the piece. The melody is a list of NOTE:SIXTEENTHS, "-" for a rest.
struct Bar {
    Chord chord;
    std::string_view melody;
    Drums drums;
    bool arpeggio;
    bool crash;
};

// Verse: Am F C G twice. Chorus: F G Am Am, F G E E, whose E leads back to the Am of the start.
const std::array<Bar, barCount> score{{
    {Am, "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2", verse, false, true},
    {F, "F5:3 E5:3 C5:2 A4:4 C5:2 F5:2", verse, false, false},
    {C, "G5:3 E5:3 C5:2 G5:4 A5:2 G5:2", verse, false, false},
    {G, "D5:3 B4:3 G4:2 B4:2 D5:2 G5:4", verse, false, false},
    {Am, "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2", verse, true, false},
    {F, "F5:3 A5:3 F5:2 C6:4 A5:2 F5:2", verse, true, false},
    {C, "E5:3 G5:3 C6:2 G5:4 E5:2 D5:2", verse, true, false},
    {G, "B4:3 D5:3 G5:2 D5:2 B4:2 D5:2 E5:2", verseFill, true, false},
    {F, "C6:4 A5:2 C6:2 F5:4 A5:4", chorus, true, true},
    {G, "B5:4 G5:2 B5:2 D6:4 B5:4", chorus, true, false},
    {Am, "C6:3 B5:3 A5:2 E5:8", chorus, true, false},
    {Am, "A5:2 B5:2 C6:2 D6:2 E6:6 D6:2", chorus, true, false},
    {F, "C6:3 D6:3 C6:2 A5:4 F5:4", chorus, true, false},
    {G, "D6:3 E6:3 D6:2 B5:4 G5:4", chorus, true, false},
    {E, "E6:3 D6:3 B5:2 G#5:4 B5:2 G#5:2", chorus, true, false},
    {E, "E5:3 G#5:3 B5:2 E6:4 -:4", chorusFill, true, false},
}};

// "A4", "G#5" -> MIDI note number.
int parseNote(std::string_view name)
{
    // Each natural letter sits at its semitone offset from C, with spaces where the sharps fall,
    // so find gives the pitch class: 'E' -> 4, 'A' -> 9.
    static constexpr std::string_view letters = "C D EF G A B";
    // A leading space would otherwise match a gap in `letters`. Any letter not in it, lowercase
    // included, also gives npos.
    const size_t letter = name.size() < 2 || name[0] == ' ' ? std::string_view::npos : letters.find(name[0]);
    if (letter == std::string_view::npos) {
        throw std::logic_error("bad note " + std::string(name));
    }
    int note = static_cast<int>(letter);
    size_t at = 1;
    // at() throws std::out_of_range for a name like "A#" with no octave digit.
    if (name.at(at) == '#') {
        ++note;
        ++at;
    }
    // The octave digit d adds 12 * (d + 1): "A4" -> 9 + 60 = 69, "G#5" -> 8 + 72 = 80. Only
    // one-digit octaves are read.
    return note + 12 * (name.at(at) - '0' + 1);
}

struct MelodyNote {
    int step;   // from the start of the bar
    int length; // in sixteenths
    int note;   // MIDI note, or -1 for a rest
};

std::vector<MelodyNote> parseMelody(std::string_view text)
{
    std::vector<MelodyNote> notes;
    std::istringstream words{std::string(text)};
    std::string word;
    int step = 0;
    while (words >> word) {
        // "-:4" splits into the name "-" (a rest) and the length 4.
        const size_t colon = word.find(':');
        const std::string_view name = std::string_view(word).substr(0, colon);
        const int length = std::stoi(word.substr(colon + 1));
        notes.push_back({step, length, name == "-" ? -1 : parseNote(name)});
        step += length;
    }
    // Each bar must add up to one bar: "A4:3 C5:3 E5:2 A5:4 G5:2 E5:2" is 3+3+2+4+2+2 = 16. The
    // score is parsed again on every addMelody call, so a bad bar throws then.
    if (step != stepsPerBar) {
        throw std::logic_error("a melody bar does not fill 16 sixteenths: " + std::string(text));
    }
    return notes;
}

class Renderer {
public:
    // samplesPerStep_ stays fractional, and each step's start is rounded on its own in add, so
    // placement never drifts across the 256 steps.
    Renderer(size_t sampleCount, double rate)
        : out_(sampleCount, 0.0),
          rate_(rate),
          samplesPerStep_(static_cast<double>(sampleCount) / (barCount * stepsPerBar))
    {
    }

    double stepSeconds() const { return samplesPerStep_ / rate_; }
    double rate() const { return rate_; }

    // Adds a sound starting on a grid step; whatever rings past the end goes on at the start.
    void add(int step, const Signal& sound, double gain)
    {
        // Example: with 2026.34375 samples per step, step 3 starts at lround(6079.03) = 6079.
        const size_t start = static_cast<size_t>(std::lround(step * samplesPerStep_));
        for (size_t i = 0; i < sound.size(); ++i) {
            // The modulo carries anything past the buffer end, such as the last bar's echoes at
            // steps 256 to 258 or long release tails, round to the start, so the looped buffer
            // plays on without a cut.
            out_[(start + i) % out_.size()] += gain * sound[i];
        }
    }

    // Moves the buffer out, leaving the Renderer empty, so it is called once, after every add.
    Signal take() { return std::move(out_); }

private:
    Signal out_;
    double rate_;
    double samplesPerStep_;
};

// A bright lead: a narrow pulse thickened by a slightly detuned square, with a vibrato that
// comes in on long notes.
Signal leadNote(int note, double seconds, double rate)
{
    const Envelope envelope{0.006, 0.12, 0.65, 0.06};
    const double frequency = noteFrequency(note);
    PulseOscillator narrow(0.25);
    PulseOscillator square(0.5);
    LowPass soften(5000.0, rate);
    Signal sound(samplesIn(envelope.length(seconds), rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // Depth 0.004 of the pitch at 5.5 cycles a second, scaled by smoothStep of the time past
        // 0.15 s, so short notes keep a steady pitch.
        const double vibrato = 0.004 * smoothStep((t - 0.15) / 0.15) * sine(5.5 * t);
        const double f = frequency * (1.0 + vibrato);
        // The square runs 0.25% sharp, so for an 880 Hz note the two beat at about 2.2 Hz.
        const double x = 0.7 * narrow.next(f, rate) + 0.3 * square.next(f * 1.0025, rate);
        sound[i] = soften.process(x) * envelope.at(t, seconds);
    }
    return sound;
}

Signal bassNote(int note, double seconds, double rate)
{
    const Envelope envelope{0.003, 0.12, 0.55, 0.03};
    const double frequency = noteFrequency(note);
    PulseOscillator square(0.5);
    // Two low-pass stages in series cut the square's harmonics more steeply than one.
    LowPass first(900.0, rate);
    LowPass second(900.0, rate);
    Signal sound(samplesIn(envelope.length(seconds), rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        sound[i] = second.process(first.process(square.next(frequency, rate))) * envelope.at(t, seconds);
    }
    return sound;
}

Signal arpeggioNote(int note, double seconds, double rate)
{
    const Envelope envelope{0.002, 0.05, 0.25, 0.02};
    const double frequency = noteFrequency(note);
    PulseOscillator thin(0.125);
    Signal sound(samplesIn(envelope.length(seconds), rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        sound[i] = thin.next(frequency, rate) * envelope.at(t, seconds);
    }
    return sound;
}

// A sine that drops in pitch, with a short noise click for the beater.
Signal kick(double rate, Noise& noise)
{
    SineOscillator body;
    Signal sound(samplesIn(0.32, rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        // The pitch glides down toward 48 Hz as the decay term falls off, giving the falling thud.
        const double frequency = 48.0 + 120.0 * decay(t, 0.035);
        sound[i] = body.next(frequency, rate) * decay(t, 0.15) + 0.25 * noise.next() * decay(t, 0.002);
    }
    fadeIn(sound, 0.001, rate);
    fadeOut(sound, 0.04, rate);
    return sound;
}

Signal snare(double rate, Noise& noise)
{
    SineOscillator tone;
    HighPass rattle(1200.0, rate);
    Signal sound(samplesIn(0.25, rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        sound[i] = 0.8 * rattle.process(noise.next()) * decay(t, 0.07) + 0.6 * tone.next(185.0, rate) * decay(t, 0.04);
    }
    fadeIn(sound, 0.001, rate);
    fadeOut(sound, 0.03, rate);
    return sound;
}

// Hi-hats and the crash cymbal: high-passed noise with decays of different length.
Signal cymbal(double seconds, double timeConstant, double cutoff, double rate, Noise& noise)
{
    HighPass sizzle(cutoff, rate);
    Signal sound(samplesIn(seconds, rate));
    for (size_t i = 0; i < sound.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        sound[i] = sizzle.process(noise.next()) * decay(t, timeConstant);
    }
    fadeIn(sound, 0.001, rate);
    // The fade-out takes the last quarter of the sound: 0.4 s of the 1.6 s crash.
    fadeOut(sound, seconds / 4.0, rate);
    return sound;
}

void addMelody(Renderer& music)
{
    // Each note is repeated three sixteenths later at under a third of its gain; echoes of the
    // last bar wrap to the start through Renderer::add.
    constexpr int echoDelay = 3; // sixteenths
    for (int bar = 0; bar < barCount; ++bar) {
        for (const MelodyNote& note : parseMelody(score[bar].melody)) {
            if (note.note < 0) {
                continue;
            }
            // At 0.92 of its slot, each note is notated a little shorter than the space to the
            // next one.
            const Signal sound = leadNote(note.note, note.length * music.stepSeconds() * 0.92, music.rate());
            const int step = bar * stepsPerBar + note.step;
            music.add(step, sound, 0.30);
            music.add(step + echoDelay, sound, 0.09);
        }
    }
}

// The bass jumps between the root and its octave on every eighth note.
void addBass(Renderer& music)
{
    for (int bar = 0; bar < barCount; ++bar) {
        for (int step = 0; step < stepsPerBar; step += 2) {
            // Steps 0, 4, 8 and 12 play the root and steps 2, 6, 10 and 14 the octave above, e.g.
            // 45 then 57 under Am.
            const int note = score[bar].chord.bass + (step % 4 == 2 ? 12 : 0);
            // Each note lasts 1.7 sixteenths, a little less than the two-step spacing.
            music.add(bar * stepsPerBar + step, bassNote(note, 1.7 * music.stepSeconds(), music.rate()), 0.34);
        }
    }
}

// Root, third, fifth, octave on every sixteenth.
void addArpeggio(Renderer& music)
{
    for (int bar = 0; bar < barCount; ++bar) {
        if (!score[bar].arpeggio) {
            continue;
        }
        const Chord& chord = score[bar].chord;
        // Example: Am from 57 plays 57, 60, 64, 69; C from 60 plays 60, 64, 67, 72.
        const std::array<int, 4> intervals{0, chord.minor ? 3 : 4, 7, 12};
        for (int step = 0; step < stepsPerBar; ++step) {
            const int note = chord.arpeggio + intervals[step % 4];
            music.add(bar * stepsPerBar + step, arpeggioNote(note, 0.8 * music.stepSeconds(), music.rate()), 0.10);
        }
    }
}

void addDrums(Renderer& music)
{
    // One noise generator feeds every drum sound in turn, so creating them in this order fixes
    // each one's noise. Reordering these lines changes the output bytes.
    Noise noise(0x5EED0001u);
    const double rate = music.rate();
    const Signal kickSound = kick(rate, noise);
    const Signal snareSound = snare(rate, noise);
    const Signal closedHat = cymbal(0.08, 0.018, 6000.0, rate, noise);
    const Signal openHat = cymbal(0.3, 0.09, 5000.0, rate, noise);
    // At the built-in length the 1.6 s crash spans about 17 steps, ringing a little into the next
    // bar.
    const Signal crash = cymbal(1.6, 0.5, 3500.0, rate, noise);
    for (int bar = 0; bar < barCount; ++bar) {
        const Drums& drums = score[bar].drums;
        const int first = bar * stepsPerBar;
        if (score[bar].crash) {
            music.add(first, crash, 0.12);
        }
        for (int step = 0; step < stepsPerBar; ++step) {
            if (drums.kick[step] == 'x') {
                music.add(first + step, kickSound, 0.55);
            }
            if (drums.snare[step] == 'x') {
                music.add(first + step, snareSound, 0.32);
            }
            // Closed hats on even sixteenths play at full gain and those on odd ones at 0.6; the
            // open hat has one fixed gain.
            const double accent = step % 2 == 0 ? 1.0 : 0.6;
            if (drums.hat[step] == 'x') {
                music.add(first + step, closedHat, 0.14 * accent);
            } else if (drums.hat[step] == 'o') {
                music.add(first + step, openHat, 0.12);
            }
        }
    }
}

} // namespace

Signal makeMusic(size_t sampleCount, double rate)
{
    Renderer music(sampleCount, rate);
    addMelody(music);
    addBass(music);
    addArpeggio(music);
    addDrums(music);
    Signal out = music.take();
    normalise(out, 0.40); // every effect and voice stands at least 6 dB over it
    return out;
}

} // namespace sound
