# Writes the code-name source into a C++ file as bytes, so the program carries
# the very text that CodeTable.csv is generated from.
#   cmake -DIN=codes.tsv -DOUT=CodeTableSource.cpp -P Embed.cmake
file(READ ${IN} _hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," _bytes "${_hex}")
# Sixteen bytes a line (CMake's expressions have no counted repeats).
string(REPEAT "'[^']*'," 16 _line)
string(REGEX REPLACE "(${_line})" "\\1\n" _bytes "${_bytes}")
file(WRITE ${OUT}.tmp
"// Generated from data/codetable/codes.tsv by src/jvdata/codetable/Embed.cmake.
#include \"jvdata/codetable/CodeTableGen.h\"

namespace {
const char kSource[] = {\n${_bytes}};
}  // namespace

QString codetable::embeddedSource() { return QString::fromUtf8(kSource, sizeof kSource); }
")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUT}.tmp)
