// The drawing program's side of the link, for the tests of the settings programs: it
// receives under the identity given as its first argument (normally "Kivado"), talks to
// the settings program named by the second (default "Kivado-ENV-STD"), prints "ready"
// once it listens, records every message posted to it and answers:
//   0x500            the number of messages recorded
//   0x501 .. 0x503   message number, wParam, lParam of record wParam
//   0x510            sends message wParam with wParam lParam to the settings program once
//                    the current message is done; 0x511 answers 0 until that send came
//                    back, then 1000 + its answer (2000 when it failed)
//   0x512            posts message wParam with wParam lParam to the settings program
//   0x513            posts message wParam with wParam 0 and lParam lParam to it
//   0x6FF            quits
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "components/commands/qcomm.h"

namespace {
struct TRecord {
  std::uint32_t Msg;
  std::int32_t W, L;
};
}  // namespace

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  if (argc < 2) return 2;
  const std::string SettingsID = argc > 2 ? argv[2] : "Kivado-ENV-STD";
  TQcomm Link;
  Link.SetID(argv[1]);
  if (!Link.HasLink()) {
    std::printf("taken\n");
    std::fflush(stdout);
    return 3;
  }
  std::vector<TRecord> Records;
  std::int32_t Probe = 0;
  Link.OnMsg = [&](TQcomm& Self, const std::string&, std::uint32_t Msg, std::int32_t W, std::int32_t L,
                   std::int32_t& Result) {
    const auto at = [&Records](std::int32_t I) -> const TRecord* {
      return I >= 0 && static_cast<std::size_t>(I) < Records.size() ? &Records[static_cast<std::size_t>(I)] : nullptr;
    };
    switch (Msg) {
      case 0x500: Result = static_cast<std::int32_t>(Records.size()); break;
      case 0x501: Result = at(W) ? static_cast<std::int32_t>(at(W)->Msg) : -1; break;
      case 0x502: Result = at(W) ? at(W)->W : -1; break;
      case 0x503: Result = at(W) ? at(W)->L : -1; break;
      case 0x510:
        Probe = 0;
        QTimer::singleShot(0, [&Self, &Probe, &SettingsID, W, L] {
          Probe = Self.Send(SettingsID, static_cast<std::uint32_t>(W), L, 0) ? 1000 + Self.LastResult() : 2000;
        });
        break;
      case 0x511: Result = Probe; break;
      case 0x512: Self.Post(SettingsID, static_cast<std::uint32_t>(W), L, 0); break;
      case 0x513: Self.Post(SettingsID, static_cast<std::uint32_t>(W), 0, L); break;
      case 0x6FF: QTimer::singleShot(0, [] { QCoreApplication::quit(); }); break;
      default: Records.push_back({Msg, W, L}); break;
    }
  };
  std::printf("ready\n");
  std::fflush(stdout);
  return App.exec();
}
