// Build-time tool: turns the viewer page's asset files (.js, .css, .html) into
// one C++ source of string constants, so the page texts are kept as files that
// node and browsers can check while keth carries them without reading files.
//
//   embed_viewer_assets OUTPUT.cpp NAME=FILE...
//
// Every asset is written on one line: each line's leading blanks and tabs are
// dropped, lines whose first other characters are "//" and empty lines are
// left out, and the remaining lines are joined with nothing between them, or
// with one blank where the two joined characters are both word characters (so
// "var" at a line end never runs into the name on the next line). Each NAME
// becomes `extern const std::string_view viewer_asset_NAME` in namespace EXPORT.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

bool word_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$';
}

std::string one_line(const std::string& text) {
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos) continue;
        line.erase(0, first);
        if (line.rfind("//", 0) == 0) continue;
        const std::size_t last = line.find_last_not_of(" \t");
        line.resize(last + 1);
        if (!out.empty() && word_char(out.back()) && word_char(line.front())) out += ' ';
        out += line;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: embed_viewer_assets OUTPUT.cpp NAME=FILE...\n");
        return 1;
    }
    std::ostringstream out;
    out << "// Generated at build time by export/webgl/embed/embed_viewer_assets.cpp from\n"
           "// export/webgl/assets/; edit the assets, not this file.\n"
           "#include <string_view>\n\nnamespace EXPORT {\n";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "embed_viewer_assets: expected NAME=FILE, got %s\n", arg.c_str());
            return 1;
        }
        const std::string name = arg.substr(0, eq);
        std::ifstream file(arg.substr(eq + 1), std::ios::binary);
        if (!file) {
            std::fprintf(stderr, "embed_viewer_assets: cannot read %s\n", arg.c_str() + eq + 1);
            return 1;
        }
        const std::string text = one_line(std::string(std::istreambuf_iterator<char>(file), {}));
        out << "static constexpr char viewer_asset_" << name << "_bytes[] = {";
        for (std::size_t k = 0; k < text.size(); ++k) {
            out << (k % 24 == 0 ? "\n    " : "") << static_cast<int>(static_cast<unsigned char>(text[k])) << ',';
        }
        out << "0};\nextern const std::string_view viewer_asset_" << name << "{viewer_asset_" << name << "_bytes, "
            << text.size() << "};\n";
    }
    out << "}  // namespace EXPORT\n";
    const std::string result = out.str();
    // Rewrite only on change, so an unchanged asset set does not recompile the library.
    std::ifstream old(argv[1], std::ios::binary);
    if (old && std::string(std::istreambuf_iterator<char>(old), {}) == result) return 0;
    old.close();
    std::ofstream target(argv[1], std::ios::binary | std::ios::trunc);
    target << result;
    target.close();
    return target ? 0 : 1;
}
