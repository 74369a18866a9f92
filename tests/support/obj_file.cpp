/*
 * Goes through the file line by line, choosing by the first word and skipping other kinds of line;
 * a file that does not open yields no lines.
 */
#include "support/obj_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace TESTSUPPORT {

ObjFile read_obj_file(const std::string& path) {
    ObjFile obj;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            std::string x, y, z;
            words >> x >> y >> z;
            obj.point_texts.push_back(x + " " + y + " " + z);
            for (const std::string* word : {&x, &y, &z}) obj.coordinates.push_back(std::strtod(word->c_str(), nullptr));
        } else if (kind == "f") {
            std::vector<std::int32_t> face;
            std::string corner;
            while (words >> corner) {
                // strtol stops at the slash, so "7/2/3" gives 7, stored as 6. A word without a
                // leading number becomes -1.
                face.push_back(static_cast<std::int32_t>(std::strtol(corner.c_str(), nullptr, 10)) - 1);
            }
            obj.faces.push_back(std::move(face));
        }
    }
    return obj;
}

}  // namespace TESTSUPPORT
