// A stand-in for the keth kernel in the tests of kethp. Run by its own
// name it records every command line in calls.log beside itself (one line,
// words joined by '|') and answers like a small kernel: an option line with
// every option word upper-cased without '-' and '_', a listing that shows
// the parallel mark of scripts containing "#PARALLEL", and a report per
// script whose text decides the outcome ("ERROR-FAIL": an error line,
// "SILENT-FAIL": no marker at all, anything else: built).
// Words beginning with '@' select output patterns for the capture tests.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_output_patterns.h"

namespace {

const std::string kSeparator(50, '-');

void write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t got = write(fd, text.data() + done, text.size() - done);
        if (got <= 0) return;
        done += static_cast<std::size_t>(got);
    }
}

void say(const std::string& line) { write_all(1, line + "\n"); }

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string bare_upper(const std::string& word) {
    std::string out;
    for (char c : word)
        if (c != '-' && c != '_') out += c;
    return upper(out);
}

std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string own_directory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

void record_call(const std::vector<std::string>& words) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) line += (i ? "|" : "") + words[i];
    std::ofstream(own_directory() + "/calls.log", std::ios::app) << line << "\n";
}

int run_pattern(const std::vector<std::string>& words) {
    const std::string& mode = words[0];
    const std::size_t count = words.size() > 1 ? std::strtoull(words[1].c_str(), nullptr, 10) : 0;
    if (mode == "@line") {
        write_all(1, PARTEST::long_line(count));
    } else if (mode == "@mixed") {
        std::size_t total = 0;
        for (std::size_t i = 0; total < count; ++i) {
            const std::string piece = PARTEST::interleaved_piece(i);
            write_all(i % 2 == 0 ? 1 : 2, piece);
            total += piece.size();
        }
    } else if (mode == "@nul") {
        write_all(1, PARTEST::nul_text);
    } else if (mode == "@sleep") {
        std::this_thread::sleep_for(std::chrono::milliseconds(count));
        say("slept");
    } else if (mode == "@wait" && words.size() > 1) {
        for (int i = 0; i < 3000 && !std::filesystem::exists(words[1]); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        say("released");
    } else if (mode == "@bytes") {
        const std::string block(65536, 'x');
        for (std::size_t done = 0; done < count; done += block.size())
            write_all(1, count - done < block.size() ? block.substr(0, count - done) : block);
    } else if (mode == "@exit") {
        return static_cast<int>(count);
    }
    return 0;
}

int run_single(const std::string& word) {
    const std::string key = upper(word);
    if (key == "-TEST" || key == "-TYPES" || key == "-SYMBOLS") {
        say("FAKE-KETH " + key + " " + own_directory());
        return 0;
    }
    if (!std::filesystem::is_regular_file(word)) {
        say("%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %");
        return 1;
    }
    const std::string text = read_file(word);
    say(upper(text).find("#PARALLEL") != std::string::npos ? ">> #parallel;" : ">> A = 1;");
    return text.find("BAD-LISTING") != std::string::npos ? 1 : 0;
}

bool build_script(const std::string& path, bool verbose) {
    say(verbose ? "%  SCRIPT - 1 of 1" : "%  SCRIPT - 1 of 1 : " + path);
    const std::string text = read_file(path);
    if (text.find("SILENT-FAIL") != std::string::npos) {
        say("garbage without markers");
        return false;
    }
    if (text.find("ERROR-FAIL") != std::string::npos) {
        say(verbose ? "%    > ERROR : [ broken statement in " + path + " ]" : "%    ERROR : [ broken statement in " + path + " ]");
        say(kSeparator);
        return false;
    }
    if (verbose) say("%    BUILD: parsing and assembling...");
    say("%    > core: 1 ms");
    say("%    DONE: 0.001 seconds (1 ms)");
    return true;
}

int run_general(const std::vector<std::string>& words) {
    std::string options;
    std::vector<std::string> scripts;
    bool verbose = false;
    for (const std::string& word : words) {
        if (!word.empty() && word[0] == '-') {
            options += " " + bare_upper(word);
            verbose = verbose || bare_upper(word) == "V";
        } else if (word.size() > 5 && upper(word.substr(word.size() - 5)) == ".KETH") {
            scripts.push_back(word);
        }
    }
    say("%  args: {" + options + " };");
    say("%  scripts: " + std::to_string(scripts.size()));
    bool all_built = true;
    for (const std::string& script : scripts) {
        say(kSeparator);
        all_built = build_script(script, verbose) && all_built;
    }
    say(kSeparator);
    return all_built ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    if (!words.empty() && words[0].starts_with("@")) return run_pattern(words);
    record_call(words);
    if (words.empty()) {
        say("FAKE-KETH title");
        return 0;
    }
    if (words.size() == 1) return run_single(words[0]);
    return run_general(words);
}
