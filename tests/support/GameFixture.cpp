/*
 * Writes level text into data/ and builds a Game on it, held by QuietGame or passed to SetState as
 * the current screen. Paths are relative, so a data/ folder must exist in the working directory
 * first; Board and GameFixture hold a TempDataDir for that and write the assets before the game is
 * built.
 */
#include "support/GameFixture.h"

#include "frame/MainLoop.h"
#include "level/Level.h"
#include "play/Game.h"
#include "support/Events.h"

#include <SDL_mixer.h>
#include <fstream>

namespace test {

QuietGame::~QuietGame() { Stop(); }

Level& QuietGame::Start(const std::string& levelText, const std::string& name)
{
    Stop();
    // The temporary stream closes at the end of this statement, so the text is on file before Game
    // is constructed.
    std::ofstream("data/" + name, std::ios::binary) << levelText;
    StdoutCapture quiet;
    quiet.Start();
    try {
        play = std::make_unique<Game>(name);
    } catch (...) {
        quiet.Stop();
        throw;
    }
    quiet.Stop();
    game = play.get();
    return GetLevel();
}

void QuietGame::Stop()
{
    // Compared before the reset, so a global game set to some other object is left alone.
    if (game == play.get())
        game = nullptr;
    play.reset();
}

Level& QuietGame::GetLevel() { return *play->GetLevel(); }

const Level& QuietGame::GetLevel() const { return *play->level; }

void QuietGame::AddObject(Object* object) { GetLevel().AddObject(object); }

Board::Board(const std::string& levelText)
{
    dir.WriteGameAssets();
    play.Start(levelText);
}

Level* GameFixture::Start(const std::string& levelText, const std::function<void()>& extra)
{
    dir.WriteGameAssets();
    if (extra)
        extra();
    level = &play.Start(levelText);
    return level;
}

Object* GameFixture::At(int32_t x, int32_t y) const { return level->GetObject({x, y}); }

void WriteLongSound(const TempDataDir& dir, const std::string& name, int seconds)
{
    // 22050 samples last one second, so 10 seconds take 220500.
    dir.WriteSound(name, 22050u * static_cast<uint32_t>(seconds));
}

int SoundsPlaying() { return Mix_Playing(-1); }

void PlayFixture::SetUp()
{
    DrainEvents();
    transition = false;
    ReleaseArrowKeys();
}

void PlayFixture::TearDown()
{
    Mix_HaltChannel(-1);
    ResetFrame();
}

Game* PlayFixture::Start(const std::string& level)
{
    dir.WriteGameAssets(level);
    return StartWritten();
}

Game* PlayFixture::StartWritten()
{
    Game* g = new Game();
    SetState(g, true);
    return g;
}

} // namespace test
