#pragma once
// Short sounds of the user interface (a click), played without holding up the
// user-interface thread. The sound is handed to the desktop's sound player as a
// wave file in the private temporary folder; the call returns at once. Where there is
// no sound device or no player, nothing plays and nothing waits.
//
// Tests mute the output and read what was asked for.

#include <cstdint>
#include <string>
#include <vector>

// Plays a RIFF wave held in memory; Name (ASCII) names its file, so a sound played
// again reuses the file. True when a player was started.
bool PlayWaveAsync(const std::string& Name, const std::vector<std::uint8_t>& Wave);

// Whether the machine has a sound server or a playback device to play on.
bool SoundOutputAvailable();

// A 16-bit mono PCM RIFF wave of the samples.
std::vector<std::uint8_t> MakePcmWave(const std::vector<std::int16_t>& Samples, std::uint32_t SampleRate);

// Test hooks: with output muted no player starts; every request is recorded.
struct TSoundRequest {
  std::string Name;
  std::size_t Bytes = 0;
};
void MuteSoundOutput(bool Muted);
const std::vector<TSoundRequest>& RequestedSounds();
void ResetSoundTestState();
