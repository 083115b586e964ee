// The corpus replay of a fuzz target, built with the tests (no libFuzzer):
// every file of the folders given, then a fixed number of deterministic
// mutations of each (bytes changed, cut, doubled, spliced), so a change
// that breaks a reader on its seeds or near them fails in ctest too.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

constexpr int kMutationsPerSeed = 400;

void runOne(const std::vector<uint8_t>& input)
{
    // A copy of its own, so reading past the end shows under the sanitizer.
    std::vector<uint8_t> copy(input);
    LLVMFuzzerTestOneInput(copy.empty() ? nullptr : copy.data(), copy.size());
}

std::vector<uint8_t> mutated(const std::vector<uint8_t>& seed, const std::vector<uint8_t>& other, std::mt19937& random)
{
    std::vector<uint8_t> out(seed);
    const int steps = 1 + int(random() % 4);
    for (int step = 0; step < steps; ++step) {
        const size_t at = out.empty() ? 0 : random() % out.size();
        switch (random() % 6) {
        case 0:
            if (!out.empty())
                out[at] = uint8_t(random());
            break;
        case 1:
            if (!out.empty())
                out[at] ^= uint8_t(1u << (random() % 8));
            break;
        case 2:
            out.resize(at);
            break;
        case 3:
            out.insert(out.begin() + std::ptrdiff_t(at), uint8_t(random()));
            break;
        case 4: {
            const size_t length = out.empty() ? 0 : 1 + random() % std::min<size_t>(out.size() - at, 64);
            const std::vector<uint8_t> piece(out.begin() + std::ptrdiff_t(at), out.begin() + std::ptrdiff_t(at + length));
            out.insert(out.begin() + std::ptrdiff_t(at), piece.begin(), piece.end());
            break;
        }
        default:
            if (!other.empty()) {
                const size_t from = random() % other.size();
                out.insert(out.begin() + std::ptrdiff_t(at), other.begin() + std::ptrdiff_t(from), other.end());
            }
            break;
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> seeds{{}};
    for (int index = 1; index < argc; ++index) {
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(argv[index], error)) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream file(entry.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        if (error) {
            std::fprintf(stderr, "%s: %s\n", argv[index], error.message().c_str());
            return 1;
        }
    }
    std::mt19937 random(20261228);
    for (size_t index = 0; index < seeds.size(); ++index) {
        runOne(seeds[index]);
        const std::vector<uint8_t>& other = seeds[(index + 1) % seeds.size()];
        for (int mutation = 0; mutation < kMutationsPerSeed; ++mutation)
            runOne(mutated(seeds[index], other, random));
    }
    std::printf("%zu seeds, %d mutations each: no failure\n", seeds.size(), kMutationsPerSeed);
    return 0;
}
