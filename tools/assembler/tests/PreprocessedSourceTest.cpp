// The preprocessor's text as the source reader sees it: line markers must put every
// later line back at its own file and line.
#include "tools/assembler/Preprocessor.h"
#include "tools/assembler/SourceReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Follows text from the preprocessor into the source reader and records each name or number with
// the file and line the reader reports. The sources shift lines in several ways: a comment
// spanning two lines, an include, a blank run, a skipped group and a #line that renames the file.
TEST(PreprocessedSource, MarkersRestoreFileAndLine)
{
    const fs::path dir = fs::temp_directory_path() / ("ppsrc-" + std::to_string(::getpid()));
    fs::create_directories(dir / "sub dir");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(dir / "main.s43") << "#define VALUE 7\n"
                                       "first\n"
                                       "#include \"sub dir/q'uote.h\"\n"
                                       "\n\n\n\n\n\n\n\n\n\n\n"
                                       "#if 0\nhidden\n#endif\n"
                                       "last VALUE\n"
                                       "#line 40 \"we\\\"ird.s43\"\n"
                                       "renamed\n";
    std::ofstream(dir / "sub dir/q'uote.h") << "/* two\n lines */\ninner\n";

    std::ostringstream err;
    // Both stages report through the same object, so the last check of err covers the reader too.
    Diagnostics diagnostics("has", err);
    Preprocessor preprocessor(diagnostics);
    const std::string text = preprocessor.preprocessFile((dir / "main.s43").string());
    ASSERT_EQ(err.str(), "");

    SourceReader reader(diagnostics);
    reader.pushText(text, "main.s43", 0);
    // What the assembler's LINE directive does with each marker.
    std::vector<std::string> seen;
    for (int kind = reader.nextToken(1); kind != TokenEnd; kind = reader.nextToken(1)) {
        if (kind == TokenHash) {
            ASSERT_EQ(reader.nextToken(1), TokenIdentifier);
            ASSERT_EQ(reader.tokenText(), "line");
            ASSERT_EQ(reader.nextToken(1), TokenInteger);
            const int line = reader.tokenValue();
            ASSERT_EQ(reader.nextToken(1), TokenString);
            reader.setLocus(reader.tokenText(), line - 1);
            continue;
        }
        if (kind == TokenIdentifier || kind == TokenInteger)
            seen.push_back(
                (kind == TokenIdentifier ? reader.tokenText() : std::to_string(reader.tokenValue()))
                + "@" + fs::path(reader.currentName()).filename().string() + ":"
                + std::to_string(reader.currentLine()));
    }
    EXPECT_EQ(seen,
        std::vector<std::string>({ "first@main.s43:2", "inner@q'uote.h:3", "last@main.s43:18",
            "7@main.s43:18", "renamed@we\"ird.s43:40" }));
    EXPECT_EQ(err.str(), "");
    fs::remove_all(dir);
}

} // namespace
