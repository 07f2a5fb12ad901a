// Parameter store and surfaces of the camera stand-in.
#include "brdt/sl_hal_camera.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace sl {

// Entries come out in the order their keys were first set, because set() updates an existing key
// in place. With a=1 and b=2 the result is "a=1;b=2"; an empty store gives an empty string.
std::string CameraParameters::flatten() const {
  std::string out;
  for (const auto& e : m_entries) {
    if (!out.empty()) out += ';';
    out += e.first;
    out += '=';
    out += e.second;
  }
  return out;
}

// Replaces the whole store. For "a=1;b;c=x=y" the item b is dropped for lack of '=', and c keeps
// the value "x=y" because only the first '=' splits. Items go through set(), so a repeated key
// keeps its first position and its last value.
void CameraParameters::unflatten(const std::string& flattened) {
  m_entries.clear();
  size_t at = 0;
  while (at < flattened.size()) {
    size_t end = flattened.find(';', at);
    if (end == std::string::npos) end = flattened.size();
    const std::string item = flattened.substr(at, end - at);
    const size_t eq = item.find('=');
    if (eq != std::string::npos) set(item.substr(0, eq).c_str(), item.substr(eq + 1).c_str());
    // After the last item this lands one past the end of the text, which ends the loop.
    at = end + 1;
  }
}

// A rejected pair is dropped silently and an existing value stays. A value may contain '=', since
// unflatten() splits at the first one only.
void CameraParameters::set(const char* key, const char* value) {
  // Separators would break the flattened form.
  if (!key || !value || strpbrk(key, "=;") || strchr(value, ';')) return;
  for (auto& e : m_entries) {
    if (e.first == key) {
      e.second = value;
      return;
    }
  }
  m_entries.emplace_back(key, value);
}

void CameraParameters::set(const char* key, int value) { set(key, std::to_string(value).c_str()); }

// The pointer refers to text owned by the entry, so a later change to the store can invalidate it.
const char* CameraParameters::get(const char* key) const {
  for (const auto& e : m_entries)
    if (e.first == key) return e.second.c_str();
  return nullptr;
}

// A missing key gives -1, but text without a leading number gives 0, and "640x480" gives 640.
int CameraParameters::getInt(const char* key) const {
  const char* v = get(key);
  return v ? atoi(v) : -1;
}

void CameraParameters::remove(const char* key) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (it->first == key) {
      m_entries.erase(it);
      return;
    }
  }
}

namespace {

void setSize(CameraParameters* p, const char* key, int width, int height) {
  char text[32];
  snprintf(text, sizeof text, "%dx%d", width, height);
  p->set(key, text);
}

// Both outputs must be non-null. They stay at -1 unless two numbers parse, so "640" alone leaves
// both at -1 and no half-read size gets out.
void getSize(const CameraParameters& p, const char* key, int* width, int* height) {
  *width = *height = -1;
  const char* v = p.get(key);
  int w, h;
  if (v && sscanf(v, "%dx%d", &w, &h) == 2) {
    *width = w;
    *height = h;
  }
}

std::mutex g_surfaceMutex;
std::vector<std::string> g_surfaces;

}  // namespace

void CameraParameters::setPreviewSize(int width, int height) { setSize(this, "preview-size", width, height); }
void CameraParameters::getPreviewSize(int* width, int* height) const { getSize(*this, "preview-size", width, height); }
void CameraParameters::setPictureSize(int width, int height) { setSize(this, "picture-size", width, height); }
void CameraParameters::getPictureSize(int* width, int* height) const { getSize(*this, "picture-size", width, height); }

namespace gui {

// The name must not be null, as it is turned into a std::string. Only the shared list needs the
// lock; its entry reads like "preview 640x480".
std::shared_ptr<Surface> SurfaceComposerClient::createSurface(const char* name, int width, int height) {
  auto s = std::make_shared<Surface>();
  s->name = name;
  s->width = width;
  s->height = height;
  s->window.width = width;
  s->window.height = height;
  std::lock_guard<std::mutex> lock(g_surfaceMutex);
  g_surfaces.push_back(std::string(name) + " " + std::to_string(width) + "x" + std::to_string(height));
  return s;
}

std::vector<std::string> surfacesCreated() {
  std::lock_guard<std::mutex> lock(g_surfaceMutex);
  return g_surfaces;
}

void resetSurfaces() {
  std::lock_guard<std::mutex> lock(g_surfaceMutex);
  g_surfaces.clear();
}

}  // namespace gui
}  // namespace sl
