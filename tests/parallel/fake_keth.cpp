// A stand-in for the keth kernel in the tests of kethp. Run by its own
// name it records every command line in calls.log beside itself (one line,
// words joined by '|') and answers like a small kernel: an option line with
// every option word upper-cased without '-' and '_', a listing that shows
// the parallel mark of scripts containing "#PARALLEL", and a report per
// script whose text decides the outcome ("ERROR-FAIL": an error line,
// "SILENT-FAIL": no marker at all, anything else: built).
// Words beginning with '@' select output patterns for the capture tests.
// It also answers the parallel road's commands: a parse that files lines
// starting with '#' as directives, lines starting "BAD-LINE" as errors and
// the rest as operations; an assembly whose element texts decide the
// outcome ("SLEEP:n", "SEGV", "KILL", "CUT:n", "BOGUS", "NULL"; anything
// else is a tetrahedron); and an export that writes the stem's ".txt" file
// unless the option text holds "KILLEXPORT".
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_output_patterns.h"
#include "result_file_builder.h"

namespace {

// Fifty dashes without the line end, which say adds; the result has the same text as kSep in
// kethp_test_support.h.
const std::string kSeparator(50, '-');

// Loops because write may take only part of the text, as a pipe can. On an error or a zero return
// the rest is dropped and the caller is not told. Nothing is buffered in the process, so text
// written before a raise(SIGKILL) has already left it.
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

// "--Dual_Core" becomes "DUALCORE": dashes and underscores go wherever they stand, not just in
// front.
std::string bare_upper(const std::string& word) {
    std::string out;
    for (char c : word)
        if (c != '-' && c != '_') out += c;
    return upper(out);
}

// A file that cannot be opened reads as empty text, so callers cannot tell a missing file from an
// empty one.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The link in /proc names the real executable, so a copy started through a symbolic link still
// answers with the directory it is stored in. That is why calls.log lies beside the binary and not
// in the working directory.
std::string own_directory() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.parent_path().string();
}

// Append mode keeps the lines of earlier and concurrent copies, so a test that wants the calls of
// a single run has to remove calls.log first.
void record_call(const std::vector<std::string>& words) {
    std::string line;
    for (std::size_t i = 0; i < words.size(); ++i) line += (i ? "|" : "") + words[i];
    std::ofstream(own_directory() + "/calls.log", std::ios::app) << line << "\n";
}

int run_pattern(const std::vector<std::string>& words) {
    const std::string& mode = words[0];
    // For "@wait" the second word is a path and this number is not used. A word that does not
    // start with a number counts as 0.
    const std::size_t count = words.size() > 1 ? std::strtoull(words[1].c_str(), nullptr, 10) : 0;
    if (mode == "@line") {
        write_all(1, PARTEST::long_line(count));
    } else if (mode == "@mixed") {
        // Even pieces go to standard output and odd ones to standard error. The loop stops once
        // the total reaches count, so the last piece may run past it; the pieces must not stay
        // empty, or the total would never grow.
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
        // Polls every 10 ms and at most 3000 times, so the wait ends after about 30 seconds even
        // if the file never appears, and "released" is printed in either case.
        for (int i = 0; i < 3000 && !std::filesystem::exists(words[1]); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        say("released");
    } else if (mode == "@bytes") {
        const std::string block(65536, 'x');
        // Writes whole blocks and then the remainder: a count of 70000 gives one block of 65536
        // bytes and one of 4464.
        for (std::size_t done = 0; done < count; done += block.size())
            write_all(1, count - done < block.size() ? block.substr(0, count - done) : block);
    } else if (mode == "@exit") {
        // The parent sees just the low eight bits of the status, so 256 would arrive as 0.
        return static_cast<int>(count);
    }
    return 0;
}

// A final line without a line end still counts, while a final line end adds no empty line.
std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Sorts the lines of one script into the sections of a parse answer, keeping their order within
// each section. Blank lines and lines starting "//" are dropped, but SOURCE carries the text
// unchanged. For "  #A;" followed by "B;" the directives hold "#A;" and the operations "B;".
std::string tagged_block(const std::string& text) {
    std::string directives, operations, errors;
    for (const std::string& raw : split_lines(text)) {
        std::string line = raw;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.erase(0, 1);
        if (line.empty() || line.starts_with("//")) continue;
        if (line.starts_with("BAD-LINE"))
            errors += line + "\n";
        else if (line.front() == '#')
            directives += line + "\n";
        else
            operations += line + "\n";
    }
    return "<DIRECTIVES>\n" + directives + "</DIRECTIVES>\n<PARAMETERS>\n</PARAMETERS>\n<FUNCTIONS>\n</FUNCTIONS>\n" +
           "<OPERATIONS>\n" + operations + "</OPERATIONS>\n<ERRORS>\n" + errors + "</ERRORS>\n" +
           "<WARNINGS>\n</WARNINGS>\n<NOTES>\n</NOTES>\n<SOURCE>" + text + "</SOURCE>\n";
}

// The blocks of an element source file: the text between each "{" line
// and the next "};" line.
std::vector<std::string> element_blocks(const std::string& text) {
    std::vector<std::string> blocks;
    std::string current;
    bool inside = false;
    for (const std::string& line : split_lines(text)) {
        // An element with an empty body still gets an entry, so block i stays element i.
        if (line == "{ };") {
            blocks.emplace_back();
        } else if (line == "{") {
            inside = true;
            current.clear();
        } else if (line == "};") {
            // A block is stored just when its closing line is met. Lines outside the braces, such
            // as a leading count "2;", are passed over.
            inside = false;
            blocks.push_back(current);
        } else if (inside) {
            current += line + "\n";
        }
    }
    return blocks;
}

// Replaces the old content. The directory must already exist, and a failed write is not reported.
void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Counts the copies assembling at once: each holds a file in running/
// while it works and notes how many it saw.
struct RunningMark {
    // Named by process id, so copies running at the same time hold different files.
    std::string path;
    // The own file is made before the count, so a lone copy notes 1, and of two overlapping copies
    // the later one to create its file sees both. Counting first would let both miss each other.
    RunningMark() {
        const std::string dir = own_directory() + "/running";
        std::filesystem::create_directories(dir);
        path = dir + "/" + std::to_string(getpid());
        write_file(path, "");
        std::size_t seen = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++seen;
        std::ofstream(own_directory() + "/running.log", std::ios::app) << seen << "\n";
    }
    // Does not run when the process is ended by a signal: the file then stays and is counted by
    // later copies in the same directory.
    ~RunningMark() { std::filesystem::remove(path); }
};

// words[2] is the input and words[3] the output. With four words the whole input is one script;
// with more it is an element source file, answered with one tagged block per element. The status
// is 0 even if lines were filed as errors, so the caller has to read the ERRORS section.
int run_parse(const std::vector<std::string>& words) {
    const std::string text = read_file(words[2]);
    if (words.size() > 4) {
        std::string out;
        const std::vector<std::string> blocks = element_blocks(text);
        // The break stands between blocks, not after the last: three elements give two breaks.
        for (std::size_t i = 0; i < blocks.size(); ++i) out += (i ? "<BREAK>\n" : "") + tagged_block(blocks[i]);
        write_file(words[3], out);
    } else {
        write_file(words[3], tagged_block(text));
    }
    say("PARSE : DONE");
    return 0;
}

// Reads element sources from words[2] and writes one result file to words[3] as its last step.
// Words after these, such as "-ccpp" and a path, are recorded in calls.log but have no effect
// here.
int run_assemble(const std::vector<std::string>& words) {
    // Lives until the function returns, so the time spent sleeping counts as running.
    RunningMark mark;
    const std::vector<std::string> blocks = element_blocks(read_file(words[2]));
    // Sized once, because present keeps pointers into it; growing it later would leave them
    // dangling.
    std::vector<RESULTFILE::Entry> entries(blocks.size());
    std::vector<const RESULTFILE::Entry*> present;
    std::string cut;
    say("parallel_assemble...");
    say("ELEMENTS : " + std::to_string(blocks.size()));
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string& block = blocks[i];
        say("ELEMSRC[" + std::to_string(i) + "] { element };");
        // strtol stops at the first character that is no digit, so "SLEEP:40;" waits 40 ms. The 6
        // steps over "SLEEP:".
        const std::size_t sleep_at = block.find("SLEEP:");
        if (sleep_at != std::string::npos)
            std::this_thread::sleep_for(
                std::chrono::milliseconds(std::strtol(block.c_str() + sleep_at + 6, nullptr, 10)));
        // A signal raised in this loop ends the process before the result is written, so the
        // output file keeps whatever it held when the kernel started.
        if (block.find("SEGV") != std::string::npos) {
            signal(SIGSEGV, SIG_DFL);  // a crash as an uninstrumented kernel meets it
            raise(SIGSEGV);
        }
        if (block.find("KILL") != std::string::npos) raise(SIGKILL);
        // Keeps the rest of the block, such as "200;", whose number is read after the loop. There
        // is one cut for the whole file, so a later element's request replaces an earlier one.
        if (block.find("CUT:") != std::string::npos) cut = block.substr(block.find("CUT:") + 4);
        if (block.find("BOGUS") != std::string::npos) cut = "BOGUS";
        // The shift follows the place in this input file: 0, 2, 4 and so on. Kernels given one
        // element each therefore all use 0.
        entries[i].shift = 2.0 * static_cast<double>(i);
        if (block.empty() || block.find("NULL") != std::string::npos) {
            // A null pointer holds the element's place, so present stays as long as blocks and
            // later elements keep their index.
            say("%    > ERROR : [ RETURN-IS-NULL [ POST-ASSEMBLY ] ]");
            present.push_back(nullptr);
        } else {
            present.push_back(&entries[i]);
        }
    }
    say("ELEMENTS : " + std::to_string(blocks.size()));
    // The times are made up but differ by element: the first reports 7 ms, the third 9 ms.
    for (std::size_t i = 0; i < blocks.size(); ++i)
        say("MODE:OPTIMAL\nASSEMBLE:\nDONE (" + std::to_string(7 + i) +
            " ms) {\n- assemble: 3 ms (1%)\n- optimise: 2 ms (1%)\n- interop: 1 ms (1%)\n};");
    std::string bytes = RESULTFILE::file_bytes(present);
    if (cut == "BOGUS") {
        // Overwrites the first four bytes, which run_export reads as header[0], with the largest
        // 32-bit signed value. The file keeps its length, so the count no longer fits it.
        const std::int32_t huge = 0x7fffffff;
        std::memcpy(bytes.data(), &huge, sizeof huge);
    } else if (!cut.empty()) {
        // The minimum lets a cut shorten the file but never lengthen it; a plain resize past the
        // end would pad with zero bytes.
        bytes.resize(std::min<std::size_t>(bytes.size(), std::strtoul(cut.c_str(), nullptr, 10)));
    }
    write_file(words[3], bytes);
    return 0;
}

// words[1] is the result file and words[2] the output stem. A file shorter than the 48-byte header
// leaves all header fields zero, which gives "vertices 0 elements 0".
int run_export(const std::vector<std::string>& words) {
    const std::string bytes = read_file(words[1]);
    std::int32_t header[12] = {};
    if (bytes.size() >= sizeof header) std::memcpy(header, bytes.data(), sizeof header);
    // The option text lies behind the header, a run of 8-byte items and a run of 4-byte items.
    // With header[0] at 12 and the other counts at 0 this is 48 + 8 * 27 = 264. The casts make the
    // sums run in size_t.
    const std::size_t texts_at = sizeof header +
                                 8 * (static_cast<std::size_t>(header[0]) + header[1] + header[2] + header[3] + 15) +
                                 4 * (static_cast<std::size_t>(header[4]) + header[5]);
    const std::string options =
        texts_at + header[7] <= bytes.size() ? bytes.substr(texts_at, static_cast<std::size_t>(header[7])) : "";
    // Comes before the write, so a killed export leaves no new text file.
    if (options.find("KILLEXPORT") != std::string::npos) raise(SIGKILL);
    // header[0] counts single coordinates, three to a vertex: 60 gives 20 vertices.
    write_file(words[2] + ".txt",
               "vertices " + std::to_string(header[0] / 3) + " elements " + std::to_string(header[10]) + "\n");
    say("OUT-FILE-NAME:['" + words[2] + "'];");
    say("DONE.");
    return 0;
}

// Answers a lone word. The three information words match in any case but with one dash only; any
// other word must name a regular file.
int run_single(const std::string& word) {
    const std::string key = upper(word);
    if (key == "-TEST" || key == "-TYPES" || key == "-SYMBOLS") {
        // Printing the directory lets a test tell which copy of the kernel answered.
        say("FAKE-KETH " + key + " " + own_directory());
        return 0;
    }
    if (!std::filesystem::is_regular_file(word)) {
        say("%  ERROR - UNSUPPORTED-COMMAND-LINE-OPTION       %");
        return 1;
    }
    const std::string text = read_file(word);
    // The mark is found in any case and anywhere in the text, while BAD-LISTING must be in
    // capitals. A refused listing still prints its line and differs just by status 1.
    say(upper(text).find("#PARALLEL") != std::string::npos ? ">> #parallel;" : ">> A = 1;");
    return text.find("BAD-LISTING") != std::string::npos ? 1 : 0;
}

// Returns whether the script counts as built. The heading says "1 of 1" for every script, however
// many there are, and leaves out the path in verbose form.
bool build_script(const std::string& path, bool verbose) {
    say(verbose ? "%  SCRIPT - 1 of 1" : "%  SCRIPT - 1 of 1 : " + path);
    const std::string text = read_file(path);
    // Tested first, so a script holding both failure texts fails without an error line.
    if (text.find("SILENT-FAIL") != std::string::npos) {
        say("garbage without markers");
        return false;
    }
    if (text.find("ERROR-FAIL") != std::string::npos) {
        say(verbose ? "%    > ERROR : [ broken statement in " + path + " ]"
                    : "%    ERROR : [ broken statement in " + path + " ]");
        say(kSeparator);
        return false;
    }
    if (verbose) say("%    BUILD: parsing and assembling...");
    say("%    > core: 1 ms");
    say("%    DONE: 0.001 seconds (1 ms)");
    return true;
}

// The general form: words with a dash are options, words ending in ".keth" are scripts, and others
// are ignored. Options are gathered before any script is built, so "-v" works after a script name
// too.
int run_general(const std::vector<std::string>& words) {
    std::string options;
    std::vector<std::string> scripts;
    bool verbose = false;
    for (const std::string& word : words) {
        if (!word.empty() && word[0] == '-') {
            options += " " + bare_upper(word);
            verbose = verbose || bare_upper(word) == "V";
        } else if (word.size() > 5 && upper(word.substr(word.size() - 5)) == ".KETH") {
            // The word has to be longer than the five characters of the extension, which also
            // keeps substr within range; a bare ".keth" is no script.
            scripts.push_back(word);
        }
    }
    say("%  args: {" + options + " };");
    say("%  scripts: " + std::to_string(scripts.size()));
    bool all_built = true;
    for (const std::string& script : scripts) {
        say(kSeparator);
        // build_script stands on the left so that it runs even after a failure; the other way
        // round, && would skip the remaining scripts.
        all_built = build_script(script, verbose) && all_built;
    }
    say(kSeparator);
    // With no scripts nothing has failed, and the status is 0.
    return all_built ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    // Pattern words return before record_call, so capture tests leave no calls.log.
    if (!words.empty() && words[0].starts_with("@")) return run_pattern(words);
    record_call(words);
    if (words.empty()) {
        say("FAKE-KETH title");
        return 0;
    }
    // A single script name is listed here, not built; building takes at least one more word.
    if (words.size() == 1) return run_single(words[0]);
    const std::string command = upper(words[0]);
    // A command with too few words is not refused but falls through to run_general.
    if (command == "-INTEROP" && words.size() >= 4 && upper(words[1]) == "-PARSE") return run_parse(words);
    if (command == "-INTEROP" && words.size() >= 4 && upper(words[1]) == "-COMPUTE") {
        write_file(words[3], "CCPP");
        return 0;
    }
    // The second word, "-assemble", is not checked.
    if (command == "-PARALLEL" && words.size() >= 4) return run_assemble(words);
    if (command == "-EXPORT" && words.size() == 3) return run_export(words);
    return run_general(words);
}
