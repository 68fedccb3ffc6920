// Test helper: writes every argument after the first into the file named by
// the first, each ended by a NUL byte. The file appears complete at once
// (written beside it, then renamed), so a test never reads half of it.
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const std::string target = argv[1];
    const std::string partial = target + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        for (int i = 2; i < argc; ++i)
            out << argv[i] << '\0';
        if (!out)
            return 1;
    }
    return std::rename(partial.c_str(), target.c_str()) == 0 ? 0 : 1;
}
