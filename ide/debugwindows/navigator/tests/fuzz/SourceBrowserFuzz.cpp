// Runs the token reader and the declaration scanner over any bytes, as files and editor
// buffers may hold them. Every scan must end; the reader's lines never run backwards; a
// rescan of the same text and the removal of its file leave the model consistent.
#include "ide/debugwindows/navigator/SourceBrowserLexer.h"
#include "ide/debugwindows/navigator/SourceBrowserModel.h"
#include "ide/debugwindows/navigator/SourceBrowserParser.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    SourceBrowserLexer lexer(bytes);
    int previousLine = 0;
    // Each token takes at least one byte, so more tokens than bytes means a loop.
    for (size_t count = 0;; ++count) {
        const int code = lexer.nextToken();
        if (code == SourceBrowserToken::End)
            break;
        if (count > size || lexer.tokenLine() < previousLine || code < 0 || code > 279)
            std::abort();
        previousLine = lexer.tokenLine();
    }
    if (lexer.nextToken() != SourceBrowserToken::End)
        std::abort();

    const QString text = QString::fromLatin1(bytes);
    SourceBrowserContainer root;
    SourceBrowserParser parser(&root, nullptr);
    parser.beginFile(text, QStringLiteral("src/a.h"));
    parser.beginFile(text, QStringLiteral("src/b.cpp"));
    parser.beginFile(text, QStringLiteral("src/a.h"));
    root.removeFile(QStringLiteral("src/a.h"));
    root.removeFile(QStringLiteral("src/b.cpp"));
    if (!root.methods().isEmpty() || !root.variables().isEmpty() || !root.classes().isEmpty()
        || !root.namespaces().isEmpty() || !root.structures().isEmpty() || root.adoptedCount() != 0)
        std::abort();
    return 0;
}
