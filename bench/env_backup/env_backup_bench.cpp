// The settings backup of 40 MB of settings and frame files beside the same entries added
// by bare libzip calls: the checks and the archive's extra files must cost little.
#include <QTemporaryDir>
#include <zip.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench_ratio.h"
#include "model/environment/env_backup.h"
#include "platform/file_system.h"
#include "platform/program_path.h"

namespace {

// Twenty 2 MB files of bytes that compress like real settings data: runs of a few
// repeating patterns with noise between them.
void WriteBackupSources(const std::string& Settings, const std::string& Frames) {
  ForceDirectories(Settings);
  ForceDirectories(Frames);
  std::uint32_t seed = 12345;
  for (int f = 0; f < 20; ++f) {
    std::vector<std::uint8_t> bytes(2u << 20);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      seed = seed * 1103515245u + 12345u;
      bytes[i] = (i / 64) % 3 == 0 ? static_cast<std::uint8_t>(seed >> 24) : static_cast<std::uint8_t>("KIVADO-SETTINGS "[i % 16]);
    }
    const std::string name = (f % 4 == 0 ? Frames + "frame" : Settings + "data") + std::to_string(f) + (f % 4 == 0 ? ".dxf" : ".dta");
    WriteFileBytes(name, bytes.data(), bytes.size());
  }
}

void BareLibzipBackup(const std::string& ZipFile, const std::string& Settings, const std::string& Frames) {
  int error = 0;
  zip_t* z = zip_open(ProgramPathToOsPath(ZipFile).c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  const auto add = [&](const std::string& Folder, const std::string& Prefix, const char* Mask) {
    for (const std::string& f : FindMatchingFiles(Folder + Mask, true)) {
      zip_source_t* s = zip_source_file(z, ProgramPathToOsPath(f).c_str(), 0, -1);
      zip_file_add(z, (Prefix + ExtractFileName(f)).c_str(), s, ZIP_FL_OVERWRITE | ZIP_FL_ENC_CP437);
    }
  };
  add(Settings, "Kivad_ENV\\", "*.dta");
  add(Frames, "Zuwaku\\", "*.dxf");
  zip_close(z);
}

void BM_EnvBackup40MB(benchmark::State& State) {
  QTemporaryDir dir;
  const std::string root = IncludeTrailingPathDelimiter(OsPathToProgramPath(dir.path().toStdString()));
  const std::string settings = root + "Kivad_ENV\\", frames = root + "Zuwaku\\";
  WriteBackupSources(settings, frames);
  const std::vector<TContender> contenders = {
      {"ours", [&] { WriteEnvBackupZip(root + "ours.zip", settings, frames); }},
      {"bare", [&] { BareLibzipBackup(root + "bare.zip", settings, frames); }},
  };
  std::vector<double> t;
  for (auto _ : State) t = MedianSeconds(contenders, 3);
  State.counters["backup_ms"] = t[0] * 1e3;
  State.counters["bare_libzip_ms"] = t[1] * 1e3;
  State.counters["backup/bare(<=1.2)"] = t[1] > 0 ? t[0] / t[1] : 0;
}
BENCHMARK(BM_EnvBackup40MB)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
