// Runs a fuzz target's entry point on fixed inputs, so that its regression
// inputs and seeds are part of the normal test suite in every build.
//   <target>_replay [FILE|FOLDER]...
// A FOLDER contributes its files when it exists; a file ending in ".hex" is
// hex text, any other file is used as it is. A missing folder is no error (a
// target without regression inputs yet); a missing file is.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool readFile(const fs::path& path, std::string& out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Pairs of hex digits; blanks between them and lines starting with '#' are ignored.
bool decodeHex(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    int high = -1;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos)
            end = text.size();
        size_t first = text.find_first_not_of(" \t\r", pos);
        if (first < end && text[first] != '#') {
            for (size_t i = first; i < end; ++i) {
                char c = text[i];
                if (c == ' ' || c == '\t' || c == '\r')
                    continue;
                int d = hexDigit(c);
                if (d < 0)
                    return false;
                if (high < 0) {
                    high = d;
                } else {
                    out.push_back(static_cast<uint8_t>(high * 16 + d));
                    high = -1;
                }
            }
        }
        pos = end + 1;
    }
    return high < 0;
}

bool runOne(const fs::path& path)
{
    std::string raw;
    if (!readFile(path, raw)) {
        std::fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes;
    if (path.extension() == ".hex") {
        if (!decodeHex(raw, bytes)) {
            std::fprintf(stderr, "%s: not hex text\n", path.c_str());
            return false;
        }
    } else {
        bytes.assign(raw.begin(), raw.end());
    }
    std::printf("%s (%zu bytes)\n", path.c_str(), bytes.size());
    std::fflush(stdout);
    // A copy of exactly the input's size, so that a read past its end is
    // caught by the sanitizers as in the fuzzer.
    std::vector<uint8_t> exact(bytes);
    LLVMFuzzerTestOneInput(exact.empty() ? nullptr : exact.data(), exact.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    LLVMFuzzerTestOneInput(nullptr, 0);
    bool ok = true;
    size_t count = 0;
    for (int i = 1; i < argc; ++i) {
        fs::path arg(argv[i]);
        std::error_code ec;
        if (fs::is_directory(arg, ec)) {
            std::vector<fs::path> files;
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto& f : files) {
                ok = runOne(f) && ok;
                ++count;
            }
        } else if (fs::exists(arg, ec)) {
            ok = runOne(arg) && ok;
            ++count;
        } else if (arg.extension().empty()) {
            continue;  // a folder of regression inputs not made yet
        } else {
            std::fprintf(stderr, "missing input %s\n", argv[i]);
            ok = false;
        }
    }
    std::printf("%zu inputs\n", count);
    return ok ? 0 : 1;
}
