# Writes a C++ source file that holds files as byte arrays, for embeddedWebFiles().
# Run as: cmake -DMANIFEST=list.txt -DOUTPUT=out.cpp -P EmbedFiles.cmake
# Each manifest line is "PATH<tab>FILE": the path the page uses and the file on disk.
file(STRINGS "${MANIFEST}" entries)
list(SORT entries)
set(arrays "")
set(table "")
set(index 0)
foreach(entry IN LISTS entries)
    string(REPLACE "\t" ";" fields "${entry}")
    list(GET fields 0 path)
    list(GET fields 1 source)
    file(READ "${source}" hex HEX)
    string(LENGTH "${hex}" hexLength)
    math(EXPR size "${hexLength} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    # A final zero byte keeps empty files legal C++; it is not part of the content.
    string(APPEND arrays "const unsigned char file${index}[] = {${bytes}0x00};\n")
    string(APPEND table "        {\"${path}\", {reinterpret_cast<const char*>(file${index}), ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.tmp"
"// Generated at build time from the page's files; do not edit.\n"
"#include \"web/EmbeddedFiles.h\"\n\n"
"namespace\n{\n\n${arrays}\n} // namespace\n\n"
"const std::vector<EmbeddedFile>& embeddedWebFiles()\n{\n"
"    static const std::vector<EmbeddedFile> files{\n${table}    };\n"
"    return files;\n}\n")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
