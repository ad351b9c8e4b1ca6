#include "frame/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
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

namespace {

int OpenMixer() { return Mix_OpenAudio(kMixerRate, AUDIO_S16LSB, 2, 1024); }

int MixerRate()
{
    int rate = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&rate, &format, &channels);
    return rate;
}

} // namespace

int OpenAudioDevice()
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
