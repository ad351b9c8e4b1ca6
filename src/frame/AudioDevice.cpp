#include "frame/AudioDevice.h"

#include "frame/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void NameAudioStream()
{
    // SDL2 under the compatibility library: its PipeWire and PulseAudio
    // drivers would say "SDL Application" or the binary's name.
    setenv("SDL_AUDIO_DEVICE_APP_NAME", "Tarvelin", 0);
    // Any PulseAudio client in the process (classic SDL's driver, ALSA's pulse
    // plug-in); a name in the player's own PULSE_PROP still wins.
    setenv("PULSE_PROP_application.name", "Tarvelin", 0);
    // PipeWire's ALSA plug-in, which would say "PipeWire ALSA [tarvelin]".
    setenv("PIPEWIRE_PROPS", "{ application.name = \"Tarvelin\" }", 0);
}

std::string ConvertingAlsaDevice(const char* chosen)
{
    std::string name = chosen && *chosen ? chosen : "default";
    if (name.compare(0, 4, "plug") == 0) // plug:..., plughw:..., plug
        return "";
    // A name with a colon or comma (hw:0,0) is one argument only when quoted.
    if (name.find_first_of("'\"\\{}") != std::string::npos)
        return "";
    if (name.find_first_of(":,= ") != std::string::npos)
        name = "'" + name + "'";
    return "plug:" + name;
}

#ifdef __EMSCRIPTEN__

// In the browser the page's audio context is the device: there is no driver
// to choose, nothing converts badly and nothing stalls.
int OpenAudioDevice() { return Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, 2, 1024); }

void CloseAudioDevice() { Mix_CloseAudio(); }

void KeepAudioDevice() {}

#else

namespace {

// A device counts as stalled when the mixer has not run for this many frames
// and this long. Closed, it is tried again after three times as many, twice
// that after each failure, up to a minute: a failed try may cost a
// connection attempt to every sound server SDL knows.
constexpr int kStalledFrames = 60;
constexpr Uint32 kStalledTicks = 1000;
constexpr int kLongestRetry = 60;

// Counted by the mixer's thread after every buffer it mixes.
std::atomic<unsigned> mixedBuffers{0};

// What the main loop knows of the device: whether OpenAudioDevice opened it
// and it is still in use, the format it opened with, and since when nothing
// has changed.
struct DeviceWatch {
    bool ours = false;
    bool real = false; // on the device, not on the dummy driver
    int rate = 0;
    Uint16 format = 0;
    int channels = 0;
    unsigned lastSeen = 0;
    int retryFactor = 3; // the wait before the next try, in stalls
    int quietFrames = 0;
    Uint32 quietSince = 0;
} watch;

void CountBuffer(int, void*, int, void*) { mixedBuffers.fetch_add(1, std::memory_order_relaxed); }

int OpenMixer() { return Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, 2, 1024); }

int MixerRate()
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return rate;
}

int OpenDevice()
{
    if (OpenMixer() < 0)
        return -1;
    int rate = MixerRate();
    if (rate == kMixerRate)
        return 0;
    char driver[32] = "";
    SDL_AudioDriverName(driver, sizeof driver);
    const char* chosen = getenv("AUDIODEV");
    std::string converting = std::strcmp(driver, "alsa") == 0 ? ConvertingAlsaDevice(chosen) : "";
    if (!converting.empty()) {
        std::string before = chosen ? chosen : "";
        bool had = chosen != nullptr;
        Mix_CloseAudio();
        setenv("AUDIODEV", converting.c_str(), 1);
        int result = OpenMixer();
        if (had)
            setenv("AUDIODEV", before.c_str(), 1);
        else
            unsetenv("AUDIODEV");
        if (result == 0 && MixerRate() == kMixerRate)
            return 0;
        if (result == 0)
            Mix_CloseAudio();
        // The converter would not open: the device as it was, off pitch
        // rather than silent.
        if (OpenMixer() < 0)
            return -1;
        rate = MixerRate();
    }
    fprintf(
        stderr,
        "Tarvelin: the sound device plays at %d Hz, not %d Hz: music and sounds may be off pitch\n",
        rate, kMixerRate);
    return 0;
}

// Starts watching the device just opened.
void Watch()
{
    watch.ours = watch.real = true;
    Mix_QuerySpec(&watch.rate, &watch.format, &watch.channels);
    Mix_RegisterEffect(MIX_CHANNEL_POST, CountBuffer, nullptr, nullptr);
    watch.lastSeen = mixedBuffers.load(std::memory_order_relaxed);
    watch.retryFactor = 3;
    watch.quietFrames = 0;
    watch.quietSince = SDL_GetTicks();
}

// After Mix_OpenAudio, the mixer as the game set it up: its channels, and the
// music (which closing the mixer stopped) from its start.
void Resume(int musicVolume)
{
    Mix_AllocateChannels(64);
    if (music) {
        Mix_PlayMusic(music, -1);
        Mix_VolumeMusic(musicVolume);
    }
}

// The mixer on SDL's dummy driver, which mixes into nothing: closed, every
// mixer call the game makes would touch freed channels.
bool OpenSilent()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const char* player = getenv("SDL_AUDIODRIVER");
    std::string chosen = player ? player : "";
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    bool opened = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 && OpenMixer() == 0;
    if (player)
        setenv("SDL_AUDIODRIVER", chosen.c_str(), 1);
    else
        unsetenv("SDL_AUDIODRIVER");
    return opened;
}

// The real device again, at the format the cached effects were converted for.
bool OpenReal()
{
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0 || OpenDevice() < 0)
        return false;
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    if (rate == watch.rate && format == watch.format && channels == watch.channels)
        return true;
    Mix_CloseAudio();
    return false;
}

} // namespace

int OpenAudioDevice()
{
    if (OpenDevice() < 0)
        return -1;
    Watch();
    return 0;
}

void CloseAudioDevice()
{
    Mix_CloseAudio();
    watch = DeviceWatch();
}

void KeepAudioDevice()
{
    if (!watch.ours)
        return;
    unsigned mixed = mixedBuffers.load(std::memory_order_relaxed);
    Uint32 now = SDL_GetTicks();
    if (watch.real && mixed != watch.lastSeen) {
        watch.lastSeen = mixed;
        watch.quietFrames = 0;
        watch.quietSince = now;
        return;
    }
    ++watch.quietFrames;
    int factor = watch.real ? 1 : watch.retryFactor;
    int frames = kStalledFrames * factor;
    Uint32 ticks = kStalledTicks * static_cast<Uint32>(factor);
    if (watch.quietFrames < frames || now - watch.quietSince < ticks)
        return;
    watch.quietFrames = 0;
    watch.quietSince = now;
    int volume = Mix_VolumeMusic(-1);
    Mix_CloseAudio();
    if (!watch.real) {
        if (OpenReal()) {
            Watch();
            Resume(volume);
            fprintf(stderr, "Tarvelin: the sound device is back\n");
            return;
        }
        watch.retryFactor = std::min(watch.retryFactor * 2, kLongestRetry);
    } else {
        fprintf(stderr, "Tarvelin: the sound device stopped; playing on without sound\n");
    }
    watch.real = false;
    if (OpenSilent())
        Resume(volume);
    else
        watch.ours = false; // nothing left to watch
}

#endif
