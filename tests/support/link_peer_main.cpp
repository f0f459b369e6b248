// A partner program for the tests of the link between programs. It receives under the
// identity given as its first argument, prints "ready" once it listens, and answers:
//   0x500  with 1
//   0x501  never (sleeps for ten seconds), to show a send timing out
//   0x600  records wParam of each post; 0x601 answers 1 when the posts came 0, 1, 2 …
//   0x602  answers 1 and then takes the identity in lParam's digits ("P" + lParam)
//   0x603  sends 0x700 back to its sender and answers that answer + 1
//   0x6FF  quits
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "components/commands/qcomm.h"

int main(int argc, char** argv) {
  QCoreApplication App(argc, argv);
  if (argc < 2) return 2;
  TQcomm Link;
  Link.SetID(argv[1]);
  if (!Link.HasLink()) {
    std::printf("taken\n");
    std::fflush(stdout);
    return 3;
  }
  std::vector<std::int32_t> Posts;
  Link.OnMsg = [&](TQcomm& Self, const std::string& From, std::uint32_t Msg, std::int32_t W, std::int32_t L,
                   std::int32_t& Result) {
    switch (Msg) {
      case 0x500: Result = 1; break;
      case 0x501: std::this_thread::sleep_for(std::chrono::seconds(10)); break;
      case 0x600: Posts.push_back(W); break;
      case 0x601: {
        bool InOrder = !Posts.empty();
        for (std::size_t i = 0; i < Posts.size(); ++i) InOrder = InOrder && Posts[i] == static_cast<std::int32_t>(i);
        Result = InOrder ? static_cast<std::int32_t>(Posts.size()) : 0;
        break;
      }
      case 0x602:
        Result = 1;
        QTimer::singleShot(0, [&Self, L] { Self.SetID("P" + std::to_string(L)); });
        break;
      case 0x603:
        Self.Send(From, 0x700, 0, 0);
        Result = Self.LastResult() + 1;
        break;
      case 0x6FF: QTimer::singleShot(0, [] { QCoreApplication::quit(); }); break;
      default: break;
    }
  };
  std::printf("ready\n");
  std::fflush(stdout);
  return App.exec();
}
