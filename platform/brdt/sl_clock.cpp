/*
 * Scaled, recorded and cancellable sleeping. ScopedCancel puts a token on the current thread;
 * sleepMs logs the request, scales it and waits on that token, or sleeps plainly when the thread
 * has none. cancel() from another thread therefore wakes the sleeper at once. The scale and the
 * log share g_mutex, which is released before the wait starts.
 */
#include "brdt/sl_clock.h"

#include <chrono>
#include <thread>

namespace sl {
namespace {
thread_local std::shared_ptr<CancelToken> t_token;

std::mutex g_mutex;
double g_scale = 1.0;
std::vector<uint32_t> g_sleeps;
}  // namespace

void CancelToken::cancel() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cancelled = true;
  }
  m_cond.notify_all();
}

bool CancelToken::cancelled() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cancelled;
}

// True when the full time passed, false when cancelled; a token cancelled beforehand returns false
// without waiting.
bool CancelToken::waitFor(uint32_t ms) {
  std::unique_lock<std::mutex> lock(m_mutex);
  return !m_cond.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_cancelled; });
}

ScopedCancel::ScopedCancel(std::shared_ptr<CancelToken> token) : m_previous(t_token) {
  t_token = std::move(token);
}

ScopedCancel::~ScopedCancel() { t_token = std::move(m_previous); }

std::shared_ptr<CancelToken> currentCancel() { return t_token; }

bool cancelRequested() { return t_token && t_token->cancelled(); }

namespace clock {

uint32_t scaled(uint32_t ms) {
  std::lock_guard<std::mutex> lock(g_mutex);
  double v = static_cast<double>(ms) * g_scale;
  return v >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(v);
}

bool sleepMs(uint32_t ms) {
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    // The log keeps the requested time, so a scale of 0 still records 1000 as 1000.
    g_sleeps.push_back(ms);
  }
  uint32_t real = scaled(ms);
  if (t_token) return t_token->waitFor(real);
  if (real) std::this_thread::sleep_for(std::chrono::milliseconds(real));
  return true;
}

// 4294967 s is the largest value whose milliseconds fit 32 bits; longer sleeps saturate instead of
// wrapping.
bool sleepSeconds(uint32_t s) { return sleepMs(s > 4294967u ? 0xFFFFFFFFu : s * 1000u); }

bool usleep(uint32_t us) { return sleepMs((us + 999u) / 1000u); }

void setScale(double scale) {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_scale = scale < 0 ? 0 : scale;
}

double scale() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_scale;
}

std::vector<uint32_t> sleeps() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_sleeps;
}

void clearSleeps() {
  std::lock_guard<std::mutex> lock(g_mutex);
  g_sleeps.clear();
}

}  // namespace clock
}  // namespace sl
