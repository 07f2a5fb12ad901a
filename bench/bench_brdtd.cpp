// Round trips of one request through the daemon's real socket, sequential
// and with concurrent clients, beside a socat echo on a UNIX socket.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "brdt/sl_out.h"
#include "brdtd_testutil.h"

using namespace brdt_test;

namespace {
// Times one request and its reply over a UNIX stream socket, against a TestDaemon with an echo
// command registered under 0x0026 and against a forked socat. Both benchmarks pass their socket
// path to runClients, which starts the client threads, times each exchange in microseconds and
// gives the pooled samples to report for the percentiles. The server has to be answering before
// runClients starts, because one failed exchange turns the whole row into an error.
class EchoHandler : public CommandHandler {
 public:
  bool validateAndParseBody() override { return m_request->has(1); }
  void execute() override { m_response->writeU8(m_request->readU8()); }
};
CommandHandler* makeEcho() { return new EchoHandler; }

using Clock = std::chrono::steady_clock;

void report(benchmark::State& state, std::vector<double>& us) {
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  // The samples of all iterations are pooled: with one client, 3 x 1000 make 3000, so p50 is
  // element 1500 and p99 element 2970 of the sorted list.
  state.counters["p99_us"] = us[std::min(us.size() - 1, us.size() * 99 / 100)];
  state.counters["requests"] = static_cast<double>(us.size());
}

int connectTo(const std::string& path) {
  int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  struct sockaddr_un addr = {};
  addr.sun_family = AF_UNIX;
  // The address is zeroed and its last byte left alone, so the path stays NUL-terminated; a longer
  // path is cut short.
  path.copy(addr.sun_path, sizeof addr.sun_path - 1);
  if (connect(fd, reinterpret_cast<struct sockaddr*>(&addr), sizeof addr) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// One exchange as brdtcli makes it: connect, send, read to the end.
bool exchange(const std::string& path, const Bytes& request) {
  int fd = connectTo(path);
  if (fd < 0) return false;
  // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE that would end
  // the program.
  send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  // The half close tells the server that the request is complete while the reply can still come
  // back.
  shutdown(fd, SHUT_WR);
  Reply r = readReply(fd);
  close(fd);
  return r.raw.size() >= 8;
}

void runClients(benchmark::State& state, const std::string& path, int clients, int each) {
  const Bytes request = requestBytes(0x0026, {0x5A});
  std::vector<double> all;
  std::atomic<int> failed(0);
  for (auto _ : state) {
    // Each thread appends to its own vector alone, so no lock is needed; the vectors are merged
    // only after the joins.
    std::vector<std::vector<double>> per(clients);
    std::vector<std::thread> threads;
    for (int c = 0; c < clients; ++c)
      threads.emplace_back([&, c] {
        for (int i = 0; i < each; ++i) {
          auto t0 = Clock::now();
          if (!exchange(path, request)) {
            ++failed;
            return;
          }
          per[c].push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
      });
    for (std::thread& t : threads) t.join();
    for (auto& v : per) all.insert(all.end(), v.begin(), v.end());
  }
  // A row that timed fewer exchanges than asked would compare nothing.
  if (failed > 0) {
    state.SkipWithError((std::to_string(failed.load()) + " clients stopped on a failed exchange").c_str());
    return;
  }
  state.SetItemsProcessed(static_cast<int64_t>(all.size()));
  report(state, all);
}

void BM_DaemonRoundTrip(benchmark::State& state) {
  TestDaemon d;
  ScopedHandler h(0x0026, makeEcho);
  int clients = static_cast<int>(state.range(0));
  // Several clients share about 2000 exchanges per iteration: 8 make 250 each, 64 make 31 each,
  // 1984 in total.
  runClients(state, d.socketPath(), clients, clients == 1 ? 1000 : 2000 / clients);
}
BENCHMARK(BM_DaemonRoundTrip)->Arg(1)->Arg(8)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same exchange against "socat UNIX-LISTEN:...,fork PIPE", which echoes.
void BM_SocatEchoRoundTrip(benchmark::State& state) {
  if (system("command -v socat >/dev/null 2>&1") != 0) {
    state.SkipWithError("socat not installed");
    return;
  }
  TempRoot root;
  std::string path = root.path("/echo");
  pid_t pid = fork();
  if (pid == 0) {
    std::string listen = "UNIX-LISTEN:" + path + ",fork";
    execlp("socat", "socat", listen.c_str(), "PIPE", static_cast<char*>(nullptr));
    // Reached only when execlp fails; _exit skips the exit handlers and the stdio buffers copied
    // from the parent.
    _exit(127);
  }
  // The socket file appears before socat accepts: wait for a real echo.
  const Bytes probe = requestBytes(0x0026, {0x5A});
  const std::string& echo = path;
  bool answering = false;
  for (int i = 0; i < 2000 && !answering; ++i) {
    answering = access(echo.c_str(), F_OK) == 0 && exchange(echo, probe);
    if (!answering) usleep(1000);
  }
  if (!answering) {
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    state.SkipWithError("socat echo did not answer");
    return;
  }
  int clients = static_cast<int>(state.range(0));
  runClients(state, path, clients, clients == 1 ? 1000 : 2000 / clients);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}
BENCHMARK(BM_SocatEchoRoundTrip)->Arg(1)->Arg(8)->Arg(64)->Iterations(3)->UseRealTime()->Unit(benchmark::kMillisecond);

// Quiet the daemon's progress lines for the run.
struct Quiet {
  Quiet() { sl::out::startRecording(true); }
} g_quiet;
}  // namespace
