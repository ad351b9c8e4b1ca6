// Sweep over the shipped music and sounds: each decodes with SDL_mixer, comes
// at the rate and channel count the game opens the mixer with, and the mix of
// a track and the most effects at once stays below full scale. Self-contained
// on purpose: no engine classes.
#include "support/Assets.h"
#include "support/TestData.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The mixer as the game opens it. Music and effects come at exactly this
// rate and channel count, so SDL_mixer converts nothing: not the decoded MP3
// frames while they play, not the effects when they load.
const int kMixerRate = 22050;
const int kMixerChannels = 2;

const std::vector<std::string>& kMusic = test::MUSIC;
// The volumes the game plays them at: the menu at full volume, the game at 50.
const std::map<std::string, int> kMusicVolume = {{"music_menu.mp3", 128}, {"music_game.mp3", 50}};
// How many effects the mix must take at once on top of the music without
// clipping, each at its peak on the same sample. The heaviest scripted fights
// on level1 keep at most 7 sounding at once.
const int kEffectsAtOnce = 8;
const std::vector<std::string>& kSounds = test::SOUNDS;

std::vector<unsigned char> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in),
                                      std::istreambuf_iterator<char>());
}

struct AudioFormat {
    bool ok = false;
    std::string error;
    int rate = 0;
    int channels = 0;
    size_t frames = 0; // MP3 frames walked
};

// Walks every MPEG audio frame header of the file (a leading ID3v2 tag and a
// trailing ID3v1 tag are skipped) and requires them all to agree.
AudioFormat ParseMp3(const std::vector<unsigned char>& b)
{
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000},
                                     {44100, 48000, 32000}};
    static const int kKbpsV1[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256,
                                    320, 0};
    static const int kKbpsV2[16] = {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160,
                                    0};
    AudioFormat f;
    size_t pos = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')
        pos = 10 + ((b[6] & 0x7f) << 21 | (b[7] & 0x7f) << 14 | (b[8] & 0x7f) << 7 | (b[9] & 0x7f));
    size_t end = b.size();
    if (end >= 128 && b[end - 128] == 'T' && b[end - 127] == 'A' && b[end - 126] == 'G')
        end -= 128;
    while (pos < end) {
        if (end - pos < 4 || b[pos] != 0xff || (b[pos + 1] & 0xe0) != 0xe0) {
            f.error = "no frame header at byte " + std::to_string(pos);
            return f;
        }
        const int version = (b[pos + 1] >> 3) & 3; // 0: 2.5, 2: 2, 3: 1
        const int layer = (b[pos + 1] >> 1) & 3;   // 1: layer III
        const int kbpsIndex = b[pos + 2] >> 4;
        const int rateIndex = (b[pos + 2] >> 2) & 3;
        const int padding = (b[pos + 2] >> 1) & 1;
        const int channels = (b[pos + 3] >> 6) == 3 ? 1 : 2;
        if (version == 1 || layer != 1 || rateIndex == 3 || kbpsIndex == 0 || kbpsIndex == 15) {
            f.error = "not a layer III frame at byte " + std::to_string(pos);
            return f;
        }
        const int rate = kRates[version][rateIndex];
        const int kbps = (version == 3 ? kKbpsV1 : kKbpsV2)[kbpsIndex];
        if (f.frames > 0 && (rate != f.rate || channels != f.channels)) {
            f.error = "frame " + std::to_string(f.frames) + " changes the format";
            return f;
        }
        f.rate = rate;
        f.channels = channels;
        ++f.frames;
        pos += (version == 3 ? 144000 : 72000) * kbps / rate + padding;
    }
    f.ok = f.frames > 0;
    if (!f.ok)
        f.error = "no frames";
    return f;
}

// The Vorbis identification header, the first packet of the first page.
AudioFormat ParseOggVorbis(const std::vector<unsigned char>& b)
{
    AudioFormat f;
    if (b.size() < 27 || b[0] != 'O' || b[1] != 'g' || b[2] != 'g' || b[3] != 'S') {
        f.error = "not an Ogg page";
        return f;
    }
    const size_t p = 27 + b[26];
    if (b.size() < p + 16 || b[p] != 1 || std::string(b.begin() + p + 1, b.begin() + p + 7) != "vorbis") {
        f.error = "no Vorbis identification header";
        return f;
    }
    f.channels = b[p + 11];
    f.rate = b[p + 12] | b[p + 13] << 8 | b[p + 14] << 16 | b[p + 15] << 24;
    f.ok = true;
    return f;
}

// The mixer reopened on SDL's disk driver with no delay: it mixes as fast as
// it can into a scratch file, so a whole track goes through SDL_mixer in a
// moment. Puts back the driver and the mixer it found.
class MixerOnDisk {
public:
    MixerOnDisk()
    {
        const char* driver = getenv("SDL_AUDIODRIVER");
        hadDriver = driver != nullptr;
        if (driver)
            oldDriver = driver;
        int f, c;
        Uint16 fmt;
        while (Mix_QuerySpec(&f, &fmt, &c)) {
            Mix_CloseAudio();
            wasOpen = true;
        }
        wasInit = SDL_WasInit(SDL_INIT_AUDIO) != 0;
        if (wasInit)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        const char* tmp = getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/tarvelin-mix-XXXXXX";
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (mkdtemp(buf.data()))
            dir = buf.data();
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", (dir + "/mix.raw").c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        ok = !dir.empty() && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 &&
             Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, kMixerChannels, 1024) == 0;
        if (ok)
            Mix_AllocateChannels(64);
    }
    ~MixerOnDisk()
    {
        if (ok)
            Mix_CloseAudio();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (!dir.empty()) {
            unlink((dir + "/mix.raw").c_str());
            rmdir(dir.c_str());
        }
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        if (hadDriver)
            setenv("SDL_AUDIODRIVER", oldDriver.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
        if (wasInit)
            SDL_InitSubSystem(SDL_INIT_AUDIO);
        if (wasOpen) {
            Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, kMixerChannels, 1024);
            Mix_AllocateChannels(64);
        }
    }
    bool ok = false;

private:
    bool hadDriver = false, wasOpen = false, wasInit = false;
    std::string oldDriver, dir;
};

// What left the mixer while the music played: its peak and its RMS.
struct MixMeter {
    int peak = 0;
    double sumSquares = 0;
    Uint64 samples = 0;
    double RmsDb() const { return 10 * std::log10(sumSquares / static_cast<double>(samples) / (32768.0 * 32768.0)); }
    double PeakDb() const { return 20 * std::log10(peak / 32768.0); }
};

void MeterMix(void* udata, Uint8* stream, int len)
{
    auto* m = static_cast<MixMeter*>(udata);
    if (!Mix_PlayingMusic())
        return;
    const Sint16* s = reinterpret_cast<const Sint16*>(stream);
    for (int i = 0; i < len / 2; ++i) {
        const int v = std::abs(int{s[i]});
        m->peak = std::max(m->peak, v);
        m->sumSquares += static_cast<double>(v) * v;
    }
    m->samples += static_cast<Uint64>(len / 2);
}

// One play of the track through the mixer at the game's volume for it.
MixMeter MeterTrack(const std::string& name)
{
    MixMeter meter;
    Mix_Music* m = Mix_LoadMUS(("data/" + name).c_str());
    if (!m)
        return meter;
    SDL_LockAudio();
    Mix_SetPostMix(MeterMix, &meter);
    Mix_PlayMusic(m, 1);
    Mix_VolumeMusic(kMusicVolume.at(name));
    SDL_UnlockAudio();
    for (int polls = 0; Mix_PlayingMusic() && polls < 60000; ++polls)
        SDL_Delay(5);
    Mix_HaltMusic();
    Mix_SetPostMix(nullptr, nullptr);
    Mix_FreeMusic(m);
    return meter;
}

class AudioSweep : public ::testing::Test {
protected:
    test::InSourceTree source;
};

} // namespace

TEST_F(AudioSweep, MusicAndSoundsDecodeWithTheMixer)
{
    int freq;
    Uint16 format;
    int channels;
    bool opened = false;
    if (!Mix_QuerySpec(&freq, &format, &channels)) {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        if (!SDL_WasInit(SDL_INIT_AUDIO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        }
        ASSERT_EQ(Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, kMixerChannels, 1024), 0) << Mix_GetError();
        opened = true;
    }
    for (const auto& name : kMusic) {
        Mix_Music* m = Mix_LoadMUS(("data/" + name).c_str());
        EXPECT_NE(m, nullptr) << name << ": " << Mix_GetError();
        if (m)
            Mix_FreeMusic(m);
    }
    for (const auto& name : kSounds) {
        SDL_RWops* rw = SDL_RWFromFile(("data/" + name).c_str(), "rb");
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        if (!c) {
            ADD_FAILURE() << name << ": " << Mix_GetError();
            continue;
        }
        EXPECT_GT(c->alen, 0u) << name;
        Mix_FreeChunk(c);
    }
    if (opened)
        Mix_CloseAudio();
}

TEST_F(AudioSweep, MusicAndSoundsNeedNoConversionByTheMixer)
{
    std::vector<std::pair<std::string, AudioFormat>> files;
    for (const auto& name : kMusic)
        files.emplace_back(name, ParseMp3(ReadFile("data/" + name)));
    for (const auto& name : kSounds)
        files.emplace_back(name, ParseOggVorbis(ReadFile("data/" + name)));
    for (const auto& entry : files) {
        const AudioFormat& f = entry.second;
        ASSERT_TRUE(f.ok) << entry.first << ": " << f.error;
        EXPECT_EQ(f.rate, kMixerRate) << entry.first;
        EXPECT_EQ(f.channels, kMixerChannels) << entry.first;
        // Both decoders hand SDL_mixer native 16-bit samples; this is the
        // converter it would build for them.
        SDL_AudioCVT cvt;
        EXPECT_EQ(SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, static_cast<Uint8>(f.channels), f.rate, AUDIO_S16LSB,
                                    static_cast<Uint8>(kMixerChannels), kMixerRate),
                  0)
            << entry.first << " would be converted";
    }
    EXPECT_GT(files[0].second.frames, 1000u) << "a whole track, not one frame";
}

// SDL_mixer adds the music at its volume and every effect at full volume and
// clips at full scale. The worst case is the louder track's peak plus
// kEffectsAtOnce of the loudest effect, all at their peaks on one sample.
// The two tracks are equally loud as heard, the game's at its volume of 50.
TEST_F(AudioSweep, TheMixStaysBelowFullScaleAndBothTracksAreEquallyLoud)
{
    MixerOnDisk mixer;
    ASSERT_TRUE(mixer.ok) << SDL_GetError();
    int loudestEffect = 0;
    for (const auto& name : kSounds) {
        SDL_RWops* rw = SDL_RWFromFile(("data/" + name).c_str(), "rb");
        Mix_Chunk* c = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
        ASSERT_NE(c, nullptr) << name << ": " << Mix_GetError();
        const Sint16* s = reinterpret_cast<const Sint16*>(c->abuf);
        int peak = 0;
        for (Uint32 i = 0; i < c->alen / 2; ++i)
            peak = std::max(peak, std::abs(int{s[i]}));
        std::printf("[ mix ] %-22s peak %5d (%.1f dBFS)\n", name.c_str(), peak,
                    20 * std::log10(peak / 32768.0));
        loudestEffect = std::max(loudestEffect, peak);
        Mix_FreeChunk(c);
    }
    std::map<std::string, MixMeter> tracks;
    for (const auto& name : kMusic) {
        MixMeter m = MeterTrack(name);
        ASSERT_GT(m.samples, 22050u * 2u * 10u) << name << ": less than 10 s went through the mixer";
        std::printf("[ mix ] %-22s at volume %3d: peak %5d (%.1f dBFS), RMS %.2f dBFS\n",
                    name.c_str(), kMusicVolume.at(name), m.peak, m.PeakDb(), m.RmsDb());
        EXPECT_LT(m.peak + kEffectsAtOnce * loudestEffect, 32767)
            << name << " with " << kEffectsAtOnce << " effects at " << loudestEffect << " clips";
        tracks[name] = m;
    }
    EXPECT_NEAR(tracks["music_menu.mp3"].RmsDb(), tracks["music_game.mp3"].RmsDb(), 2.0)
        << "the tracks differ in loudness as heard";
}
