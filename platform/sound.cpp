/*
 * Builds small PCM waves in memory and plays them through an external player program.
 * PlayWaveAsync notes the request first, then gives up at the first missing piece: output, player,
 * folder or file. Muted and Requests are shared by the calls and have no lock, so the calls belong
 * on one thread.
 */
#include "platform/sound.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/file_system.h"
#include "platform/process.h"
#include "platform/program_path.h"

namespace {

bool Muted = false;
std::vector<TSoundRequest> Requests;

// Low byte first, whatever the host's byte order: 44100 (0xAC44) in 4 bytes becomes 44 AC 00 00.
void PutLe(std::vector<std::uint8_t>& Out, std::uint32_t Value, int Bytes) {
  for (int i = 0; i < Bytes; ++i) Out.push_back(static_cast<std::uint8_t>(Value >> (8 * i)));
}
void PutTag(std::vector<std::uint8_t>& Out, const char* Tag) { Out.insert(Out.end(), Tag, Tag + 4); }

// The first player program found on the PATH: PipeWire's, PulseAudio's, then ALSA's.
QString PlayerProgram() {
  for (const char* name : {"pw-play", "paplay", "aplay"}) {
    const QString found = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (!found.isEmpty()) return found;
  }
  return QString();
}

// Writes the wave once; a file of another size (an older sound of that name) is
// replaced.
bool EnsureWaveFile(const std::string& Path, const std::vector<std::uint8_t>& Wave) {
  if (FileSizeOf(Path) == static_cast<std::int64_t>(Wave.size())) return true;
  return WriteFileBytes(Path, Wave.data(), Wave.size());
}

}  // namespace

bool SoundOutputAvailable() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty()) {
    const QString dir = QString::fromLocal8Bit(runtime);
    if (QFileInfo::exists(dir + QStringLiteral("/pulse/native")) ||
        QFileInfo::exists(dir + QStringLiteral("/pipewire-0")))
      return true;
  }
  // Playback nodes end in p, capture nodes in c. QDir::System is needed because device nodes are
  // not regular files and would otherwise be left out.
  const QStringList devices = QDir(QStringLiteral("/dev/snd")).entryList({QStringLiteral("pcmC*p")}, QDir::System);
  return !devices.isEmpty();
}

bool PlayWaveAsync(const std::string& Name, const std::vector<std::uint8_t>& Wave) {
  // Recorded before the checks, so a muted or soundless run still shows what was asked for.
  Requests.push_back({Name, Wave.size()});
  if (Muted || Wave.empty() || !SoundOutputAvailable()) return false;
  const QString player = PlayerProgram();
  const std::string folder = PrivateTempDir();
  if (player.isEmpty() || folder.empty()) return false;
  const std::string path = folder + Name + ".wav";
  if (!EnsureWaveFile(path, Wave)) return false;
  TProcessRequest request;
  request.Program = OsPathToProgramPath(player.toStdString());
  request.Arguments = {path};
  // The player goes on reading the file after this call returns, so the file is left in place.
  request.Wait = false;
  return RunProcess(request).Outcome == TProcessOutcome::Started;
}

std::vector<std::uint8_t> MakePcmWave(const std::vector<std::int16_t>& Samples, std::uint32_t SampleRate) {
  const std::uint32_t dataBytes = static_cast<std::uint32_t>(Samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out the first 8 bytes: 100 samples give 200 data bytes, 236 here and 244
  // in all.
  PutLe(out, 36 + dataBytes, 4);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  PutLe(out, 16, 4);              // format chunk size
  PutLe(out, 1, 2);               // PCM
  PutLe(out, 1, 2);               // mono
  PutLe(out, SampleRate, 4);
  PutLe(out, SampleRate * 2, 4);  // bytes per second
  PutLe(out, 2, 2);               // block align
  PutLe(out, 16, 2);              // bits per sample
  PutTag(out, "data");
  PutLe(out, dataBytes, 4);
  for (std::int16_t s : Samples) PutLe(out, static_cast<std::uint16_t>(s), 2);
  return out;
}

void MuteSoundOutput(bool Value) { Muted = Value; }
const std::vector<TSoundRequest>& RequestedSounds() { return Requests; }
// Empties the list only; Muted keeps its value.
void ResetSoundTestState() { Requests.clear(); }
