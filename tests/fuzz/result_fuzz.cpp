// libFuzzer target: arbitrary bytes as the files and texts that kernel
// children hand back to kethp: an element result file (a killed or starved
// kernel can leave any prefix of one), a block of tagged parse output and a
// group's assembly log.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "parallel/decomposition.h"
#include "parallel/invocation_groups.h"
#include "parallel/parsed_script.h"
#include "parallel/result_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PAR::ResultList results = PAR::read_result_bytes(bytes);
    for (const auto& entity : results) {
        if (!entity) continue;
        // What the merge relies on: a colour and two normals per vertex.
        if (entity->colours.size() / 4 != entity->positions.size() / 3 ||
            entity->normals.size() != entity->positions.size())
            __builtin_trap();
    }
    PAR::ParsedScript script;
    PAR::decode_parse_output(script, "fuzz", bytes, bytes);
    std::vector<std::string> prefix(1), error(1);
    (void)PAR::decompose_parallel_script(script, prefix, error);
    (void)PAR::parse_group_log(bytes, size % 4);
    return 0;
}
